// Runs the built program as a child process with its standard streams
// set up as a test asks: pipes, files, closed descriptors, devices, or a
// pseudo-terminal.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace rovnice::testing {

enum class TInputKind { Pipe, File, Closed, Directory };
enum class TOutputTarget { Pipe, File, Closed, DevFull, ReaderGone };

struct TLaunch {
    std::vector<std::string> Command;  // the program (and any wrapper) with its arguments
    TInputKind Input = TInputKind::Pipe;
    TOutputTarget Output = TOutputTarget::Pipe;
    std::string InputBytes;
    std::size_t FillerBytes = 0;  // after InputBytes: this many copies of Filler...
    char Filler = 'x';
    std::string InputTail;        // ...then these bytes
    long FileSizeLimit = -1;      // RLIMIT_FSIZE for the child, when >= 0
    long AddressSpaceLimit = -1;  // RLIMIT_AS for the child, in bytes, when >= 0
};

struct TOutcome {
    std::string Stdout;  // from the pipe or file, whichever the output was
    std::string Stderr;
    int ExitCode = -1;  // -1 when the child did not exit normally
    int Signal = 0;
    double ProcessorSeconds = 0;  // user and system time of the child
};

// The program under test and how it runs here, as its suite's settings
// file says (ROVNICE_SUITE; by default native.suite beside this test
// program): its path, the command that runs it (behind the wrapper that
// runs it, such as wine, an emulator or a WASI runtime, where one is
// named), the module name its failure report shows (its file name), and
// the system it is a program of.
enum class TSystem { Linux, Windows, Wasi };
std::string ProgramPath();
std::vector<std::string> ProgramCommand(const std::string& Path = ProgramPath());
std::string ModuleName();
TSystem ProgramSystem();
// The program runs behind a wrapper (wine, an emulator), which starts
// slower and stands between the program and the system.
bool RunsWrapped();
// The program is built with the sanitizers, which reserve terabytes of
// address space for themselves.
bool RunsSanitized();
// The source tree the program was built from.
std::string SourceDir();

// The one way a test starts a process: Command with the descriptors
// given as its standard input, output and error (the test's own by
// default, -1 for a closed one) and no other descriptor, the two signals
// that would end it without a word at their defaults, the limits set
// that are >= 0, and, where asked, a session of its own whose
// controlling terminal is its standard input. Returns its process id.
struct TStart {
    std::vector<std::string> Command = ProgramCommand();
    int Stdin = 0;
    int Stdout = 1;
    int Stderr = 2;
    bool OwnTerminal = false;
    long FileSizeLimit = -1;      // RLIMIT_FSIZE, in bytes
    long AddressSpaceLimit = -1;  // RLIMIT_AS, in bytes
};
int Start(const TStart& Setup);

TOutcome Launch(const TLaunch& Setup);

// Waits for the child Pid to end; fills in its exit code or signal and
// its processor time.
void Reap(int Pid, TOutcome& Outcome);

// Runs the program on a pseudo-terminal, its controlling one: standard
// input and output are the terminal (echo off, output passed through
// untouched), standard error a pipe unless StderrOnTerminal. Input is
// typed in pieces; when ReadyFor is set, each piece waits until it
// accepts what the terminal shows (a guard against a hang gives up after
// 40 seconds).
struct TTerminalRun {
    std::vector<std::string> Typed;
    bool StderrOnTerminal = false;
    // Type nothing until the program has put the terminal in raw mode, as
    // a console that draws its own screen does once it is up.
    bool AwaitRawMode = false;
    std::function<bool(std::size_t Piece, const std::string& Shown)> ReadyFor;
};
TOutcome LaunchOnTerminal(const std::vector<std::string>& Command, const TTerminalRun& Run);

// Waits until the process sleeps with nothing left unread on UnreadFd
// (the read end of its input pipe; -1 for any sleep), or ends.
void WaitUntilBlocked(int Pid, int UnreadFd);

}  // namespace rovnice::testing
