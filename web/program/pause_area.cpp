// Room in the module's memory where the browser page parks the program's
// call stack while the program waits for a line: the page's module is
// this program run through binaryen's Asyncify, which unwinds the stack
// into a buffer of the caller's and winds it back once the line is there.
// A static array is what the allocator never hands out, since it claims
// all memory above the heap's start when the module starts.
extern "C" {
alignas(16) unsigned char rovnice_pause_area[4096];
}
