// An independent model of what one run writes, for comparing bytes.
//
// It does not share code with the program: integers go through snprintf,
// products through 64-bit arithmetic reduced at the end, and the terms
// come from a table of columns written out as the rule lists them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rovnice::testing {

using TTable = std::array<std::array<std::int32_t, 11>, 10>;

// The first lines of every run: greeting, instruction, first prompt.
std::string OpeningLines();

// The 60 lines of a normal run for Table, each ending in CR LF.
std::string Transcript(const TTable& Table);

// The output of a run that ends with a failure right after the input
// statement for cell (Row, Column): everything written up to it.
std::string TranscriptUntilInput(int Row, int Column);

// The column of the factor from each row, for the twenty terms in order.
extern const int TermColumns[20][10];

// The six subtotals and the final value of the cyclic rule for Table.
std::array<std::int32_t, 7> CyclicValues(const TTable& Table);

// The 110 numbers of Table as input lines, then two pause lines.
std::string DialogueInput(const TTable& Table, const std::string& LineEnd = "\n");

// A table filled by a rule: Cell(r, c) for r in 0..9, c in 0..10.
template <typename F>
TTable MakeTable(F Cell) {
    TTable Table{};
    for (int R = 0; R < 10; ++R)
        for (int C = 0; C < 11; ++C) Table[R][C] = static_cast<std::int32_t>(Cell(R, C));
    return Table;
}

// Whether Stderr is the whole report of a failure with Message in
// Module: its two lines, then the empty third. The position is not known
// in advance: any eight upper-case hexadecimal digits match, and
// Position, where given, receives them.
bool IsReport(const std::string& Stderr, const std::string& Module, const std::string& Message,
              std::string* Position = nullptr);

}  // namespace rovnice::testing
