// The one seam between the program and the operating system.
//
// Everything the console layer needs from the system passes through
// TOsSeam: the type query of the standard output, opening the standard
// input, reads, writes, the failure report's own write, the module name,
// how the system's error numbers meet the report's table of messages,
// and the end of the process. Each platform has its own file behind it;
// unit tests put a fake here that can fail any read or write on purpose.
// How a test site of the error state is told from another is a fact of
// the platform too, settled beside this in test_site.h.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_MSC_VER)
#define ROVNICE_UNREACHABLE() __assume(0)
#else
#define ROVNICE_UNREACHABLE() __builtin_unreachable()
#endif

namespace rovnice {

// What the standard output turned out to be when it was taken into use.
enum class TOutputKind {
    Unavailable,  // no handle, or no known type: the first write fails with 105
    Console,      // a character device: written out at every line end
    Blocks,       // a disk file or a pipe: written out in 128-byte blocks
};

class TOsSeam {
public:
    // Takes the standard output into use and tells what it is.
    virtual TOutputKind OpenOutput() = 0;

    // Takes the standard input into use; false when it cannot be opened.
    virtual bool OpenInput() = 0;

    // One read of at most Capacity bytes from the standard input.
    // Returns 0 and sets Count (0 is the end of input), or returns the
    // system's error number of a failed read. A read that fails because
    // the writing end of a pipe has gone is the end of input, not an error.
    virtual std::int32_t ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) = 0;

    // Writes all Length bytes to the standard output; returns 0, or the
    // system's error number of the write that failed.
    virtual std::int32_t WriteOutput(const std::uint8_t* Bytes, std::int32_t Length) = 0;

    // The code under which the failure report's table names a system
    // error number that a read or write returned, or 0 when no row of the
    // table names that error. The table is keyed by the home system's
    // numbers; another system's numbers may mean other errors there.
    virtual std::int32_t TableCodeOf(std::int32_t SystemError) = 0;

    // Writes the failure report to the standard error, converted to the
    // console's code page where the system has one. The outcome is ignored.
    virtual void WriteReport(const char* Text, std::size_t Length) = 0;

    // The running executable's file name without its directory; returns
    // its length (at most Capacity, 0 when unknown).
    virtual std::size_t ModuleName(char* Buffer, std::size_t Capacity) = 0;

    // Ends the process. Compilers do not carry [[noreturn]] through a
    // virtual call, so callers mark the point after it unreachable.
    [[noreturn]] virtual void Exit(int ExitCode) = 0;

protected:
    // Never destroyed through this interface; a trivial destructor also
    // keeps the platform's static seam free of exit-time clean-up.
    ~TOsSeam() = default;
};

// The seam of the system this program was built for, set up for the run.
TOsSeam& PlatformSeam(int ArgumentCount, char** Arguments);

}  // namespace rovnice
