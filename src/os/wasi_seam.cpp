// The seam under WASI (preview 1): descriptors 0, 1 and 2 through the
// runtime's own calls, and nothing else of the system. The module asks
// for no files, clocks, randomness or sockets.
#include <wasi/api.h>

#include <cstdlib>

#include "base_name.h"
#include "os_seam.h"
#include "posix_errors.h"

namespace rovnice {

namespace {

constexpr __wasi_fd_t StandardInput = 0;
constexpr __wasi_fd_t StandardOutput = 1;
constexpr __wasi_fd_t StandardError = 2;

// Every call here blocks until it is done, as the program expects. A
// descriptor that the runtime hands over in non-blocking mode answers
// EAGAIN instead of waiting; its flags belong to whoever shares it, so
// they stay as they are, and the wait happens here. Returns 0 once Fd is
// ready (or has hung up or failed, which the next call then tells), or
// the error of the wait itself.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): every call names its event
__wasi_errno_t WaitUntilReady(__wasi_fd_t Fd, __wasi_eventtype_t Event) {
    __wasi_subscription_t Subscription{};
    Subscription.u.tag = Event;
    if (Event == __WASI_EVENTTYPE_FD_READ)
        Subscription.u.u.fd_read.file_descriptor = Fd;
    else
        Subscription.u.u.fd_write.file_descriptor = Fd;
    __wasi_event_t Happened{};
    __wasi_size_t Count = 0;
    for (;;) {
        const __wasi_errno_t Error = __wasi_poll_oneoff(&Subscription, &Happened, 1, &Count);
        if (Error != __WASI_ERRNO_INTR) return Error;
    }
}

bool WouldBlock(__wasi_errno_t Error) {
    return Error == __WASI_ERRNO_AGAIN;
}

// Writes all Length bytes, completing short writes; 0 or the error of
// the write that failed.
__wasi_errno_t WriteAll(__wasi_fd_t Fd, const void* Data, std::size_t Length) {
    const auto* Bytes = static_cast<const std::uint8_t*>(Data);
    while (Length > 0) {
        const __wasi_ciovec_t Piece{Bytes, Length};
        __wasi_size_t Written = 0;
        const __wasi_errno_t Error = __wasi_fd_write(Fd, &Piece, 1, &Written);
        if (Error == __WASI_ERRNO_INTR) continue;
        if (WouldBlock(Error)) {
            if (const __wasi_errno_t Wait = WaitUntilReady(Fd, __WASI_EVENTTYPE_FD_WRITE)) return Wait;
            continue;
        }
        if (Error != 0) return Error;
        if (Written == 0) return __WASI_ERRNO_IO;  // no progress: never spin
        Bytes += Written;
        Length -= Written;
    }
    return 0;
}

class TWasiSeam final : public TOsSeam {
public:
    void Start(const char* Path) { ProgramPath = Path; }

    TOutputKind OpenOutput() override {
        __wasi_fdstat_t Status{};
        if (__wasi_fd_fdstat_get(StandardOutput, &Status) != 0) return TOutputKind::Unavailable;
        switch (Status.fs_filetype) {
        case __WASI_FILETYPE_CHARACTER_DEVICE:
            return TOutputKind::Console;  // a terminal, or /dev/null
        case __WASI_FILETYPE_UNKNOWN:
            return TOutputKind::Unavailable;  // the runtime can tell no type
        default:
            return TOutputKind::Blocks;  // a file, a pipe, a socket
        }
    }

    bool OpenInput() override {
        __wasi_fdstat_t Status{};
        return __wasi_fd_fdstat_get(StandardInput, &Status) == 0;
    }

    std::int32_t ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) override {
        Count = 0;
        const __wasi_iovec_t Piece{Buffer, static_cast<__wasi_size_t>(Capacity)};
        for (;;) {
            __wasi_size_t Read = 0;
            const __wasi_errno_t Error = __wasi_fd_read(StandardInput, &Piece, 1, &Read);
            if (Error == 0) {
                Count = static_cast<std::int32_t>(Read);
                return 0;
            }
            if (Error == __WASI_ERRNO_INTR) continue;
            if (!WouldBlock(Error)) return Error;
            if (const __wasi_errno_t Wait = WaitUntilReady(StandardInput, __WASI_EVENTTYPE_FD_READ))
                return Wait;
        }
    }

    std::int32_t WriteOutput(const std::uint8_t* Bytes, std::int32_t Length) override {
        return WriteAll(StandardOutput, Bytes, static_cast<std::size_t>(Length));
    }

    // WASI's error numbers are POSIX's names with numbers of their own,
    // which wasi-libc's <errno.h> gives: the same mapping serves.
    std::int32_t TableCodeOf(std::int32_t SystemError) override { return TableCodeOfErrno(SystemError); }

    void WriteReport(const char* Text, std::size_t Length) override {
        // The outcome is ignored: there is nowhere left to report to.
        static_cast<void>(WriteAll(StandardError, Text, Length));
    }

    // The module's name as the runtime starts it (its first argument),
    // without its folders; a runtime that gives none gets the program's.
    std::size_t ModuleName(char* Buffer, std::size_t Capacity) override {
        const bool Named = ProgramPath != nullptr && *ProgramPath != '\0';
        return BaseName(Named ? ProgramPath : "rovnice", Buffer, Capacity);
    }

    [[noreturn]] void Exit(int ExitCode) override {
        __wasi_proc_exit(static_cast<__wasi_exitcode_t>(ExitCode));
    }

private:
    const char* ProgramPath = nullptr;
};

// Constant-initialised and trivially destroyed: no start-up or exit-time code.
TWasiSeam Seam;

}  // namespace

TOsSeam& PlatformSeam(int ArgumentCount, char** Arguments) {
    Seam.Start(ArgumentCount > 0 ? Arguments[0] : nullptr);
    return Seam;
}

}  // namespace rovnice

// The program deletes nothing, but a class with a virtual destructor
// names operator delete, and libc++'s own brings in its handlers for
// failed allocations, which report through stdio: a larger module, which
// imports fd_close and fd_seek for stdio's exit.
// NOLINTNEXTLINE(cert-dcl54-cpp): only delete is named, and new is never called
void operator delete(void* Block) noexcept {
    std::free(Block);
}
