// The seam under WASI (preview 1): descriptors 0, 1 and 2 through the
// runtime's own calls, and nothing else of the system. The module asks
// for no files, clocks, randomness or sockets.
//
// The calls it makes come from one table, TCalls, a type of static
// functions: the module's seam runs over the runtime's own (TRuntimeCalls),
// a test module's over calls of its own, which can answer each call as a
// runtime could. The table is a type rather than an object of function
// pointers, as on POSIX, because the browser page's module is run through
// Asyncify, which instruments every function that calls through a
// pointer, and each caller of those: a table of pointers made that module
// 1.9 KB larger. So the seam is a template, and defined here.
#pragma once

#include <wasi/api.h>

#include <cstddef>
#include <cstdint>

#include "base_name.h"
#include "errno_codes.h"
#include "os_seam.h"

namespace rovnice {

// The runtime's own calls.
struct TRuntimeCalls {
    static __wasi_errno_t FdRead(__wasi_fd_t Fd, const __wasi_iovec_t* Pieces, std::size_t Count,
                                 __wasi_size_t* Read) {
        return __wasi_fd_read(Fd, Pieces, Count, Read);
    }
    static __wasi_errno_t FdWrite(__wasi_fd_t Fd, const __wasi_ciovec_t* Pieces, std::size_t Count,
                                  __wasi_size_t* Written) {
        return __wasi_fd_write(Fd, Pieces, Count, Written);
    }
    static __wasi_errno_t FdFdstatGet(__wasi_fd_t Fd, __wasi_fdstat_t* Status) {
        return __wasi_fd_fdstat_get(Fd, Status);
    }
    static __wasi_errno_t PollOneoff(const __wasi_subscription_t* Subscriptions, __wasi_event_t* Events,
                                     __wasi_size_t Count, __wasi_size_t* Happened) {
        return __wasi_poll_oneoff(Subscriptions, Events, Count, Happened);
    }
    [[noreturn]] static void ProcExit(__wasi_exitcode_t Code) { __wasi_proc_exit(Code); }
};

template <class TCalls>
class TWasiSeam final : public TOsSeam {
public:
    // Start-up: the module's name as the runtime gave it.
    void Start(const char* Path) { ProgramPath = Path; }

    TOutputKind OpenOutput() override {
        __wasi_fdstat_t Status{};
        if (TCalls::FdFdstatGet(StandardOutput, &Status) != 0) return TOutputKind::Unavailable;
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
        return TCalls::FdFdstatGet(StandardInput, &Status) == 0;
    }

    std::int32_t ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) override {
        Count = 0;
        const __wasi_iovec_t Piece{Buffer, static_cast<__wasi_size_t>(Capacity)};
        for (;;) {
            __wasi_size_t Read = 0;
            const __wasi_errno_t Error = TCalls::FdRead(StandardInput, &Piece, 1, &Read);
            if (Error == 0) {
                Count = static_cast<std::int32_t>(Read);
                return 0;
            }
            if (Error == __WASI_ERRNO_INTR) continue;
            if (Error != __WASI_ERRNO_AGAIN) return Error;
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
        TCalls::ProcExit(static_cast<__wasi_exitcode_t>(ExitCode));
        ROVNICE_UNREACHABLE();
    }

private:
    static constexpr __wasi_fd_t StandardInput = 0;
    static constexpr __wasi_fd_t StandardOutput = 1;
    static constexpr __wasi_fd_t StandardError = 2;

    // Every call here blocks until it is done, as the program expects. A
    // descriptor that the runtime hands over in non-blocking mode answers
    // EAGAIN instead of waiting; its flags belong to whoever shares it,
    // so they stay as they are, and the wait happens here. Returns 0 once
    // Fd is ready (or has hung up or failed, which the next call then
    // tells), or the error of the wait itself.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): every call names its event
    static __wasi_errno_t WaitUntilReady(__wasi_fd_t Fd, __wasi_eventtype_t Event) {
        __wasi_subscription_t Subscription{};
        Subscription.u.tag = Event;
        if (Event == __WASI_EVENTTYPE_FD_READ)
            Subscription.u.u.fd_read.file_descriptor = Fd;
        else
            Subscription.u.u.fd_write.file_descriptor = Fd;
        __wasi_event_t Happened{};
        __wasi_size_t Count = 0;
        for (;;) {
            const __wasi_errno_t Error = TCalls::PollOneoff(&Subscription, &Happened, 1, &Count);
            if (Error != __WASI_ERRNO_INTR) return Error;
        }
    }

    // Writes all Length bytes, completing short writes; 0 or the error of
    // the write that failed.
    static __wasi_errno_t WriteAll(__wasi_fd_t Fd, const void* Data, std::size_t Length) {
        const auto* Bytes = static_cast<const std::uint8_t*>(Data);
        while (Length > 0) {
            const __wasi_ciovec_t Piece{Bytes, Length};
            __wasi_size_t Written = 0;
            const __wasi_errno_t Error = TCalls::FdWrite(Fd, &Piece, 1, &Written);
            if (Error == __WASI_ERRNO_INTR) continue;
            if (Error == __WASI_ERRNO_AGAIN) {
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

    const char* ProgramPath = nullptr;
};

}  // namespace rovnice
