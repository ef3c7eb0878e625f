// The seam on Windows: the standard handles through the system's own calls.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base_name.h"
#include "os_seam.h"
#include "test_site.h"

namespace rovnice {

namespace {

class TWin32Seam final : public TOsSeam {
public:
    TOutputKind OpenOutput() override {
        Output = GetStdHandle(STD_OUTPUT_HANDLE);
        if (Output == nullptr || Output == INVALID_HANDLE_VALUE) return TOutputKind::Unavailable;
        switch (GetFileType(Output)) {
        case FILE_TYPE_CHAR:
            return TOutputKind::Console;
        case FILE_TYPE_DISK:
        case FILE_TYPE_PIPE:
            return TOutputKind::Blocks;
        default:
            return TOutputKind::Unavailable;  // the system can tell no type
        }
    }

    bool OpenInput() override {
        Input = GetStdHandle(STD_INPUT_HANDLE);
        return Input != nullptr && Input != INVALID_HANDLE_VALUE;
    }

    std::int32_t ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) override {
        DWORD Read = 0;
        Count = 0;
        if (!ReadFile(Input, Buffer, static_cast<DWORD>(Capacity), &Read, nullptr)) {
            const DWORD Error = GetLastError();
            // The writing end of a pipe has gone: that is the end of input.
            return Error == ERROR_BROKEN_PIPE ? 0 : static_cast<std::int32_t>(Error);
        }
        Count = static_cast<std::int32_t>(Read);
        return 0;
    }

    std::int32_t WriteOutput(const std::uint8_t* Bytes, std::int32_t Length) override {
        DWORD Left = static_cast<DWORD>(Length);
        while (Left > 0) {
            DWORD Written = 0;
            if (!WriteFile(Output, Bytes, Left, &Written, nullptr))
                return static_cast<std::int32_t>(GetLastError());
            if (Written == 0) return ERROR_WRITE_FAULT;  // no progress: never spin
            Bytes += Written;
            Left -= Written;
        }
        return 0;
    }

    // The table is keyed by this system's own error numbers.
    std::int32_t TableCodeOf(std::int32_t SystemError) override { return SystemError; }

    void WriteReport(const char* Text, std::size_t Length) override {
        // The report is built in the ANSI code page; the console shows OEM.
        char Report[512];
        if (Length >= sizeof Report) Length = sizeof Report - 1;
        std::memcpy(Report, Text, Length);
        Report[Length] = '\0';
        CharToOemA(Report, Report);
        DWORD Written;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), Report, static_cast<DWORD>(Length), &Written, nullptr);
    }

    std::size_t ModuleName(char* Buffer, std::size_t Capacity) override {
        char Path[MAX_PATH + 1];
        const DWORD Length = GetModuleFileNameA(nullptr, Path, MAX_PATH);
        if (Length == 0 || Length >= MAX_PATH) return 0;
        return BaseName(std::string_view(Path, Length), Buffer, Capacity, "\\/:");
    }

    [[noreturn]] void Exit(int ExitCode) override {
        ExitProcess(static_cast<UINT>(ExitCode));
        ROVNICE_UNREACHABLE();
    }

private:
    HANDLE Input = nullptr;
    HANDLE Output = nullptr;
};

// Constant-initialised and trivially destroyed: no start-up or exit-time code.
TWin32Seam Seam;

}  // namespace

std::uintptr_t ImageStart() {
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

TOsSeam& PlatformSeam(int, char**) {
    return Seam;
}

}  // namespace rovnice
