#include "runtime.h"

#include "failure.h"

namespace rovnice {

void ReportFailureAndEnd(TConsole& Console, const EInOutError& Failure) {
    // All of the dialogue's output leaves before the report. Should this
    // write-out fail, its own test below raises that failure, and this
    // handler runs again for it, with nothing left to write out: the
    // report then describes the second failure instead of the first.
    Console.WriteOutBuffer();
    Console.CheckIo();
    WriteFailureReport(Console.System(), Failure);
    Console.System().Exit(1);
    ROVNICE_UNREACHABLE();
}

void RunProgram(TConsole& Console, void (*Program)(TConsole&)) {
    Program(Console);
    // The normal end: what is left goes out. Should that write fail, the
    // end of the output is lost, and the run says so with the failure
    // report and exit code 1 rather than claim success.
    Console.WriteOutBuffer();
    Console.CheckIo();
    Console.System().Exit(0);
    ROVNICE_UNREACHABLE();
}

void RunProgram(TOsSeam& Os, void (*Program)(TConsole&)) {
    TConsole Console(Os, ReportFailureAndEnd);
    RunProgram(Console, Program);
}

}  // namespace rovnice
