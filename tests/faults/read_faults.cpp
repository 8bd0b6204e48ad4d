// Loaded into a program under test (LD_PRELOAD) to make its reads fail in
// ways that no file does on demand. Set in the program's environment:
//
//   CNVRT_FAULT_EIO_AT=N  standard input gives its first N bytes (the read
//                         that would go past them is cut short there), then
//                         one read fails with EIO; the reads after it work
//                         again, as a device that recovers does
//   CNVRT_FAULT_EINTR=1   every other read, on any descriptor, fails with
//                         EINTR before it reads anything
//   CNVRT_FAULT_SIGNAL=1  SIGUSR1 gets a handler without SA_RESTART, so
//                         that the signal interrupts a read that waits
//   CNVRT_FAULT_REPORT=P  at exit, the number of reads that the kernel
//                         itself interrupted is written to the file P
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using read_function = ssize_t (*)(int, void *, size_t);

read_function real_read = nullptr;
long long eio_at = -1;     // bytes of standard input before the failure; -1: none
long long given = 0;       // bytes of standard input given so far
bool eio_done = false;     // the failure has happened
bool eintr = false;        // fail every other read with EINTR
bool eintr_now = false;    // this read fails with EINTR
long long interrupted = 0; // reads that the kernel interrupted
const char *report = nullptr;

void on_signal(int) {}

[[gnu::constructor]] void set_up() {
    real_read = reinterpret_cast<read_function>(dlsym(RTLD_NEXT, "read"));
    if (const char *v = std::getenv("CNVRT_FAULT_EIO_AT")) eio_at = std::atoll(v);
    eintr = std::getenv("CNVRT_FAULT_EINTR") != nullptr;
    report = std::getenv("CNVRT_FAULT_REPORT");
    if (std::getenv("CNVRT_FAULT_SIGNAL") != nullptr) {
        struct sigaction sa {};
        sa.sa_handler = on_signal;
        sa.sa_flags = 0; // no SA_RESTART: a waiting read returns EINTR
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR1, &sa, nullptr);
    }
}

[[gnu::destructor]] void tear_down() {
    if (report == nullptr) return;
    if (FILE *f = std::fopen(report, "w")) {
        std::fprintf(f, "%lld\n", interrupted);
        std::fclose(f);
    }
}

} // namespace

extern "C" ssize_t read(int fd, void *buf, size_t n) {
    if (real_read == nullptr) set_up();
    if (eintr) {
        eintr_now = !eintr_now;
        if (eintr_now) {
            errno = EINTR;
            return -1;
        }
    }
    if (fd == STDIN_FILENO && eio_at >= 0 && !eio_done) {
        if (given == eio_at) {
            eio_done = true;
            errno = EIO;
            return -1;
        }
        if (static_cast<long long>(n) > eio_at - given) n = static_cast<size_t>(eio_at - given);
    }
    const ssize_t got = real_read(fd, buf, n);
    if (got < 0 && errno == EINTR) ++interrupted;
    if (got > 0 && fd == STDIN_FILENO) given += got;
    return got;
}
