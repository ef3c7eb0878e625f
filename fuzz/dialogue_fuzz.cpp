// The whole dialogue fed arbitrary bytes through the fake seam.
//
// The first bytes choose the kind of output, the read size and one
// failing read or write; the rest is the input. Whatever comes, the run
// must end by the program's own means, make at most the 60 output lines
// and 112 input statements of a dialogue (and the normal end's test), write only lines of the
// dialogue's shapes in its order, show values that agree with the table
// it shows, and report exactly when it ends with exit code 1.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogue.h"
#include "runtime.h"
#include "support/fake_seam.h"
#include "support/transcript.h"

namespace {

using rovnice::testing::TTable;

[[noreturn]] void Broken(const char* Why) {
    std::fprintf(stderr, "dialogue fuzz: %s\n", Why);
    std::abort();
}

// An integer in the program's text form, or nothing.
bool ParseInteger(const std::string& Text, std::int64_t& Value) {
    std::size_t At = Text[0] == '-' ? 1 : 0;
    if (At == Text.size() || Text.size() - At > 10) return false;
    if (Text[At] == '0' && Text.size() - At > 1) return false;  // no leading zeros
    if (Text == "-0") return false;
    for (std::size_t I = At; I < Text.size(); ++I)
        if (Text[I] < '0' || Text[I] > '9') return false;
    Value = std::strtoll(Text.c_str(), nullptr, 10);
    return Value >= -2147483648LL && Value <= 2147483647LL;
}

bool ParseEquation(const std::string& Line, std::array<std::int32_t, 11>& Row) {
    std::size_t At = 0;
    for (int Column = 0; Column < 11; ++Column) {
        const std::string Separator = Column == 0 ? "" : Column == 10 ? " = " : "  ";
        if (Line.compare(At, Separator.size(), Separator) != 0) return false;
        At += Separator.size();
        std::size_t End = At;
        while (End < Line.size() && Line[End] != ' ') ++End;
        std::int64_t Value;
        if (End == At || !ParseInteger(Line.substr(At, End - At), Value)) return false;
        Row[Column] = static_cast<std::int32_t>(Value);
        At = End;
    }
    return At == Line.size();
}

void CheckShape(const std::string& Output, bool Complete) {
    // The fixed lines of a run; "#" stands for an equation line, "S" for
    // a subtotal and "F" for the final value.
    static const std::vector<std::string> Shape = [] {
        std::vector<std::string> Lines;
        const std::string Full = rovnice::testing::Transcript(TTable{});
        for (std::size_t At = 0; At < Full.size();) {
            const std::size_t End = Full.find("\r\n", At);
            Lines.push_back(Full.substr(At, End - At));
            At = End + 2;
        }
        for (int I = 36; I < 46; ++I) Lines[I] = "#";
        for (int I = 52; I < 58; ++I) Lines[I] = "S";
        Lines[59] = "F";
        return Lines;
    }();

    if (!Output.empty() && Output.size() < 2) Broken("output is not whole lines");
    std::vector<std::string> Lines;
    for (std::size_t At = 0; At < Output.size();) {
        const std::size_t End = Output.find("\r\n", At);
        if (End == std::string::npos) Broken("output is not whole lines");
        Lines.push_back(Output.substr(At, End - At));
        At = End + 2;
    }
    if (Lines.size() > Shape.size()) Broken("more lines than a dialogue has");
    if (Complete && Lines.size() != Shape.size()) Broken("a normal end without all 60 lines");

    TTable Table{};
    std::array<std::int32_t, 7> Values{};
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        const std::string& Line = Lines[I];
        std::int64_t Value = 0;
        if (Shape[I] == "#") {
            if (!ParseEquation(Line, Table[I - 36])) Broken("an equation line out of shape");
        } else if (Shape[I] == "S") {
            if (Line.compare(0, 12, "Mezisoucet: ") != 0 || !ParseInteger(Line.substr(12), Value))
                Broken("a subtotal line out of shape");
            Values[I - 52] = static_cast<std::int32_t>(Value);
        } else if (Shape[I] == "F") {
            if (Line.compare(0, 23, "Hlavni determinant je: ") != 0 || !ParseInteger(Line.substr(23), Value))
                Broken("the final line out of shape");
            Values[6] = static_cast<std::int32_t>(Value);
        } else if (Line != Shape[I]) {
            Broken("a fixed line out of place");
        }
    }
    if (Lines.size() == Shape.size() && Values != rovnice::testing::CyclicValues(Table))
        Broken("the values disagree with the table shown");
}

// The test that raised the first failure: the handler runs again for a
// failed write-out before the report, and its own tests count too.
std::uint32_t RaisingTest = 0;

void WatchingHandler(rovnice::TConsole& Console, const rovnice::EInOutError& Failure) {
    if (RaisingTest == 0) RaisingTest = Console.TestCount();
    rovnice::ReportFailureAndEnd(Console, Failure);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 4) return -1;
    rovnice::testing::TFakeSeam Os;
    const std::uint8_t Mode = Data[0];
    Os.Output = Mode % 3 == 0 ? rovnice::TOutputKind::Console
                : Mode % 3 == 1
                    ? rovnice::TOutputKind::Blocks
                    : (Mode & 0x80 ? rovnice::TOutputKind::Unavailable : rovnice::TOutputKind::Blocks);
    Os.InputOpens = (Mode & 0x40) == 0 || (Mode & 0x20) == 0;
    const std::size_t Chunk = 1 + Data[1] % 128;
    const int FaultAt = Data[2] % 64;  // 0: no fault
    const std::int32_t Codes[] = {5, 28, 32, 2};
    if (FaultAt != 0) (Data[3] & 1 ? Os.WriteFailures : Os.ReadFailures)[FaultAt] = Codes[(Data[3] >> 1) % 4];
    Os.SetInput(std::string(reinterpret_cast<const char*>(Data + 4), Size - 4), Chunk);

    rovnice::TConsole Console(Os, WatchingHandler);
    RaisingTest = 0;
    int ExitCode = -1;
    try {
        rovnice::RunProgram(Console, rovnice::RunEquationDialogue);
    } catch (const rovnice::testing::TFakeExit& Exit) {
        ExitCode = Exit.Code;
    }
    if (ExitCode != 0 && ExitCode != 1) Broken("the run did not end through the seam");
    // 60 output lines, 112 input statements, and the test of the last write-out.
    constexpr std::uint32_t Tests = 60 + 112 + 1;
    if (ExitCode == 1 && (RaisingTest == 0 || RaisingTest > Tests))
        Broken("more statements than a dialogue has");
    if (ExitCode == 0 && Console.TestCount() != Tests) Broken("a normal end other than after all statements");
    if ((ExitCode == 1) != !Os.Report.empty()) Broken("a report without a failure, or the reverse");
    if (ExitCode == 1 && Os.Report.compare(0, 32, "Exception EInOutError in module ") != 0)
        Broken("a report out of shape");
    std::string Attempted;
    for (const std::string& Write : Os.Writes) Attempted += Write;
    CheckShape(Attempted, ExitCode == 0);
    return 0;
}
