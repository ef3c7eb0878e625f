#include "determinant.h"

#include "dialogue.h"

namespace rovnice {

namespace {

// Products and sums are taken in unsigned arithmetic, which wraps modulo
// 2^32 by definition, and read back as two's complement.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): K is a column, Step only ever +1 or -1
std::int32_t Product(const TCoefficientTable& Table, int K, int Step) {
    std::uint32_t Value = static_cast<std::uint32_t>(Table.At(0, K));
    int Column = K;
    for (int Row = 1; Row < EquationCount; ++Row) {
        Column = (Column + Step + UnknownCount) % UnknownCount;
        Value *= static_cast<std::uint32_t>(Table.At(Row, Column));
    }
    return static_cast<std::int32_t>(Value);
}

std::int32_t Add(std::int32_t Left, std::int32_t Right) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Left) + static_cast<std::uint32_t>(Right));
}

}  // namespace

std::int32_t DiagonalProduct(const TCoefficientTable& Table, int K) {
    return Product(Table, K, +1);
}

std::int32_t AntiDiagonalProduct(const TCoefficientTable& Table, int K) {
    return Product(Table, K, -1);
}

// Term Index, counted from 0: D(0) to D(9) added as 0 to 9, then the
// anti-diagonals subtracted, the main one A(9) as 10 and A(0) to A(8) as
// 11 to 19.
std::int32_t Term(const TCoefficientTable& Table, int Index) {
    if (Index < UnknownCount) return DiagonalProduct(Table, Index);
    const int K = (Index - 1) % UnknownCount;
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(AntiDiagonalProduct(Table, K)));
}

void ComputeCyclicDeterminant(TConsole& Console, const TCoefficientTable& Table, std::int32_t& RunningTotal) {
    // A subtotal line after every third term, six times (after the terms
    // of index 2, 5, ..., 17); then the last two terms, 18 and 19.
    for (int Index = 0; Index < TermCount; ++Index) {
        RunningTotal = Add(RunningTotal, Term(Table, Index));
        if (Index % 3 == 2 && Index < 18) Console.WriteLine("Mezisoucet: ", RunningTotal);
    }
    Console.WriteLine("-------------------------------");
    Console.WriteLine("Hlavni determinant je: ", RunningTotal);
}

}  // namespace rovnice
