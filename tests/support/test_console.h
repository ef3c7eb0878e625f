// A console whose failure handler hands the failure back to the test as
// a C++ exception, instead of reporting it and ending the process.
#pragma once

#include "console.h"
#include "failure.h"

namespace rovnice::testing {

struct TTestConsole : TConsole {
    explicit TTestConsole(TOsSeam& System)
        : TConsole(System, [](TConsole&, const EInOutError& Failure) { throw Failure; }) {}
};

}  // namespace rovnice::testing
