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

// The program under test: its path (the build's own, or ROVNICE_PROGRAM
// from the environment or the suite's settings), the command that runs
// it (behind ROVNICE_WRAPPER, such as wine or an emulator, when one is
// set), and the module name its failure report shows, its file name.
std::string ProgramPath();
std::vector<std::string> ProgramCommand(const std::string& Path = ProgramPath());
std::string ModuleName();
bool RunsUnderWine();
// The program is a WebAssembly module, run by a WASI runtime.
bool RunsUnderWasi();
// The program runs behind a wrapper (wine, an emulator), which starts
// slower and stands between the program and the system.
bool RunsWrapped();

// Replaces the calling (child) process with Command.
[[noreturn]] void ExecCommand(const std::vector<std::string>& Command);

TOutcome Launch(const TLaunch& Setup);

// Waits for the child Pid to end; fills in its exit code or signal and
// its processor time.
void Reap(int Pid, TOutcome& Outcome);

// Runs the program on a pseudo-terminal, its controlling one: standard
// input and output are the terminal (echo off, output passed through
// untouched), standard error a pipe unless StderrOnTerminal. Input is
// typed in pieces; when ReadyFor is set, each piece waits until it
// accepts what the terminal shows (at most ten seconds).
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
