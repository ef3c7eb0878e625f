// The token conversion against a slow reference that applies the rules
// as they are stated, with numbers of any length held as digit strings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "number_text.h"

namespace {

bool IsDecimal(char C) {
    return C >= '0' && C <= '9';
}
bool IsHex(char C) {
    return IsDecimal(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// Compares two digit strings without leading zeros as numbers.
int CompareMagnitudes(const std::string& A, const std::string& B) {
    // With leading zeros gone, the longer string is the larger number; at equal length, character
    // order is numeric order.
    if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
    return A.compare(B) < 0 ? -1 : A.compare(B) > 0 ? 1 : 0;
}

// Zero of any length becomes the empty string, which the caller has to read as 0.
std::string WithoutLeadingZeros(const std::string& Digits) {
    const std::size_t First = Digits.find_first_not_of('0');
    return First == std::string::npos ? "" : Digits.substr(First);
}

// Takes one optional sign, then an optional prefix, then digits to the end; Value is set only when
// the result is true.
bool Reference(const std::string& Token, std::int64_t& Value) {
    std::size_t At = 0;
    bool Negative = false;
    if (At < Token.size() && (Token[At] == '+' || Token[At] == '-')) Negative = Token[At++] == '-';
    bool Hex = false;
    if (At < Token.size() && (Token[At] == '$' || Token[At] == 'x' || Token[At] == 'X')) {
        Hex = true;
        At += 1;
    } else if (At + 1 < Token.size() && Token[At] == '0' && (Token[At + 1] == 'x' || Token[At + 1] == 'X')) {
        Hex = true;
        At += 2;
    }
    const std::string Digits = Token.substr(At);
    // Tested before zeros are stripped, so "0" passes while "-" and "0x" fail.
    if (Digits.empty()) return false;
    for (char C : Digits)
        if (!(Hex ? IsHex(C) : IsDecimal(C))) return false;
    const std::string Significant = WithoutLeadingZeros(Digits);
    if (Hex) {
        if (Significant.size() > 8) return false;  // more than 32 bits
        std::uint64_t Pattern = Significant.empty() ? 0 : std::strtoull(Significant.c_str(), nullptr, 16);
        // "-$1" gives 0xFFFFFFFF, which the next step reads as -1; the mask brings a negated zero
        // back to 0.
        if (Negative) Pattern = (0x100000000ULL - Pattern) & 0xFFFFFFFFULL;  // negated modulo 2^32
        Value = Pattern >= 0x80000000ULL ? static_cast<std::int64_t>(Pattern) - 0x100000000LL
                                         : static_cast<std::int64_t>(Pattern);
        return true;
    }
    // The negative range reaches one further: "-2147483648" passes, "2147483648" fails. Comparing
    // as text first keeps strtoll within its range.
    if (CompareMagnitudes(Significant, Negative ? "2147483648" : "2147483647") > 0) return false;
    const std::int64_t Magnitude = Significant.empty() ? 0 : std::strtoll(Significant.c_str(), nullptr, 10);
    Value = Negative ? -Magnitude : Magnitude;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // Returning -1 keeps the input out of libFuzzer's corpus.
    if (Size > 64) return -1;  // the reader never hands over more than 32 bytes
    const std::string Token(reinterpret_cast<const char*>(Data), Size);
    std::int64_t Expected = 0;
    const bool Valid = Reference(Token, Expected);
    std::int32_t Value = 0;
    if (rovnice::ConvertToken(Data, Size, Value) != Valid) std::abort();
    // The number is compared only for valid tokens; what a rejected one leaves in Value is not
    // checked.
    if (Valid && Value != Expected) std::abort();
    return 0;
}
