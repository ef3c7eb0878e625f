// Whole runs through the run-time support over the fake seam: the
// transcript, when output leaves the buffer, and the failure report.
#include "dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "runtime.h"
#include "support/fake_seam.h"
#include "support/transcript.h"

namespace rovnice {
namespace {

using testing::TFakeSeam;
using testing::TTable;

// The remainder is 0 to 40, so the cells run from -20 to 20 and cover both signs: (0, 0) gives -20
// and (1, 0) gives 17.
const TTable Sample = testing::MakeTable([](int R, int C) { return (R * 37 + C * 11) % 41 - 20; });

// A run ends by the fake seam throwing TFakeExit, which stands for the end of the process and
// carries the exit code. Only the handler gives a value, so control has to leave RunProgram by
// that throw.
int RunDialogue(TFakeSeam& Os) {
    try {
        RunProgram(Os, RunEquationDialogue);
    } catch (const testing::TFakeExit& Exit) {
        return Exit.Code;
    }
}

TEST(Dialogue, WritesTheWholeTranscriptOnEitherKindOfOutput) {
    for (TOutputKind Kind : {TOutputKind::Blocks, TOutputKind::Console}) {
        TFakeSeam Os;
        Os.Output = Kind;
        // Pieces of five bytes split numbers and line ends across reads, so the transcript also
        // depends on tokens being joined again correctly.
        Os.SetInput(testing::DialogueInput(Sample), 5);
        const int ExitCode = RunDialogue(Os);
        EXPECT_EQ(ExitCode, 0);
        EXPECT_EQ(Os.Delivered, testing::Transcript(Sample));
        EXPECT_TRUE(Os.Report.empty());
    }
}

TEST(Dialogue, OnAFileEveryWriteButTheLastIsOneFullBlock) {
    TFakeSeam Os;
    Os.SetInput(testing::DialogueInput(Sample));
    EXPECT_EQ(RunDialogue(Os), 0);
    // Both the loop bound and back() below need at least one write; asking for more than one also
    // makes sure that a full block is really compared.
    ASSERT_GT(Os.Writes.size(), 1u);
    for (std::size_t I = 0; I + 1 < Os.Writes.size(); ++I) EXPECT_EQ(Os.Writes[I].size(), 128u) << I;
    EXPECT_LE(Os.Writes.back().size(), 128u);
}

TEST(Dialogue, OnAConsoleEveryLineLeavesAtItsEnd) {
    TFakeSeam Os;
    Os.Output = TOutputKind::Console;
    // The smallest 32-bit value has the longest text, 11 characters, which pushes a preview line
    // past the 128-byte buffer. It is written as a subtraction because 2147483648 does not fit an
    // int.
    const TTable Wide = testing::MakeTable([](int, int) { return -2147483647 - 1; });  // 142-character lines
    Os.SetInput(testing::DialogueInput(Wide));
    EXPECT_EQ(RunDialogue(Os), 0);
    EXPECT_EQ(Os.Delivered, testing::Transcript(Wide));
    // Two shapes of write are allowed: one that ends a line and holds no other line feed, or a
    // full 128-byte buffer from the middle of a long line. Two lines sharing a write, or a partial
    // piece sent early, would fail here.
    for (const std::string& Write : Os.Writes) {
        const auto LineFeeds = std::count(Write.begin(), Write.end(), '\n');
        if (Write.back() == '\n') {
            EXPECT_EQ(LineFeeds, 1) << Write;
        } else {
            EXPECT_TRUE(Write.size() == 128 && LineFeeds == 0) << Write;
        }
    }
    EXPECT_EQ(Os.Writes.size(), 60u + 10u);  // ten preview lines need a second write
}

TEST(Dialogue, OnAFileTheFirstBlockLeavesAfterTheTenthCoefficient) {
    TFakeSeam Os;
    // One line in each chunk ties one read to one number, so reads in the log can be counted as
    // values entered. The 112 lines are 110 cells and two pauses.
    for (int Line = 0; Line < 112; ++Line) Os.InputChunks.push_back(std::to_string(Line) + "\n");
    EXPECT_EQ(RunDialogue(Os), 0);
    const auto FirstWrite = std::find(Os.Log.begin(), Os.Log.end(), "write");
    ASSERT_NE(FirstWrite, Os.Log.end());
    // Ten reads before the first write mean that the opening lines stayed in the buffer while the
    // first ten coefficients were entered. The text for the eleventh value then filled the block.
    EXPECT_EQ(std::count(Os.Log.begin(), FirstWrite, "read"), 10);
    EXPECT_EQ(Os.Writes[0], testing::OpeningLines() + "Za rovnitkem");
}

TEST(Dialogue, EmptyInputRunsThroughOnZeros) {
    TFakeSeam Os;
    const int ExitCode = RunDialogue(Os);
    EXPECT_EQ(ExitCode, 0);
    EXPECT_EQ(Os.Delivered, testing::Transcript(TTable{}));
    // Once a read has reported the end of input, the remaining numbers and pauses must be served
    // without asking again.
    EXPECT_EQ(Os.ReadCalls, 1);
}

TEST(Dialogue, InputEndingMidRowLeavesZerosAndTextOnPausesIsDiscarded) {
    std::string Input;
    for (int I = 0; I < 35; ++I) Input += std::to_string(I + 1) + "\n";  // rows 1 to 3, five of row 4
    TTable Expected{};
    // Numbers fill the table row by row, eleven to a row: I = 34 puts 35 at row 3, column 1, and
    // every later cell stays zero.
    for (int I = 0; I < 35; ++I) Expected[I / 11][I % 11] = I + 1;
    TFakeSeam Os;
    Os.SetInput(Input);
    const int ExitCode = RunDialogue(Os);
    EXPECT_EQ(ExitCode, 0);
    EXPECT_EQ(Os.Delivered, testing::Transcript(Expected));

    TFakeSeam Paused;
    // The last two bytes of the normal input, which serve the pauses, are replaced by two lines of
    // text. "$$" would be malformed as a number, so a clean run shows that pauses do not convert
    // what they read.
    Paused.SetInput(testing::DialogueInput(Sample).substr(0, testing::DialogueInput(Sample).size() - 2) +
                    "7 8 9\n$$\n");
    EXPECT_EQ(RunDialogue(Paused), 0);
    EXPECT_EQ(Paused.Delivered, testing::Transcript(Sample));
}

// ---- The failure report -------------------------------------------------

// The report's position for a run over Os, which must end in a failure.
std::string FailingRun(TFakeSeam& Os, const std::string& Message) {
    // The position is taken out of the report rather than compared with a constant, so callers can
    // only ask whether two failures share a site.
    const int ExitCode = RunDialogue(Os);
    EXPECT_EQ(ExitCode, 1);
    std::string Position;
    EXPECT_TRUE(testing::IsReport(Os.Report, "rovnice", Message, &Position)) << Os.Report;
    return Position;
}

TEST(FailureReport, AMalformedNumberEndsTheRunAfterItsLine) {
    TFakeSeam Os;
    Os.SetInput("abc def\n5\n");
    FailingRun(Os, "Invalid numeric input.");
    EXPECT_EQ(Os.Delivered, testing::OpeningLines());  // written out before the report
    EXPECT_EQ(Os.ReadCalls, 1);                        // nothing further awaited
}

TEST(FailureReport, AFailingWriteOutBeforeTheReportIsReportedInstead) {
    TFakeSeam First;
    First.SetInput("abc\n");
    const std::string InputSite = FailingRun(First, "Invalid numeric input.");

    TFakeSeam Second;
    Second.SetInput("abc\n");
    // Output goes to blocks here and the opening lines do not fill one, so the first write is the
    // write-out made before the report. Its failure takes the place of the input error, with its
    // own message and position.
    Second.WriteFailures = {{1, 28}};
    const std::string WriteOutSite = FailingRun(Second, "I/O error 28.");
    EXPECT_TRUE(Second.Delivered.empty());
    EXPECT_NE(WriteOutSite, InputSite);
}

TEST(FailureReport, EachTestSiteHasItsOwnFixedPosition) {
    struct TSite {
        const char* Name;
        TOutputKind Output;
        std::string Input;
        std::map<int, std::int32_t> ReadFailures;
        std::map<int, std::int32_t> WriteFailures;
        std::string Message;
    };
    const std::string Full = testing::DialogueInput(Sample);
    const std::string Rows3 = [] {
        std::string In;
        // Three full rows take 33 values and row 4 takes five more, so the "x" is met as its sixth
        // coefficient.
        for (int I = 0; I < 38; ++I) In += "1\n";
        return In + "x\n";
    }();
    // Console sites are chosen by write number, since each line is one write there: 1 for the
    // greeting, 2 for the empty line, 4 for the instruction. Input sites are chosen by where the
    // malformed token stands; a lone "$" after ten ones lands on the right-hand side.
    const TSite Sites[] = {
        {"greeting", TOutputKind::Console, Full, {}, {{1, 28}}, "I/O error 28."},
        {"first empty line", TOutputKind::Console, Full, {}, {{2, 28}}, "I/O error 28."},
        {"instruction", TOutputKind::Console, Full, {}, {{4, 32}}, "I/O error 32."},
        {"first coefficient", TOutputKind::Blocks, "x\n", {}, {}, "Invalid numeric input."},
        {"coefficient of row 4", TOutputKind::Blocks, Rows3, {}, {}, "Invalid numeric input."},
        {"right-hand side",
         TOutputKind::Blocks,
         "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n$\n",
         {},
         {},
         "Invalid numeric input."},
        {"first pause",
         TOutputKind::Blocks,
         Full.substr(0, Full.size() - 2),
         {{1, 5}},
         {},
         "File access denied."},
        {"output unavailable", TOutputKind::Unavailable, Full, {}, {}, "I/O error 105."},
    };
    std::map<std::string, std::string> Positions;
    for (const TSite& Site : Sites) {
        // The first pass stores the position and the second, on a fresh seam, must find the same
        // one.
        for (int Repeat = 0; Repeat < 2; ++Repeat) {
            TFakeSeam Os;
            Os.Output = Site.Output;
            Os.SetInput(Site.Input);
            Os.WriteFailures = Site.WriteFailures;
            // The number of that read depends on how the input is split, so a run without faults
            // counts the reads first. Its last read becomes the one to fail; only the error code
            // is taken from the site's entry, not its key.
            if (!Site.ReadFailures.empty()) {
                // Fail the first read after all the numbers are in.
                TFakeSeam Probe;
                Probe.SetInput(Site.Input);
                RunDialogue(Probe);
                Os.ReadFailures = {{Probe.ReadCalls, Site.ReadFailures.begin()->second}};
            }
            const std::string Position = FailingRun(Os, Site.Message);
            if (Repeat == 0)
                Positions[Site.Name] = Position;
            else
                EXPECT_EQ(Positions[Site.Name], Position) << Site.Name;
        }
    }
    EXPECT_EQ(Positions["first coefficient"], Positions["coefficient of row 4"]);  // one statement in a loop
    EXPECT_EQ(Positions["greeting"], Positions["output unavailable"]);
    std::set<std::string> Distinct;
    for (const auto& [Name, Position] : Positions) Distinct.insert(Position);
    // Eight sites with two pairs that share a position leave six distinct ones.
    EXPECT_EQ(Distinct.size(), Positions.size() - 2);
}

}  // namespace
}  // namespace rovnice
