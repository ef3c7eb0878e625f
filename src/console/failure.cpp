/*
 * Turns an I/O error into text in two stages: a short message stored inside the EInOutError, then
 * the full report. The constructor takes the wording from IoErrorMessage and keeps it through
 * SetMessage; later WriteFailureReport fetches the module name, and FormatFailureReport reads
 * class name, position and message back from the failure. Most text travels as pointer and length,
 * because the builders put no terminator on what they write.
 */
#include "failure.h"

#include <cstring>

#include "number_text.h"

namespace rovnice {

void Exception::SetMessage(const char* Message, std::size_t Length) {
    // One byte is kept for the terminator, so at most 31 bytes survive: a 40-byte message loses
    // its last 9.
    if (Length >= MessageCapacity) Length = MessageCapacity - 1;
    std::memcpy(MessageText, Message, Length);
    MessageText[Length] = '\0';
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order is the report's, pinned by its tests
EInOutError::EInOutError(std::int32_t ErrorCode, std::int32_t TableCode, std::uint32_t Position)
    : Code(ErrorCode), Address(Position) {
    char Text[MessageCapacity];
    // Text comes back unterminated, so the returned length is the only mark of where the message
    // ends.
    const std::size_t Length = IoErrorMessage(ErrorCode, TableCode, Text);
    SetMessage(Text, Length);
}

namespace {

struct TIoErrorRow {
    std::int32_t Code;
    const char* Message;
};

constexpr TIoErrorRow IoErrorTable[] = {
    {2, "File not found"},          {3, "Invalid filename"},          {4, "Too many open files"},
    {5, "File access denied"},      {100, "Read beyond end of file"}, {101, "Disk full"},
    {106, "Invalid numeric input"},
};

// Appends Length bytes to a text being built, never past its capacity.
struct TTextBuilder {
    char* Text;
    std::size_t Capacity;
    std::size_t Length = 0;

    void Append(const char* Piece, std::size_t PieceLength) {
        // Length never exceeds Capacity, so this unsigned subtraction cannot wrap. With 510 of 512
        // bytes used, a 5-byte piece is cut to 2 and later pieces add nothing.
        if (PieceLength > Capacity - Length) PieceLength = Capacity - Length;
        std::memcpy(Text + Length, Piece, PieceLength);
        Length += PieceLength;
    }
    void Append(const char* Piece) { Append(Piece, std::strlen(Piece)); }
};

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order is the report's, pinned by its tests
std::size_t IoErrorMessage(std::int32_t ErrorCode, std::int32_t TableCode, char* Text) {
    // TableCode 0 matches no row and falls through to the numbered text: ErrorCode 5 with
    // TableCode 0 gives "I/O error 5", not the row for 5.
    for (const TIoErrorRow& Row : IoErrorTable) {
        if (Row.Code == TableCode) {
            const std::size_t Length = std::strlen(Row.Message);
            std::memcpy(Text, Row.Message, Length);
            return Length;
        }
    }
    static constexpr char Prefix[] = "I/O error ";
    std::memcpy(Text, Prefix, sizeof Prefix - 1);
    return sizeof Prefix - 1 + FormatInteger(ErrorCode, Text + sizeof Prefix - 1);
}

std::size_t FormatFailureReport(const EInOutError& Failure, const char* ModuleName,
                                std::size_t ModuleNameLength, char* Text, std::size_t Capacity) {
    std::uint32_t Position = Failure.Position();
    char PositionText[8];
    // Fills from the right, one hexadecimal digit for each low four bits, so leading zeros stay:
    // 0x1A2B becomes "00001A2B".
    for (int Digit = 7; Digit >= 0; --Digit) {
        PositionText[Digit] = "0123456789ABCDEF"[Position & 0xF];
        Position >>= 4;
    }

    TTextBuilder Report{Text, Capacity};
    Report.Append("Exception ");
    Report.Append(Failure.ClassName());
    Report.Append(" in module ");
    Report.Append(ModuleName, ModuleNameLength);
    Report.Append(" at ");
    Report.Append(PositionText, sizeof PositionText);
    Report.Append(".\r\n");
    const char* Message = Failure.Message();
    const std::size_t MessageLength = std::strlen(Message);
    Report.Append(Message, MessageLength);
    // The length is tested first because an empty message has no last character to look at.
    if (MessageLength != 0 && Message[MessageLength - 1] != '.') Report.Append(".");
    Report.Append("\r\n");
    return Report.Length;
}

void WriteFailureReport(TOsSeam& Os, const EInOutError& Failure) {
    char ModuleName[256];
    const std::size_t ModuleNameLength = Os.ModuleName(ModuleName, sizeof ModuleName);
    char Report[512];
    const std::size_t Length =
        FormatFailureReport(Failure, ModuleName, ModuleNameLength, Report, sizeof Report);
    Os.WriteReport(Report, Length);
    Os.WriteReport("\r\n", 2);
}

}  // namespace rovnice
