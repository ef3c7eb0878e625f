// The run-time support around the program: start-up, the normal end, and
// the top-level failure handler with the run-time failure report.
#pragma once

#include "console.h"
#include "os_seam.h"

namespace rovnice {

// Runs Program on a fresh console over Os and returns the exit code:
// 0 at the normal end, 1 after the failure report.
int RunProgram(TOsSeam& Os, void (*Program)(TConsole&));

}  // namespace rovnice
