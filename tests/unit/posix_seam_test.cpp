// The POSIX side of the seam over scripted system calls: every answer the
// system can give to each of its calls (interrupted, short, would block,
// failed), and what the seam makes of it.
#include "posix_seam.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "support/call_script.h"

namespace rovnice {
namespace {

using testing::TCallScript;
using testing::TStep;

// Thrown in place of ending the process: the real call does not come back to its caller, and
// neither does this one, yet the test can go on and look at the code.
struct TExited {
    int Code;
};

// The step a call takes; a failed call sets errno, as the system does.
TStep Next(const std::string& Call) {
    // The -1 and EIO are the answer to a call the script does not expect.
    TStep Step = TCallScript::Next(Call, -1, EIO);
    // A successful step leaves errno as it was, so a seam that read errno without first seeing a
    // negative result would get a stale number.
    if (Step.Result < 0) errno = Step.Error;
    return Step;
}

// The entries are matched to the table's fields by position, so their order has to follow that of
// TPosixCalls. Each turns its call and the arguments that matter into a text, such as "write 1 5",
// which names the step in the script. The lambdas capture nothing; what they share is reached
// through TCallScript's static functions.
const TPosixCalls ScriptedCalls = {
    [](int Fd, void* Buffer, std::size_t Capacity) -> ssize_t {
        const TStep Step = Next("read " + std::to_string(Fd));
        // A result of -1 must not get as far as the copy, where it would become an enormous
        // length.
        if (Step.Result > 0) {
            EXPECT_LE(static_cast<std::size_t>(Step.Result), Capacity);
            // The length is the step's Result and not the size of its text, so the two have to
            // agree in each script: 3 goes with "abc".
            std::memcpy(Buffer, Step.Bytes.data(), static_cast<std::size_t>(Step.Result));
        }
        return Step.Result;
    },
    [](int Fd, const void* Bytes, std::size_t Length) -> ssize_t {
        // The length is part of the text so that a script can tell a write of the remainder from
        // one of the whole: after 2 bytes of 5 were taken, the next call has to read "write 1 3".
        const TStep Step = Next("write " + std::to_string(Fd) + " " + std::to_string(Length));
        // Only the bytes accepted are recorded. If 2 of "hello" are taken, the next write has to
        // start at "llo" for the record to read "hello" in the end.
        if (Step.Result > 0) TCallScript::Took(Bytes, static_cast<std::size_t>(Step.Result));
        return Step.Result;
    },
    [](int Fd, struct stat* Status) {
        const TStep Step = Next("fstat " + std::to_string(Fd));
        *Status = {};
        Status->st_mode = static_cast<mode_t>(Step.Kind);
        return static_cast<int>(Step.Result);
    },
    [](pollfd* Fds, nfds_t Count, int Timeout) {
        EXPECT_EQ(Count, 1u);
        EXPECT_EQ(Timeout, -1) << "a wait has no end but the descriptor's";
        // The events are compared whole, not bit by bit: a further flag beside POLLIN gives "?",
        // which no script here expects.
        const char* Event = Fds->events == POLLIN ? "in" : Fds->events == POLLOUT ? "out" : "?";
        // The revents field is left untouched, so the seam learns of the wait's outcome from the
        // returned number and errno alone.
        return static_cast<int>(Next("poll " + std::to_string(Fds->fd) + " " + Event).Result);
    },
    [](const char* Path, char* Buffer, std::size_t Capacity) -> ssize_t {
        const TStep Step = Next(std::string("readlink ") + Path);
        // Like readlink itself, copy writes at most Capacity bytes and no terminating zero; the
        // length is known only from Result.
        Step.Bytes.copy(Buffer, Capacity);
        return Step.Result;
    },
    [](int Number, TPosixCalls::TSignalHandler Handler) {
        Next("signal " + std::to_string(Number) + (Handler == SIG_IGN ? " ignored" : " other"));
        return SIG_DFL;
    },
    [](int Code) {
        Next("exit " + std::to_string(Code));
        // The step is taken before the throw, so the script counts the call as made.
        throw TExited{Code};
    },
};

// A seam over the scripted calls, with the script in force while it
// lives; every call it was to make, it must have made, and no other.
class TScriptedSeam {
public:
    explicit TScriptedSeam(std::deque<TStep> Steps) : Script(std::move(Steps)) {}
    // A copy would report the same problems a second time when it ended.
    TScriptedSeam(const TScriptedSeam&) = delete;
    TScriptedSeam& operator=(const TScriptedSeam&) = delete;
    // In the tables' loops the seam is declared after SCOPED_TRACE and so ends before it; a
    // problem reported here still carries the row's name.
    ~TScriptedSeam() {
        for (const std::string& Problem : Script.Problems()) ADD_FAILURE() << Problem;
    }

    // Declared before Seam, so the script is there before the seam is built and until after it is
    // gone.
    TCallScript Script;
    TPosixSeam Seam{ScriptedCalls};
};

// ---- Reads ------------------------------------------------------------------

struct TReadCase {
    const char* Name;
    // The calls expected, in order, each with its answer: the call's text, the result, errno, the
    // bytes and the file's mode; trailing parts may be left out.
    std::deque<TStep> Steps;
    std::int32_t Returns;  // 0 or the error
    std::int32_t Count;    // bytes delivered
};

TEST(PosixSeam, ReadInputWaitsRetriesAndReports) {
    // An interrupted call is repeated by itself: after EINTR from read comes another read, after
    // EINTR from poll another poll with no read between. A failed wait returns poll's error,
    // ENOMEM, and not the EAGAIN that led to it.
    const TReadCase Cases[] = {
        {"delivers", {{"read 0", 3, 0, "abc"}}, 0, 3},
        {"the end of input", {{"read 0", 0}}, 0, 0},
        {"interrupted, then delivers", {{"read 0", -1, EINTR}, {"read 0", 2, 0, "xy"}}, 0, 2},
        {"would block: waits, then reads",
         {{"read 0", -1, EAGAIN}, {"poll 0 in", 1}, {"read 0", 1, 0, "z"}},
         0,
         1},
        {"would block twice",
         {{"read 0", -1, EAGAIN}, {"poll 0 in", 1}, {"read 0", -1, EAGAIN}, {"poll 0 in", 1}, {"read 0", 0}},
         0,
         0},
        {"the wait is interrupted",
         {{"read 0", -1, EAGAIN}, {"poll 0 in", -1, EINTR}, {"poll 0 in", 1}, {"read 0", 1, 0, "q"}},
         0,
         1},
        {"the wait fails", {{"read 0", -1, EAGAIN}, {"poll 0 in", -1, ENOMEM}}, ENOMEM, 0},
        {"fails", {{"read 0", -1, EIO}}, EIO, 0},
        {"a directory", {{"read 0", -1, EISDIR}}, EISDIR, 0},
    };
    for (const TReadCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TScriptedSeam Scripted(Case.Steps);
        std::uint8_t Buffer[128];
        // Starts at a value no row expects, so the rows with 0 show that the seam sets the count
        // on failure as well.
        std::int32_t Count = -1;
        EXPECT_EQ(Scripted.Seam.ReadInput(Buffer, sizeof Buffer, Count), Case.Returns);
        EXPECT_EQ(Count, Case.Count);
    }
}

TEST(PosixSeam, ReadInputAsksForTheCapacityAndKeepsWhatCame) {
    // The carriage return and the line feed have to arrive as they are: 4 bytes read, 4 bytes
    // delivered.
    TScriptedSeam Scripted({{"read 0", 4, 0, "7\r\n8"}});
    std::uint8_t Buffer[16] = {};
    std::int32_t Count = 0;
    // Stops the test on failure, before Count is used as a length.
    ASSERT_EQ(Scripted.Seam.ReadInput(Buffer, 16, Count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Buffer), static_cast<std::size_t>(Count)), "7\r\n8");
}

// ---- Writes -----------------------------------------------------------------

struct TWriteCase {
    const char* Name;
    std::deque<TStep> Steps;
    std::int32_t Returns;
    // What the system had accepted by the time the call returned, also when it then failed: "hell"
    // for 4 bytes of 5.
    std::string Delivered;
};

TEST(PosixSeam, WriteOutputCompletesWaitsAndReports) {
    // In the row that makes no progress, write returns 0 and sets no errno, so the expected EIO is
    // the seam's own choice. In the row that is short and then blocks, 3 bytes go out, and both
    // attempts after that ask for the remaining 2.
    const TWriteCase Cases[] = {
        {"whole at once", {{"write 1 5", 5}}, 0, "hello"},
        {"short writes are completed", {{"write 1 5", 2}, {"write 1 3", 1}, {"write 1 2", 2}}, 0, "hello"},
        {"interrupted", {{"write 1 5", -1, EINTR}, {"write 1 5", 5}}, 0, "hello"},
        {"would block: waits, then writes",
         {{"write 1 5", -1, EAGAIN}, {"poll 1 out", 1}, {"write 1 5", 5}},
         0,
         "hello"},
        {"short, then would block",
         {{"write 1 5", 3},
          {"write 1 2", -1, EAGAIN},
          {"poll 1 out", -1, EINTR},
          {"poll 1 out", 1},
          {"write 1 2", 2}},
         0,
         "hello"},
        {"the wait fails", {{"write 1 5", -1, EAGAIN}, {"poll 1 out", -1, EBADF}}, EBADF, ""},
        {"no progress is a failure, not a spin", {{"write 1 5", 0}}, EIO, ""},
        {"fails after a short write", {{"write 1 5", 4}, {"write 1 1", -1, ENOSPC}}, ENOSPC, "hell"},
        {"the reader has gone", {{"write 1 5", -1, EPIPE}}, EPIPE, ""},
    };
    for (const TWriteCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TScriptedSeam Scripted(Case.Steps);
        EXPECT_EQ(Scripted.Seam.WriteOutput(reinterpret_cast<const std::uint8_t*>("hello"), 5), Case.Returns);
        EXPECT_EQ(Scripted.Script.Written, Case.Delivered);
    }
}

TEST(PosixSeam, TheReportGoesToTheStandardErrorWholeAndIgnoresAFailure) {
    {
        // The block ends this seam and checks its script before the next one is put in force. Of
        // "report", 2 bytes are taken, and the interrupted write of the other 4 is repeated in
        // full.
        TScriptedSeam Scripted({{"write 2 6", 2}, {"write 2 4", -1, EINTR}, {"write 2 4", 4}});
        Scripted.Seam.WriteReport("report", 6);
        EXPECT_EQ(Scripted.Script.Written, "report");
    }
    TScriptedSeam Failing({{"write 2 6", -1, EPIPE}});
    Failing.Seam.WriteReport("report", 6);  // no further call, and nothing to tell
}

// ---- Opening ----------------------------------------------------------------

TEST(PosixSeam, TheOutputsFileTypeDecidesItsKind) {
    const struct {
        const char* Name;
        TStep Fstat;
        TOutputKind Kind;
    } Cases[] = {
        {"a terminal or /dev/null", {"fstat 1", 0, 0, "", S_IFCHR}, TOutputKind::Console},
        {"a file", {"fstat 1", 0, 0, "", S_IFREG}, TOutputKind::Blocks},
        {"a pipe", {"fstat 1", 0, 0, "", S_IFIFO}, TOutputKind::Blocks},
        {"a socket", {"fstat 1", 0, 0, "", S_IFSOCK}, TOutputKind::Blocks},
        {"a closed descriptor", {"fstat 1", -1, EBADF}, TOutputKind::Unavailable},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TScriptedSeam Scripted({Case.Fstat});
        EXPECT_EQ(Scripted.Seam.OpenOutput(), Case.Kind);
    }
}

TEST(PosixSeam, TheInputOpensUnlessItsDescriptorIsClosed) {
    {
        // A pipe will do: for the input it only matters that fstat succeeds.
        TScriptedSeam Scripted({{"fstat 0", 0, 0, "", S_IFIFO}});
        EXPECT_TRUE(Scripted.Seam.OpenInput());
    }
    TScriptedSeam Closed({{"fstat 0", -1, EBADF}});
    EXPECT_FALSE(Closed.Seam.OpenInput());
}

// ---- Module name, start and end ------------------------------------------------

TEST(PosixSeam, TheModuleNameIsTheExecutablesFileName) {
    // readlink does not say when it has cut a path, so a count that fills the buffer cannot be
    // relied on; that row expects the name from the starting path, "b" from "a/b".
    const std::string Longest(4096, 'a');
    const struct {
        const char* Name;
        TStep Readlink;
        const char* ProgramPath;
        std::size_t Capacity;
        std::string Expected;
    } Cases[] = {
        {"from /proc/self/exe", {"readlink /proc/self/exe", 16, 0, "/usr/bin/rovnice"}, "./x", 64, "rovnice"},
        {"cut to the capacity", {"readlink /proc/self/exe", 16, 0, "/usr/bin/rovnice"}, nullptr, 3, "rov"},
        {"no /proc: the path it was started by",
         {"readlink /proc/self/exe", -1, ENOENT},
         "bin/jine-jmeno",
         64,
         "jine-jmeno"},
        {"a path too long for the buffer", {"readlink /proc/self/exe", 4096, 0, Longest}, "a/b", 64, "b"},
        {"nothing to go by", {"readlink /proc/self/exe", -1, ENOENT}, nullptr, 64, ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Start has to make its two signal calls before the link is read, in this order.
        TScriptedSeam Scripted({{"signal 13 ignored", 0}, {"signal 25 ignored", 0}, Case.Readlink});
        Scripted.Seam.Start(Case.ProgramPath);
        char Name[64];
        const std::size_t Length = Scripted.Seam.ModuleName(Name, Case.Capacity);
        // Built from the returned length, since Name is not initialised and no terminator is asked
        // for.
        EXPECT_EQ(std::string(Name, Length), Case.Expected);
    }
}

TEST(PosixSeam, StartIgnoresThePipeAndFileSizeSignalsAndExitEndsThroughTheSystem) {
    TScriptedSeam Scripted({{"signal 13 ignored", 0}, {"signal 25 ignored", 0}, {"exit 3", 0}});
    // The script names signals by number, so these two make sure that the numbers are this
    // system's. With SIGPIPE ignored, a write to a pipe without a reader fails with EPIPE instead
    // of ending the process; with SIGXFSZ ignored, a file over its size limit gives EFBIG.
    ASSERT_EQ(SIGPIPE, 13);
    ASSERT_EQ(SIGXFSZ, 25);
    Scripted.Seam.Start("rovnice");
    try {
        // Should the seam not make the call, nothing would be thrown and the check below would be
        // passed over; the step left in the script is what reports it.
        Scripted.Seam.Exit(3);
    } catch (const TExited& Exited) {
        EXPECT_EQ(Exited.Code, 3);
    }
}

TEST(PosixSeam, TheErrnoNumbersMeetTheReportsTableByName) {
    // With an empty script, a system call made during the translation would count as a problem.
    TScriptedSeam Scripted({});
    EXPECT_EQ(Scripted.Seam.TableCodeOf(ENOENT), 2);
    EXPECT_EQ(Scripted.Seam.TableCodeOf(EIO), 0);  // 5 there is access denied
}

// The program's own seam, over the system's calls: this very process.
TEST(PosixSeam, ThePlatformSeamNamesThisProgram) {
    char Path[] = "/somewhere/else/named-otherwise";
    char* Arguments[] = {Path, nullptr};
    // With or without a program path, the name must come from the running executable and not from
    // the path given here.
    for (int Count : {1, 0}) {
        TOsSeam& Seam = PlatformSeam(Count, Arguments);
        char Name[64];
        // ModuleName fills Name while the constructor's arguments are evaluated, before the string
        // copies from it.
        EXPECT_EQ(std::string(Name, Seam.ModuleName(Name, sizeof Name)), "rovnice_unit_tests");
    }
    // signal returns the handler that was in force before, so this reads the setting and leaves it
    // the same.
    EXPECT_EQ(std::signal(SIGPIPE, SIG_IGN), SIG_IGN);  // left as the start-up set it
}

}  // namespace
}  // namespace rovnice
