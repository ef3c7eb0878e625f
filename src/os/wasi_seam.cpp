#include "wasi_seam.h"

#include <cstdlib>

namespace rovnice {

namespace {

// Constant-initialised and trivially destroyed: no start-up or exit-time code.
constinit TWasiSeam<TRuntimeCalls> Seam;

}  // namespace

TOsSeam& PlatformSeam(int ArgumentCount, char** Arguments) {
    Seam.Start(ArgumentCount > 0 ? Arguments[0] : nullptr);
    return Seam;
}

}  // namespace rovnice

// The program deletes nothing, but a class with a virtual destructor
// names operator delete, and libc++'s own brings in its handlers for
// failed allocations, which report through stdio: a larger module, which
// imports fd_close and fd_seek for stdio's exit.
// NOLINTNEXTLINE(cert-dcl54-cpp): only delete is named, and new is never called
void operator delete(void* Block) noexcept {
    std::free(Block);
}
