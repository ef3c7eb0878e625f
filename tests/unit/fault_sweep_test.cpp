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
#include "failure.h"
#include "posix_errors.h"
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

// The first entry of the handler; it runs again for a second failure.
struct TWatch {
    std::uint32_t RaisingTest = 0;
    int WritesBeforeRaise = -1;
    TFakeSeam* Os = nullptr;
} Watch;

void WatchingHandler(TConsole& Console, const EInOutError& Failure) {
    if (Watch.RaisingTest == 0) {
        Watch.RaisingTest = Console.TestCount();
        Watch.WritesBeforeRaise = Watch.Os->WriteCalls;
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
    TFakeSeam Os;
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
    Watch = TWatch{0, -1, &Os};
    try {
        RunProgram(Console, RunEquationDialogue);
    } catch (const testing::TFakeExit& Exit) {
        Record.ExitCode = Exit.Code;
    }
    Record.Report = Os.Report;
    Record.Writes = Os.Writes;
    for (const std::string& Write : Os.Writes) Record.Attempted += Write;
    Record.RaisingTest = Watch.RaisingTest;
    Record.Tests = Console.TestCount();
    Record.WritesBeforeRaise = Watch.WritesBeforeRaise;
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

TEST(FaultSweep, EveryCallFailedInTurn) {
    int Injected = 0;
    std::set<std::string> WriteOutPositions;
    std::set<std::string> RaisingPositions;

    for (const TNumbering& Numbering : Numberings) {
        for (const TScenario& Scenario : Scenarios()) {
            const TRecord CleanConsole = RunScenario(Scenario, Numbering, TOutputKind::Console, {}, {});
            const std::string Clean = CleanConsole.Attempted;
            const bool Malformed = std::string(Scenario.Name) == "malformed number";
            ASSERT_EQ(CleanConsole.ExitCode, Malformed ? 1 : 0) << Scenario.Name;
            std::map<std::uint32_t, std::string> Positions;

            for (TOutputKind Kind : {TOutputKind::Console, TOutputKind::Blocks}) {
                const TRecord CleanRun = RunScenario(Scenario, Numbering, Kind, {}, {});
                ASSERT_EQ(CleanRun.Attempted, Clean);
                int Reads = 0, Writes = 0;
                for (std::size_t Call = 0; Call < CleanRun.Calls.size(); ++Call) {
                    const bool IsRead = CleanRun.Calls[Call] == 'R';
                    const int Number = IsRead ? ++Reads : ++Writes;
                    const std::uint32_t Expected = CleanRun.TestsBefore[Call] + 1;
                    if (Malformed && Expected > CleanRun.RaisingTest) continue;  // after the run has ended
                    // A write-out at the normal end is tested by the one test
                    // that follows it there, like any other write.
                    for (const auto& [Code, Message] : Numbering.Faults) {
                        const std::map<int, std::int32_t> Fault{{Number, Code}};
                        const TRecord Single = IsRead ? RunScenario(Scenario, Numbering, Kind, Fault, {})
                                                      : RunScenario(Scenario, Numbering, Kind, {}, Fault);
                        ++Injected;
                        const std::string Where = std::string(Scenario.Name) +
                                                  (Kind == TOutputKind::Console ? ", console" : ", file") +
                                                  (IsRead ? ", read " : ", write ") + std::to_string(Number) +
                                                  ", " + Numbering.Name + " " + std::to_string(Code);
                        ASSERT_EQ(Single.ExitCode, 1) << Where;
                        ASSERT_EQ(Single.RaisingTest, Expected) << Where;
                        ASSERT_EQ(Single.Attempted, Clean.substr(0, ProducedBy(CleanConsole, Expected)))
                            << Where;
                        // A read that fails inside a token cuts it short; should the
                        // rest be malformed, that later failure replaces the code.
                        std::string Position;
                        const bool Reported =
                            testing::IsReport(Single.Report, "rovnice", Message, &Position) ||
                            (IsRead && testing::IsReport(Single.Report, "rovnice", "Invalid numeric input.",
                                                         &Position));
                        ASSERT_TRUE(Reported) << Where << "\n" << Single.Report;
                        auto [Known, New] = Positions.emplace(Expected, Position);
                        ASSERT_EQ(Known->second, Position) << Where << ": one test, one position";
                        RaisingPositions.insert(Position);

                        // The same fault, and the write-out before the report failing too.
                        const bool WroteOut =
                            static_cast<int>(Single.Writes.size()) > Single.WritesBeforeRaise;
                        if (!WroteOut) continue;
                        std::map<int, std::int32_t> ReadFaults,
                            WriteFaults{{Single.WritesBeforeRaise + 1, 28}};
                        (IsRead ? ReadFaults : WriteFaults)[Number] = Code;
                        const TRecord Double =
                            RunScenario(Scenario, Numbering, Kind, ReadFaults, WriteFaults);
                        ++Injected;
                        ASSERT_EQ(Double.ExitCode, 1) << Where << ", write-out failing";
                        ASSERT_EQ(Double.Attempted, Single.Attempted) << Where << ", write-out failing";
                        std::string WriteOut;
                        ASSERT_TRUE(testing::IsReport(Double.Report, "rovnice", "I/O error 28.", &WriteOut))
                            << Where << ", write-out failing\n"
                            << Double.Report;
                        WriteOutPositions.insert(WriteOut);
                    }
                }
            }
        }
    }
    EXPECT_EQ(WriteOutPositions.size(), 1u) << "the write-out before the report is one site";
    EXPECT_EQ(RaisingPositions.count(*WriteOutPositions.begin()), 0u);
    EXPECT_GT(RaisingPositions.size(), 10u);
    std::printf("fault sweep: %d faults injected\n", Injected);
    RecordProperty("FaultsInjected", Injected);
}

}  // namespace
}  // namespace rovnice
