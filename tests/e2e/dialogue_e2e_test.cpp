// The built program, run as a user runs it: real pipes, files and a
// pseudo-terminal, compared byte for byte with an independent model.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "support/computation_cases.h"
#include "support/transcript.h"

namespace rovnice::testing {
namespace {

TOutcome RunWithInput(const std::string& Input, TOutputTarget Output = TOutputTarget::Pipe) {
    TLaunch Setup;
    Setup.Command = ProgramCommand();
    Setup.InputBytes = Input;
    Setup.Output = Output;
    return Launch(Setup);
}

void ExpectNormalRun(const TOutcome& Outcome, const TTable& Table, const std::string& Context) {
    EXPECT_EQ(Outcome.ExitCode, 0) << Context;
    EXPECT_EQ(Outcome.Stdout, Transcript(Table)) << Context;
    EXPECT_EQ(Outcome.Stderr, "") << Context;
}

// Behind a wrapper (wine, an emulator, a WASI runtime) a run costs a
// hundred times more, and what the console layer and the dialogue decide
// alone is the same whatever system runs them: the unit tests and the
// native suite hold it. So a wrapped suite runs the cases of a table that
// reach its system: bytes that a system could take for something else
// (line ends, byte 26, control and high bytes), the places where its reads
// fall, its files and pipes.
bool EveryCase() {
    return !RunsWrapped();
}

// ---- Computation --------------------------------------------------------

TEST(Computation, EveryWorkedCaseOnAPipeAndOnAFile) {
    // The values are the unit tests'; a wrapped suite takes the first
    // case through its pipes and files.
    std::vector<TComputationCase> Cases = ComputationCases();
    if (!EveryCase()) Cases.resize(1);
    for (const auto& Case : Cases) {
        ASSERT_EQ(CyclicValues(Case.Table), Case.Expected) << Case.Name;
        ExpectNormalRun(RunWithInput(DialogueInput(Case.Table)), Case.Table, Case.Name);
        ExpectNormalRun(RunWithInput(DialogueInput(Case.Table, "\r\n"), TOutputTarget::File), Case.Table,
                        std::string(Case.Name) + " on a file");
    }
}

// ---- Preview ------------------------------------------------------------

TEST(Preview, ShowsNumbersAsTheyAreWithoutAlignment) {
    TTable Table{};
    const std::int32_t Worked[11] = {3, -12, 0, 7, 100, -5, 2, 2147483647, -2147483647 - 1, 9, -40};
    for (int C = 0; C < 11; ++C) Table[4][C] = Worked[C];
    for (int C = 0; C < 11; ++C) Table[9][C] = -2147483647 - 1;
    const TOutcome Outcome = RunWithInput(DialogueInput(Table));
    ExpectNormalRun(Outcome, Table, "worked row");
    EXPECT_NE(Outcome.Stdout.find("\r\n0  0  0  0  0  0  0  0  0  0 = 0\r\n"
                                  "3  -12  0  7  100  -5  2  2147483647  -2147483648  9 = -40\r\n"),
              std::string::npos);
    const std::string Widest = [] {
        std::string Line = "-2147483648";
        for (int C = 1; C < 10; ++C) Line += "  -2147483648";
        return Line + " = -2147483648";
    }();
    ASSERT_EQ(Widest.size(), 142u);
    EXPECT_NE(Outcome.Stdout.find("\r\n" + Widest + "\r\n" + std::string(70, '-') +
                                  "\r\n"
                                  "Pro zahajeni vypoctu stiskni ENTER\r\n"),
              std::string::npos);
    EXPECT_NE(Outcome.Stdout.find("Za rovnitkem je cislo: \r\n"
                                  "Vsechny cisla byla uspesne zadana. Toto je nahled: \r\n"),
              std::string::npos);
}

// ---- Number reader -------------------------------------------------------

struct TReaderRow {
    const char* Name;
    std::string Typed;  // where the first coefficient is expected, line end included
    enum { Number, EndsInput, Malformed } Kind;
    std::int32_t Value;
    bool Bytes = false;  // bytes a system could take for something else: every suite runs it
};

TEST(NumberReader, EveryFormOnTheRealInput) {
    const std::string Zeros30(30, '0');
    const TReaderRow Rows[] = {
        {"three numbers on a line", "1 2 3\n", TReaderRow::Number, 1},
        {"two empty lines first", "\n\n7\n", TReaderRow::Number, 7},
        {"tab and blanks first", "\t  7\n", TReaderRow::Number, 7, true},
        {"control characters around", std::string("\0\x01\x1B", 3) + "7" + std::string("\x02\0", 2) + "\n",
         TReaderRow::Number, 7, true},
        {"plus sign", "+5\n", TReaderRow::Number, 5},
        {"minus zero", "-0\n", TReaderRow::Number, 0},
        {"leading zeros", "007\n", TReaderRow::Number, 7},
        {"dollar hex", "$1F\n", TReaderRow::Number, 31},
        {"0x hex", "0x1F\n", TReaderRow::Number, 31},
        {"0X hex", "0X1f\n", TReaderRow::Number, 31},
        {"x hex", "x1F\n", TReaderRow::Number, 31},
        {"X hex", "X1F\n", TReaderRow::Number, 31},
        {"negative hex", "-0x10\n", TReaderRow::Number, -16},
        {"largest", "2147483647\n", TReaderRow::Number, 2147483647},
        {"one past largest", "2147483648\n", TReaderRow::Malformed, 0},
        {"smallest", "-2147483648\n", TReaderRow::Number, -2147483647 - 1},
        {"one below smallest", "-2147483649\n", TReaderRow::Malformed, 0},
        {"all ones hex", "$FFFFFFFF\n", TReaderRow::Number, -1},
        {"negated all ones hex", "-$FFFFFFFF\n", TReaderRow::Number, 1},
        {"nine hex digits", "$100000000\n", TReaderRow::Malformed, 0},
        {"hex with leading zeros", "$0000000000000001\n", TReaderRow::Number, 1},
        {"letters joined", "12abc\n", TReaderRow::Malformed, 0},
        {"letters apart", "12 abc\n", TReaderRow::Number, 12},
        {"decimal point", "1.5\n", TReaderRow::Malformed, 0},
        {"decimal comma", "3,0\n", TReaderRow::Malformed, 0},
        {"hex digit in decimal", "1F\n", TReaderRow::Malformed, 0},
        {"sign alone", "-\n", TReaderRow::Malformed, 0},
        {"dollar alone", "$\n", TReaderRow::Malformed, 0},
        {"0x alone", "0x\n", TReaderRow::Malformed, 0},
        {"blank after sign", "- 5\n", TReaderRow::Malformed, 0},
        {"two signs", "--5\n", TReaderRow::Malformed, 0},
        {"mixed signs", "+-5\n", TReaderRow::Malformed, 0},
        {"33 characters", Zeros30 + "123\n", TReaderRow::Number, 12},
        {"33 nines", std::string(33, '9') + "\n", TReaderRow::Malformed, 0},
        {"byte above 127", "\xE1\n", TReaderRow::Malformed, 0, true},
        {"end-of-input byte after 7",
         "7\x1A"
         "8\n",
         TReaderRow::EndsInput, 7, true},
        {"end-of-input byte first", "\x1A\n", TReaderRow::EndsInput, 0, true},
        {"end-of-input byte in the skipped rest",
         "7 8\x1A"
         "9\n",
         TReaderRow::EndsInput, 7, true},
        {"lone carriage returns", "1\r2\r3\r\n", TReaderRow::Number, 1, true},
    };
    // The other 109 numbers and the pauses, all distinct from the first.
    TTable Rest{};
    std::string RestInput;
    for (int I = 1; I < 110; ++I) {
        Rest[I / 11][I % 11] = 1000 + I;
        RestInput += std::to_string(1000 + I) + "\n";
    }
    RestInput += "\n\n";

    for (const TReaderRow& Row : Rows) {
        if (!Row.Bytes && !EveryCase()) continue;
        const TOutcome Outcome = RunWithInput(Row.Typed + RestInput);
        TTable Expected = Row.Kind == TReaderRow::EndsInput ? TTable{} : Rest;
        Expected[0][0] = Row.Value;
        if (Row.Kind == TReaderRow::Malformed) {
            EXPECT_EQ(Outcome.ExitCode, 1) << Row.Name;
            EXPECT_EQ(Outcome.Stdout, OpeningLines()) << Row.Name;
            EXPECT_TRUE(IsReport(Outcome.Stderr, ModuleName(), "Invalid numeric input.")) << Row.Name << "\n"
                                                                                          << Outcome.Stderr;
        } else {
            ExpectNormalRun(Outcome, Expected, Row.Name);
        }
    }
}

// ---- The run as a whole --------------------------------------------------

// An empty pipe, and the input that ends anywhere else, are cuts of
// EndOfInputAtAnyByte.
TEST(Run, AnEmptyFileGoesThroughOnZeros) {
    TLaunch Setup;
    Setup.Command = ProgramCommand();
    Setup.Input = TInputKind::File;
    ExpectNormalRun(Launch(Setup), TTable{}, "empty file");
}

TEST(Run, TextOnThePauseLinesIsDiscarded) {
    const TTable Table = MakeTable([](int R, int C) { return R * 11 + C; });
    std::string Input = DialogueInput(Table);
    Input.resize(Input.size() - 2);
    ExpectNormalRun(RunWithInput(Input + "99 abc\n-5\n"), Table, "text on pauses");
    ExpectNormalRun(RunWithInput(Input + "1\n"), Table, "only the first pause answered");
}

// Where a run's input is cut short. A native run is cheap, so every byte
// is tried. A wrapped run costs a hundred times more, so it tries a
// sample that keeps each kind of place where the end of input matters:
// nothing at all, everywhere in and around the first number and its line
// end, everywhere in two lines of row 5 (one ending in CR LF, one in LF),
// both sides of each 128-byte read, and everywhere in the two pause lines.
std::vector<std::size_t> CutPositions(const std::string& Input, const std::vector<std::size_t>& LineStarts,
                                      bool EveryByte) {
    std::set<std::size_t> Cuts;
    auto Span = [&](std::size_t From, std::size_t To) {  // From to To, both included
        for (std::size_t Cut = From; Cut <= std::min(To, Input.size()); ++Cut) Cuts.insert(Cut);
    };
    if (EveryByte) {
        Span(0, Input.size());
    } else {
        Span(0, LineStarts[1] + 1);                            // the first number, its CR LF, the next byte
        Span(LineStarts[4 * 11 + 2], LineStarts[4 * 11 + 4]);  // two statements of row 5
        Span(LineStarts[110], Input.size());                   // the two pauses
        for (std::size_t Read = 128; Read <= Input.size(); Read += 128) Span(Read - 1, Read + 1);
    }
    return {Cuts.begin(), Cuts.end()};
}

TEST(Run, EndOfInputAtAnyByte) {
    // Non-negative numbers, so that a cut never leaves a lone sign; CR LF
    // and LF line ends by turns, so that a cut falls between CR and LF too.
    const TTable Full = MakeTable([](int R, int C) { return (R * 7919 + C * 104729) % 100003; });
    std::string Input;
    std::vector<std::size_t> LineStarts;
    for (int Line = 0; Line < 112; ++Line) {
        LineStarts.push_back(Input.size());
        if (Line < 110) Input += std::to_string(Full[Line / 11][Line % 11]);
        Input += Line % 2 == 0 ? "\r\n" : "\n";
    }
    const std::vector<std::size_t> Cuts = CutPositions(Input, LineStarts, EveryCase());
    std::printf("%zu cuts of %zu bytes\n", Cuts.size(), Input.size());
    for (const std::size_t Cut : Cuts) {
        const std::string Prefix = Input.substr(0, Cut);
        TTable Expected{};
        std::size_t Start = 0;
        for (int Cell = 0; Cell < 110 && Start < Prefix.size(); ++Cell) {
            std::size_t End = Prefix.find('\n', Start);
            if (End == std::string::npos) End = Prefix.size();
            Expected[Cell / 11][Cell % 11] = std::stoi(Prefix.substr(Start, End - Start));
            Start = End + 1;
        }
        ExpectNormalRun(RunWithInput(Prefix), Expected, "cut at byte " + std::to_string(Cut));
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace rovnice::testing
