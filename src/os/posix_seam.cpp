#include "posix_seam.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "base_name.h"
#include "errno_codes.h"
#include "test_site.h"

// The ELF header of the running program: the start of its image, placed
// by the linker.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the linker's own name
extern "C" const char __ehdr_start[];

namespace rovnice {

const TPosixCalls SystemCalls = {::read, ::write, ::fstat, ::poll, ::readlink, ::signal, ::_exit};

namespace {

bool WouldBlock(int Error) {
    // Two names of one number on Linux; two numbers on some systems.
    if constexpr (EWOULDBLOCK == EAGAIN)
        return Error == EAGAIN;
    else
        return Error == EAGAIN || Error == EWOULDBLOCK;
}

}  // namespace

void TPosixSeam::Start(const char* Path) {
    ProgramPath = Path;
    // A write to a pipe whose reader has gone must fail with EPIPE, and
    // a write past the file-size limit with EFBIG, and reach the failure
    // report, not end the process without a word. (signal fails only
    // for a signal number that does not exist.)
    static_cast<void>(Call.Signal(SIGPIPE, SIG_IGN));
    static_cast<void>(Call.Signal(SIGXFSZ, SIG_IGN));
}

// Every call here blocks until it is done, as the program expects. A
// descriptor inherited in non-blocking mode answers EAGAIN instead of
// waiting; its flags belong to every process that shares it, so they
// stay as they are, and the wait happens here. Returns 0 once Fd is
// ready (or has hung up or failed, which the next call then tells), or
// the error of the wait itself.
int TPosixSeam::WaitUntilReady(int Fd, short Events) {
    pollfd Poll{Fd, Events, 0};
    while (Call.Poll(&Poll, 1, -1) < 0)
        if (errno != EINTR) return errno;
    return 0;
}

// Writes all Length bytes, completing short writes; 0 or the errno of
// the write that failed.
int TPosixSeam::WriteAll(int Fd, const void* Data, std::size_t Length) {
    const char* Bytes = static_cast<const char*>(Data);
    while (Length > 0) {
        const ssize_t Written = Call.Write(Fd, Bytes, Length);
        if (Written < 0) {
            if (errno == EINTR) continue;
            if (!WouldBlock(errno)) return errno;
            if (const int Error = WaitUntilReady(Fd, POLLOUT)) return Error;
            continue;
        }
        if (Written == 0) return EIO;  // no progress: never spin
        Bytes += Written;
        Length -= static_cast<std::size_t>(Written);
    }
    return 0;
}

TOutputKind TPosixSeam::OpenOutput() {
    struct stat Status;
    if (Call.Fstat(STDOUT_FILENO, &Status) != 0) return TOutputKind::Unavailable;
    // A character device is a console, /dev/null included; anything else
    // written to (a file, a pipe, a socket) gets whole blocks.
    return S_ISCHR(Status.st_mode) ? TOutputKind::Console : TOutputKind::Blocks;
}

bool TPosixSeam::OpenInput() {
    struct stat Status;
    return Call.Fstat(STDIN_FILENO, &Status) == 0;
}

std::int32_t TPosixSeam::ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) {
    Count = 0;
    for (;;) {
        const ssize_t Read = Call.Read(STDIN_FILENO, Buffer, static_cast<std::size_t>(Capacity));
        if (Read >= 0) {
            Count = static_cast<std::int32_t>(Read);
            return 0;
        }
        if (errno == EINTR) continue;
        if (!WouldBlock(errno)) return errno;
        if (const int Error = WaitUntilReady(STDIN_FILENO, POLLIN)) return Error;
    }
}

std::int32_t TPosixSeam::WriteOutput(const std::uint8_t* Bytes, std::int32_t Length) {
    return WriteAll(STDOUT_FILENO, Bytes, static_cast<std::size_t>(Length));
}

std::int32_t TPosixSeam::TableCodeOf(std::int32_t SystemError) {
    return TableCodeOfErrno(SystemError);
}

void TPosixSeam::WriteReport(const char* Text, std::size_t Length) {
    // The outcome is ignored: there is nowhere left to report to.
    static_cast<void>(WriteAll(STDERR_FILENO, Text, Length));
}

std::size_t TPosixSeam::ModuleName(char* Buffer, std::size_t Capacity) {
    char Path[4096];
    const ssize_t Length = Call.Readlink("/proc/self/exe", Path, sizeof Path);
    if (Length > 0 && static_cast<std::size_t>(Length) < sizeof Path)
        return BaseName({Path, static_cast<std::size_t>(Length)}, Buffer, Capacity);
    if (ProgramPath == nullptr) return 0;
    return BaseName(ProgramPath, Buffer, Capacity);
}

void TPosixSeam::Exit(int ExitCode) {
    Call.Exit(ExitCode);
    ROVNICE_UNREACHABLE();
}

std::uintptr_t ImageStart() {
    return reinterpret_cast<std::uintptr_t>(__ehdr_start);
}

namespace {

// Constant-initialised and trivially destroyed: no start-up or exit-time code.
constinit TPosixSeam Seam(SystemCalls);

}  // namespace

TOsSeam& PlatformSeam(int ArgumentCount, char** Arguments) {
    Seam.Start(ArgumentCount > 0 ? Arguments[0] : nullptr);
    return Seam;
}

}  // namespace rovnice
