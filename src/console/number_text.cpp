/*
 * Converts integers to decimal text and console tokens back to integers. ConvertToken strips the
 * sign, picks the base from the prefix and hands the remaining digits to one of two helpers, which
 * build an unsigned 32-bit pattern. The sign is applied last, and the caller's value is written
 * only after every check has passed.
 */
#include "number_text.h"

#include <charconv>

namespace rovnice {

std::size_t FormatInteger(std::int32_t Value, char* Text) {
    // The buffer size covers the longest int32 text, so to_chars cannot run out of room and its
    // error code needs no test.
    return static_cast<std::size_t>(std::to_chars(Text, Text + MaxIntegerTextLength, Value).ptr - Text);
}

namespace {

int HexDigitValue(std::uint8_t Character) {
    if (Character >= '0' && Character <= '9') return Character - '0';
    if (Character >= 'A' && Character <= 'F') return Character - 'A' + 10;
    if (Character >= 'a' && Character <= 'f') return Character - 'a' + 10;
    return -1;
}

bool ConvertHexadecimal(const std::uint8_t* Digit, const std::uint8_t* End, std::uint32_t& Pattern) {
    if (Digit == End) return false;
    Pattern = 0;
    for (; Digit != End; ++Digit) {
        const int DigitValue = HexDigitValue(*Digit);
        if (DigitValue < 0) return false;
        // Tested before the shift by four bits, so leading zeros cost nothing: "0000000012"
        // passes, while "123456789" stops at its last digit.
        if (Pattern > 0x0FFFFFFFu) return false;  // a ninth significant digit
        Pattern = Pattern * 16 + static_cast<std::uint32_t>(DigitValue);
    }
    return true;
}

bool ConvertDecimal(const std::uint8_t* Digit, const std::uint8_t* End, bool Negative,
                    std::uint32_t& Pattern) {
    if (Digit == End) return false;
    std::uint32_t Magnitude = 0;
    for (; Digit != End; ++Digit) {
        if (*Digit < '0' || *Digit > '9') return false;
        // At 214748364 one more digit gives at most 2147483649, which still fits in 32 unsigned
        // bits; the signed limit is checked after the loop.
        if (Magnitude > 214748364u) return false;  // the next digit overflows
        Magnitude = Magnitude * 10 + static_cast<std::uint32_t>(*Digit - '0');
    }
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    if (Magnitude > (Negative ? 2147483648u : 2147483647u)) return false;
    Pattern = Magnitude;
    return true;
}

}  // namespace

bool ConvertToken(const std::uint8_t* Token, std::size_t Length, std::int32_t& Value) {
    const std::uint8_t* Position = Token;
    const std::uint8_t* const End = Token + Length;

    bool Negative = false;
    if (Position != End && (*Position == '+' || *Position == '-')) {
        Negative = *Position == '-';
        ++Position;
    }

    std::uint32_t Pattern = 0;
    bool Converted;
    if (Position != End && (*Position == '$' || *Position == 'x' || *Position == 'X')) {
        Converted = ConvertHexadecimal(Position + 1, End, Pattern);
    } else if (End - Position >= 2 && Position[0] == '0' && (Position[1] == 'x' || Position[1] == 'X')) {
        Converted = ConvertHexadecimal(Position + 2, End, Pattern);
    } else {
        // A lone sign or an empty token also lands here and is refused for having no digits.
        Converted = ConvertDecimal(Position, End, Negative, Pattern);
    }
    if (!Converted) return false;

    // Negation modulo 2^32, read back as two's complement.
    if (Negative) Pattern = 0u - Pattern;
    Value = static_cast<std::int32_t>(Pattern);
    return true;
}

}  // namespace rovnice
