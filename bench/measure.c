/* Runs one program and reports its wall time and peak memory.
 *
 * The peak resident memory that wait4 reports includes what the process
 * held before it called exec, so the parent's size would hide the figure
 * being measured. This helper therefore uses no C library at all (x86-64
 * Linux system calls only) and is a few pages in memory: it forks, execs
 * the program, reaps it and writes "nanoseconds kib" to descriptor 3.
 * Standard input and output pass through untouched. */

typedef unsigned long u64;

static long Call(long Number, long A, long B, long C, long D) {
    long Result;
    register long R10 __asm__("r10") = D;
    __asm__ volatile("syscall"
                     : "=a"(Result)
                     : "a"(Number), "D"(A), "S"(B), "d"(C), "r"(R10)
                     : "rcx", "r11", "memory");
    return Result;
}

enum { Write = 1, Close = 3, Fork = 57, Execve = 59, Exit = 60, Wait4 = 61, ClockGettime = 228 };

struct TimeSpec {
    long Seconds, Nanoseconds;
};
struct ResourceUsage {
    long UserTime[2], SystemTime[2];
    long MaxResident;
    long Rest[13];
};

static long Now(void) {
    struct TimeSpec Time;
    Call(ClockGettime, 1 /* CLOCK_MONOTONIC */, (long)&Time, 0, 0);
    return Time.Seconds * 1000000000L + Time.Nanoseconds;
}

static char* Decimal(char* End, u64 Value) {
    do {
        *--End = (char)('0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    return End;
}

__attribute__((used)) void Measure(long* Stack) {
    const long Count = Stack[0];
    char** Arguments = (char**)(Stack + 1);
    char** Environment = Arguments + Count + 1;
    if (Count < 2) Call(Exit, 2, 0, 0, 0);

    const long Start = Now();
    const long Pid = Call(Fork, 0, 0, 0, 0);
    if (Pid == 0) {
        Call(Close, 3, 0, 0, 0);
        Call(Execve, (long)Arguments[1], (long)(Arguments + 1), (long)Environment, 0);
        Call(Exit, 127, 0, 0, 0);
    }
    int Status = 0;
    struct ResourceUsage Usage;
    if (Pid < 0 || Call(Wait4, Pid, (long)&Status, 0, (long)&Usage) != Pid) Call(Exit, 2, 0, 0, 0);
    const long Elapsed = Now() - Start;

    char Line[48];
    char* End = Line + sizeof Line;
    *--End = '\n';
    char* Begin = Decimal(End, (u64)Usage.MaxResident);
    *--Begin = ' ';
    Begin = Decimal(Begin, (u64)Elapsed);
    Call(Write, 3, (long)Begin, (long)(Line + sizeof Line - Begin), 0);
    /* The program's own exit status, or 128 when a signal ended it. */
    Call(Exit, (Status & 0x7F) == 0 ? (Status >> 8) & 0xFF : 128, 0, 0, 0);
}

__asm__(
    ".globl _start\n"
    "_start:\n"
    "  mov %rsp, %rdi\n"
    "  and $-16, %rsp\n"
    "  call Measure\n"
    "  hlt\n");
