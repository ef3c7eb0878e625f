#include "process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/drain.h"

namespace rovnice::testing {

namespace {

[[noreturn]] void Fail(const std::string& What) {
    throw std::runtime_error(What + ": " + std::strerror(errno));
}

std::string TempPath(const char* Stem) {
    const char* Dir = std::getenv("TMPDIR");
    std::string Path = std::string(Dir ? Dir : "/tmp") + "/rovnice-" + Stem + "-XXXXXX";
    const int Fd = mkstemp(Path.data());
    if (Fd < 0) Fail("mkstemp");
    close(Fd);
    return Path;
}

std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Bytes;
    Bytes << In.rdbuf();
    return Bytes.str();
}

// Feeds the child's input and drains its output pipes without deadlock.
class TPump {
public:
    void Feed(int Fd, const TLaunch& Setup) {
        InFd = Fd;
        Source = &Setup;
        fcntl(Fd, F_SETFL, O_NONBLOCK);
    }
    void Drain(int Fd, std::string* Into) { Sinks.push_back({Fd, Into}); }

    void Run() {
        while (InFd >= 0 || !Sinks.empty()) {
            std::vector<pollfd> Polls;
            if (InFd >= 0) Polls.push_back({InFd, POLLOUT, 0});
            for (const auto& Sink : Sinks) Polls.push_back({Sink.Fd, POLLIN, 0});
            if (poll(Polls.data(), Polls.size(), -1) < 0) {
                if (errno == EINTR) continue;
                Fail("poll");
            }
            std::size_t Next = 0;
            if (InFd >= 0) {
                if (Polls[Next].revents & (POLLOUT | POLLERR | POLLHUP)) WriteSome();
                ++Next;
            }
            for (std::size_t I = 0; I < Sinks.size(); ++Next) {
                if (Polls[Next].revents & (POLLIN | POLLHUP | POLLERR)) {
                    char Buffer[65536];
                    const ssize_t Got = read(Sinks[I].Fd, Buffer, sizeof Buffer);
                    if (Got > 0) {
                        Sinks[I].Into->append(Buffer, static_cast<std::size_t>(Got));
                    } else if (Got == 0 || errno != EINTR) {
                        close(Sinks[I].Fd);
                        Sinks.erase(Sinks.begin() + static_cast<long>(I));
                        continue;
                    }
                }
                ++I;
            }
        }
    }

private:
    // The input is InputBytes, FillerBytes copies of Filler, then InputTail,
    // made as it is written so that a huge input costs no memory here.
    void WriteSome() {
        for (;;) {
            if (Chunk.empty()) {
                const std::size_t Total =
                    Source->InputBytes.size() + Source->FillerBytes + Source->InputTail.size();
                if (Offset == Total) {
                    close(InFd);
                    InFd = -1;
                    return;
                }
                const std::size_t HeadEnd = Source->InputBytes.size();
                const std::size_t FillEnd = HeadEnd + Source->FillerBytes;
                if (Offset < HeadEnd)
                    Chunk = Source->InputBytes.substr(Offset);
                else if (Offset < FillEnd)
                    Chunk.assign(std::min<std::size_t>(FillEnd - Offset, 1 << 20), Source->Filler);
                else
                    Chunk = Source->InputTail.substr(Offset - FillEnd);
            }
            const ssize_t Put = write(InFd, Chunk.data(), Chunk.size());
            if (Put < 0) {
                if (errno == EAGAIN || errno == EINTR) return;
                close(InFd);  // the program stopped reading: that is its right
                InFd = -1;
                return;
            }
            Offset += static_cast<std::size_t>(Put);
            Chunk.erase(0, static_cast<std::size_t>(Put));
        }
    }

    struct TSink {
        int Fd;
        std::string* Into;
    };
    int InFd = -1;
    const TLaunch* Source = nullptr;
    std::size_t Offset = 0;
    std::string Chunk;
    std::vector<TSink> Sinks;
};

}  // namespace

void Reap(int Pid, TOutcome& Outcome) {
    int Status = 0;
    struct rusage Usage {};
    while (wait4(Pid, &Status, 0, &Usage) < 0)
        if (errno != EINTR) Fail("wait4");
    if (WIFEXITED(Status)) Outcome.ExitCode = WEXITSTATUS(Status);
    if (WIFSIGNALED(Status)) Outcome.Signal = WTERMSIG(Status);
    auto Seconds = [](const timeval& Time) {
        return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) * 1e-6;
    };
    Outcome.ProcessorSeconds = Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

// The program under test and how it runs: the settings file that
// ROVNICE_SUITE names, one NAME=VALUE a line, which the build writes for
// each suite; by default this build's own, native.suite beside this test
// program. Each setting is put into the environment, where a wrapper
// finds its own (wine's prefix, qemu's processor); what the environment
// already sets stays as it is, so a test run by hand can change one.
namespace {

void TakeSuiteSettings() {
    static const bool Taken = [] {
        const char* Named = std::getenv("ROVNICE_SUITE");
        const std::string Path =
            Named != nullptr
                ? Named
                : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "native.suite").string();
        std::ifstream In(Path);
        if (!In) throw std::runtime_error("cannot read the suite's settings " + Path);
        for (std::string Line; std::getline(In, Line);) {
            const std::size_t Equals = Line.find('=');
            if (Equals != std::string::npos)
                setenv(Line.substr(0, Equals).c_str(), Line.c_str() + Equals + 1, 0);
        }
        return true;
    }();
    static_cast<void>(Taken);
}

std::string Setting(const char* Name) {
    TakeSuiteSettings();
    const char* Value = std::getenv(Name);
    return Value != nullptr ? Value : "";
}

}  // namespace

std::string ProgramPath() {
    return Setting("ROVNICE_PROGRAM");
}

std::vector<std::string> ProgramCommand(const std::string& Path) {
    const std::string Wrapper = Setting("ROVNICE_WRAPPER");
    if (Wrapper.empty()) return {Path};
    return {Wrapper, Path};
}

std::string ModuleName() {
    const std::string Path = ProgramPath();
    return Path.substr(Path.find_last_of('/') + 1);
}

TSystem ProgramSystem() {
    const std::string System = Setting("ROVNICE_SYSTEM");
    if (System == "Windows") return TSystem::Windows;
    if (System == "WASI") return TSystem::Wasi;
    if (System == "Linux") return TSystem::Linux;
    throw std::runtime_error("the suite's settings name no system the tests know: '" + System + "'");
}

bool RunsWrapped() {
    return !Setting("ROVNICE_WRAPPER").empty();
}

bool RunsSanitized() {
    return Setting("ROVNICE_SANITIZED") == "1";
}

std::string SourceDir() {
    return Setting("ROVNICE_SOURCE_DIR");
}

int Start(const TStart& Setup) {
    std::vector<char*> Argv;
    for (const std::string& Word : Setup.Command) Argv.push_back(const_cast<char*>(Word.c_str()));
    Argv.push_back(nullptr);
    const pid_t Pid = fork();
    if (Pid < 0) Fail("fork");
    if (Pid > 0) return Pid;
    if (Setup.OwnTerminal) {
        setsid();
        ioctl(Setup.Stdin, TIOCSCTTY, 0);  // the program's own terminal, as a user's would be
    }
    const int Streams[3] = {Setup.Stdin, Setup.Stdout, Setup.Stderr};
    for (int Fd = 0; Fd < 3; ++Fd)
        if (Streams[Fd] >= 0 && Streams[Fd] != Fd) dup2(Streams[Fd], Fd);
    for (int Fd = 0; Fd < 3; ++Fd)
        if (Streams[Fd] < 0) close(Fd);
    close_range(3, ~0U, 0);
    if (Setup.FileSizeLimit >= 0) {
        const rlimit Limit{static_cast<rlim_t>(Setup.FileSizeLimit),
                           static_cast<rlim_t>(Setup.FileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    if (Setup.AddressSpaceLimit >= 0) {
        const rlimit Limit{static_cast<rlim_t>(Setup.AddressSpaceLimit),
                           static_cast<rlim_t>(Setup.AddressSpaceLimit)};
        setrlimit(RLIMIT_AS, &Limit);
    }
    // The program must cope with the defaults itself: these signals
    // would end it without a word.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    execv(Argv[0], Argv.data());
    _exit(127);
}

namespace {

TOutcome LaunchOnce(const TLaunch& Setup) {
    TOutcome Outcome;
    int InPipe[2] = {-1, -1}, OutPipe[2] = {-1, -1}, ErrPipe[2];
    std::string InFile, OutFile;

    if (pipe2(ErrPipe, O_CLOEXEC) != 0) Fail("pipe");
    if (Setup.Input == TInputKind::Pipe && pipe2(InPipe, O_CLOEXEC) != 0) Fail("pipe");
    if (Setup.Input == TInputKind::File) {
        InFile = TempPath("in");
        std::ofstream(InFile, std::ios::binary)
            << Setup.InputBytes << std::string(Setup.FillerBytes, Setup.Filler) << Setup.InputTail;
    }
    if (Setup.Output == TOutputTarget::Pipe || Setup.Output == TOutputTarget::ReaderGone)
        if (pipe2(OutPipe, O_CLOEXEC) != 0) Fail("pipe");
    if (Setup.Output == TOutputTarget::ReaderGone) {
        close(OutPipe[0]);
        OutPipe[0] = -1;
    }
    if (Setup.Output == TOutputTarget::File) OutFile = TempPath("out");

    // Descriptors the child gets; each is closed here once it has them.
    std::vector<int> Given{ErrPipe[1]};
    TStart Child;
    Child.Command = Setup.Command;
    Child.Stderr = ErrPipe[1];
    Child.FileSizeLimit = Setup.FileSizeLimit;
    Child.AddressSpaceLimit = Setup.AddressSpaceLimit;
    switch (Setup.Input) {
    case TInputKind::Pipe:
        Child.Stdin = InPipe[0];
        break;
    case TInputKind::File:
        Child.Stdin = open(InFile.c_str(), O_RDONLY | O_CLOEXEC);
        Given.push_back(Child.Stdin);
        break;
    case TInputKind::Closed:
        Child.Stdin = -1;
        break;
    case TInputKind::Directory:
        Child.Stdin = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Given.push_back(Child.Stdin);
        break;
    }
    switch (Setup.Output) {
    case TOutputTarget::Pipe:
    case TOutputTarget::ReaderGone:
        Child.Stdout = OutPipe[1];
        break;
    case TOutputTarget::File:
        Child.Stdout = open(OutFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        Given.push_back(Child.Stdout);
        break;
    case TOutputTarget::Closed:
        Child.Stdout = -1;
        break;
    case TOutputTarget::DevFull:
        Child.Stdout = open("/dev/full", O_WRONLY | O_CLOEXEC);
        Given.push_back(Child.Stdout);
        break;
    }
    const int Pid = Start(Child);
    for (const int Fd : Given) close(Fd);
    TPump Pump;
    if (InPipe[0] >= 0) {
        close(InPipe[0]);
        Pump.Feed(InPipe[1], Setup);
    }
    if (OutPipe[1] >= 0) close(OutPipe[1]);
    if (OutPipe[0] >= 0) Pump.Drain(OutPipe[0], &Outcome.Stdout);
    Pump.Drain(ErrPipe[0], &Outcome.Stderr);
    Pump.Run();
    Reap(Pid, Outcome);

    if (!OutFile.empty()) Outcome.Stdout = ReadFile(OutFile);
    if (!InFile.empty()) unlink(InFile.c_str());
    if (!OutFile.empty()) unlink(OutFile.c_str());
    return Outcome;
}

}  // namespace

TOutcome Launch(const TLaunch& Setup) {
    signal(SIGPIPE, SIG_IGN);
    // Now and then wine itself fails to start a process ("failed to map
    // the shared user data") and exits 1 having written nothing at all.
    // The program never ends so: its every exit 1 writes a report. Such a
    // launch under wine is made again, a few times at most.
    TOutcome Outcome = LaunchOnce(Setup);
    for (int Retry = 0; Retry < 3 && ProgramSystem() == TSystem::Windows && Outcome.ExitCode == 1 &&
                        Outcome.Stdout.empty() && Outcome.Stderr.empty();
         ++Retry)
        Outcome = LaunchOnce(Setup);
    return Outcome;
}

void WaitUntilBlocked(int Pid, int UnreadFd) {
    // The program sleeps only while it waits for its input or output;
    // once nothing is left unread on its input, a sleeping program is
    // waiting for more.
    const std::string StatPath = "/proc/" + std::to_string(Pid) + "/stat";
    for (int Try = 0; Try < 10000; ++Try) {
        int Unread = 0;
        if (UnreadFd >= 0 && ioctl(UnreadFd, FIONREAD, &Unread) != 0) Fail("FIONREAD");
        const std::string Stat = ReadFile(StatPath);
        const std::size_t Close = Stat.rfind(')');
        const char State = Close != std::string::npos && Close + 2 < Stat.size() ? Stat[Close + 2] : '?';
        if (State == 'Z' || (State == 'S' && Unread == 0)) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    throw std::runtime_error("the program never waited for input");
}

namespace {

bool HasExited(int Pid) {
    siginfo_t Info{};
    return waitid(P_PID, static_cast<id_t>(Pid), &Info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           Info.si_pid == Pid;
}

}  // namespace

// How long a terminal run waits for what it waits for before it gives up:
// a guard against a hang, far beyond what a run needs on a loaded machine
// (wine, starting its console beside other tests, has taken over ten
// seconds to show a line), and short of the test's own time limit.
constexpr auto TerminalWaitLimit = std::chrono::seconds(40);

TOutcome LaunchOnTerminal(const std::vector<std::string>& Command, const TTerminalRun& Run) {
    TOutcome Outcome;
    int ErrPipe[2];
    if (pipe2(ErrPipe, O_CLOEXEC) != 0) Fail("pipe");
    int Master = -1, Slave = -1;
    termios Mode{};
    if (openpty(&Master, &Slave, nullptr, nullptr, nullptr) != 0) Fail("openpty");
    tcgetattr(Slave, &Mode);
    Mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    Mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // show CR LF as written
    tcsetattr(Slave, TCSANOW, &Mode);
    fcntl(Master, F_SETFD, FD_CLOEXEC);

    TStart Child;
    Child.Command = Command;
    Child.Stdin = Slave;
    Child.Stdout = Slave;
    Child.Stderr = Run.StderrOnTerminal ? Slave : ErrPipe[1];
    Child.OwnTerminal = true;
    const int Pid = Start(Child);
    close(ErrPipe[1]);

    // Takes what the terminal shows, for up to TimeoutMs.
    auto Take = [&](int TimeoutMs) {
        pollfd Poll{Master, POLLIN, 0};
        if (poll(&Poll, 1, TimeoutMs) <= 0) return false;
        char Buffer[4096];
        const ssize_t Got = read(Master, Buffer, sizeof Buffer);
        if (Got <= 0) return false;
        Outcome.Stdout.append(Buffer, static_cast<std::size_t>(Got));
        return true;
    };

    if (Run.AwaitRawMode) {
        const auto Deadline = std::chrono::steady_clock::now() + TerminalWaitLimit;
        for (termios Now{}; tcgetattr(Slave, &Now) == 0 && (Now.c_lflag & ICANON) != 0;) {
            if (!Take(10) && HasExited(Pid)) break;
            if (std::chrono::steady_clock::now() > Deadline)
                throw std::runtime_error("the terminal never went into raw mode; it shows: " +
                                         Outcome.Stdout);
        }
    }
    for (std::size_t Piece = 0; Piece < Run.Typed.size(); ++Piece) {
        if (Run.ReadyFor) {
            const auto Deadline = std::chrono::steady_clock::now() + TerminalWaitLimit;
            while (!Run.ReadyFor(Piece, Outcome.Stdout)) {
                if (!Take(10) && HasExited(Pid)) break;
                if (std::chrono::steady_clock::now() > Deadline)
                    throw std::runtime_error("the terminal never showed what piece " + std::to_string(Piece) +
                                             " waits for; it shows: " + Outcome.Stdout);
            }
        }
        const std::string& Text = Run.Typed[Piece];
        if (write(Master, Text.data(), Text.size()) != static_cast<ssize_t>(Text.size()))
            Fail("write to terminal");
    }
    const auto Deadline = std::chrono::steady_clock::now() + TerminalWaitLimit;
    while (!HasExited(Pid)) {
        Take(10);
        if (std::chrono::steady_clock::now() > Deadline) {
            kill(Pid, SIGKILL);  // still waiting for input it should not need
            Reap(Pid, Outcome);
            throw std::runtime_error("the program did not end after all input was typed; it shows: " +
                                     Outcome.Stdout);
        }
    }
    while (Take(0)) {
    }
    Outcome.Stderr = DrainAll(ErrPipe[0]);
    close(ErrPipe[0]);
    Reap(Pid, Outcome);
    close(Master);
    close(Slave);
    return Outcome;
}

}  // namespace rovnice::testing
