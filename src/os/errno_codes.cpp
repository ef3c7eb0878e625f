#include "errno_codes.h"

#include <cerrno>

namespace rovnice {

std::int32_t TableCodeOfErrno(std::int32_t Error) {
    switch (Error) {
    case ENOENT:
        return 2;  // "File not found"
    case EMFILE:
        return 4;  // "Too many open files"
    case EACCES:
        return 5;  // "File access denied"
    default:
        return 0;
    }
}

}  // namespace rovnice
