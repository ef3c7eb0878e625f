// The Win32 side of the seam over scripted system calls, inside a Windows
// program of its own that wine runs: every answer the system can give
// to each call, and what the seam makes of it.
#include <cstring>
#include <string>

#include "support/checks.h"
#include "win32_seam.h"

namespace rovnice {
namespace {

using testing::TCallScript;
using testing::TChecks;
using testing::TStep;

// A step's Result is what the call returns (a handle's number, a file
// type, a count of bytes, or 0 for a failed call), its Error what
// GetLastError then gives; a call the script does not expect fails.
DWORD LastErrorOfScript = 0;

TStep Next(const std::string& Call) {
    TStep Step = TCallScript::Next(Call, 0, ERROR_GEN_FAILURE);
    LastErrorOfScript = static_cast<DWORD>(Step.Error);
    return Step;
}

HANDLE HandleOf(long Number) {
    return Number == -1 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(Number));
}

std::string NameOf(HANDLE Handle) {
    return std::to_string(reinterpret_cast<std::intptr_t>(Handle));
}

std::string NameOfStream(DWORD Which) {
    return Which == STD_INPUT_HANDLE    ? "in"
           : Which == STD_OUTPUT_HANDLE ? "out"
           : Which == STD_ERROR_HANDLE  ? "err"
                                        : "?";
}

HANDLE WINAPI StdHandle(DWORD Which) {
    return HandleOf(Next("handle " + NameOfStream(Which)).Result);
}

DWORD WINAPI FileType(HANDLE File) {
    return static_cast<DWORD>(Next("type " + NameOf(File)).Result);
}

// Read and Write: Result is the count moved, Error a failure's number
// (then the call returns FALSE).
BOOL WINAPI Read(HANDLE File, LPVOID Buffer, DWORD Capacity, LPDWORD Count, LPOVERLAPPED) {
    const TStep Step = Next("read " + NameOf(File) + " " + std::to_string(Capacity));
    std::memcpy(Buffer, Step.Bytes.data(), Step.Bytes.size());
    *Count = static_cast<DWORD>(Step.Result);
    return Step.Error == 0;
}

BOOL WINAPI Write(HANDLE File, LPCVOID Bytes, DWORD Length, LPDWORD Count, LPOVERLAPPED) {
    const TStep Step = Next("write " + NameOf(File) + " " + std::to_string(Length));
    TCallScript::Took(Bytes, static_cast<std::size_t>(Step.Result));
    *Count = static_cast<DWORD>(Step.Result);
    return Step.Error == 0;
}

DWORD WINAPI LastError() {
    return LastErrorOfScript;
}

BOOL WINAPI ToOem(LPCSTR Text, LPSTR Converted) {
    Next("oem " + std::to_string(std::strlen(Text)));
    ROVNICE_EXPECT_EQ(Text == Converted, true);  // in place
    return TRUE;
}

DWORD WINAPI ModuleFileName(HMODULE, LPSTR Path, DWORD Capacity) {
    const TStep Step = Next("module " + std::to_string(Capacity));
    Step.Bytes.copy(Path, Capacity);
    return static_cast<DWORD>(Step.Result);
}

#if ROVNICE_COVERAGE
// gcov writes its counters when the C run-time ends, which ExitProcess
// never reaches.
extern "C" void __gcov_dump();
#endif

// The test's last call: the program's end, with the outcome of every
// check before it.
void WINAPI End(UINT Code) {
    Next("exit " + std::to_string(Code));
#if ROVNICE_COVERAGE
    __gcov_dump();
#endif
    ExitProcess(Code);
}

const TWin32Calls ScriptedCalls = {StdHandle, FileType, Read, Write, LastError, ToOem, ModuleFileName, End};

// A seam whose input and output are taken into use: handles 10 and 11.
struct TOpenSeam {
    TWin32Seam Seam{ScriptedCalls};
    TOpenSeam() {
        TCallScript Opening({{"handle out", 11}, {"type 11", FILE_TYPE_PIPE}, {"handle in", 10}});
        Seam.OpenOutput();
        Seam.OpenInput();
        ROVNICE_EXPECT_FOLLOWED(Opening);
    }
};

void Reads() {
    const testing::TReadCase Cases[] = {
        {"delivers", {{"read 10 128", 3, 0, "abc"}}, 0, 3},
        {"the end of input", {{"read 10 128", 0}}, 0, 0},
        {"the writing end of a pipe has gone: the end of input",
         {{"read 10 128", 0, ERROR_BROKEN_PIPE}},
         0,
         0},
        {"fails", {{"read 10 128", 0, ERROR_ACCESS_DENIED}}, ERROR_ACCESS_DENIED, 0},
        {"fails on a console", {{"read 10 128", 0, ERROR_INVALID_HANDLE}}, ERROR_INVALID_HANDLE, 0},
    };
    for (const auto& Case : Cases) {
        TOpenSeam Open;
        testing::CheckRead(Open.Seam, Case);
    }
}

void Writes() {
    const testing::TWriteCase Cases[] = {
        {"whole at once", {{"write 11 5", 5}}, 0, "hello"},
        {"short writes are completed", {{"write 11 5", 2}, {"write 11 3", 1}, {"write 11 2", 2}}, 0, "hello"},
        {"no progress is a failure, not a spin", {{"write 11 5", 0}}, ERROR_WRITE_FAULT, ""},
        {"the disk is full", {{"write 11 5", 0, ERROR_DISK_FULL}}, ERROR_DISK_FULL, ""},
        {"fails after a short write",
         {{"write 11 5", 4}, {"write 11 1", 0, ERROR_NO_DATA}},
         ERROR_NO_DATA,
         "hell"},
    };
    for (const auto& Case : Cases) {
        TOpenSeam Open;
        testing::CheckWrite(Open.Seam, Case);
    }
}

void TheOutputsFileTypeDecidesItsKind() {
    const struct {
        const char* Name;
        std::deque<TStep> Steps;
        TOutputKind Kind;
    } Cases[] = {
        {"a console", {{"handle out", 11}, {"type 11", FILE_TYPE_CHAR}}, TOutputKind::Console},
        {"a file", {{"handle out", 11}, {"type 11", FILE_TYPE_DISK}}, TOutputKind::Blocks},
        {"a pipe", {{"handle out", 11}, {"type 11", FILE_TYPE_PIPE}}, TOutputKind::Blocks},
        {"no known type", {{"handle out", 11}, {"type 11", FILE_TYPE_UNKNOWN}}, TOutputKind::Unavailable},
        {"no handle", {{"handle out", 0}}, TOutputKind::Unavailable},
        {"an invalid handle", {{"handle out", -1}}, TOutputKind::Unavailable},
    };
    for (const auto& Case : Cases) {
        TChecks::Row = Case.Name;
        TCallScript Script(Case.Steps);
        ROVNICE_EXPECT_EQ(TWin32Seam(ScriptedCalls).OpenOutput() == Case.Kind, true);
        ROVNICE_EXPECT_FOLLOWED(Script);
    }
}

void TheInputOpensWithAHandle() {
    TCallScript Script({{"handle in", 10}, {"handle in", 0}, {"handle in", -1}});
    ROVNICE_EXPECT_EQ(TWin32Seam(ScriptedCalls).OpenInput(), true);
    ROVNICE_EXPECT_EQ(TWin32Seam(ScriptedCalls).OpenInput(), false);
    ROVNICE_EXPECT_EQ(TWin32Seam(ScriptedCalls).OpenInput(), false);
    ROVNICE_EXPECT_FOLLOWED(Script);
}

void TheReportIsConvertedAndWrittenOnce() {
    {
        TCallScript Script({{"oem 6", 1}, {"handle err", 12}, {"write 12 6", 6}});
        TWin32Seam(ScriptedCalls).WriteReport("report", 6);
        ROVNICE_EXPECT_EQ(Script.Written, std::string("report"));
        ROVNICE_EXPECT_FOLLOWED(Script);
    }
    {
        // A failed write is not retried: there is nowhere left to report to.
        TCallScript Script({{"oem 6", 1}, {"handle err", 12}, {"write 12 6", 0, ERROR_NO_DATA}});
        TWin32Seam(ScriptedCalls).WriteReport("report", 6);
        ROVNICE_EXPECT_FOLLOWED(Script);
    }
    const std::string Long(600, 'x');
    TCallScript Script({{"oem 511", 1}, {"handle err", 12}, {"write 12 511", 511}});
    TWin32Seam(ScriptedCalls).WriteReport(Long.data(), Long.size());
    ROVNICE_EXPECT_FOLLOWED(Script);
}

void TheModuleNameIsTheExecutablesFileName() {
    const struct {
        const char* Name;
        std::string Path;  // what GetModuleFileNameA gives
        std::size_t Capacity;
        const char* Expected;
    } Cases[] = {
        {"a path", "C:\\Program Files\\rovnice\\rovnice.exe", 64, "rovnice.exe"},
        {"forward slashes", "C:/bin/jine.exe", 64, "jine.exe"},
        {"a drive alone", "D:jine.exe", 64, "jine.exe"},
        {"cut to the capacity", "rovnice.exe", 3, "rov"},
        {"unknown", "", 64, ""},
        {"too long for the buffer", std::string(MAX_PATH, 'a'), 64, ""},
    };
    for (const auto& Case : Cases) {
        TChecks::Row = Case.Name;
        TCallScript Script({{"module 260", static_cast<long>(Case.Path.size()), 0, Case.Path}});
        char Name[64];
        ROVNICE_EXPECT_EQ(std::string(Name, TWin32Seam(ScriptedCalls).ModuleName(Name, Case.Capacity)),
                          std::string(Case.Expected));
        ROVNICE_EXPECT_FOLLOWED(Script);
    }
    char Name[64];
    const std::string Own(Name, PlatformSeam(0, nullptr).ModuleName(Name, sizeof Name));
    ROVNICE_EXPECT_EQ(Own.rfind("rovnice_win32_seam_", 0), 0u);  // this very program
}

void TheSystemsErrorNumbersAreTheTablesOwn() {
    for (std::int32_t Code : {2, 5, 112, 233})
        ROVNICE_EXPECT_EQ(TWin32Seam(ScriptedCalls).TableCodeOf(Code), Code);
}

}  // namespace
}  // namespace rovnice

int main() {
    const int Status = rovnice::testing::TChecks::Run({
        {"reads", rovnice::Reads},
        {"writes complete and report", rovnice::Writes},
        {"the output's file type", rovnice::TheOutputsFileTypeDecidesItsKind},
        {"the input opens", rovnice::TheInputOpensWithAHandle},
        {"the report", rovnice::TheReportIsConvertedAndWrittenOnce},
        {"the module name", rovnice::TheModuleNameIsTheExecutablesFileName},
        {"error numbers", rovnice::TheSystemsErrorNumbersAreTheTablesOwn},
    });
    // The end goes through the seam too, as the program's does.
    rovnice::testing::TCallScript Script({{"exit " + std::to_string(Status), 0}});
    rovnice::TWin32Seam(rovnice::ScriptedCalls).Exit(Status);
}
