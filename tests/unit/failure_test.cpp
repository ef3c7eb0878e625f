/*
 * Checks how an error number becomes the text a user sees. An EInOutError carries the error's own
 * number, a table code that selects the message, and a position. TableCodeOfErrno supplies the
 * table code for errno values, with 0 for those without a row, and FormatFailureReport puts
 * message, module name and position into a buffer given by the caller.
 */
#include "failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "errno_codes.h"

namespace rovnice {
namespace {

TEST(IoErrorMessage, UsesTheTableThenTheGenericText) {
    // The program's own codes, and the home system's errors, are their
    // own table codes.
    const struct {
        std::int32_t Code;
        const char* Message;
    } Cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {28, "I/O error 28"},
        {104, "I/O error 104"},
        {105, "I/O error 105"},
        {1, "I/O error 1"},
        {-5, "I/O error -5"},
        {-2147483647 - 1, "I/O error -2147483648"},
    };
    for (const auto& Case : Cases) {
        // The same number serves as error and as table code here. A code without a row, such as
        // 28, falls back to the generic text.
        const EInOutError Failure(Case.Code, Case.Code, 0);
        EXPECT_STREQ(Failure.Message(), Case.Message) << Case.Code;
        EXPECT_EQ(Failure.ErrorCode(), Case.Code);
    }
}

TEST(IoErrorMessage, AnErrorWithoutARowShowsItsOwnNumber) {
    // An errno that the table's code would misname: the message takes
    // the row of the table code, and the number shown is the error's own.
    EXPECT_STREQ(EInOutError(5, 0, 0).Message(), "I/O error 5");
    EXPECT_STREQ(EInOutError(106, 0, 0).Message(), "I/O error 106");
    // The two numbers part here: 5 picks the row, while ErrorCode still gives 13.
    EXPECT_STREQ(EInOutError(13, 5, 0).Message(), "File access denied");
    EXPECT_EQ(EInOutError(13, 5, 0).ErrorCode(), 13);
}

// Equal numbers are not enough for a row. EIO is 5 on Linux, for example, and passing it through
// would report a denied access, so it must map to 0.
TEST(ErrnoCodes, GetARowOnlyWhereItNamesTheSameError) {
    const struct {
        std::int32_t Errno;
        std::int32_t TableCode;
    } Cases[] = {
        {ENOENT, 2},
        {EMFILE, 4},
        {EACCES, 5},
        // Numbers that the table holds for other errors.
        {ESRCH, 0},
        {EINTR, 0},
        {EIO, 0},
        {ENETDOWN, 0},
        {ENETUNREACH, 0},
        {EISCONN, 0},
        {ENOSPC, 0},
        {EPIPE, 0},
        {EAGAIN, 0},
        {EBADF, 0},
    };
    for (const auto& Case : Cases) EXPECT_EQ(TableCodeOfErrno(Case.Errno), Case.TableCode) << Case.Errno;
}

// The returned length alone marks the end of the text; no terminator is relied on.
std::string Report(std::int32_t Code, std::uint32_t Position, const std::string& Module) {
    char Text[512];
    const std::size_t Length = FormatFailureReport(EInOutError(Code, Code, Position), Module.data(),
                                                   Module.size(), Text, sizeof Text);
    return std::string(Text, Length);
}

TEST(FailureReport, FillsTheTemplate) {
    // The position is padded to eight upper-case hexadecimal digits, so 0x1F37 appears as
    // 00001F37.
    EXPECT_EQ(Report(106, 0x1F37, "rovnice"),
              "Exception EInOutError in module rovnice at 00001F37.\r\nInvalid numeric input.\r\n");
    EXPECT_EQ(Report(28, 0xDEADBEEF, "a.out"),
              "Exception EInOutError in module a.out at DEADBEEF.\r\nI/O error 28.\r\n");
    EXPECT_EQ(Report(5, 0, ""), "Exception EInOutError in module  at 00000000.\r\nFile access denied.\r\n");
}

TEST(FailureReport, NeverRunsPastItsBuffer) {
    const std::string LongModule(600, 'm');
    char Text[64];
    const std::size_t Length = FormatFailureReport(EInOutError(106, 106, 1), LongModule.data(),
                                                   LongModule.size(), Text, sizeof Text);
    // The fixed opening takes 32 of the 64 bytes, and the 600-character name must be cut to what
    // remains. A full buffer counts as 64, with no byte kept for a terminator.
    EXPECT_EQ(Length, sizeof Text);
    EXPECT_EQ(std::string(Text, 32), "Exception EInOutError in module ");
}

}  // namespace
}  // namespace rovnice
