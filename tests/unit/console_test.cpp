// The console layer over the fake seam: the output buffer's policy, the
// console error state, and the number reader and line skip.
#include "console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "failure.h"
#include "support/fake_seam.h"
#include "support/test_console.h"

namespace rovnice {
namespace {

using testing::TFakeSeam;

using testing::TTestConsole;

// The code CheckIo raises, or 0 when nothing is pending.
std::int32_t Raised(TConsole& Console) {
    try {
        Console.CheckIo();
    } catch (const EInOutError& Failure) {
        return Failure.ErrorCode();
    }
    return 0;
}

std::vector<std::size_t> WriteSizes(const TFakeSeam& Os) {
    std::vector<std::size_t> Sizes;
    for (const std::string& Write : Os.Writes) Sizes.push_back(Write.size());
    return Sizes;
}

// ---- Output buffer ------------------------------------------------------

TEST(OutputBuffer, OnAFileOrPipeWritesOnlyWholeBlocks) {
    TFakeSeam Os;
    Os.Output = TOutputKind::Blocks;
    TTestConsole Console(Os);
    for (int Line = 0; Line < 10; ++Line) {
        Console.Write(std::string(28, static_cast<char>('a' + Line)));
        Console.WriteLineEnd();  // 30 bytes a line
    }
    EXPECT_EQ(WriteSizes(Os), (std::vector<std::size_t>{128, 128}));
    Console.WriteOutBuffer();
    EXPECT_EQ(WriteSizes(Os), (std::vector<std::size_t>{128, 128, 44}));
    EXPECT_EQ(Os.Delivered.size(), 300u);
    EXPECT_EQ(Os.Delivered.substr(28, 4), "\r\nbb");
}

TEST(OutputBuffer, OnAConsoleWritesEveryLineAndFullBlocksOfLongLines) {
    TFakeSeam Os;
    Os.Output = TOutputKind::Console;
    TTestConsole Console(Os);
    Console.Write("short");
    EXPECT_TRUE(Os.Writes.empty());
    Console.WriteLineEnd();
    Console.Write(std::string(300, 'x'));
    Console.WriteLineEnd();
    Console.Write(std::string(126, 'y'));
    Console.WriteLineEnd();  // fills the buffer exactly: one block, no empty write after
    Console.WriteLineEnd();
    EXPECT_EQ(WriteSizes(Os), (std::vector<std::size_t>{7, 128, 128, 46, 128, 2}));
    EXPECT_EQ(Os.Writes[3], std::string(44, 'x') + "\r\n");
}

TEST(OutputBuffer, LineEndCanBeSplitAcrossBlocks) {
    TFakeSeam Os;
    TTestConsole Console(Os);
    Console.Write(std::string(127, 'z'));
    Console.WriteLineEnd();
    ASSERT_EQ(Os.Writes.size(), 1u);
    EXPECT_EQ(Os.Writes[0].back(), '\r');
    Console.WriteOutBuffer();
    EXPECT_EQ(Os.Writes.back(), "\n");
}

TEST(OutputBuffer, IntegersUseTheirTextForm) {
    TFakeSeam Os;
    TTestConsole Console(Os);
    Console.Write(-2147483647 - 1);
    Console.Write(" ");
    Console.Write(0);
    Console.WriteLineEnd();
    Console.WriteOutBuffer();
    EXPECT_EQ(Os.Delivered, "-2147483648 0\r\n");
}

TEST(OutputBuffer, IsTakenIntoUseByTheFirstWriteOnly) {
    TFakeSeam Os;
    TTestConsole Console(Os);
    Console.SkipLine();
    EXPECT_EQ(Os.Log, (std::vector<std::string>{"open-in", "read"}));
    Console.Write("a");
    Console.Write("b");
    EXPECT_EQ(Os.Log.back(), "open-out");
    EXPECT_EQ(Os.Log.size(), 3u);
}

// ---- Console error state ------------------------------------------------

TEST(ErrorState, AFailedWriteDropsItsBytesAndShowsAtTheNextTest) {
    TFakeSeam Os;
    Os.WriteFailures = {{1, 28}};
    TTestConsole Console(Os);
    Console.Write(std::string(130, 'a'));  // the first block fails
    EXPECT_EQ(Console.PendingError(), 28);
    Console.Write(std::string(126, 'b'));  // the rest of the statement still runs
    EXPECT_EQ(Os.Delivered, "aa" + std::string(126, 'b'));
    EXPECT_EQ(Raised(Console), 28);
    EXPECT_EQ(Console.PendingError(), 0);  // taken out by the test
    EXPECT_EQ(Raised(Console), 0);
}

TEST(ErrorState, ALaterFailureInTheSameStatementReplacesTheCode) {
    TFakeSeam Os;
    Os.Output = TOutputKind::Console;
    Os.WriteFailures = {{1, 28}, {2, 5}};
    TTestConsole Console(Os);
    Console.Write(std::string(200, 'a'));
    Console.WriteLineEnd();
    EXPECT_EQ(Raised(Console), 5);
    EXPECT_TRUE(Os.Delivered.empty());
}

TEST(ErrorState, AnOutputThatCannotBeTakenIntoUseGives105AndWritesNothing) {
    TFakeSeam Os;
    Os.Output = TOutputKind::Unavailable;
    TTestConsole Console(Os);
    Console.Write("10 rovnic o 10ti neznamych");
    Console.WriteLineEnd();
    EXPECT_EQ(Raised(Console), 105);
    EXPECT_TRUE(Os.Writes.empty());
    Console.WriteOutBuffer();
    EXPECT_TRUE(Os.Writes.empty());
}

// The instruction after a call, as the linker placed it: the end of the
// program text bounds every return address.
extern "C" const char etext[];

TEST(ErrorState, TheFailurePositionIsTheCallersReturnAddressInTheImage) {
    TFakeSeam Os;
    TTestConsole Console(Os);
    auto FailAndCheck = [&](auto&& Check) -> std::uint32_t {
        Os.WriteFailures = {{Os.WriteCalls + 1, 5}};
        Console.Write(std::string(128, 'p'));
        try {
            Check();
        } catch (const EInOutError& Failure) {
            return Failure.Position();
        }
        ADD_FAILURE() << "no failure raised";
        return 0;
    };
    std::vector<std::uint32_t> Positions;
    for (int Round = 0; Round < 2; ++Round) Positions.push_back(FailAndCheck([&] { Console.CheckIo(); }));
    const std::uint32_t Other = FailAndCheck([&] { Console.CheckIo(); });
    EXPECT_EQ(Positions[0], Positions[1]);  // one site, one position
    EXPECT_NE(Other, Positions[0]);         // another site, another
    for (const std::uint32_t Position : {Positions[0], Other}) {
        const std::uintptr_t Address = ImageStart() + Position;
        EXPECT_LT(Address, reinterpret_cast<std::uintptr_t>(etext)) << "not in the program text";
#if defined(__x86_64__) || defined(__i386__)
        // The instruction before it is the call of the test: E8 and the
        // distance to the test from the return address.
        const auto* After = reinterpret_cast<const unsigned char*>(Address);
        std::int32_t Distance = 0;
        std::memcpy(&Distance, After - 4, sizeof Distance);
        void (TConsole::*const TheTest)(TTestSite) = &TConsole::CheckIo;
        std::uintptr_t TestAddress = 0;
        std::memcpy(&TestAddress, &TheTest, sizeof TestAddress);
        EXPECT_EQ(After[-5], 0xE8) << "not after a call";
        EXPECT_EQ(Address + static_cast<std::uintptr_t>(static_cast<std::intptr_t>(Distance)), TestAddress);
#endif
    }
}

// ---- Number reader and line skip -----------------------------------------

struct TReaderCase {
    std::string Name;
    std::string Input;   // what stands where a number is expected
    std::int32_t Value;  // what the reader returns
    std::int32_t Error;  // the pending code after the statement
    std::int32_t Next;   // the number read by the next statement
};

// Shown on a failure instead of the object's bytes.
void PrintTo(const TReaderCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

std::vector<TReaderCase> ReaderCases() {
    return {
        {"OnlyTheFirstNumberOfALine", "1 2 3\n99\n", 1, 0, 99},
        {"EmptyLinesBefore", "\n\n7\n99\n", 7, 0, 99},
        {"BlanksAndTabsBefore", "\t  7\n99\n", 7, 0, 99},
        {"DeleteIsATokenCharacter",
         "\x7F"
         "7\n99\n",
         0, 106, 99},
        {"ControlCharactersAroundNumber", std::string("\0\x01\x1F 7\x1B", 6) + "\n99\n", 7, 0, 99},
        {"PlusSign", "+5\n99\n", 5, 0, 99},
        {"Hexadecimal", "$1F\n99\n", 31, 0, 99},
        {"Overflow", "2147483648\n99\n", 0, 106, 99},
        {"LettersJoined", "12abc\n99\n", 0, 106, 99},
        {"LettersApart", "12 abc\n99\n", 12, 0, 99},
        {"BlankAfterSign", "- 5\n99\n", 0, 106, 99},
        {"TokenCutAfter32", std::string(30, '0') + "123\n99\n", 12, 0, 99},
        {"ThirtyThreeNines", std::string(33, '9') + "\n99\n", 0, 106, 99},
        {"LongTokenRestDiscarded", std::string(1, '1').append(200, '0').append("\n99\n"), 0, 106, 99},
        {"EndOfInputByteAfterNumber",
         "7\x1A"
         "8\n99\n",
         7, 0, 0},
        {"EndOfInputByteFirst",
         "\x1A"
         "5\n99\n",
         0, 0, 0},
        {"EndOfInputByteInsideToken",
         "12\x1A"
         "3\n",
         12, 0, 0},
        {"NoLineEndAtTheEnd", "12", 12, 0, 0},
        {"EndOfInputByteInTheSkippedRest",
         "7 abc\x1A"
         "def\n99\n",
         7, 0, 0},
        {"LoneCarriageReturnEndsNoLine", "1\r2\r3\r\n4\n", 1, 0, 4},
        {"CarriageReturnLineFeed", "5\r\n6\r\n", 5, 0, 6},
        {"EmptyInput", "", 0, 0, 0},
        {"OnlySeparators", " \t\r\n \n", 0, 0, 0},
        {"ByteAbove127", "\xB9\n99\n", 0, 106, 99},
        {"LongLineAfterNumber", "3 " + std::string(1000, 'x') + "\n99\n", 3, 0, 99},
    };
}

class ReaderTest : public ::testing::TestWithParam<std::tuple<TReaderCase, std::size_t>> {};

TEST_P(ReaderTest, TakesOneNumber) {
    const auto& [Case, ChunkSize] = GetParam();
    TFakeSeam Os;
    Os.SetInput(Case.Input, ChunkSize);
    TTestConsole Console(Os);
    const std::int32_t Value = Console.ReadInteger();
    Console.SkipLine();
    EXPECT_EQ(Raised(Console), Case.Error);
    if (Case.Error == 0) {
        EXPECT_EQ(Value, Case.Value);
    }
    EXPECT_EQ(Console.ReadInteger(), Case.Next);
    Console.SkipLine();
    EXPECT_EQ(Raised(Console), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReaderTest,
                         ::testing::Combine(::testing::ValuesIn(ReaderCases()), ::testing::Values(1, 3, 128)),
                         [](const auto& Info) {
                             return std::get<0>(Info.param).Name + "_Chunk" +
                                    std::to_string(std::get<1>(Info.param));
                         });

TEST(EndOfInput, IsFinalAndReadsNoMore) {
    for (const std::string& Input : {std::string("5"), std::string("5\x1A"
                                                                   "77\n")}) {
        TFakeSeam Os;
        Os.SetInput(Input);
        TTestConsole Console(Os);
        EXPECT_EQ(Console.ReadInteger(), 5);
        Console.SkipLine();
        const int ReadsAtTheEnd = Os.ReadCalls;
        for (int Statement = 0; Statement < 5; ++Statement) {
            EXPECT_EQ(Console.ReadInteger(), 0);
            Console.SkipLine();
        }
        EXPECT_EQ(Os.ReadCalls, ReadsAtTheEnd);
        EXPECT_EQ(Raised(Console), 0);
    }
}

TEST(EndOfInput, AFailedReadIsNotTheEnd) {
    TFakeSeam Os;
    Os.SetInput("42\n");
    Os.ReadFailures = {{1, 5}};
    TTestConsole Console(Os);
    EXPECT_EQ(Console.ReadInteger(), 0);
    EXPECT_EQ(Console.PendingError(), 5);
    Console.SkipLine();  // reads again and finds the line
    EXPECT_EQ(Os.ReadCalls, 2);
    EXPECT_EQ(Raised(Console), 5);
    EXPECT_EQ(Console.ReadInteger(), 0);  // "42\n" was consumed by the skip
    EXPECT_EQ(Raised(Console), 0);
}

TEST(EndOfInput, AReadErrorInTheSkipReplacesAMalformedNumber) {
    TFakeSeam Os;
    Os.InputChunks = {"abc ", "rest\n"};
    Os.ReadFailures = {{2, 5}};
    TTestConsole Console(Os);
    Console.ReadInteger();
    EXPECT_EQ(Console.PendingError(), 106);
    Console.SkipLine();
    EXPECT_EQ(Raised(Console), 5);
}

TEST(EndOfInput, AnInputThatCannotBeOpenedGives104AtEachFetch) {
    TFakeSeam Os;
    Os.InputOpens = false;
    TTestConsole Console(Os);
    EXPECT_EQ(Console.ReadInteger(), 0);
    Console.SkipLine();
    EXPECT_EQ(Raised(Console), 104);
    EXPECT_EQ(Os.ReadCalls, 0);
    EXPECT_EQ(std::count(Os.Log.begin(), Os.Log.end(), "open-in"), 2);
}

TEST(LineSkip, NeverWritesHeldOutputOut) {
    TFakeSeam Os;
    Os.SetInput("1\n2\n", 2);
    TTestConsole Console(Os);
    Console.Write("prompt");
    Console.WriteLineEnd();
    Console.ReadInteger();
    Console.SkipLine();
    Console.ReadInteger();
    Console.SkipLine();
    EXPECT_TRUE(Os.Writes.empty());
}

}  // namespace
}  // namespace rovnice
