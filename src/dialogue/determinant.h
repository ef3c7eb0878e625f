// The cyclic diagonal rule over the 10 x 10 coefficient block: the ten
// wrapped diagonal products added, the ten wrapped anti-diagonal products
// subtracted, all in signed 32-bit wrap-around arithmetic.
#pragma once

#include <cstdint>

#include "coefficient_table.h"

namespace rovnice {

// D(k): the product of a[r][(r + k) mod 10] over the rows 0 to 9.
std::int32_t DiagonalProduct(const TCoefficientTable& Table, int K);

// A(k): the product of a[r][(k - r) mod 10] over the rows 0 to 9.
std::int32_t AntiDiagonalProduct(const TCoefficientTable& Table, int K);

// The twenty terms in the order they enter the running total, Index 0
// to 19: D(0) to D(9) added, then A(9), A(0), ..., A(8) subtracted.
constexpr int TermCount = 20;

// The column of the factor that term Index takes from row Row.
int TermColumn(int Index, int Row);

// Whether term Index is subtracted from the running total.
bool TermSubtracted(int Index);

// The product of term Index, D(k) or A(k), before its sign.
std::int32_t TermProduct(const TCoefficientTable& Table, int Index);

// The product of term Index with its sign: what the running total takes.
std::int32_t Term(const TCoefficientTable& Table, int Index);

// RUNNINGTOTAL after term Index has entered it.
std::int32_t AddTerm(std::int32_t RunningTotal, const TCoefficientTable& Table, int Index);

}  // namespace rovnice
