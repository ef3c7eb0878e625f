// A path's file name, as each side of the seam reports the module's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace rovnice {

// The file name without its directory, copied into Buffer; returns its
// length, at most Capacity. Separators are the characters that end a
// directory: "/" on POSIX and WASI, "\\/:" on Windows. (No
// string_view::copy or substr: their range checks would bring the C++
// exception runtime into the program.)
static inline std::size_t BaseName(std::string_view Path, char* Buffer, std::size_t Capacity,
                                   std::string_view Separators = "/") {
    Path.remove_prefix(Path.find_last_of(Separators) + 1);  // npos + 1 is 0
    const std::size_t Length = std::min(Path.size(), Capacity);
    std::copy_n(Path.data(), Length, Buffer);
    return Length;
}

}  // namespace rovnice
