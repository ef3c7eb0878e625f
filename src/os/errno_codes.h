// How errno's numbers meet the failure report's table: the POSIX side's,
// and the WASI side's, whose runtime gives errno's names.
#pragma once

#include <cstdint>

namespace rovnice {

// The report's table is keyed by the home system's error numbers, and
// errno counts differently: EIO is 5, which there means access denied.
// An errno gets the code of a row only where that row names the very
// same error; every other errno has none (0) and reads "I/O error N".
std::int32_t TableCodeOfErrno(std::int32_t Error);

}  // namespace rovnice
