// The run-time support around the program: start-up, the normal end, and
// the top-level failure handler with the run-time failure report.
#pragma once

#include "console.h"
#include "os_seam.h"

namespace rovnice {

// Sets up the console over Os with the top-level failure handler, runs
// Program, and ends the process through Os: exit code 0 at the normal
// end once all output is written, 1 after the failure report.
[[noreturn]] void RunProgram(TOsSeam& Os, void (*Program)(TConsole&));

// The same on a console already set up, with a failure handler of the
// caller's choice.
[[noreturn]] void RunProgram(TConsole& Console, void (*Program)(TConsole&));

// The top-level failure handler: writes out the held output, then the
// report for Failure, and ends the process with exit code 1.
[[noreturn]] void ReportFailureAndEnd(TConsole& Console, const EInOutError& Failure);

}  // namespace rovnice
