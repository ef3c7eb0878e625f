// Measures rovnice against the floor program, side by side in one run;
// and, when given, the WebAssembly module against an empty module under
// the same WASI runtime, whose own start-up is that floor.
//
// Every figure is a median over runs that alternate between the two
// programs, so that whatever else the machine does falls on both alike.
// Each run goes through a tiny helper (measure.c) that forks, execs and
// reaps the program: time is wall time from its fork to the return of
// wait4, memory the peak resident set that wait4 reports.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/drain.h"

extern char** environ;

namespace {

struct TSample {
    double Seconds;
    long MaxResidentKb;
};

struct TProgram {
    std::string Name;
    std::vector<std::string> Arguments;  // the program first
};

[[noreturn]] void Die(const std::string& What) {
    std::fprintf(stderr, "bench: %s: %s\n", What.c_str(), std::strerror(errno));
    std::exit(2);
}

// A pipe whose ends are close-on-exec and above the standard descriptors
// and 3, so that duplicating them onto 0 to 3 never meets themselves.
void HighPipe(int Ends[2]) {
    int Low[2];
    if (pipe(Low) != 0) Die("pipe");
    for (int End = 0; End < 2; ++End) {
        Ends[End] = fcntl(Low[End], F_DUPFD_CLOEXEC, 10);
        if (Ends[End] < 0) Die("fcntl");
        close(Low[End]);
    }
}

// Runs Program through the measuring helper, with standard input from
// InputPath and standard output to OutputPath, or into Captured.
TSample RunOnce(const std::string& Measure, const TProgram& Program, const std::string& InputPath,
                const std::string& OutputPath, std::string* Captured = nullptr) {
    int Report[2], Pipe[2] = {-1, -1};
    HighPipe(Report);
    if (Captured != nullptr) HighPipe(Pipe);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, InputPath.c_str(), O_RDONLY, 0);
    if (Captured != nullptr) {
        posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&Actions, 1, OutputPath.c_str(), O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&Actions, Report[1], 3);

    std::vector<char*> Argv{const_cast<char*>(Measure.c_str())};
    for (const std::string& Argument : Program.Arguments) Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    pid_t Pid;
    if (posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ) != 0) Die("spawn " + Measure);
    posix_spawn_file_actions_destroy(&Actions);
    close(Report[1]);
    if (Captured != nullptr) {
        close(Pipe[1]);
        *Captured = rovnice::testing::DrainAll(Pipe[0]);
        close(Pipe[0]);
    }
    const std::string Figures = rovnice::testing::DrainAll(Report[0]);
    close(Report[0]);
    int Status;
    if (waitpid(Pid, &Status, 0) != Pid) Die("waitpid");
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0 || Figures.empty()) {
        std::fprintf(stderr, "bench: %s failed\n", Program.Name.c_str());
        std::exit(2);
    }
    long long Nanoseconds = 0;
    long Kib = 0;
    std::sscanf(Figures.c_str(), "%lld %ld", &Nanoseconds, &Kib);
    return {static_cast<double>(Nanoseconds) * 1e-9, Kib};
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    const std::size_t Middle = Values.size() / 2;
    return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

// The write sizes rovnice makes on a console (a character device such as
// /dev/null): every line end writes the buffer out, and a long line also
// leaves in full 128-byte blocks.
std::vector<std::string> ConsoleWriteSizes(const std::string& Output) {
    std::vector<std::string> Sizes;
    std::size_t Held = 0;
    for (char Byte : Output) {
        if (++Held == 128) {
            Sizes.push_back("128");
            Held = 0;
        }
        if (Byte == '\n' && Held > 0) {
            Sizes.push_back(std::to_string(Held));
            Held = 0;
        }
    }
    if (Held > 0) Sizes.push_back(std::to_string(Held));
    return Sizes;
}

struct TComparison {
    double TimeRatio;
    double MemoryRatio;
    std::vector<std::string> FloorCommand;  // the floor with the write sizes of this input
};

TComparison ComparePrograms(const char* Title, const std::string& Measure, const TProgram& RovniceProgram,
                            const TProgram& FloorProgram, const std::string& InputPath, int Runs);

TComparison Compare(const char* Title, const std::string& Measure, const std::string& Rovnice,
                    const std::string& Floor, const std::string& InputPath, int Runs) {
    std::string Output;
    RunOnce(Measure, {"rovnice", {Rovnice}}, InputPath, "", &Output);
    TProgram FloorProgram{"floor", {Floor}};
    for (const std::string& Size : ConsoleWriteSizes(Output)) FloorProgram.Arguments.push_back(Size);
    return ComparePrograms(Title, Measure, {"rovnice", {Rovnice}}, FloorProgram, InputPath, Runs);
}

// The two programs run by turns, Runs times each after a few to warm up.
TComparison ComparePrograms(const char* Title, const std::string& Measure, const TProgram& RovniceProgram,
                            const TProgram& FloorProgram, const std::string& InputPath, int Runs) {
    std::vector<double> RovniceTimes, FloorTimes, RovniceMemory, FloorMemory;
    for (int Warm = 0; Warm < 5; ++Warm) {
        RunOnce(Measure, RovniceProgram, InputPath, "/dev/null");
        RunOnce(Measure, FloorProgram, InputPath, "/dev/null");
    }
    for (int Run = 0; Run < Runs; ++Run) {
        // Alternate which goes first, too.
        const bool FloorFirst = Run % 2 == 1;
        for (int Turn = 0; Turn < 2; ++Turn) {
            const bool IsFloor = (Turn == 0) == FloorFirst;
            const TSample Sample =
                RunOnce(Measure, IsFloor ? FloorProgram : RovniceProgram, InputPath, "/dev/null");
            (IsFloor ? FloorTimes : RovniceTimes).push_back(Sample.Seconds);
            (IsFloor ? FloorMemory : RovniceMemory).push_back(static_cast<double>(Sample.MaxResidentKb));
        }
    }
    const TComparison Result{Median(RovniceTimes) / Median(FloorTimes),
                             Median(RovniceMemory) / Median(FloorMemory), FloorProgram.Arguments};
    std::printf("%s (%d runs each)\n", Title, Runs);
    std::printf("  time     %-7s %9.1f us   %-5s %9.1f us   ratio %.3f\n", RovniceProgram.Name.c_str(),
                Median(RovniceTimes) * 1e6, FloorProgram.Name.c_str(), Median(FloorTimes) * 1e6,
                Result.TimeRatio);
    std::printf("  memory   %-7s %9.0f KiB  %-5s %9.0f KiB  ratio %.3f\n", RovniceProgram.Name.c_str(),
                Median(RovniceMemory), FloorProgram.Name.c_str(), Median(FloorMemory), Result.MemoryRatio);
    return Result;
}

long FileSize(const std::string& Path) {
    FILE* File = std::fopen(Path.c_str(), "rb");
    if (File == nullptr) Die("open " + Path);
    std::fseek(File, 0, SEEK_END);
    const long Size = std::ftell(File);
    std::fclose(File);
    return Size;
}

// User-space instructions of one run under callgrind, or 0 without valgrind.
long long Instructions(const std::vector<std::string>& Command, const std::string& InputPath) {
    // Callgrind's summary goes to standard error; the program's output is dropped.
    std::string Shell = "valgrind --tool=callgrind --callgrind-out-file=/dev/null";
    for (const std::string& Word : Command) Shell += " '" + Word + "'";
    Shell += " < '" + InputPath + "' 2>&1 >/dev/null";
    FILE* Pipe = popen(Shell.c_str(), "r");
    if (Pipe == nullptr) return 0;
    char Buffer[512];
    long long Count = 0;
    while (std::fgets(Buffer, sizeof Buffer, Pipe) != nullptr) {
        const char* Collected = std::strstr(Buffer, "Collected : ");
        if (Collected != nullptr) Count = std::atoll(Collected + 12);
    }
    pclose(Pipe);
    return Count;
}

std::string WriteTemp(const char* Stem, const std::string& Head, std::size_t FillerBytes,
                      const std::string& Tail) {
    std::string Path = std::string("/tmp/rovnice-bench-") + Stem + "-XXXXXX";
    const int Fd = mkstemp(Path.data());
    if (Fd < 0) Die("mkstemp");
    auto Put = [&](const char* Bytes, std::size_t Length) {
        while (Length > 0) {
            const ssize_t Done = write(Fd, Bytes, Length);
            if (Done <= 0) Die("write " + Path);
            Bytes += Done;
            Length -= static_cast<std::size_t>(Done);
        }
    };
    Put(Head.data(), Head.size());
    const std::string Filler(1 << 20, 'x');
    for (std::size_t Left = FillerBytes; Left > 0;) {
        const std::size_t Part = std::min(Left, Filler.size());
        Put(Filler.data(), Part);
        Left -= Part;
    }
    Put(Tail.data(), Tail.size());
    close(Fd);
    return Path;
}

}  // namespace

// Most of rovnice's instructions are its start-up: a static PIE relocates
// itself and sets up its stack canary before the dialogue begins.
constexpr double InstructionAim = 2.25;
// Under a WASI runtime nearly all of a run is the runtime's own start-up
// and the compiling of the module; the module should add little to it.
constexpr double WasiTimeAim = 1.10;
constexpr long WasiSizeAim = 32 * 1024;

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: %s MEASURE ROVNICE FLOOR RUNS LONG_LINE_MIB [WASI_RUNNER MODULE EMPTY_MODULE]\n",
                     argv[0]);
        return 2;
    }
    const std::string Measure = argv[1], Rovnice = argv[2], Floor = argv[3];
    const int Runs = std::atoi(argv[4]);
    const std::size_t LongMib = std::strtoul(argv[5], nullptr, 10);
    const bool Wasi = argc > 8;

    // A whole dialogue: 110 numbers of mixed sizes and signs, then the pauses.
    std::string Dialogue;
    for (int Cell = 0; Cell < 110; ++Cell) Dialogue += std::to_string((Cell * 7919) % 20011 - 10005) + "\n";
    const std::string Rest = Dialogue + "\n\n";
    const std::string DialoguePath = WriteTemp("dialogue", Rest, 0, "");
    const std::string LongPath =
        WriteTemp("long", "7 ", LongMib << 20, "\n" + Rest.substr(Rest.find('\n') + 1));

    std::printf("rovnice against the floor (medians; ratio = rovnice / floor)\n\n");
    const TComparison Whole = Compare("Whole dialogue from a file, output to /dev/null", Measure, Rovnice,
                                      Floor, DialoguePath, Runs);
    const int LongRuns = std::max(5, Runs / 40);
    const TComparison Long =
        Compare(("A number followed by " + std::to_string(LongMib) + " MiB on its line").c_str(), Measure,
                Rovnice, Floor, LongPath, LongRuns);

    const long long RovniceInstructions = Instructions({Rovnice}, DialoguePath);
    const long long FloorInstructions = Instructions(Whole.FloorCommand, DialoguePath);
    std::printf("User-space instructions of one dialogue (callgrind)\n");
    if (RovniceInstructions > 0 && FloorInstructions > 0)
        std::printf("  rovnice %lld   floor %lld   ratio %.3f (aim <= %.2f)\n\n", RovniceInstructions,
                    FloorInstructions,
                    static_cast<double>(RovniceInstructions) / static_cast<double>(FloorInstructions),
                    InstructionAim);
    else
        std::printf("  valgrind is not available\n\n");

    if (Wasi) {
        const std::string Runner = argv[6], Module = argv[7], Empty = argv[8];
        const TComparison UnderRunner = ComparePrograms(
            "The WebAssembly module's whole dialogue under the WASI runner, against an empty module", Measure,
            {"module", {Runner, Module}}, {"empty", {Runner, Empty}}, DialoguePath, std::max(20, Runs / 10));
        std::printf("  time ratio %.3f (aim <= %.2f); module %ld bytes (aim <= %ld)\n\n",
                    UnderRunner.TimeRatio, WasiTimeAim, FileSize(Module), WasiSizeAim);
    } else {
        std::printf("The WebAssembly module: not built, or no WASI runner (node)\n\n");
    }

    std::printf("Limits: dialogue time <= 1.15, memory <= 1.25; long line time <= 1.25, memory <= 1.25\n");
    const bool Within = Whole.TimeRatio <= 1.15 && Whole.MemoryRatio <= 1.25 && Long.TimeRatio <= 1.25 &&
                        Long.MemoryRatio <= 1.25;
    std::printf("%s\n", Within ? "all within the limits" : "OVER A LIMIT");
    unlink(DialoguePath.c_str());
    unlink(LongPath.c_str());
    return 0;
}
