// The few checks of the test programs that run where GoogleTest does not
// (the WebAssembly module's, under a WASI runtime; the Windows program's,
// under wine): each case a name and a function, each failed check a line
// on the standard error, and an exit code of 1 when any check failed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "os_seam.h"
#include "support/call_script.h"

namespace rovnice::testing {

struct TCheckCase {
    const char* Name;
    void (*Run)();
};

class TChecks {
public:
    // Notes a failed check of the case that is running.
    static void Fail(const std::string& What, const char* File, int Line) {
        std::fprintf(stderr, "%s:%d: %s%s%s: %s\n", File, Line, Running, *Row != '\0' ? ", " : "", Row,
                     What.c_str());
        ++Failures;
    }

    // Runs every case; returns 0 when every check held, else 1.
    static int Run(const std::vector<TCheckCase>& Cases) {
        for (const TCheckCase& Case : Cases) {
            Running = Case.Name;
            Row = "";
            const int Before = Failures;
            Case.Run();
            std::fprintf(stderr, "%s  %s\n", Failures == Before ? "ok    " : "FAILED", Case.Name);
        }
        std::fprintf(stderr, "%zu cases, %d failed checks\n", Cases.size(), Failures);
        return Failures == 0 ? 0 : 1;
    }

    // Every problem of a script, as failed checks.
    static void ExpectFollowed(const TCallScript& Script, const char* File, int Line) {
        for (const std::string& Problem : Script.Problems()) Fail(Problem, File, Line);
    }

    static inline int Failures = 0;
    // The row of a table of cases that is running, named in each failure.
    static inline const char* Row = "";

private:
    static inline const char* Running = "";
};

}  // namespace rovnice::testing

#define ROVNICE_EXPECT_EQ(Actual, Expected)                                                        \
    do {                                                                                           \
        if (!((Actual) == (Expected)))                                                             \
            ::rovnice::testing::TChecks::Fail(#Actual " == " #Expected " does not hold", __FILE__, \
                                              __LINE__);                                           \
    } while (false)

#define ROVNICE_EXPECT_FOLLOWED(Script) \
    ::rovnice::testing::TChecks::ExpectFollowed(Script, __FILE__, __LINE__)

namespace rovnice::testing {

// A read or a write through a side of the seam, and what it must come to:
// the calls it makes, each with its answer; what it returns; how many
// bytes it delivers, or which.
struct TReadCase {
    const char* Name;
    std::deque<TStep> Steps;
    std::int32_t Returns;
    std::int32_t Count;
};

struct TWriteCase {
    const char* Name;
    std::deque<TStep> Steps;
    std::int32_t Returns;
    const char* Delivered;
};

// Reads once through Seam, which must make Case's calls alone.
inline void CheckRead(TOsSeam& Seam, const TReadCase& Case) {
    TChecks::Row = Case.Name;
    TCallScript Script(Case.Steps);
    std::uint8_t Buffer[128];
    std::int32_t Count = -1;
    ROVNICE_EXPECT_EQ(Seam.ReadInput(Buffer, sizeof Buffer, Count), Case.Returns);
    ROVNICE_EXPECT_EQ(Count, Case.Count);
    ROVNICE_EXPECT_FOLLOWED(Script);
}

// Writes "hello" to the standard output through Seam, likewise.
inline void CheckWrite(TOsSeam& Seam, const TWriteCase& Case) {
    TChecks::Row = Case.Name;
    TCallScript Script(Case.Steps);
    ROVNICE_EXPECT_EQ(Seam.WriteOutput(reinterpret_cast<const std::uint8_t*>("hello"), 5), Case.Returns);
    ROVNICE_EXPECT_EQ(Script.Written, std::string(Case.Delivered));
    ROVNICE_EXPECT_FOLLOWED(Script);
}

}  // namespace rovnice::testing
