// The failure classes and the run-time failure report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os_seam.h"

namespace rovnice {

// Root of the program's failure classes. It owns its message text, so that
// raising a failure allocates nothing beyond the failure object itself.
class Exception {
public:
    static constexpr std::size_t MessageCapacity = 32;

    virtual ~Exception() = default;

    virtual const char* ClassName() const { return "Exception"; }
    const char* Message() const { return MessageText; }

protected:
    Exception() = default;
    void SetMessage(const char* Message, std::size_t Length);

private:
    char MessageText[MessageCapacity] = {};
};

// A console error found by a test of the console error state.
class EInOutError : public Exception {
public:
    // ErrorCode: the code of the error state. TableCode: the code under
    // which the table of messages names that error, 0 when it names none
    // (the program's own codes are their own table codes). Position: the
    // failure position of the test that found the error.
    EInOutError(std::int32_t ErrorCode, std::int32_t TableCode, std::uint32_t Position);

    const char* ClassName() const override { return "EInOutError"; }
    std::int32_t ErrorCode() const { return Code; }
    std::uint32_t Position() const { return Address; }

private:
    std::int32_t Code;
    std::uint32_t Address;
};

// The message of an I/O error, as the report shows it: the text of the
// table's row for TableCode, or else "I/O error " and ErrorCode. Writes at
// most Exception::MessageCapacity - 1 bytes into Text; returns the length.
std::size_t IoErrorMessage(std::int32_t ErrorCode, std::int32_t TableCode, char* Text);

// Builds the report text for Failure: its two lines of text, each ending
// in CR LF (WriteFailureReport adds the third, an empty line).
// Returns its length; Capacity of 512 bytes is always enough for a module
// name of up to 255 bytes, which is longer than any file name can be.
std::size_t FormatFailureReport(const EInOutError& Failure, const char* ModuleName,
                                std::size_t ModuleNameLength, char* Text, std::size_t Capacity);

// Writes the report for Failure to the standard error, then one more line end.
void WriteFailureReport(TOsSeam& Os, const EInOutError& Failure);

}  // namespace rovnice
