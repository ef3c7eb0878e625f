// The cyclic diagonal rule: the worked cases, each product family
// on its own, and agreement with an independent model on random tables.
#include "determinant.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>

#include "dialogue.h"
#include "failure.h"
#include "support/computation_cases.h"
#include "support/fake_seam.h"
#include "support/test_console.h"
#include "support/transcript.h"

namespace rovnice {
namespace {

using Values = std::array<std::int32_t, 7>;  // six subtotals, then the final value

// Cell is asked once for each of the 110 cells, and its 64-bit result is cut to 32 bits. The wide
// return type lets a formula give a bool or a 64-bit number without a cast of its own.
TCoefficientTable Fill(const std::function<std::int64_t(int, int)>& Cell) {
    TCoefficientTable Table;
    for (int R = 0; R < 10; ++R)
        for (int C = 0; C < 11; ++C) Table.At(R, C) = static_cast<std::int32_t>(Cell(R, C));
    return Table;
}

// The eight lines the computation writes, through a real console.
std::string ComputedLines(const TCoefficientTable& Table, std::int32_t& RunningTotal) {
    testing::TFakeSeam Os;
    testing::TTestConsole Console(Os);
    ComputeCyclicDeterminant(Console, Table, RunningTotal);
    // Text still held in the console's buffer is not yet in Delivered, so it must be pushed out
    // before the comparison.
    Console.WriteOutBuffer();
    return Os.Delivered;
}

// The first six values each get a subtotal line. The seventh follows the dashed rule as the main
// result, which makes eight lines.
std::string ExpectedLines(const Values& V) {
    std::string Out;
    for (int I = 0; I < 6; ++I) Out += "Mezisoucet: " + std::to_string(V[I]) + "\r\n";
    return Out + "-------------------------------\r\nHlavni determinant je: " + std::to_string(V[6]) + "\r\n";
}

TCoefficientTable FromModel(const testing::TTable& Model) {
    return Fill([&](int R, int C) { return Model[R][C]; });
}

TEST(CyclicDeterminant, GivesTheWorkedValues) {
    for (const auto& Case : testing::ComputationCases()) {
        std::int32_t RunningTotal = 0;
        EXPECT_EQ(ComputedLines(FromModel(Case.Table), RunningTotal), ExpectedLines(Case.Expected))
            << Case.Name;
        EXPECT_EQ(RunningTotal, Case.Expected[6]) << Case.Name;
        // The model is held to the same worked values, so the random comparison below rests on a
        // model already checked by hand-set cases.
        EXPECT_EQ(testing::CyclicValues(Case.Table), Case.Expected) << "the test model, " << Case.Name;
    }
}

TEST(CyclicDeterminant, ContinuesFromTheRunningTotalItIsGiven) {
    std::int32_t RunningTotal = 0;
    ComputedLines(Fill([](int R, int C) { return R == C; }), RunningTotal);
    EXPECT_EQ(RunningTotal, 1);
}

TEST(CyclicDeterminant, EachTermTakesItsOwnCellsWithItsSign) {
    // A table of ones on the cells of one term, as the literal table of
    // term columns lists them, and zeros elsewhere: that term alone is
    // +1 or -1, every other term takes a zero.
    for (int Index = 0; Index < TermCount; ++Index) {
        // Each row has a single one, in the column this term takes from it. A term that reads even
        // one other cell is multiplied by zero.
        const TCoefficientTable Table =
            Fill([&](int R, int C) { return C == testing::TermColumns[Index][R]; });
        for (int Other = 0; Other < TermCount; ++Other)
            EXPECT_EQ(Term(Table, Other), Other == Index ? (Index < 10 ? 1 : -1) : 0)
                << "cells of term " << Index + 1 << ", term " << Other + 1;
        std::int32_t RunningTotal = 0;
        ComputedLines(Table, RunningTotal);
        // With all other terms zero, the whole computation must come to this one term: 1 for the
        // first ten, -1 for the rest.
        EXPECT_EQ(RunningTotal, Index < 10 ? 1 : -1);
    }
}

TEST(CyclicDeterminant, TellsEachTermsCellsAndSignAsItTakesThem) {
    // Each cell a number of its own: a factor from another cell changes the product.
    const TCoefficientTable Table = Fill([](int R, int C) { return 3 + 2 * (11 * R + C); });
    for (int Index = 0; Index < TermCount; ++Index) {
        // Ten such factors far exceed 32 bits. Unsigned arithmetic wraps with a defined result,
        // where signed overflow would be undefined.
        std::uint32_t Product = 1;
        for (int Row = 0; Row < 10; ++Row) {
            EXPECT_EQ(TermColumn(Index, Row), testing::TermColumns[Index][Row])
                << "term " << Index + 1 << ", row " << Row;
            Product *= static_cast<std::uint32_t>(Table.At(Row, testing::TermColumns[Index][Row]));
        }
        EXPECT_EQ(TermSubtracted(Index), Index >= 10) << "term " << Index + 1;
        EXPECT_EQ(TermProduct(Table, Index), static_cast<std::int32_t>(Product)) << "term " << Index + 1;
        // Subtracting from 0u negates modulo 2^32, which matches a sign change on the wrapped
        // product.
        EXPECT_EQ(Term(Table, Index), static_cast<std::int32_t>(Index >= 10 ? 0u - Product : Product))
            << "term " << Index + 1;
    }
}

TEST(CyclicDeterminant, ProductsStartAtTheirRowZeroColumn) {
    // Row 0 holds 1, 2, 4 up to 512 in its first ten columns and everything else is 1, so a
    // product equals its row 0 factor. A result of 8 for K = 3 shows that it began in column 3.
    const TCoefficientTable Table =
        Fill([](int R, int C) { return R == 0 && C < 10 ? std::int64_t{1} << C : 1; });
    for (int K = 0; K < 10; ++K) {
        EXPECT_EQ(DiagonalProduct(Table, K), 1 << K);
        EXPECT_EQ(AntiDiagonalProduct(Table, K), 1 << K);
    }
}

TEST(CyclicDeterminant, AgreesWithAnIndependentModel) {
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 Random(20261216);
    // Cells are drawn from -Range to Range - 1, a hundred rounds for each range. With 3, a product
    // stays within 59049 in size; with 70000, two factors can already overflow; the last covers
    // every 32-bit value and needs the 64-bit type for its bounds.
    const std::int64_t Ranges[] = {3, 100, 70000, 2147483648LL};
    for (int Round = 0; Round < 400; ++Round) {
        const std::int64_t Range = Ranges[Round % 4];
        std::uniform_int_distribution<std::int64_t> Cell(-Range, Range - 1);
        testing::TTable Model{};
        TCoefficientTable Table;
        for (int R = 0; R < 10; ++R)
            for (int C = 0; C < 11; ++C)
                Table.At(R, C) = Model[R][C] = static_cast<std::int32_t>(Cell(Random));
        std::int32_t RunningTotal = 0;
        ASSERT_EQ(ComputedLines(Table, RunningTotal), ExpectedLines(testing::CyclicValues(Model)))
            << "round " << Round;
    }
}

TEST(CyclicDeterminant, StopsAtTheFirstFailedLine) {
    testing::TFakeSeam Os;
    // On a console each line is a write of its own, so failing write 2 hits exactly the second
    // subtotal. The failed write is counted in Writes but adds nothing to Delivered.
    Os.Output = TOutputKind::Console;
    Os.WriteFailures = {{2, 28}};
    testing::TTestConsole Console(Os);
    std::int32_t RunningTotal = 0;
    EXPECT_THROW(ComputeCyclicDeterminant(Console, Fill([](int, int) { return 1; }), RunningTotal),
                 EInOutError);
    EXPECT_EQ(Os.Delivered, "Mezisoucet: 3\r\n");
    EXPECT_EQ(Os.Writes.size(), 2u);
}

}  // namespace
}  // namespace rovnice
