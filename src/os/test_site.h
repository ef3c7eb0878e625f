// How a test of the console error state is told from every other one.
//
// The failure report names the test that found the error by a number
// that is fixed for that test and its own. The console layer takes a
// TTestSite as a default argument of every operation that ends in a
// test ("= {}", so that each call is a site of its own) and asks it for
// its Position; how that number is found is a fact of the platform and
// lives here alone.
#pragma once

#include <cstdint>

#if defined(_MSC_VER)
#include <intrin.h>
#define ROVNICE_NOINLINE __declspec(noinline)
#define ROVNICE_ALWAYS_INLINE __forceinline
#define ROVNICE_RETURN_ADDRESS() reinterpret_cast<std::uintptr_t>(_ReturnAddress())
#else
#define ROVNICE_NOINLINE __attribute__((noinline))
#define ROVNICE_ALWAYS_INLINE [[gnu::always_inline]] inline
#define ROVNICE_RETURN_ADDRESS() reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))
#endif

namespace rovnice {

#if defined(__wasm__)

// WebAssembly code cannot read its return address, so a site is known by
// its place in the source: the file's name (without its folders, so that
// the module is the same from any build tree), the line and the column of
// the call, made at compile time into one 32-bit number by FNV-1a, with
// two places colliding about once in 2^32. (The tag comes first so that
// no text converts to a site.)
class TTestSite {
public:
    struct THere {};
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the compiler fills them in, never a caller
    consteval TTestSite(THere = {}, const char* File = __builtin_FILE(), unsigned Line = __builtin_LINE(),
                        unsigned Column = __builtin_COLUMN()) {
        const char* Name = File;
        for (const char* At = File; *At != '\0'; ++At)
            if (*At == '/' || *At == '\\') Name = At + 1;
        for (; *Name != '\0'; ++Name) Mix(static_cast<unsigned char>(*Name));
        for (int Shift = 0; Shift < 32; Shift += 8) Mix((Line >> Shift) & 0xFF);
        for (int Shift = 0; Shift < 32; Shift += 8) Mix((Column >> Shift) & 0xFF);
    }

    // The number of this site; the test's own frame is of no account.
    ROVNICE_ALWAYS_INLINE std::uint32_t Position() const { return Hash; }

private:
    consteval void Mix(std::uint32_t Byte) { Hash = (Hash ^ Byte) * 16777619u; }

    std::uint32_t Hash = 2166136261u;
};

#else

// Where the program image starts in memory, as the system placed it.
std::uintptr_t ImageStart();

// Elsewhere a site is the address that the test returns to, counted
// from the start of the program image: the instruction after the call,
// the same on every run wherever the image is loaded, and its own for
// every call. The site itself carries nothing, and costs its callers no
// instruction.
class TTestSite {
public:
    // Called in the body of the test, which is never inlined, so that the
    // return address is the one of the test's own call.
    ROVNICE_ALWAYS_INLINE std::uint32_t Position() const {
        return static_cast<std::uint32_t>(ROVNICE_RETURN_ADDRESS() - ImageStart());
    }
};

#endif

}  // namespace rovnice
