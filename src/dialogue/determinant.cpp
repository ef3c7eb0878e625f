#include "determinant.h"

#include "dialogue.h"

namespace rovnice {

namespace {

// The product that takes column K from row 0 and goes on Step columns a
// row: +1 for the diagonals, -1 for the anti-diagonals.
struct TProductOf {
    int K;
    int Step;
};

// Term Index, counted from 0: D(0) to D(9) added as 0 to 9, then the
// anti-diagonals subtracted, the main one A(9) as 10 and A(0) to A(8) as
// 11 to 19.
TProductOf ProductOf(int Index) {
    if (Index < UnknownCount) return {Index, +1};
    return {(Index - 1) % UnknownCount, -1};
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): K is a column, Step only ever +1 or -1
int FactorColumn(int K, int Step, int Row) {
    return ((K + Step * Row) % UnknownCount + UnknownCount) % UnknownCount;
}

// Products and sums are taken in unsigned arithmetic, which wraps modulo
// 2^32 by definition, and read back as two's complement.
std::int32_t Product(const TCoefficientTable& Table, TProductOf Of) {
    std::uint32_t Value = static_cast<std::uint32_t>(Table.At(0, Of.K));
    for (int Row = 1; Row < EquationCount; ++Row)
        Value *= static_cast<std::uint32_t>(Table.At(Row, FactorColumn(Of.K, Of.Step, Row)));
    return static_cast<std::int32_t>(Value);
}

}  // namespace

std::int32_t DiagonalProduct(const TCoefficientTable& Table, int K) {
    return Product(Table, {K, +1});
}

std::int32_t AntiDiagonalProduct(const TCoefficientTable& Table, int K) {
    return Product(Table, {K, -1});
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a term's number, then a row's
int TermColumn(int Index, int Row) {
    const TProductOf Of = ProductOf(Index);
    return FactorColumn(Of.K, Of.Step, Row);
}

bool TermSubtracted(int Index) {
    return ProductOf(Index).Step < 0;
}

std::int32_t TermProduct(const TCoefficientTable& Table, int Index) {
    const TProductOf Of = ProductOf(Index);
    return Of.Step > 0 ? DiagonalProduct(Table, Of.K) : AntiDiagonalProduct(Table, Of.K);
}

std::int32_t Term(const TCoefficientTable& Table, int Index) {
    const auto Product = static_cast<std::uint32_t>(TermProduct(Table, Index));
    return static_cast<std::int32_t>(TermSubtracted(Index) ? 0u - Product : Product);
}

std::int32_t AddTerm(std::int32_t RunningTotal, const TCoefficientTable& Table, int Index) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(RunningTotal) +
                                     static_cast<std::uint32_t>(Term(Table, Index)));
}

void ComputeCyclicDeterminant(TConsole& Console, const TCoefficientTable& Table, std::int32_t& RunningTotal) {
    // A subtotal line after every third term, six times (after the terms
    // of index 2, 5, ..., 17); then the last two terms, 18 and 19.
    for (int Index = 0; Index < TermCount; ++Index) {
        RunningTotal = AddTerm(RunningTotal, Table, Index);
        if (Index % 3 == 2 && Index < 18) Console.WriteLine("Mezisoucet: ", RunningTotal);
    }
    Console.WriteLine("-------------------------------");
    Console.WriteLine("Hlavni determinant je: ", RunningTotal);
}

}  // namespace rovnice
