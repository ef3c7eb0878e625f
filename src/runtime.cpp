#include "runtime.h"

#include "failure.h"

namespace rovnice {

namespace {

// Writes out the held output before the report. Its own CheckIo is the
// test site of that write-out; a failure here replaces the first one.
ROVNICE_NOINLINE void WriteOutBeforeReport(TConsole& Console) {
    Console.WriteOutBuffer();
    Console.CheckIo();
}

}  // namespace

int RunProgram(TOsSeam& Os, void (*Program)(TConsole&)) {
    TConsole Console(Os);
    try {
        Program(Console);
    } catch (const EInOutError& Failure) {
        try {
            WriteOutBeforeReport(Console);
        } catch (const EInOutError& SecondFailure) {
            WriteFailureReport(Os, SecondFailure);
            return 1;
        }
        WriteFailureReport(Os, Failure);
        return 1;
    }
    // The normal end: what is left goes out, and a failure now goes unreported.
    Console.WriteOutBuffer();
    return 0;
}

}  // namespace rovnice
