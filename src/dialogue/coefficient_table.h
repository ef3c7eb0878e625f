// The entered system: ten equations of ten coefficients and a right-hand side.
#pragma once

#include <cstdint>

namespace rovnice {

constexpr int EquationCount = 10;
constexpr int UnknownCount = 10;
constexpr int RightHandSideColumn = UnknownCount;  // column 10
constexpr int ColumnCount = UnknownCount + 1;

// Row r, column c is element 11 * r + c of one contiguous sequence.
struct TCoefficientTable {
    std::int32_t Cells[EquationCount * ColumnCount] = {};

    std::int32_t& At(int Row, int Column) { return Cells[Row * ColumnCount + Column]; }
    std::int32_t At(int Row, int Column) const { return Cells[Row * ColumnCount + Column]; }
};

}  // namespace rovnice
