// Scripted system calls, for the tests of each side of the seam: the
// calls that the side must make, in order, each with the answer the
// system gives. A call that the script does not expect is a fault: it is
// noted, and answered as a failed call, so that no loop of the side's
// waits on it. Header-only and free of GoogleTest, so that the test
// programs of the WebAssembly module and of the Windows program, which
// run where GoogleTest does not, share it.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace rovnice::testing {

// One call that the side must make next, and the system's answer.
struct TStep {
    std::string Call;     // its name and arguments: "read 0", "write 1 5", "poll 0 in", ...
    long Result;          // what it returns: a count, or an error
    int Error = 0;        // the error number of a failed call, where the system keeps one apart
    std::string Bytes{};  // what a read delivers, or a path the system gives
    int Kind = 0;         // a file type the system reports
};

class TCallScript {
public:
    explicit TCallScript(std::deque<TStep> Steps) : Left(std::move(Steps)) { Current = this; }
    TCallScript(const TCallScript&) = delete;
    TCallScript& operator=(const TCallScript&) = delete;
    ~TCallScript() { Current = nullptr; }

    // The step that Call takes, from the script in force. Failed, the
    // answer of a call that was not expected.
    static TStep Next(const std::string& Call, long Failed, int FailedError = 0) {
        TCallScript& Script = *Current;
        if (Script.Left.empty() || Script.Left.front().Call != Call) {
            Script.Faults.push_back(
                "made " + Call + ", expected " +
                (Script.Left.empty() ? std::string("nothing more") : Script.Left.front().Call));
            return {Call, Failed, FailedError};
        }
        TStep Step = Script.Left.front();
        Script.Left.pop_front();
        return Step;
    }

    // Bytes a write took, in order.
    static void Took(const void* Bytes, std::size_t Length) {
        Current->Written.append(static_cast<const char*>(Bytes), Length);
    }

    // What went wrong: unexpected calls, then the scripted calls not made.
    std::vector<std::string> Problems() const {
        std::vector<std::string> All = Faults;
        for (const TStep& Step : Left) All.push_back("not made: " + Step.Call);
        return All;
    }

    std::string Written;

private:
    static inline TCallScript* Current = nullptr;
    std::deque<TStep> Left;
    std::vector<std::string> Faults;
};

}  // namespace rovnice::testing
