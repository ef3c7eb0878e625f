#include "console.h"

#include <cstring>

#include "failure.h"
#include "number_text.h"

namespace rovnice {

void TConsole::WriteBytesSlowly(const char* Bytes, std::size_t Length) {
    if (!OutputOpen) {
        const TOutputKind Kind = Os.OpenOutput();
        if (Kind == TOutputKind::Unavailable) {
            SetError(105);  // the bytes of this piece are dropped
            return;
        }
        OutputOpen = true;
        OutputIsConsole = Kind == TOutputKind::Console;
    }
    while (Length > 0) {
        std::size_t Room = static_cast<std::size_t>(BufferSize - OutputLength);
        const std::size_t Part = Length < Room ? Length : Room;
        std::memcpy(OutputBuffer + OutputLength, Bytes, Part);
        OutputLength += static_cast<std::int32_t>(Part);
        Bytes += Part;
        Length -= Part;
        if (OutputLength == BufferSize) WriteOutBuffer();
    }
}

void TConsole::WriteOutBuffer() {
    if (OutputLength == 0) return;
    const std::int32_t Code = Os.WriteOutput(OutputBuffer, OutputLength);
    OutputLength = 0;  // a failed write drops its bytes
    if (Code != 0) SetSystemError(Code);
}

void TConsole::Write(std::string_view Text) {
    WriteBytes(Text.data(), Text.size());
}

void TConsole::Write(std::int32_t Value) {
    if (FitsWithRoomToSpare(MaxIntegerTextLength)) {
        char* const Free = reinterpret_cast<char*>(OutputBuffer + OutputLength);
        OutputLength += static_cast<std::int32_t>(FormatInteger(Value, Free));
        return;
    }
    char Text[MaxIntegerTextLength];
    WriteBytesSlowly(Text, FormatInteger(Value, Text));
}

void TConsole::WriteLineEnd() {
    WriteBytes("\r\n", 2);
    if (OutputIsConsole) WriteOutBuffer();
}

// Kept to a few instructions: a run makes 173 tests, and all but the last
// of a failing run find nothing.
void TConsole::CheckIo(TTestSite Site) {
    ++Tests;
    if (ErrorCode != 0) [[unlikely]]
        Raise(Site.Position());
}

void TConsole::Raise(std::uint32_t Position) {
    const std::int32_t Code = ErrorCode;
    const std::int32_t TableCode = ErrorFromSystem ? Os.TableCodeOf(Code) : Code;
    ErrorCode = 0;
    Handler(*this, EInOutError(Code, TableCode, Position));
    Os.Exit(1);  // no handler returns; should one, the run still ends here
}

bool TConsole::FillInput() {
    if (AtEndOfInput) return false;
    if (!InputOpen) {
        if (!Os.OpenInput()) {
            SetError(104);
            return false;
        }
        InputOpen = true;
    }
    std::int32_t Count = 0;
    const std::int32_t Code = Os.ReadInput(InputBuffer, BufferSize, Count);
    if (Code != 0) {
        SetSystemError(Code);  // a later fetch reads again
        return false;
    }
    if (Count <= 0) {
        AtEndOfInput = true;
        return false;
    }
    InputPosition = 0;
    InputLength = Count;
    return true;
}

std::int32_t TConsole::ReadInteger() {
    int Character;
    do {
        Character = Fetch();
        if (Character == EndOfInput) return 0;
    } while (Character <= ' ');

    // The token usually lies whole in the input buffer: convert it there.
    // A token character is anything above a blank but the end-of-input
    // byte; stopping before a separator or that byte, without fetching it,
    // leaves both for the next operation exactly as a push-back would.
    const std::uint8_t* Token = InputBuffer + InputPosition - 1;
    std::size_t Length = 1;
    while (Length < MaxTokenLength && InputPosition < InputLength && InputBuffer[InputPosition] > ' ' &&
           InputBuffer[InputPosition] != EndOfInputByte) {
        ++InputPosition;
        ++Length;
    }

    // The buffer ran out inside the token: gather the rest fetch by fetch,
    // as the next read replaces the buffer.
    std::uint8_t Gathered[MaxTokenLength];
    if (Length < MaxTokenLength && InputPosition == InputLength) {
        std::memcpy(Gathered, Token, Length);
        Token = Gathered;
        while (Length < MaxTokenLength) {
            Character = Fetch();
            if (Character == EndOfInput) break;
            if (Character <= ' ') {
                PushBack();  // the separator stays for the line skip
                break;
            }
            Gathered[Length++] = static_cast<std::uint8_t>(Character);
        }
    }

    std::int32_t Value = 0;
    if (!ConvertToken(Token, Length, Value)) {
        SetError(106);
        return 0;
    }
    return Value;
}

void TConsole::SkipLine() {
    // Most often the number reader has left just the line feed.
    if (InputPosition < InputLength && InputBuffer[InputPosition] == '\n') {
        ++InputPosition;
        return;
    }
    // Scans whole buffers rather than fetching byte by byte, so that a
    // line of any length costs one pass over its bytes and no memory.
    while (!AtEndOfInput) {
        if (InputPosition == InputLength && !FillInput()) return;
        const std::uint8_t* const Start = InputBuffer + InputPosition;
        const std::size_t Available = static_cast<std::size_t>(InputLength - InputPosition);
        const void* const LineFeed = std::memchr(Start, '\n', Available);
        const std::size_t Span =
            LineFeed ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(LineFeed) - Start) + 1
                     : Available;
        const void* const End = std::memchr(Start, EndOfInputByte, Span);
        if (End != nullptr) {
            InputPosition += static_cast<std::int32_t>(static_cast<const std::uint8_t*>(End) - Start);
            AtEndOfInput = true;
            return;
        }
        InputPosition += static_cast<std::int32_t>(Span);
        if (LineFeed != nullptr) return;
    }
}

}  // namespace rovnice
