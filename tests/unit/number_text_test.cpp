/*
 * Checks both directions between 32-bit integers and text. FormatInteger writes into a caller's
 * buffer and returns the length. ConvertToken takes a token by address and length, reports whether
 * it is well formed, and stores a value only if it is. The token cases are tables run through one
 * parameterised test, and TokenName turns each token into a test name.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>

namespace rovnice {
namespace {

TEST(FormatInteger, WritesTheShortestSignedDecimal) {
    const struct {
        std::int32_t Value;
        const char* Text;
    } Cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {10, "10"},
        {-100, "-100"},
        {1000000000, "1000000000"},
        {2147483647, "2147483647"},
        {-2147483647, "-2147483647"},
        {-2147483648, "-2147483648"},
    };
    for (const auto& Case : Cases) {
        // The longest text is "-2147483648", 11 characters, and that value has no positive
        // counterpart in 32 bits, so it tests both the buffer size and the handling of the sign.
        char Text[MaxIntegerTextLength];
        const std::size_t Length = FormatInteger(Case.Value, Text);
        EXPECT_EQ(std::string(Text, Length), Case.Text) << Case.Value;
    }
}

// Value matters only for a valid token; malformed cases carry 0 there, which the test does not
// look at.
struct TTokenCase {
    const char* Token;
    bool Valid;
    std::int32_t Value;
};

// Shown on a failure instead of the object's bytes.
void PrintTo(const TTokenCase& Case, std::ostream* Out) {
    *Out << '"' << Case.Token << '"';
}

// A case is named by its token, spelt in letters and digits: "-0x10" is
// Minus0x10, "$1F" Dollar1F, the empty token Empty.
std::string TokenName(const ::testing::TestParamInfo<TTokenCase>& Info) {
    // Test names may hold only letters, digits and underscores, so the signs and marks that occur
    // in tokens are spelt as words.
    static constexpr std::pair<char, const char*> Words[] = {
        {'+', "Plus"}, {'-', "Minus"}, {'$', "Dollar"}, {'.', "Point"}, {',', "Comma"}};
    std::string Name;
    for (const char* At = Info.param.Token; *At != '\0'; ++At) {
        // isalnum is undefined for a negative argument, which a plain char above 127 can be. The
        // cast also makes the shift below work on 0 to 255.
        const unsigned char Character = static_cast<unsigned char>(*At);
        const auto Word = std::find_if(std::begin(Words), std::end(Words),
                                       [&](const auto& Entry) { return Entry.first == *At; });
        if (Word != std::end(Words)) {
            Name += Word->second;
        } else if (Character < 128 && std::isalnum(Character)) {
            Name += *At;
        } else {
            static constexpr char Hex[] = "0123456789ABCDEF";
            // Any other byte is named by its two hexadecimal digits: for 0xB9 the high half is 11
            // and the low half 9, giving ByteB9.
            Name += std::string("Byte") + Hex[Character >> 4] + Hex[Character & 15];
        }
    }
    // The framework refuses an empty test name, so the empty token needs a word.
    return Name.empty() ? "Empty" : Name;
}

class ConvertTokenTest : public ::testing::TestWithParam<TTokenCase> {};

TEST_P(ConvertTokenTest, Forms) {
    const TTokenCase& Case = GetParam();
    // No case expects 12345, so finding it afterwards proves that nothing was stored.
    std::int32_t Value = 12345;
    const bool Valid =
        ConvertToken(reinterpret_cast<const std::uint8_t*>(Case.Token), std::strlen(Case.Token), Value);
    EXPECT_EQ(Valid, Case.Valid) << "token \"" << Case.Token << "\"";
    // A malformed token leaves the value as it was.
    EXPECT_EQ(Value, Case.Valid ? Case.Value : 12345) << "token \"" << Case.Token << "\"";
}

// The limit depends on the sign: 2147483648 is refused while -2147483648 is accepted. 4294967296
// would wrap to 0 in 32 bits, so overflow has to be noticed during conversion. Leading zeros do
// not count towards the size, as the 32-character token for 12 shows.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ConvertTokenTest,
    ::testing::Values(TTokenCase{"0", true, 0}, TTokenCase{"7", true, 7}, TTokenCase{"+5", true, 5},
                      TTokenCase{"-0", true, 0}, TTokenCase{"007", true, 7}, TTokenCase{"-12", true, -12},
                      TTokenCase{"2147483647", true, 2147483647},
                      TTokenCase{"-2147483648", true, -2147483647 - 1}, TTokenCase{"2147483648", false, 0},
                      TTokenCase{"-2147483649", false, 0}, TTokenCase{"2147483650", false, 0},
                      TTokenCase{"21474836470", false, 0},
                      TTokenCase{"00000000000000000000000000000012", true, 12},
                      TTokenCase{"99999999999999999999999999999999", false, 0},
                      TTokenCase{"4294967295", false, 0}, TTokenCase{"4294967296", false, 0}),
    TokenName);

// Hexadecimal digits give a 32-bit pattern, not a magnitude: $FFFFFFFF is -1, and a minus sign
// then negates it to 1, while $80000000 negates to itself. Nine significant digits are refused,
// though leading zeros are not. A sign goes before the prefix, and at least one digit must follow
// it.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ConvertTokenTest,
    ::testing::Values(TTokenCase{"$1F", true, 31}, TTokenCase{"0x1F", true, 31}, TTokenCase{"0X1f", true, 31},
                      TTokenCase{"x1F", true, 31}, TTokenCase{"X1F", true, 31},
                      TTokenCase{"-0x10", true, -16}, TTokenCase{"+$10", true, 16},
                      TTokenCase{"$FFFFFFFF", true, -1}, TTokenCase{"-$FFFFFFFF", true, 1},
                      TTokenCase{"$80000000", true, -2147483647 - 1},
                      TTokenCase{"-$80000000", true, -2147483647 - 1},
                      TTokenCase{"$7fffffff", true, 2147483647}, TTokenCase{"$100000000", false, 0},
                      TTokenCase{"$0000000000000001", true, 1}, TTokenCase{"0x000000000FFFFFFFF", true, -1},
                      TTokenCase{"$abcdef", true, 0xABCDEF}, TTokenCase{"$0", true, 0},
                      TTokenCase{"00x1", false, 0}, TTokenCase{"0x", false, 0}, TTokenCase{"$", false, 0},
                      TTokenCase{"x", false, 0}, TTokenCase{"$G", false, 0}, TTokenCase{"0x1G", false, 0},
                      TTokenCase{"$-1", false, 0}, TTokenCase{"$$1", false, 0}, TTokenCase{"0x$1", false, 0}),
    TokenName);

// At most one sign may lead, a digit must follow, and the whole token has to be used: "12abc" is
// not read as 12. Hexadecimal letters without a prefix, as in "1F", are refused, and so are bytes
// above 127, alone or after a digit.
INSTANTIATE_TEST_SUITE_P(Malformed, ConvertTokenTest,
                         ::testing::Values(TTokenCase{"", false, 0}, TTokenCase{"-", false, 0},
                                           TTokenCase{"+", false, 0}, TTokenCase{"--5", false, 0},
                                           TTokenCase{"+-5", false, 0}, TTokenCase{"5-", false, 0},
                                           TTokenCase{"12abc", false, 0}, TTokenCase{"abc", false, 0},
                                           TTokenCase{"1.5", false, 0}, TTokenCase{"3,0", false, 0},
                                           TTokenCase{"1F", false, 0}, TTokenCase{"1e3", false, 0},
                                           TTokenCase{"\xB9", false, 0}, TTokenCase{"1\xB9", false, 0},
                                           TTokenCase{"\xEF\xBC\x91", false, 0}),
                         TokenName);

}  // namespace
}  // namespace rovnice
