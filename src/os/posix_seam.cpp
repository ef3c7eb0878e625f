// The seam on POSIX systems: plain descriptors 0, 1 and 2.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "os_seam.h"

// The ELF header of the running program: the start of its image, placed
// by the linker.
extern "C" const char __ehdr_start[];

namespace rovnice {

namespace {

std::size_t BaseName(const char* Path, std::size_t Length, char* Buffer, std::size_t Capacity) {
    std::size_t Start = Length;
    while (Start > 0 && Path[Start - 1] != '/') --Start;
    std::size_t NameLength = Length - Start;
    if (NameLength > Capacity) NameLength = Capacity;
    std::memcpy(Buffer, Path + Start, NameLength);
    return NameLength;
}

class TPosixSeam final : public TOsSeam {
public:
    // Start-up: the fallback for the module name, and the signal set-up.
    void Start(const char* Path) {
        ProgramPath = Path;
        // A write to a pipe whose reader has gone must fail with EPIPE and
        // reach the failure report, not end the process without a word.
        std::signal(SIGPIPE, SIG_IGN);
    }

    TOutputKind OpenOutput() override {
        struct stat Status;
        if (fstat(STDOUT_FILENO, &Status) != 0) return TOutputKind::Unavailable;
        // A character device is a console, /dev/null included; anything
        // else written to (a file, a pipe, a socket) gets whole blocks.
        return S_ISCHR(Status.st_mode) ? TOutputKind::Console : TOutputKind::Blocks;
    }

    bool OpenInput() override {
        struct stat Status;
        return fstat(STDIN_FILENO, &Status) == 0;
    }

    std::int32_t ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) override {
        for (;;) {
            const ssize_t Read = read(STDIN_FILENO, Buffer, static_cast<std::size_t>(Capacity));
            if (Read >= 0) {
                Count = static_cast<std::int32_t>(Read);
                return 0;
            }
            if (errno != EINTR) {
                Count = 0;
                return errno;
            }
        }
    }

    std::int32_t WriteOutput(const std::uint8_t* Bytes, std::int32_t Length) override {
        std::size_t Left = static_cast<std::size_t>(Length);
        while (Left > 0) {
            const ssize_t Written = write(STDOUT_FILENO, Bytes, Left);
            if (Written < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            if (Written == 0) return EIO;  // no progress: never spin
            Bytes += Written;
            Left -= static_cast<std::size_t>(Written);
        }
        return 0;
    }

    void WriteReport(const char* Text, std::size_t Length) override {
        // One write, as the report is one piece; its outcome is ignored.
        ssize_t Ignored;
        do {
            Ignored = write(STDERR_FILENO, Text, Length);
        } while (Ignored < 0 && errno == EINTR);
    }

    std::size_t ModuleName(char* Buffer, std::size_t Capacity) override {
        char Path[4096];
        const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path);
        if (Length > 0 && static_cast<std::size_t>(Length) < sizeof Path)
            return BaseName(Path, static_cast<std::size_t>(Length), Buffer, Capacity);
        if (ProgramPath == nullptr) return 0;
        return BaseName(ProgramPath, std::strlen(ProgramPath), Buffer, Capacity);
    }

    std::uintptr_t ImageBase() override { return reinterpret_cast<std::uintptr_t>(__ehdr_start); }

    [[noreturn]] void Exit(int ExitCode) override { _exit(ExitCode); }

private:
    const char* ProgramPath = nullptr;
};

// Constant-initialised and trivially destroyed: no start-up or exit-time code.
TPosixSeam Seam;

}  // namespace

TOsSeam& PlatformSeam(int ArgumentCount, char** Arguments) {
    Seam.Start(ArgumentCount > 0 ? Arguments[0] : nullptr);
    return Seam;
}

}  // namespace rovnice
