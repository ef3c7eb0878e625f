// The WASI side of the seam over scripted runtime calls, inside a module
// of its own that a WASI runtime runs: every answer a runtime can give
// to each call (interrupted, short, would block, failed), and what the
// seam makes of it.
#include <wasi/api.h>

#include <cstring>
#include <string>

#include "support/checks.h"
#include "wasi_seam.h"

namespace rovnice {
namespace {

using testing::TCallScript;
using testing::TChecks;
using testing::TStep;

// A step's Result is the count of bytes a call moved, its Error the
// runtime's answer; a call the script does not expect fails with EIO.
TStep Next(const std::string& Call) {
    // There is no -1 here: a failure lies in Error alone, and the count beside it is 0.
    return TCallScript::Next(Call, 0, __WASI_ERRNO_IO);
}

// An Error of 0 is the runtime's success, so a step that names no error succeeds.
__wasi_errno_t Answer(const TStep& Step) {
    return static_cast<__wasi_errno_t>(Step.Error);
}

// Stands in for the runtime as the seam's template argument, so the functions are static and must
// bear the names and signatures that TWasiSeam calls. With no object to hold the script, they
// reach it through TCallScript, as the POSIX table does.
struct TScriptedCalls {
    static __wasi_errno_t FdRead(__wasi_fd_t Fd, const __wasi_iovec_t* Pieces, std::size_t Count,
                                 __wasi_size_t* Read) {
        // The second number is the count of pieces, not of bytes: "read 0 1" is a read of
        // descriptor 0 into one buffer.
        const TStep Step = Next("read " + std::to_string(Fd) + " " + std::to_string(Count));
        ROVNICE_EXPECT_EQ(Step.Bytes.size() <= Pieces->buf_len, true);
        // Copies as many bytes as the step's text has, while the count reported is Result; a
        // failing step brings no text and leaves the buffer alone.
        std::memcpy(Pieces->buf, Step.Bytes.data(), Step.Bytes.size());
        *Read = static_cast<__wasi_size_t>(Step.Result);
        return Answer(Step);
    }
    static __wasi_errno_t FdWrite(__wasi_fd_t Fd, const __wasi_ciovec_t* Pieces, std::size_t Count,
                                  __wasi_size_t* Written) {
        // Here the number is the piece's length in bytes, so that scripts can follow the
        // remainder: 5, then 3, then 2. The count of pieces is checked on its own below.
        const TStep Step = Next("write " + std::to_string(Fd) + " " + std::to_string(Pieces->buf_len));
        ROVNICE_EXPECT_EQ(Count, 1u);
        // Needs no test of the sign, since a failed step's Result is 0 and so nothing is recorded.
        TCallScript::Took(Pieces->buf, static_cast<std::size_t>(Step.Result));
        *Written = static_cast<__wasi_size_t>(Step.Result);
        return Answer(Step);
    }
    static __wasi_errno_t FdFdstatGet(__wasi_fd_t Fd, __wasi_fdstat_t* Status) {
        const TStep Step = Next("fdstat " + std::to_string(Fd));
        *Status = {};
        // Everything but the file type stays zero, flags and rights included, so the seam's
        // decision can rest on the type alone.
        Status->fs_filetype = static_cast<__wasi_filetype_t>(Step.Kind);
        return Answer(Step);
    }
    static __wasi_errno_t PollOneoff(const __wasi_subscription_t* Subscriptions, __wasi_event_t*,
                                     __wasi_size_t Count, __wasi_size_t* Happened) {
        ROVNICE_EXPECT_EQ(Count, 1u);
        // The tag says which member of the union is valid, so it has to be looked at before the
        // descriptor is taken from one of them.
        const bool Reading = Subscriptions->u.tag == __WASI_EVENTTYPE_FD_READ;
        const __wasi_fd_t Fd = Reading ? Subscriptions->u.u.fd_read.file_descriptor
                                       : Subscriptions->u.u.fd_write.file_descriptor;
        // The event record is left unfilled; the seam is told of the outcome by the returned
        // error.
        const TStep Step = Next("poll " + std::to_string(Fd) + (Reading ? " read" : " write"));
        *Happened = 1;
        return Answer(Step);
    }
    // The test's last call: the module's end, with the outcome of every
    // check before it.
    [[noreturn]] static void ProcExit(__wasi_exitcode_t Code) {
        Next("exit " + std::to_string(Code));
        // Really ends the module, unlike the exit in the POSIX test, which throws: no destructor
        // runs and no check can follow.
        __wasi_proc_exit(Code);
    }
};

using TSeam = TWasiSeam<TScriptedCalls>;

void Reads() {
    // The same answers as in the POSIX table, but with the error in the third place and a count of
    // 0 beside it. A poll step with 0 is therefore a wait that succeeded, not one that timed out.
    const testing::TReadCase Cases[] = {
        {"delivers", {{"read 0 1", 3, 0, "abc"}}, 0, 3},
        {"the end of input", {{"read 0 1", 0}}, 0, 0},
        {"interrupted", {{"read 0 1", 0, __WASI_ERRNO_INTR}, {"read 0 1", 2, 0, "xy"}}, 0, 2},
        {"would block: waits, then reads",
         {{"read 0 1", 0, __WASI_ERRNO_AGAIN}, {"poll 0 read", 0}, {"read 0 1", 1, 0, "z"}},
         0,
         1},
        {"the wait is interrupted",
         {{"read 0 1", 0, __WASI_ERRNO_AGAIN},
          {"poll 0 read", 0, __WASI_ERRNO_INTR},
          {"poll 0 read", 0},
          {"read 0 1", 1, 0, "q"}},
         0,
         1},
        {"the wait fails",
         {{"read 0 1", 0, __WASI_ERRNO_AGAIN}, {"poll 0 read", 0, __WASI_ERRNO_NOMEM}},
         __WASI_ERRNO_NOMEM,
         0},
        {"fails", {{"read 0 1", 0, __WASI_ERRNO_IO}}, __WASI_ERRNO_IO, 0},
    };
    for (const auto& Case : Cases) {
        // A new seam for each row, so that nothing carries over from the row before; the steps go
        // to CheckRead with the rest of the row.
        TSeam Seam;
        testing::CheckRead(Seam, Case);
    }
}

void Writes() {
    // A write that succeeds with 0 bytes brings no error of its own, so the expected
    // __WASI_ERRNO_IO is the seam's. Where 3 bytes went out before the block, the interrupted wait
    // is repeated first, and only then the write of the last 2.
    const testing::TWriteCase Cases[] = {
        {"whole at once", {{"write 1 5", 5}}, 0, "hello"},
        {"short writes are completed", {{"write 1 5", 2}, {"write 1 3", 1}, {"write 1 2", 2}}, 0, "hello"},
        {"interrupted", {{"write 1 5", 0, __WASI_ERRNO_INTR}, {"write 1 5", 5}}, 0, "hello"},
        {"would block: waits, then writes",
         {{"write 1 5", 0, __WASI_ERRNO_AGAIN}, {"poll 1 write", 0}, {"write 1 5", 5}},
         0,
         "hello"},
        {"short, then would block",
         {{"write 1 5", 3},
          {"write 1 2", 0, __WASI_ERRNO_AGAIN},
          {"poll 1 write", 0, __WASI_ERRNO_INTR},
          {"poll 1 write", 0},
          {"write 1 2", 2}},
         0,
         "hello"},
        {"the wait fails",
         {{"write 1 5", 0, __WASI_ERRNO_AGAIN}, {"poll 1 write", 0, __WASI_ERRNO_BADF}},
         __WASI_ERRNO_BADF,
         ""},
        {"no progress is a failure, not a spin", {{"write 1 5", 0}}, __WASI_ERRNO_IO, ""},
        {"fails after a short write",
         {{"write 1 5", 4}, {"write 1 1", 0, __WASI_ERRNO_NOSPC}},
         __WASI_ERRNO_NOSPC,
         "hell"},
    };
    for (const auto& Case : Cases) {
        TSeam Seam;
        testing::CheckWrite(Seam, Case);
    }
}

void TheReportGoesToTheStandardErrorWholeAndIgnoresAFailure() {
    {
        // The block ends this script before the failing one is made. The record is 2 bytes and
        // then 4, which together give "report".
        TCallScript Script({{"write 2 6", 2}, {"write 2 4", 0, __WASI_ERRNO_INTR}, {"write 2 4", 4}});
        TSeam().WriteReport("report", 6);
        ROVNICE_EXPECT_EQ(Script.Written, std::string("report"));
        ROVNICE_EXPECT_FOLLOWED(Script);
    }
    // One step only: a second attempt after the failure would be a call that the script does not
    // expect.
    TCallScript Failing({{"write 2 6", 0, __WASI_ERRNO_PIPE}});
    TSeam().WriteReport("report", 6);
    ROVNICE_EXPECT_FOLLOWED(Failing);
}

void TheOutputsFileTypeDecidesItsKind() {
    // A descriptor can answer and still be unavailable: the fourth row succeeds, but with an
    // unknown type.
    const struct {
        TStep Fdstat;
        TOutputKind Kind;
    } Cases[] = {
        {{"fdstat 1", 0, 0, "", __WASI_FILETYPE_CHARACTER_DEVICE}, TOutputKind::Console},
        {{"fdstat 1", 0, 0, "", __WASI_FILETYPE_REGULAR_FILE}, TOutputKind::Blocks},
        {{"fdstat 1", 0, 0, "", __WASI_FILETYPE_SOCKET_STREAM}, TOutputKind::Blocks},
        {{"fdstat 1", 0, 0, "", __WASI_FILETYPE_UNKNOWN}, TOutputKind::Unavailable},
        {{"fdstat 1", 0, __WASI_ERRNO_BADF}, TOutputKind::Unavailable},
    };
    for (const auto& Case : Cases) {
        TCallScript Script({Case.Fdstat});
        ROVNICE_EXPECT_EQ(TSeam().OpenOutput() == Case.Kind, true);
        ROVNICE_EXPECT_FOLLOWED(Script);
    }
}

void TheInputOpensUnlessItsDescriptorIsClosed() {
    // One script serves two seams, which take its steps in turn: the first is answered with
    // success, the second with a bad descriptor.
    TCallScript Script({{"fdstat 0", 0}, {"fdstat 0", 0, __WASI_ERRNO_BADF}});
    ROVNICE_EXPECT_EQ(TSeam().OpenInput(), true);
    ROVNICE_EXPECT_EQ(TSeam().OpenInput(), false);
    ROVNICE_EXPECT_FOLLOWED(Script);
}

void TheModuleNameIsTheFirstArgumentsFileName() {
    // Without a usable path the name falls back to "rovnice", for an empty path as for a null one;
    // the POSIX seam gives an empty name when it has nothing to go by.
    const struct {
        const char* Path;
        std::size_t Capacity;
        const char* Expected;
    } Cases[] = {
        {"/home/jana/rovnice-1.0.0-wasm32-wasi.wasm", 64, "rovnice-1.0.0-wasm32-wasi.wasm"},
        {"rovnice.wasm", 3, "rov"},
        {"", 64, "rovnice"},
        {nullptr, 64, "rovnice"},
    };
    for (const auto& Case : Cases) {
        TSeam Seam;
        // The path has to be given before the name is asked for, since it is the name's source
        // here.
        Seam.Start(Case.Path);
        char Name[64];
        ROVNICE_EXPECT_EQ(std::string(Name, Seam.ModuleName(Name, Case.Capacity)),
                          std::string(Case.Expected));
    }
    char Path[] = "bin/jine.wasm";
    char* Arguments[] = {Path, nullptr};
    char Name[64];
    ROVNICE_EXPECT_EQ(std::string(Name, PlatformSeam(1, Arguments).ModuleName(Name, sizeof Name)),
                      std::string("jine.wasm"));
    // The array still holds the path, but a count of 0 says there are no arguments, so the
    // fallback is due; the name from the call before must not linger.
    ROVNICE_EXPECT_EQ(std::string(Name, PlatformSeam(0, Arguments).ModuleName(Name, sizeof Name)),
                      std::string("rovnice"));
}

void TheErrorNumbersMeetTheReportsTableByName() {
    // WASI numbers its errors differently from the table: NOENT is 44 and ACCES is 2, so an ACCES
    // passed on unchanged would be taken for the table's 2, which is what NOENT must give.
    ROVNICE_EXPECT_EQ(TSeam().TableCodeOf(__WASI_ERRNO_NOENT), 2);
    ROVNICE_EXPECT_EQ(TSeam().TableCodeOf(__WASI_ERRNO_ACCES), 5);
    ROVNICE_EXPECT_EQ(TSeam().TableCodeOf(__WASI_ERRNO_IO), 0);
}

}  // namespace
}  // namespace rovnice

int main() {
    using rovnice::testing::TCheckCase;
    // The outcome is needed before the last script can be written, because the exit code is part
    // of that step's text.
    const int Status = rovnice::testing::TChecks::Run({
        {"reads wait, retry and report", rovnice::Reads},
        {"writes complete, wait and report", rovnice::Writes},
        {"the report", rovnice::TheReportGoesToTheStandardErrorWholeAndIgnoresAFailure},
        {"the output's file type", rovnice::TheOutputsFileTypeDecidesItsKind},
        {"the input opens", rovnice::TheInputOpensUnlessItsDescriptorIsClosed},
        {"the module name", rovnice::TheModuleNameIsTheFirstArgumentsFileName},
        {"error numbers", rovnice::TheErrorNumbersMeetTheReportsTableByName},
    });
    // The end goes through the seam too, as the program's does.
    rovnice::testing::TCallScript Script({{"exit " + std::to_string(Status), 0}});
    // Ends in ProcExit, which takes the scripted step and then leaves through the runtime with
    // Status, so main does not return from here.
    rovnice::TSeam().Exit(Status);
}
