/* The floor of the WebAssembly module's benchmark: a WASI module that
 * does nothing, built with the same C library. What it costs to run is
 * the runtime's own start-up. */
int main(void) {
    return 0;
}
