// How output leaves the program, and what a failing stream does to a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/process.h"
#include "support/drain.h"
#include "support/transcript.h"

namespace rovnice::testing {
namespace {

const TTable Sample = MakeTable([](int R, int C) { return (R * 31 + C * 17) % 23 - 11; });

TLaunch Program(const std::string& Input) {
    TLaunch Setup;
    Setup.Command = ProgramCommand();
    Setup.InputBytes = Input;
    return Setup;
}

std::string ReportPosition(const TOutcome& Outcome, const std::string& Message) {
    std::string Position;
    EXPECT_TRUE(IsReport(Outcome.Stderr, ModuleName(), Message, &Position)) << Outcome.Stderr;
    EXPECT_EQ(Outcome.ExitCode, 1);
    return Position;
}

// Tests that rest on a mechanism of Linux itself (strace, terminals,
// resource limits, /proc) do not apply to the Windows program under wine.
// Under a WASI runtime they do: the runtime makes the module's calls to
// Linux, as qemu does for a program of another machine.
#define LINUX_ONLY()                         \
    if (ProgramSystem() == TSystem::Windows) \
    GTEST_SKIP() << "needs Linux itself, not a Windows program under wine"

// The error numbers each system gives for the failures made from outside.
// On Linux the program takes no handle for a closed descriptor (104, 105)
// and meets the system's errno otherwise. Wine hands the program a handle
// even for a closed descriptor, and the failing ReadFile or WriteFile
// reports its own error number. WASI has errno's names with numbers of
// its own; node opens /dev/null on a closed descriptor 0, 1 or 2 before
// the module starts, and reports a directory as input as EBADF, so those
// cases cannot be shown there (0: skipped).
struct TSystemErrors {
    std::int32_t ClosedOutput, ClosedInput, DirectoryInput, FullDevice, ReaderGone, FileTooLarge,
        TerminalGone;
};

const TSystemErrors& SystemErrors() {
    static const TSystemErrors Linux{
        105, 104, 21 /* EISDIR */, 28 /* ENOSPC */, 32 /* EPIPE */, 27 /* EFBIG */, 5 /* EIO */};
    static const TSystemErrors Wine{6 /* ERROR_INVALID_HANDLE */,
                                    1 /* ERROR_INVALID_FUNCTION */,
                                    1 /* ERROR_INVALID_FUNCTION */,
                                    112 /* ERROR_DISK_FULL */,
                                    233 /* ERROR_PIPE_NOT_CONNECTED */,
                                    0,
                                    0};
    static const TSystemErrors Wasi{0, 0, 0, 51 /* ENOSPC */, 64 /* EPIPE */, 22 /* EFBIG */, 29 /* EIO */};
    switch (ProgramSystem()) {
    case TSystem::Windows:
        return Wine;
    case TSystem::Wasi:
        return Wasi;
    case TSystem::Linux:
        break;
    }
    return Linux;
}

constexpr const char* NotUnderNode =
    "node opens /dev/null on a closed descriptor 0, 1 or 2 before the module starts, and gives EBADF "
    "for a directory as input";

std::string IoError(std::int32_t Code) {
    return "I/O error " + std::to_string(Code) + ".";
}

// Starts the program on three pipes: it reads In[0] and writes Out[1] and
// Err[1]. The caller's ends stay open.
pid_t StartOnPipes(const int In[2], const int Out[2], const int Err[2]) {
    TStart Child;
    Child.Stdin = In[0];
    Child.Stdout = Out[1];
    Child.Stderr = Err[1];
    return Start(Child);
}

// ---- Failing streams -------------------------------------------------------

// Each case of the two tables below is a test of its own, so that a case
// that a system cannot show is skipped, saying why, and the others run.
struct TFailedOutput {
    const char* Name;
    TOutputTarget Output;
    std::int32_t TSystemErrors::*Code;
};

class AnOutputThatCannotBeWritten : public ::testing::TestWithParam<TFailedOutput> {};

TEST_P(AnOutputThatCannotBeWritten, FailsTheGreeting) {
    // /dev/full is a character device, so the greeting is written out at its line end.
    const std::int32_t Code = SystemErrors().*GetParam().Code;
    if (Code == 0) GTEST_SKIP() << NotUnderNode;
    TLaunch Setup = Program(DialogueInput(Sample));
    Setup.Output = GetParam().Output;
    const TOutcome Outcome = Launch(Setup);
    ReportPosition(Outcome, IoError(Code));
    EXPECT_EQ(Outcome.Stdout, "");
}

INSTANTIATE_TEST_SUITE_P(
    FailingStreams, AnOutputThatCannotBeWritten,
    ::testing::Values(TFailedOutput{"Closed", TOutputTarget::Closed, &TSystemErrors::ClosedOutput},
                      TFailedOutput{"DevFull", TOutputTarget::DevFull, &TSystemErrors::FullDevice}),
    [](const auto& Case) { return std::string(Case.param.Name); });

struct TFailedInput {
    const char* Name;
    TInputKind Input;
    std::int32_t TSystemErrors::*Code;
};

class AnInputThatCannotBeRead : public ::testing::TestWithParam<TFailedInput> {};

TEST_P(AnInputThatCannotBeRead, FailsTheFirstNumber) {
    const std::int32_t Code = SystemErrors().*GetParam().Code;
    if (Code == 0) GTEST_SKIP() << NotUnderNode;
    TLaunch Setup = Program("");
    Setup.Input = GetParam().Input;
    const TOutcome Outcome = Launch(Setup);
    ReportPosition(Outcome, IoError(Code));
    EXPECT_EQ(Outcome.Stdout, OpeningLines());  // written out before the report
}

INSTANTIATE_TEST_SUITE_P(
    FailingStreams, AnInputThatCannotBeRead,
    ::testing::Values(TFailedInput{"Closed", TInputKind::Closed, &TSystemErrors::ClosedInput},
                      TFailedInput{"Directory", TInputKind::Directory, &TSystemErrors::DirectoryInput}),
    [](const auto& Case) { return std::string(Case.param.Name); });

TEST(FailingStreams, AFileSizeLimitKeepsEveryByteDeliveredBeforeIt) {
    // SIGXFSZ at its default would end the run without a report; the
    // program ignores it, so the write fails with EFBIG instead.
    LINUX_ONLY();
    constexpr long Limit = 1024;
    ASSERT_GT(Transcript(Sample).size(), static_cast<std::size_t>(Limit));
    TLaunch Setup = Program(DialogueInput(Sample));
    Setup.Output = TOutputTarget::File;
    Setup.FileSizeLimit = Limit;
    const TOutcome Outcome = Launch(Setup);
    EXPECT_EQ(Outcome.Signal, 0);
    ReportPosition(Outcome, IoError(SystemErrors().FileTooLarge));
    EXPECT_EQ(Outcome.Stdout, Transcript(Sample).substr(0, Limit));
}

TEST(FailingStreams, LosingTheLastPartialBlockIsReportedNotSuccess) {
    LINUX_ONLY();
    const std::string Expected = Transcript(Sample);
    ASSERT_NE(Expected.size() % 128, 0u);
    TLaunch Setup = Program(DialogueInput(Sample));
    Setup.Output = TOutputTarget::File;
    Setup.FileSizeLimit = static_cast<long>(Expected.size() / 128 * 128);  // every whole block fits
    const TOutcome Outcome = Launch(Setup);
    ReportPosition(Outcome, IoError(SystemErrors().FileTooLarge));  // at the write-out of the normal end
    EXPECT_EQ(Outcome.Stdout, Expected.substr(0, Expected.size() / 128 * 128));
}

TEST(FailingStreams, APipeWithoutReaderFailsWithTheSystemsErrorNotASignal) {
    TLaunch Setup = Program(DialogueInput(Sample));
    Setup.Output = TOutputTarget::ReaderGone;
    const TOutcome Outcome = Launch(Setup);
    EXPECT_EQ(Outcome.Signal, 0);
    ReportPosition(Outcome, IoError(SystemErrors().ReaderGone));
}

TEST(FailingStreams, AReaderThatLeavesMidRunGetsTheBytesBeforeIt) {
    // Standard output is a pipe read by hand: the first block is taken,
    // then the reader closes and the rest of the input is sent.
    int In[2], Out[2], Err[2];
    ASSERT_EQ(pipe(In), 0);
    ASSERT_EQ(pipe(Out), 0);
    ASSERT_EQ(pipe(Err), 0);
    const pid_t Pid = StartOnPipes(In, Out, Err);
    close(In[0]);
    close(Out[1]);
    close(Err[1]);
    const std::string Input = DialogueInput(Sample);
    const std::size_t TenNumbers = [&] {
        std::size_t At = 0;
        for (int I = 0; I < 10; ++I) At = Input.find('\n', At) + 1;
        return At;
    }();
    ASSERT_EQ(write(In[1], Input.data(), TenNumbers), static_cast<ssize_t>(TenNumbers));
    std::string First(128, '\0');
    std::size_t Got = 0;
    while (Got < First.size()) {
        const ssize_t Part = read(Out[0], First.data() + Got, First.size() - Got);
        ASSERT_GT(Part, 0);
        Got += static_cast<std::size_t>(Part);
    }
    close(Out[0]);
    const std::string Rest = Input.substr(TenNumbers);
    signal(SIGPIPE, SIG_IGN);
    (void)!write(In[1], Rest.data(), Rest.size());
    close(In[1]);
    const std::string Stderr = DrainAll(Err[0]);
    close(Err[0]);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 1);
    EXPECT_EQ(First, Transcript(Sample).substr(0, 128));
    EXPECT_TRUE(IsReport(Stderr, ModuleName(), IoError(SystemErrors().ReaderGone))) << Stderr;
}

TEST(FailingStreams, ATerminalWhoseOtherSideClosesMidStreamFailsTheRead) {
    LINUX_ONLY();
    // The program reads the terminal's master side. Fifteen numbers come
    // from the slave side, which then closes; what it wrote stays to be
    // read, and the read after it fails with EIO, in the statement of the
    // sixteenth number.
    int Master, Slave;
    ASSERT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
    termios Raw;
    ASSERT_EQ(tcgetattr(Slave, &Raw), 0);
    cfmakeraw(&Raw);
    ASSERT_EQ(tcsetattr(Slave, TCSANOW, &Raw), 0);
    int Out[2], Err[2];
    ASSERT_EQ(pipe(Out), 0);
    ASSERT_EQ(pipe(Err), 0);
    TStart Child;
    Child.Stdin = Master;
    Child.Stdout = Out[1];
    Child.Stderr = Err[1];
    const pid_t Pid = Start(Child);
    close(Master);
    close(Out[1]);
    close(Err[1]);
    std::string Fifteen;
    for (int Number = 1; Number <= 15; ++Number) Fifteen += std::to_string(Number) + "\n";
    ASSERT_EQ(write(Slave, Fifteen.data(), Fifteen.size()), static_cast<ssize_t>(Fifteen.size()));
    tcdrain(Slave);
    close(Slave);
    const std::string Stdout = DrainAll(Out[0]);
    const std::string Stderr = DrainAll(Err[0]);
    close(Out[0]);
    close(Err[0]);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 1);
    EXPECT_EQ(Stdout, TranscriptUntilInput(1, 4));
    EXPECT_TRUE(IsReport(Stderr, ModuleName(), IoError(SystemErrors().TerminalGone))) << Stderr;
}

// ---- Failure report ---------------------------------------------------------

TEST(FailureReport, NamesTheExecutableAsItIsCalled) {
    const std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("rovnice-name-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    const std::string Name = ProgramSystem() == TSystem::Windows ? "jine-jmeno.exe" : "jine-jmeno.bin";
    const std::filesystem::path Copy = Dir / Name;
    std::filesystem::copy_file(ProgramPath(), Copy, std::filesystem::copy_options::overwrite_existing);
    TLaunch Setup = Program("12abc\n");
    Setup.Command = ProgramCommand(Copy.string());
    const TOutcome Outcome = Launch(Setup);
    EXPECT_TRUE(IsReport(Outcome.Stderr, Name, "Invalid numeric input.")) << Outcome.Stderr;
    std::filesystem::remove_all(Dir);
}

TEST(FailureReport, PositionsAreFixedPerSiteAndDifferBetweenSites) {
    auto PositionOf = [](const std::string& Input, TOutputTarget Output, const std::string& Message) {
        TLaunch Setup = Program(Input);
        Setup.Output = Output;
        return ReportPosition(Launch(Setup), Message);
    };
    const std::string Coefficient = PositionOf("x\n", TOutputTarget::Pipe, "Invalid numeric input.");
    const std::string LaterCoefficient = PositionOf("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\nx\n",
                                                    TOutputTarget::Pipe, "Invalid numeric input.");
    const std::string RightHandSide =
        PositionOf("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nx\n", TOutputTarget::Pipe, "Invalid numeric input.");
    const std::string Greeting = PositionOf("", TOutputTarget::DevFull, IoError(SystemErrors().FullDevice));
    // Without a reader, the first block fails, and then the write-out of
    // the rest before the report: the report names that second site.
    const std::string WriteOut =
        PositionOf(DialogueInput(Sample), TOutputTarget::ReaderGone, IoError(SystemErrors().ReaderGone));
    EXPECT_EQ(Coefficient, PositionOf("x\n", TOutputTarget::Pipe, "Invalid numeric input."));
    EXPECT_EQ(Coefficient, LaterCoefficient);  // one statement, in a loop
    std::set<std::string> Sites{Coefficient, RightHandSide, Greeting, WriteOut};
    EXPECT_EQ(Sites.size(), 4u);
    if (ProgramSystem() !=
        TSystem::Windows) {  // the write-out at the normal end, failed by a file size limit
        TLaunch Setup = Program(DialogueInput(Sample));
        Setup.Output = TOutputTarget::File;
        Setup.FileSizeLimit = static_cast<long>(Transcript(Sample).size() / 128 * 128);
        EXPECT_TRUE(Sites.insert(ReportPosition(Launch(Setup), IoError(SystemErrors().FileTooLarge))).second);
    }
}

// ---- Write pattern, seen by strace ---------------------------------------------

struct TCall {
    std::string Name;
    int Fd;
    long Asked;
    long Result;
};

std::vector<TCall> TracedCalls(TOutputTarget Output, const std::string& Input) {
    const std::string Log =
        std::filesystem::temp_directory_path() / ("rovnice-trace-" + std::to_string(getpid()));
    TLaunch Setup = Program(Input);
    Setup.Output = Output;
    // Behind a wrapper (an emulator) strace sees the wrapper make the
    // program's calls for it.
    Setup.Command = {
        "/usr/bin/strace", "-qq", "-e", "trace=read,write", "-e", "signal=none", "-s", "0", "-o", Log};
    for (const std::string& Word : ProgramCommand()) Setup.Command.push_back(Word);
    const TOutcome Outcome = Launch(Setup);
    EXPECT_EQ(Outcome.ExitCode, 0) << Outcome.Stderr;
    std::ifstream In(Log);
    std::vector<TCall> Calls;
    const std::regex Pattern(R"(^(read|write)\((\d+), .*, (\d+)\) += (-?\d+).*$)");
    for (std::string Line; std::getline(In, Line);) {
        std::smatch Match;
        if (std::regex_match(Line, Match, Pattern))
            Calls.push_back({Match[1], std::stoi(Match[2]), std::stol(Match[3]), std::stol(Match[4])});
    }
    std::filesystem::remove(Log);
    return Calls;
}

bool HaveStrace() {
    return access("/usr/bin/strace", X_OK) == 0;
}

TEST(WritePattern, OnPipesAndFilesOnlyWholeBlocksLeaveBeforeTheEnd) {
    LINUX_ONLY();
    if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
    for (TOutputTarget Output : {TOutputTarget::Pipe, TOutputTarget::File}) {
        const std::vector<TCall> Calls = TracedCalls(Output, DialogueInput(Sample));
        std::vector<long> Writes;
        int Reads = 0;
        for (const TCall& Call : Calls) {
            if (Call.Name == "write" && Call.Fd == 1) {
                Writes.push_back(Call.Asked);
            } else if (Call.Name == "read" && Call.Fd == 0) {
                EXPECT_EQ(Call.Asked, 128);
                ++Reads;
            }
        }
        const long Total = static_cast<long>(Transcript(Sample).size());
        ASSERT_EQ(static_cast<long>(Writes.size()), (Total + 127) / 128);
        for (std::size_t I = 0; I + 1 < Writes.size(); ++I) EXPECT_EQ(Writes[I], 128);
        EXPECT_EQ(Writes.back(), Total % 128 == 0 ? 128 : Total % 128);
        EXPECT_GT(Reads, 1);
    }
}

TEST(WritePattern, OnATerminalEachLineIsOneWrite) {
    LINUX_ONLY();
    if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
    const std::string Log =
        std::filesystem::temp_directory_path() / ("rovnice-tty-" + std::to_string(getpid()));
    TTerminalRun Run;
    Run.Typed = {DialogueInput(Sample)};
    std::vector<std::string> Command = {"/usr/bin/strace", "-qq", "-e", "trace=write", "-e",
                                        "signal=none",     "-s",  "0",  "-o",          Log};
    for (const std::string& Word : ProgramCommand()) Command.push_back(Word);
    const TOutcome Outcome = LaunchOnTerminal(Command, Run);
    EXPECT_EQ(Outcome.Stdout, Transcript(Sample));
    std::ifstream In(Log);
    int Writes = 0;
    for (std::string Line; std::getline(In, Line);) Writes += Line.rfind("write(1,", 0) == 0;
    EXPECT_EQ(Writes, 60);
    std::filesystem::remove(Log);
}

// ---- Terminal and file timing --------------------------------------------------

// What a terminal shows of the Windows program's console under wine.
// Wine draws the console's screen on the terminal rather than passing the
// program's bytes through: it hides and shows the cursor around each
// line, echoes what is typed, and ends a line at its last character that
// is not a blank, erasing the rest of the line. So its control sequences
// go, an unfinished one at the end included, and so do blanks before a
// line end, on both sides of the comparison.
std::string WithoutBlanksAtLineEnds(const std::string& Text) {
    static const std::regex Blanks(" +\r\n");
    return std::regex_replace(Text, Blanks, "\r\n");
}

std::string WineScreenText(const std::string& Shown) {
    static const std::regex Control("\x1b\\[[0-9;?]*[@-~]|\x1b\\[?[0-9;?]*$");
    return WithoutBlanksAtLineEnds(std::regex_replace(Shown, Control, ""));
}

TEST(Terminal, ShowsEachPromptBeforeTheNumbersAreTyped) {
    // Each line is typed only once the terminal shows exactly what the
    // dialogue has written up to that read: nothing may be held back.
    //
    // Under wine the terminal becomes the Windows program's console, and
    // what it shows goes through WineScreenText. Two habits of wine 8 are
    // its own, not the program's, and the test keeps clear of them. Lines
    // typed in about the first second, before its console is up, are held
    // back and handed over together, late, their line ends read as
    // Ctrl+J; so nothing is typed before wine has put the terminal in raw
    // mode, and each line only after the echo of the one before it. And
    // Ctrl+Z typed at its console is not the end of input; so every line
    // of the dialogue, the two pauses included, is typed.
    const bool Wine = ProgramSystem() == TSystem::Windows;
    const std::string Expected = Transcript(Sample);
    const std::string Input = DialogueInput(Sample, Wine ? "\r" : "\n");  // Enter, as a raw terminal has it
    TTerminalRun Run;
    Run.AwaitRawMode = Wine;
    std::vector<std::size_t> ShownBefore;
    for (std::size_t At = 0; At < Input.size();) {
        const std::size_t End = Input.find(Wine ? '\r' : '\n', At) + 1;
        Run.Typed.push_back(Input.substr(At, End - At));
        At = End;
    }
    for (int Cell = 0; Cell < 110; ++Cell)
        ShownBefore.push_back(TranscriptUntilInput(Cell / 11, Cell % 11).size());
    ShownBefore.push_back(Expected.find("Pro zahajeni") + 36);  // first pause
    ShownBefore.push_back(Expected.size());                     // final pause
    ShownBefore.push_back(Expected.size());                     // after it, nothing more

    // The screen once Piece lines are typed and the program waits for the
    // next one: the dialogue up to that read, with the echo of each typed
    // line after the text that came before it under wine.
    auto ScreenUntil = [&](std::size_t Piece) {
        if (!Wine) return Expected.substr(0, ShownBefore[Piece]);
        std::string Screen;
        std::size_t From = 0;
        for (std::size_t Typed = 0; Typed <= Piece; ++Typed) {
            Screen += Expected.substr(From, ShownBefore[Typed] - From);
            From = ShownBefore[Typed];
            if (Typed < Piece) Screen += Run.Typed[Typed].substr(0, Run.Typed[Typed].size() - 1) + "\r\n";
        }
        return WithoutBlanksAtLineEnds(Screen);
    };
    auto Screen = [&](const std::string& Shown) { return Wine ? WineScreenText(Shown) : Shown; };

    std::vector<std::string> Seen;
    Run.ReadyFor = [&](std::size_t Piece, const std::string& Shown) {
        const std::string Now = Screen(Shown);
        if (Now.size() < ScreenUntil(Piece).size()) return false;
        Seen.push_back(Now);
        return true;
    };
    const TOutcome Outcome = LaunchOnTerminal(ProgramCommand(), Run);
    EXPECT_EQ(Outcome.ExitCode, 0);
    EXPECT_EQ(Screen(Outcome.Stdout), ScreenUntil(Run.Typed.size()));
    if (!Wine) {
        EXPECT_EQ(Outcome.Stdout, Expected);
    }
    ASSERT_EQ(Seen.size(), 112u);
    for (std::size_t Piece = 0; Piece < Seen.size(); ++Piece)
        EXPECT_EQ(Seen[Piece], ScreenUntil(Piece)) << "before piece " << Piece;
}

TEST(Terminal, AMalformedNumberWithBothStreamsOnTheConsole) {
    LINUX_ONLY();
    TTerminalRun Run;
    Run.Typed = {"abc\n"};
    Run.StderrOnTerminal = true;
    const TOutcome Outcome = LaunchOnTerminal(ProgramCommand(), Run);
    EXPECT_EQ(Outcome.ExitCode, 1);
    ASSERT_GE(Outcome.Stdout.size(), OpeningLines().size());
    EXPECT_EQ(Outcome.Stdout.substr(0, OpeningLines().size()), OpeningLines());
    EXPECT_TRUE(
        IsReport(Outcome.Stdout.substr(OpeningLines().size()), ModuleName(), "Invalid numeric input."))
        << Outcome.Stdout;
}

TEST(Terminal, ControlDEndsTheInput) {
    LINUX_ONLY();
    TTerminalRun Run;
    Run.Typed = {"5\n", "6\n", "\x04"};
    const TOutcome Outcome = LaunchOnTerminal(ProgramCommand(), Run);
    TTable Expected{};
    Expected[0][0] = 5;
    Expected[0][1] = 6;
    EXPECT_EQ(Outcome.ExitCode, 0);
    EXPECT_EQ(Outcome.Stdout, Transcript(Expected));
}

TEST(File, HoldsNothingUntilTheFirstBlockIsFull) {
    LINUX_ONLY();
    const std::string Path =
        std::filesystem::temp_directory_path() / ("rovnice-held-" + std::to_string(getpid()));
    int In[2];
    ASSERT_EQ(pipe(In), 0);
    TStart Child;
    Child.Stdin = In[0];
    Child.Stdout = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t Pid = Start(Child);
    close(Child.Stdout);
    auto FileSize = [&] {
        struct stat Status {};
        stat(Path.c_str(), &Status);
        return Status.st_size;
    };
    WaitUntilBlocked(Pid, In[0]);
    EXPECT_EQ(FileSize(), 0);  // 116 bytes are held in the buffer
    const std::string Nine = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
    ASSERT_EQ(write(In[1], Nine.data(), Nine.size()), static_cast<ssize_t>(Nine.size()));
    WaitUntilBlocked(Pid, In[0]);
    EXPECT_EQ(FileSize(), 0);
    ASSERT_EQ(write(In[1], "10\n", 3), 3);
    WaitUntilBlocked(Pid, In[0]);
    EXPECT_EQ(FileSize(), 128);  // filled while "Za rovnitkem je cislo: " was written
    close(In[1]);
    close(In[0]);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    std::filesystem::remove(Path);
}

// ---- Inherited non-blocking descriptors ------------------------------------------

// A parent may hand over a pipe in non-blocking mode, where a read with
// nothing there, or a write to a full pipe, says EAGAIN instead of
// waiting. The program must wait all the same, without spinning: it
// then sleeps. The test holds each piece back for a while once the
// program waits for it; a program that spun instead would spend at least
// that time on the processor, and one that waits spends next to none
// beyond what the same run takes with nothing held back. A wrapper (a
// WASI runtime, an emulator) spends a good deal of its own at start, so
// that run is measured too, and the pieces are held back longer: its own
// time varies by a fifth of a second from run to run on a busy machine,
// and a spinning program's grows with the time held back.
std::chrono::milliseconds HoldBack() {
    return std::chrono::milliseconds(RunsWrapped() ? 30 : 2);
}

// The processor time of a run on Input with nothing held back.
double UnheldProcessorSeconds(const std::string& Input) {
    return Launch(Program(Input)).ProcessorSeconds;
}

void ExpectNoSpinning(const char* What, std::size_t Pieces, double Processor, double Unheld) {
    const double HeldBack = static_cast<double>(Pieces) * std::chrono::duration<double>(HoldBack()).count();
    std::printf("non-blocking %s: %zu pieces held back %.3f s in all; processor %.3f s, %.3f s unheld\n",
                What, Pieces, HeldBack, Processor, Unheld);
    EXPECT_LT(Processor - Unheld, HeldBack / 3);
}

void SetNonBlocking(int Fd) {
    ASSERT_EQ(fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK), 0);
}

TEST(NonBlocking, AnInputPipeFedSlowlyInSmallPiecesIsWaitedFor) {
    LINUX_ONLY();
    int In[2], Out[2], Err[2];
    ASSERT_EQ(pipe(In), 0);
    ASSERT_EQ(pipe(Out), 0);
    ASSERT_EQ(pipe(Err), 0);
    SetNonBlocking(In[0]);
    const pid_t Pid = StartOnPipes(In, Out, Err);
    close(Out[1]);
    close(Err[1]);
    // Each piece goes in only once the program has found the pipe empty
    // and sleeps, waiting for it; and a little later, so that a program
    // that spun instead would show it in its processor time.
    const std::string Input = DialogueInput(Sample);
    constexpr std::size_t Piece = 5;
    for (std::size_t At = 0; At < Input.size(); At += Piece) {
        WaitUntilBlocked(Pid, In[0]);
        std::this_thread::sleep_for(HoldBack());
        const std::string Part = Input.substr(At, Piece);
        ASSERT_EQ(write(In[1], Part.data(), Part.size()), static_cast<ssize_t>(Part.size()));
    }
    close(In[1]);
    close(In[0]);
    TOutcome Outcome;
    Outcome.Stdout = DrainAll(Out[0]);  // the whole output fits in the pipe
    Outcome.Stderr = DrainAll(Err[0]);
    close(Out[0]);
    close(Err[0]);
    Reap(Pid, Outcome);
    EXPECT_EQ(Outcome.ExitCode, 0);
    EXPECT_EQ(Outcome.Stdout, Transcript(Sample));
    EXPECT_EQ(Outcome.Stderr, "");
    ExpectNoSpinning("input", (Input.size() + Piece - 1) / Piece, Outcome.ProcessorSeconds,
                     UnheldProcessorSeconds(Input));
}

// Runs the program on Input, whole in a pipe, with its descriptor Target
// (1 or 2) on a non-blocking pipe that is full but for 40 bytes: too
// little for the first 128-byte block or the report. The reader drains it
// a little at a time, each time once the program sleeps. What arrived
// behind the filling is in the outcome; Pieces is how many reads it took.
TOutcome RunIntoANearlyFullPipe(int Target, const std::string& Input, std::size_t& Pieces) {
    TOutcome Outcome;
    int In[2], Full[2], Other[2];
    if (pipe(In) != 0 || pipe(Full) != 0 || pipe(Other) != 0) throw std::runtime_error("pipe");
    if (write(In[1], Input.data(), Input.size()) != static_cast<ssize_t>(Input.size()))
        throw std::runtime_error("input");
    close(In[1]);
    SetNonBlocking(Full[1]);
    const std::string Filling(static_cast<std::size_t>(fcntl(Full[1], F_GETPIPE_SZ)) - 40, '#');
    if (write(Full[1], Filling.data(), Filling.size()) != static_cast<ssize_t>(Filling.size()))
        throw std::runtime_error("filling");
    TStart Child;
    Child.Stdin = In[0];
    Child.Stdout = Target == 1 ? Full[1] : Other[1];
    Child.Stderr = Target == 2 ? Full[1] : Other[1];
    const pid_t Pid = Start(Child);
    close(In[0]);
    close(Full[1]);
    close(Other[1]);
    std::string Arrived;
    for (Pieces = 0;; ++Pieces) {
        WaitUntilBlocked(Pid, -1);  // the input is all there: a sleep is a wait to write
        std::this_thread::sleep_for(HoldBack());
        char Buffer[1024];
        const ssize_t Got = read(Full[0], Buffer, sizeof Buffer);
        if (Got <= 0) break;
        Arrived.append(Buffer, static_cast<std::size_t>(Got));
    }
    close(Full[0]);
    const std::string OtherBytes = DrainAll(Other[0]);
    close(Other[0]);
    Reap(Pid, Outcome);
    EXPECT_EQ(Arrived.substr(0, Filling.size()), Filling);
    const std::string Behind = Arrived.size() > Filling.size() ? Arrived.substr(Filling.size()) : "";
    Outcome.Stdout = Target == 1 ? Behind : OtherBytes;
    Outcome.Stderr = Target == 2 ? Behind : OtherBytes;
    return Outcome;
}

TEST(NonBlocking, AnOutputPipeNearlyFullAndDrainedSlowlyIsWaitedFor) {
    LINUX_ONLY();
    std::size_t Pieces = 0;
    const TOutcome Outcome = RunIntoANearlyFullPipe(1, DialogueInput(Sample), Pieces);
    EXPECT_EQ(Outcome.ExitCode, 0);
    EXPECT_EQ(Outcome.Stdout, Transcript(Sample));
    EXPECT_EQ(Outcome.Stderr, "");
    ExpectNoSpinning("output", Pieces, Outcome.ProcessorSeconds,
                     UnheldProcessorSeconds(DialogueInput(Sample)));
}

TEST(NonBlocking, TheReportWaitsForANearlyFullErrorPipe) {
    LINUX_ONLY();
    std::size_t Pieces = 0;
    const TOutcome Outcome = RunIntoANearlyFullPipe(2, "abc\n", Pieces);
    EXPECT_EQ(Outcome.ExitCode, 1);
    EXPECT_EQ(Outcome.Stdout, OpeningLines());
    EXPECT_TRUE(IsReport(Outcome.Stderr, ModuleName(), "Invalid numeric input.")) << Outcome.Stderr;
}

// ---- Long lines -----------------------------------------------------------------

TEST(LongLines, AreSkippedInConstantMemory) {
    // A program that kept the line, or any sizeable part of it, would need
    // more address space than the limit allows, and fail. The figure is
    // the kernel's own limit, the same on every run, unlike the resident
    // memory, which moves with the page cache.
    if (RunsWrapped()) GTEST_SKIP() << "a wrapper's own memory is not the program's";
    constexpr long LineBytes = 256L << 20;
    constexpr long Limit = 16L << 20;  // a sixteenth of the line; the program needs about 1 MiB
    TTable Expected = Sample;
    Expected[0][0] = 7;
    const std::string Full = DialogueInput(Sample);
    const std::string Rest = Full.substr(Full.find('\n') + 1);

    TLaunch Long = Program("7 ");
    Long.FillerBytes = static_cast<std::size_t>(LineBytes);
    Long.Filler = 'x';
    Long.InputTail = "\n" + Rest;
    if (!RunsSanitized()) Long.AddressSpaceLimit = Limit;
    const TOutcome Outcome = Launch(Long);
    EXPECT_EQ(Outcome.Signal, 0);
    EXPECT_EQ(Outcome.ExitCode, 0) << Outcome.Stderr;
    EXPECT_EQ(Outcome.Stdout, Transcript(Expected));
    if (RunsSanitized())
        GTEST_SKIP() << "the bytes are right; the address-space limit is left out, since "
                        "AddressSanitizer reserves terabytes of address space for itself";
}

}  // namespace
}  // namespace rovnice::testing
