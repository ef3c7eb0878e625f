// Every read and every write of a run, failed in turn.
//
// For each scenario and kind of output, a clean run lists the seam calls
// and, for each, how many tests of the error state came before it. Then
// each call is failed on its own, with several error numbers read both
// as the home system's and as errno, and once more together with the
// write-out before the report. Each faulty run must end at the first test
// after the fault, with every byte produced up to that test either
// delivered or dropped with a failed write, nothing after it, the right
// message and position in the report, and exit code 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogue.h"
#include "errno_codes.h"
#include "failure.h"
#include "runtime.h"
#include "support/fake_seam.h"
#include "support/transcript.h"

namespace rovnice {
namespace {

using testing::TFakeSeam;

struct TScenario {
    const char* Name;
    std::string Input;
    std::size_t Chunk;  // bytes a read delivers at most
};

// What one run did, seen through the seam and the failure handler.
struct TRecord {
    int ExitCode = -1;
    std::string Report;
    std::string Attempted;  // every byte any write was asked to deliver
    std::vector<std::string> Writes;
    std::vector<char> Calls;                 // 'R' or 'W', in order
    std::vector<std::uint32_t> TestsBefore;  // tests made before each call
    std::uint32_t RaisingTest = 0;           // the test that ended the run
    std::uint32_t Tests = 0;                 // tests made in all
    int WritesBeforeRaise = -1;
};

// The fake seam, with what the failure handler saw at its first entry
// (it runs again for a second failure). The handler finds it through
// the console, so nothing outside the run holds its state.
class TWatchedSeam : public TFakeSeam {
public:
    std::uint32_t RaisingTest = 0;
    int WritesBeforeRaise = -1;
};

void WatchingHandler(TConsole& Console, const EInOutError& Failure) {
    auto& Os = static_cast<TWatchedSeam&>(Console.System());
    if (Os.RaisingTest == 0) {
        Os.RaisingTest = Console.TestCount();
        Os.WritesBeforeRaise = Os.WriteCalls;
    }
    ReportFailureAndEnd(Console, Failure);
}

// The error numbers the runs are failed with, and the message the report
// must show for each: once as the home system's own numbers, and once as
// errno, whose numbers the table's rows hold for other errors.
struct TNumbering {
    const char* Name;
    std::int32_t (*TableCodeOfError)(std::int32_t);
    std::vector<std::pair<std::int32_t, std::string>> Faults;
};

const TNumbering Numberings[] = {
    {"home system",
     nullptr,
     {{5, "File access denied."}, {28, "I/O error 28."}, {32, "I/O error 32."}, {1000, "I/O error 1000."}}},
    {"errno",
     TableCodeOfErrno,
     {{EIO, "I/O error 5."},
      {ENETDOWN, "I/O error 100."},
      {ENETUNREACH, "I/O error 101."},
      {EISCONN, "I/O error 106."},
      {EACCES, "File access denied."},
      {ENOENT, "File not found."},
      {EMFILE, "Too many open files."},
      {ENOSPC, "I/O error 28."},
      {EPIPE, "I/O error 32."}}},
};

TRecord RunScenario(const TScenario& Scenario, const TNumbering& Numbering, TOutputKind Kind,
                    const std::map<int, std::int32_t>& ReadFailures,
                    const std::map<int, std::int32_t>& WriteFailures) {
    TWatchedSeam Os;
    Os.TableCodeOfError = Numbering.TableCodeOfError;
    Os.Output = Kind;
    Os.SetInput(Scenario.Input, Scenario.Chunk);
    Os.ReadFailures = ReadFailures;
    Os.WriteFailures = WriteFailures;
    TRecord Record;
    TConsole Console(Os, WatchingHandler);
    Os.OnCall = [&](char Call) {
        Record.Calls.push_back(Call);
        Record.TestsBefore.push_back(Console.TestCount());
    };
    try {
        RunProgram(Console, RunEquationDialogue);
    } catch (const testing::TFakeExit& Exit) {
        Record.ExitCode = Exit.Code;
    }
    Record.Report = Os.Report;
    Record.Writes = Os.Writes;
    for (const std::string& Write : Os.Writes) Record.Attempted += Write;
    Record.RaisingTest = Os.RaisingTest;
    Record.Tests = Console.TestCount();
    Record.WritesBeforeRaise = Os.WritesBeforeRaise;
    return Record;
}

// The bytes a run has produced by the end of test T: on a console every
// line leaves at its end, so a clean console run shows them.
std::size_t ProducedBy(const TRecord& CleanConsole, std::uint32_t Test) {
    std::size_t Produced = 0, Write = 0;
    for (std::size_t Call = 0; Call < CleanConsole.Calls.size(); ++Call) {
        if (CleanConsole.Calls[Call] != 'W') continue;
        if (CleanConsole.TestsBefore[Call] < Test) Produced += CleanConsole.Writes[Write].size();
        ++Write;
    }
    return Produced;
}

std::vector<TScenario> Scenarios() {
    const testing::TTable Sample =
        testing::MakeTable([](int R, int C) { return (R * 29 + C * 13) % 37 - 18; });
    const std::string Full = testing::DialogueInput(Sample);
    std::string Malformed, MidRow;
    for (int I = 0; I < 40; ++I) Malformed += std::to_string(I * 3 - 50) + "\n";
    Malformed += "12x\n7\n8\n";
    for (int I = 0; I < 38; ++I) MidRow += std::to_string(I * 1000 - 7) + "\n";
    return {
        {"full dialogue", Full, 7}, {"malformed number", Malformed, 5}, {"end of input mid-row", MidRow, 9}};
}

// One sweep: a scenario, read with one numbering of the error codes.
class FaultSweep : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
protected:
    const TNumbering& Numbering() const { return Numberings[std::get<0>(GetParam())]; }
    const TScenario& Scenario() const { return AllScenarios[std::get<1>(GetParam())]; }

    // Fails call Number (a read or a write) of a run with Code; the run
    // must end at test Expected, having produced what a clean run has by
    // then, with Message in the report. Returns the faulty run.
    TRecord FailOneCall(TOutputKind Kind, bool IsRead, int Number, std::int32_t Code,
                        const std::string& Message, std::uint32_t Expected, const std::string& Where) {
        const std::map<int, std::int32_t> Fault{{Number, Code}};
        const TRecord Single = IsRead ? RunScenario(Scenario(), Numbering(), Kind, Fault, {})
                                      : RunScenario(Scenario(), Numbering(), Kind, {}, Fault);
        ++Injected;
        EXPECT_EQ(Single.ExitCode, 1) << Where;
        EXPECT_EQ(Single.RaisingTest, Expected) << Where;
        EXPECT_EQ(Single.Attempted, CleanConsole.Attempted.substr(0, ProducedBy(CleanConsole, Expected)))
            << Where;
        // A read that fails inside a token cuts it short; should the rest
        // be malformed, that later failure replaces the code.
        std::string Position;
        const bool Reported =
            testing::IsReport(Single.Report, "rovnice", Message, &Position) ||
            (IsRead && testing::IsReport(Single.Report, "rovnice", "Invalid numeric input.", &Position));
        EXPECT_TRUE(Reported) << Where << "\n" << Single.Report;
        auto [Known, New] = Positions.emplace(Expected, Position);
        EXPECT_EQ(Known->second, Position) << Where << ": one test, one position";
        RaisingPositions.insert(Position);
        return Single;
    }

    // The same fault, with the write-out before the report failing too:
    // the report names that second failure, at its own site.
    void FailTheWriteOutToo(TOutputKind Kind, bool IsRead, int Number, std::int32_t Code,
                            const TRecord& Single, const std::string& Where) {
        std::map<int, std::int32_t> ReadFaults, WriteFaults{{Single.WritesBeforeRaise + 1, 28}};
        (IsRead ? ReadFaults : WriteFaults)[Number] = Code;
        const TRecord Double = RunScenario(Scenario(), Numbering(), Kind, ReadFaults, WriteFaults);
        ++Injected;
        EXPECT_EQ(Double.ExitCode, 1) << Where << ", write-out failing";
        EXPECT_EQ(Double.Attempted, Single.Attempted) << Where << ", write-out failing";
        std::string WriteOut;
        EXPECT_TRUE(testing::IsReport(Double.Report, "rovnice", "I/O error 28.", &WriteOut))
            << Where << ", write-out failing\n"
            << Double.Report;
        WriteOutPositions.insert(WriteOut);
    }

    static const std::vector<TScenario> AllScenarios;
    TRecord CleanConsole;
    std::map<std::uint32_t, std::string> Positions;  // of each test that ended a run
    std::set<std::string> RaisingPositions;
    std::set<std::string> WriteOutPositions;
    int Injected = 0;
};

const std::vector<TScenario> FaultSweep::AllScenarios = Scenarios();

TEST_P(FaultSweep, EveryCallFailedInTurnEndsTheRunAtTheNextTest) {
    CleanConsole = RunScenario(Scenario(), Numbering(), TOutputKind::Console, {}, {});
    const bool Malformed = std::string(Scenario().Name) == "malformed number";
    ASSERT_EQ(CleanConsole.ExitCode, Malformed ? 1 : 0);
    for (TOutputKind Kind : {TOutputKind::Console, TOutputKind::Blocks}) {
        const TRecord CleanRun = RunScenario(Scenario(), Numbering(), Kind, {}, {});
        ASSERT_EQ(CleanRun.Attempted, CleanConsole.Attempted);
        int Reads = 0, Writes = 0;
        for (std::size_t Call = 0; Call < CleanRun.Calls.size(); ++Call) {
            const bool IsRead = CleanRun.Calls[Call] == 'R';
            const int Number = IsRead ? ++Reads : ++Writes;
            // A write-out at the normal end is tested by the one test that
            // follows it there, like any other write.
            const std::uint32_t Expected = CleanRun.TestsBefore[Call] + 1;
            if (Malformed && Expected > CleanRun.RaisingTest) continue;  // after the run has ended
            for (const auto& [Code, Message] : Numbering().Faults) {
                const std::string Where = std::string(Kind == TOutputKind::Console ? "console" : "file") +
                                          (IsRead ? ", read " : ", write ") + std::to_string(Number) + ", " +
                                          Numbering().Name + " " + std::to_string(Code);
                const TRecord Single = FailOneCall(Kind, IsRead, Number, Code, Message, Expected, Where);
                if (HasFailure()) return;
                if (static_cast<int>(Single.Writes.size()) > Single.WritesBeforeRaise)
                    FailTheWriteOutToo(Kind, IsRead, Number, Code, Single, Where);
            }
        }
    }
    EXPECT_EQ(WriteOutPositions.size(), 1u) << "the write-out before the report is one site";
    ASSERT_FALSE(WriteOutPositions.empty());
    EXPECT_EQ(RaisingPositions.count(*WriteOutPositions.begin()), 0u);
    EXPECT_GE(RaisingPositions.size(), 10u) << "every line and statement of the run its own site";
    std::printf("fault sweep: %d faults injected\n", Injected);
    RecordProperty("FaultsInjected", Injected);
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, FaultSweep,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(Numberings)),
                                            ::testing::Range<std::size_t>(0, 3)),
                         [](const auto& Case) {
                             std::string Name = std::string(Numberings[std::get<0>(Case.param)].Name) + "_" +
                                                Scenarios()[std::get<1>(Case.param)].Name;
                             for (char& Character : Name)
                                 if (Character == ' ' || Character == '-') Character = '_';
                             return Name;
                         });

}  // namespace
}  // namespace rovnice
