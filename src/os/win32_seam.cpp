#include "win32_seam.h"

#include <cstring>
#include <string_view>

#include "base_name.h"
#include "test_site.h"

namespace rovnice {

const TWin32Calls SystemCalls = {GetStdHandle, GetFileType, ReadFile,           WriteFile,
                                 GetLastError, CharToOemA,  GetModuleFileNameA, ExitProcess};

namespace {

bool IsHandle(HANDLE Handle) {
    return Handle != nullptr && Handle != INVALID_HANDLE_VALUE;
}

}  // namespace

TOutputKind TWin32Seam::OpenOutput() {
    Output = Call.StdHandle(STD_OUTPUT_HANDLE);
    if (!IsHandle(Output)) return TOutputKind::Unavailable;
    switch (Call.FileType(Output)) {
    case FILE_TYPE_CHAR:
        return TOutputKind::Console;
    case FILE_TYPE_DISK:
    case FILE_TYPE_PIPE:
        return TOutputKind::Blocks;
    default:
        return TOutputKind::Unavailable;  // the system can tell no type
    }
}

bool TWin32Seam::OpenInput() {
    Input = Call.StdHandle(STD_INPUT_HANDLE);
    return IsHandle(Input);
}

std::int32_t TWin32Seam::ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) {
    DWORD Read = 0;
    Count = 0;
    if (!Call.Read(Input, Buffer, static_cast<DWORD>(Capacity), &Read, nullptr)) {
        const DWORD Error = Call.LastError();
        // The writing end of a pipe has gone: that is the end of input.
        return Error == ERROR_BROKEN_PIPE ? 0 : static_cast<std::int32_t>(Error);
    }
    Count = static_cast<std::int32_t>(Read);
    return 0;
}

std::int32_t TWin32Seam::WriteOutput(const std::uint8_t* Bytes, std::int32_t Length) {
    DWORD Left = static_cast<DWORD>(Length);
    while (Left > 0) {
        DWORD Written = 0;
        if (!Call.Write(Output, Bytes, Left, &Written, nullptr))
            return static_cast<std::int32_t>(Call.LastError());
        if (Written == 0) return ERROR_WRITE_FAULT;  // no progress: never spin
        Bytes += Written;
        Left -= Written;
    }
    return 0;
}

// The table is keyed by this system's own error numbers.
std::int32_t TWin32Seam::TableCodeOf(std::int32_t SystemError) {
    return SystemError;
}

void TWin32Seam::WriteReport(const char* Text, std::size_t Length) {
    // The report is built in the ANSI code page; the console shows OEM.
    char Report[512];
    if (Length >= sizeof Report) Length = sizeof Report - 1;
    std::memcpy(Report, Text, Length);
    Report[Length] = '\0';
    Call.ToOem(Report, Report);
    DWORD Written;  // the outcome is ignored: there is nowhere left to report to
    Call.Write(Call.StdHandle(STD_ERROR_HANDLE), Report, static_cast<DWORD>(Length), &Written, nullptr);
}

std::size_t TWin32Seam::ModuleName(char* Buffer, std::size_t Capacity) {
    char Path[MAX_PATH + 1];
    const DWORD Length = Call.ModuleFileName(nullptr, Path, MAX_PATH);
    if (Length == 0 || Length >= MAX_PATH) return 0;
    return BaseName(std::string_view(Path, Length), Buffer, Capacity, "\\/:");
}

void TWin32Seam::Exit(int ExitCode) {
    Call.End(static_cast<UINT>(ExitCode));
    ROVNICE_UNREACHABLE();
}

std::uintptr_t ImageStart() {
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

namespace {

// Constant-initialised and trivially destroyed: no start-up or exit-time code.
constinit TWin32Seam Seam(SystemCalls);

}  // namespace

TOsSeam& PlatformSeam(int, char**) {
    return Seam;
}

}  // namespace rovnice
