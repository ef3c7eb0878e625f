// The seam on Windows: the standard handles through the system's own
// calls, through one table of the calls it makes.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "os_seam.h"

namespace rovnice {

// Every call of the system that the Win32 side makes. The program's seam
// runs over the system's own; a test program builds one over calls of
// its own, which can answer each call as the system could.
struct TWin32Calls {
    HANDLE(WINAPI* StdHandle)(DWORD Which);
    DWORD(WINAPI* FileType)(HANDLE File);
    BOOL(WINAPI* Read)(HANDLE File, LPVOID Buffer, DWORD Capacity, LPDWORD Read, LPOVERLAPPED Overlapped);
    BOOL(WINAPI* Write)(HANDLE File, LPCVOID Bytes, DWORD Length, LPDWORD Written, LPOVERLAPPED Overlapped);
    DWORD(WINAPI* LastError)();
    BOOL(WINAPI* ToOem)(LPCSTR Text, LPSTR Converted);
    DWORD(WINAPI* ModuleFileName)(HMODULE Module, LPSTR Path, DWORD Capacity);
    void(WINAPI* End)(UINT ExitCode);  // never returns
};

// The system's own calls.
extern const TWin32Calls SystemCalls;

class TWin32Seam final : public TOsSeam {
public:
    explicit constexpr TWin32Seam(const TWin32Calls& Calls) : Call(Calls) {}

    TOutputKind OpenOutput() override;
    bool OpenInput() override;
    std::int32_t ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) override;
    std::int32_t WriteOutput(const std::uint8_t* Bytes, std::int32_t Length) override;
    std::int32_t TableCodeOf(std::int32_t SystemError) override;
    void WriteReport(const char* Text, std::size_t Length) override;
    std::size_t ModuleName(char* Buffer, std::size_t Capacity) override;
    [[noreturn]] void Exit(int ExitCode) override;

private:
    const TWin32Calls& Call;
    HANDLE Input = nullptr;
    HANDLE Output = nullptr;
};

}  // namespace rovnice
