// The console layer: line output through one 128-byte buffer, the console
// error state, and the two input operations (number reader and line skip)
// over the shared standard input state.
//
// No operation here returns an error to its caller. A failing operation
// records its code in the error state and the rest of the statement still
// runs; CheckIo, called at the end of every output line and every input
// statement, turns a pending code into an EInOutError and hands it to the
// top-level failure handler, which ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "os_seam.h"
#include "test_site.h"

namespace rovnice {

class EInOutError;
class TConsole;

// The top-level failure handler, registered when the console is set up.
// It reports the failure and ends the process; it never returns.
using TFailureHandler = void (*)(TConsole& Console, const EInOutError& Failure);

class TConsole {
public:
    static constexpr std::int32_t BufferSize = 128;

    // The two buffers are left as they are: no byte of either is read
    // before it is written, and the lengths that say so start at 0.
    // cppcheck-suppress uninitMemberVar
    TConsole(TOsSeam& System, TFailureHandler FailureHandler) : Os(System), Handler(FailureHandler) {}
    TConsole(const TConsole&) = delete;
    TConsole& operator=(const TConsole&) = delete;

    // Output pieces. None writes anything out unless the buffer fills;
    // WriteLineEnd also writes it out on a console.
    void Write(std::string_view Text);
    void Write(std::int32_t Value);
    void WriteLineEnd();

    // A whole line: its pieces, the line end, then the test. Inlined, and
    // the caller's site handed on, so that the test belongs to the
    // caller's line: each line its own test site.
    ROVNICE_ALWAYS_INLINE void WriteLine(std::string_view Text, TTestSite Site = {}) {
        Write(Text);
        WriteLineEnd();
        CheckIo(Site);
    }
    ROVNICE_ALWAYS_INLINE void WriteLine(std::string_view Text, std::int32_t Value, TTestSite Site = {}) {
        Write(Text);
        Write(Value);
        WriteLineEnd();
        CheckIo(Site);
    }
    ROVNICE_ALWAYS_INLINE void WriteLine(TTestSite Site = {}) {
        WriteLineEnd();
        CheckIo(Site);
    }

    // Number reader: skips separators, reads a token of at most 32 token
    // characters and converts it. Returns 0 at the end of input; sets the
    // error state to 106 for a malformed number (and then returns 0).
    std::int32_t ReadInteger();

    // Line skip: discards the rest of the input line, its line feed
    // included, or everything up to the end of input.
    void SkipLine();

    // An input statement: the number reader, the store of its result
    // into Cell, the line skip, then the test; and a pause, the line skip
    // and the test. Inlined with the caller's site, as WriteLine is.
    ROVNICE_ALWAYS_INLINE void ReadInto(std::int32_t& Cell, TTestSite Site = {}) {
        Cell = ReadInteger();
        SkipLine();
        CheckIo(Site);
    }
    ROVNICE_ALWAYS_INLINE void Pause(TTestSite Site = {}) {
        SkipLine();
        CheckIo(Site);
    }

    // The test of the console error state. A pending code is taken out
    // and raised as an EInOutError whose position is that of Site, the
    // caller's, so every call is a test site of its own. Returns only
    // when no error was pending.
    ROVNICE_NOINLINE void CheckIo(TTestSite Site = {});

    // Writes out what the buffer holds; a failure is recorded in the
    // error state like any other. Used at the normal end, and just before
    // the failure report (where a CheckIo follows).
    void WriteOutBuffer();

    std::int32_t PendingError() const { return ErrorCode; }
    // How many tests of the error state the run has made, the one that
    // raised included: which statement a run ended in.
    std::uint32_t TestCount() const { return Tests; }
    TOsSeam& System() { return Os; }

private:
    static constexpr int EndOfInput = -1;
    static constexpr std::uint8_t EndOfInputByte = 26;

    // The pending error as an EInOutError for the test at Position,
    // handed to the failure handler; the run ends there.
    ROVNICE_NOINLINE void Raise(std::uint32_t Position);

    // A failure sets the error state; a later one replaces it. The
    // program's own codes (104, 105, 106) are kept apart from the
    // system's error numbers, which the seam alone can read.
    void SetError(std::int32_t Code) {
        ErrorCode = Code;
        ErrorFromSystem = false;
    }
    void SetSystemError(std::int32_t Code) {
        ErrorCode = Code;
        ErrorFromSystem = true;
    }

    // The common case inline: the piece fits and leaves the buffer short
    // of full. Everything else (opening, filling, writing out) is slow.
    bool FitsWithRoomToSpare(std::size_t Length) const {
        return OutputOpen && Length < static_cast<std::size_t>(BufferSize - OutputLength);
    }
    void WriteBytes(const char* Bytes, std::size_t Length) {
        if (FitsWithRoomToSpare(Length)) {
            std::memcpy(OutputBuffer + OutputLength, Bytes, Length);
            OutputLength += static_cast<std::int32_t>(Length);
            return;
        }
        WriteBytesSlowly(Bytes, Length);
    }
    void WriteBytesSlowly(const char* Bytes, std::size_t Length);
    bool FillInput();

    // Character fetch: the next byte, consumed, or EndOfInput.
    int Fetch() {
        if (InputPosition == InputLength && !FillInput()) return EndOfInput;
        const std::uint8_t Character = InputBuffer[InputPosition];
        if (Character == EndOfInputByte) {
            AtEndOfInput = true;
            return EndOfInput;
        }
        ++InputPosition;
        return Character;
    }
    // Hands the byte that Fetch just returned back to the input.
    void PushBack() { --InputPosition; }

    TOsSeam& Os;
    TFailureHandler Handler;
    std::int32_t ErrorCode = 0;
    bool ErrorFromSystem = false;
    std::uint32_t Tests = 0;

    bool OutputOpen = false;
    bool OutputIsConsole = false;
    std::int32_t OutputLength = 0;
    std::uint8_t OutputBuffer[BufferSize];

    bool InputOpen = false;
    bool AtEndOfInput = false;
    std::int32_t InputPosition = 0;
    std::int32_t InputLength = 0;
    std::uint8_t InputBuffer[BufferSize];
};

}  // namespace rovnice
