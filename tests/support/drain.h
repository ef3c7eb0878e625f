// Everything a descriptor gives until its writers close it: a child's
// output, read by the tests and by the benchmark alike.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>

namespace rovnice::testing {

inline std::string DrainAll(int Fd) {
    std::string Bytes;
    char Buffer[65536];
    for (;;) {
        const ssize_t Part = read(Fd, Buffer, sizeof Buffer);
        if (Part > 0) {
            Bytes.append(Buffer, static_cast<std::size_t>(Part));
        } else if (Part == 0 || errno != EINTR) {
            return Bytes;
        }
    }
}

}  // namespace rovnice::testing
