/* The floor: the system calls of one run of rovnice and nothing else.
 *
 * It takes the standard output and input into use as rovnice does
 * (fstat), ignores SIGPIPE, reads the standard input 128 bytes at a time
 * until its end, and writes the sizes given on the command line, one
 * write each, from a buffer of zeros. It computes nothing, so no program
 * that makes these calls can be faster. */
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv) {
    static char out[128];
    char in[128];
    struct stat status;
    signal(SIGPIPE, SIG_IGN);
    fstat(1, &status);
    fstat(0, &status);
    while (read(0, in, sizeof in) > 0) {
    }
    for (int i = 1; i < argc; ++i) {
        long size = atol(argv[i]);
        if (size < 0 || size > (long)sizeof out) return 2;
        if (write(1, out, (size_t)size) != size) return 1;
    }
    return 0;
}
