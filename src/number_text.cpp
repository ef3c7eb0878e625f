/*
 * Converts between 32-bit integers and their console text without library calls. FormatInteger
 * counts the digits first, so that it can fill the text from its right end using a table of digit
 * pairs. ConvertToken goes the other way: it takes off sign and prefix, lets a helper build an
 * unsigned pattern, then applies the sign.
 */
#include "number_text.h"

namespace rovnice {

namespace {

// The two digits of n stand at offsets 2n and 2n + 1, so 42 is found at 84 and 85.
constexpr char DigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

std::size_t DigitCount(std::uint32_t Magnitude) {
    std::size_t Count = 1;
    // Count < 10 is tested first because Limit wraps once it is multiplied past 1000000000; by
    // then Count is 10 and the wrapped Limit is never compared.
    for (std::uint32_t Limit = 10; Count < 10 && Magnitude >= Limit; Limit *= 10) ++Count;
    return Count;
}

}  // namespace

std::size_t FormatInteger(std::int32_t Value, char* Text) {
    // Work on the magnitude in unsigned arithmetic so that -2147483648
    // needs no special case. Digits go in from the right, two at a time.
    std::uint32_t Magnitude =
        Value < 0 ? 0u - static_cast<std::uint32_t>(Value) : static_cast<std::uint32_t>(Value);
    const std::size_t Sign = Value < 0 ? 1 : 0;
    const std::size_t Length = Sign + DigitCount(Magnitude);
    if (Sign) Text[0] = '-';
    char* Digit = Text + Length;
    // For -12345 the length is 6: this loop places 45, then 23, and leaves 1 for the single-digit
    // branch, just right of the minus sign.
    while (Magnitude >= 100) {
        const std::uint32_t Pair = (Magnitude % 100) * 2;
        Magnitude /= 100;
        *--Digit = DigitPairs[Pair + 1];
        *--Digit = DigitPairs[Pair];
    }
    // Splitting off the last one or two digits avoids a leading zero: 7 must not come out as "07".
    // Zero also ends here, as one digit.
    if (Magnitude >= 10) {
        *--Digit = DigitPairs[Magnitude * 2 + 1];
        *--Digit = DigitPairs[Magnitude * 2];
    } else {
        *--Digit = static_cast<char>('0' + Magnitude);
    }
    return Length;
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
        // The limit is on the value, not on the count of characters, so the multiplication by 16
        // never loses a high bit.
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
        if (Magnitude > 214748364u) return false;  // the next digit overflows
        Magnitude = Magnitude * 10 + static_cast<std::uint32_t>(*Digit - '0');
    }
    // Only the range check depends on the sign; the magnitude is returned positive, and
    // ConvertToken negates it.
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
        // "0x" with nothing after it reaches the helper with no digits and is refused, while a
        // plain "0" is too short for this branch and converts as decimal.
        Converted = ConvertHexadecimal(Position + 2, End, Pattern);
    } else {
        Converted = ConvertDecimal(Position, End, Negative, Pattern);
    }
    if (!Converted) return false;

    // Negation modulo 2^32, read back as two's complement.
    if (Negative) Pattern = 0u - Pattern;
    // A hexadecimal pattern can change sign here: "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
    Value = static_cast<std::int32_t>(Pattern);
    return true;
}

}  // namespace rovnice
