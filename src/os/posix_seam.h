// The seam on POSIX systems: plain descriptors 0, 1 and 2, through one
// table of the system calls it makes.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "os_seam.h"

namespace rovnice {

// Every call of the system that the POSIX side makes. The program's seam
// runs over the system's own; a unit test builds one over calls of its
// own, which can answer each call as the system could: interrupted,
// short, would block, failed.
struct TPosixCalls {
    using TSignalHandler = void (*)(int);
    ssize_t (*Read)(int Fd, void* Buffer, std::size_t Capacity);
    ssize_t (*Write)(int Fd, const void* Bytes, std::size_t Length);
    int (*Fstat)(int Fd, struct stat* Status);
    int (*Poll)(pollfd* Fds, nfds_t Count, int Timeout);
    ssize_t (*Readlink)(const char* Path, char* Buffer, std::size_t Capacity);
    TSignalHandler (*Signal)(int Number, TSignalHandler Handler);
    void (*Exit)(int Code);  // never returns
};

// The system's own calls.
extern const TPosixCalls SystemCalls;

class TPosixSeam final : public TOsSeam {
public:
    explicit constexpr TPosixSeam(const TPosixCalls& Calls) : Call(Calls) {}

    // Start-up: the fallback for the module name, and the signal set-up.
    void Start(const char* Path);

    TOutputKind OpenOutput() override;
    bool OpenInput() override;
    std::int32_t ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) override;
    std::int32_t WriteOutput(const std::uint8_t* Bytes, std::int32_t Length) override;
    std::int32_t TableCodeOf(std::int32_t SystemError) override;
    void WriteReport(const char* Text, std::size_t Length) override;
    std::size_t ModuleName(char* Buffer, std::size_t Capacity) override;
    [[noreturn]] void Exit(int ExitCode) override;

private:
    int WaitUntilReady(int Fd, short Events);
    int WriteAll(int Fd, const void* Data, std::size_t Length);

    const TPosixCalls& Call;
    const char* ProgramPath = nullptr;
};

}  // namespace rovnice
