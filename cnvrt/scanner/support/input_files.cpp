#include "cnvrt/scanner/support/input_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/stage.hpp"

namespace cnvrt::input_files {
namespace {

constexpr std::uint64_t no_limit = UINT64_MAX;

// What --skip-bytes and --read-bytes ask for. Options are taken before the
// operands are set, so this is kept apart from the state that they start.
struct range {
    std::uint64_t skip = 0;
    std::uint64_t length = no_limit;
};

range wanted;

// Reads the number in `text`, decimal digits only, into `count`; false
// when it is not one or does not fit.
bool byte_count(const char *text, std::uint64_t &count) {
    if (*text == '\0') return false;
    std::uint64_t n = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        const unsigned digit = static_cast<unsigned>(*c - '0');
        if (n > (no_limit - 1 - digit) / 10) return false; // no_limit means none
        n = n * 10 + digit;
    }
    count = n;
    return true;
}

std::string not_a_count(const char *option, const char *text) {
    return std::string("option '--") + option + "' takes a number of bytes, not '" + text + "'";
}

std::string take_skip(const char *text) {
    return byte_count(text, wanted.skip) ? "" : not_a_count("skip-bytes", text);
}

std::string take_length(const char *text) {
    return byte_count(text, wanted.length) ? "" : not_a_count("read-bytes", text);
}

struct input_state {
    const char *program = "";
    std::vector<const char *> names; // empty: standard input alone
    std::size_t next = 0;            // the next name to open
    bool started = false;            // standard input alone: taken up already
    int fd = -1;                     // the input being read, or -1
    const char *name = nullptr;      // its name; null for standard input alone
    bool may_wait = false;           // a read of it may wait (not a regular file)
    bool failed = false;
    bool pause_first = false;      // pause the scanners before a read waits
    bool paused = false;           // and they have been, for the read now due
    bool stdin_failed = false;     // standard input alone failed, in that mode
    std::uint64_t skip = 0;        // bytes still to leave out, from the start
    std::uint64_t left = no_limit; // bytes still to give after them
};

input_state in;

// The answer to the input so far goes out before anything is said about
// the input, so that on one terminal the two come in their order.
void report(const char *name, int error) {
    output::flush();
    std::fprintf(stderr, "%s: %s: %s\n", in.program, name, std::strerror(error));
    in.failed = true;
}

void take_up(int fd, const char *name) {
    in.fd = fd;
    in.name = name;
    struct stat st;
    in.may_wait = fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
}

// Opens the next input; false when none is left.
bool open_next() {
    if (in.names.empty()) {
        if (in.started) return false;
        in.started = true;
        take_up(STDIN_FILENO, nullptr);
        return true;
    }
    while (in.next < in.names.size()) {
        const char *name = in.names[in.next++];
        if (std::strcmp(name, "-") == 0) {
            take_up(STDIN_FILENO, name);
            return true;
        }
        int fd;
        do
            fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        while (fd < 0 && errno == EINTR); // a FIFO waits for its writer
        if (fd >= 0) {
            take_up(fd, name);
            return true;
        }
        report(name, errno);
    }
    return false;
}

void close_current() {
    if (in.fd != STDIN_FILENO) close(in.fd);
    in.fd = -1;
}

// Leaves out what is still to be skipped of the current input, where it is
// a regular file, by moving its offset up to the file's end; false when the
// file has nothing after the bytes left out. Where the offset cannot move,
// the bytes are read and dropped instead.
bool seek_over_skipped() {
    struct stat st;
    off_t at;
    if (fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode) || (at = lseek(in.fd, 0, SEEK_CUR)) < 0)
        return true;
    const std::uint64_t rest =
        st.st_size > at ? static_cast<std::uint64_t>(st.st_size) - static_cast<std::uint64_t>(at)
                        : 0;
    const std::uint64_t step = std::min(in.skip, rest);
    if (step > 0 && lseek(in.fd, at + static_cast<off_t>(step), SEEK_SET) < 0) return true;
    in.skip -= step;
    return in.skip == 0;
}

constexpr ssize_t pause_now = -2;

// One read(2) of the current input: what it gives, 0 at its end, -1 with
// errno when it fails, pause_now when the scanners pause before it waits.
ssize_t read_some(char *buf, std::size_t max) {
    if (in.may_wait) {
        pollfd p{in.fd, POLLIN, 0};
        if (poll(&p, 1, 0) == 0) { // nothing there yet: the read waits
            if (in.pause_first && !in.paused) {
                in.paused = true;
                return pause_now;
            }
            output::flush();
        }
    }
    in.paused = false;
    for (;;) {
        const ssize_t n = ::read(in.fd, buf, max);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A descriptor left non-blocking by whoever shares it: wait
            // for it here as a blocking read would.
            output::flush();
            pollfd p{in.fd, POLLIN, 0};
            while (poll(&p, 1, -1) < 0 && errno == EINTR) {
            }
            continue;
        }
        return -1;
    }
}

} // namespace

void set_operands(const char *program, std::vector<const char *> names) {
    in = input_state{};
    in.program = program;
    in.names = std::move(names);
    in.skip = wanted.skip;
    in.left = wanted.length;
}

std::size_t read(char *buf, std::size_t max) {
    if (in.stdin_failed) return scanner::input_paused;
    for (;;) {
        if (in.left == 0) return 0; // --read-bytes: the range is over
        if (in.fd < 0 && !open_next()) return 0;
        if (in.skip > 0 && !in.may_wait && !seek_over_skipped()) {
            close_current();
            continue;
        }
        const ssize_t n =
            read_some(buf, std::min<std::uint64_t>(in.skip > 0 ? in.skip : in.left, max));
        if (n > 0 && in.skip > 0) {
            in.skip -= static_cast<std::uint64_t>(n);
            continue;
        }
        if (n > 0) {
            if (in.left != no_limit) in.left -= static_cast<std::uint64_t>(n);
            return static_cast<std::size_t>(n);
        }
        if (n == pause_now) return scanner::input_paused;
        if (n < 0) {
            const int error = errno;
            if (in.name == nullptr) {
                if (in.pause_first) {
                    in.stdin_failed = true;
                    scanner::stages_stopping = true;
                    return scanner::input_paused;
                }
                output::flush();
                yy_fatal_error("input in scanner failed");
            }
            report(in.name, error);
        }
        close_current();
    }
}

const command_line::option range_options[2] = {
    {"skip-bytes", "N", "leave out the first N bytes of the input (FILEs joined)", &take_skip},
    {"read-bytes", "N", "convert at most N bytes of the input, after those", &take_length},
};

bool failed() {
    return in.failed;
}

void pause_before_waiting() {
    in.pause_first = true;
}

bool stdin_failed() {
    return in.stdin_failed;
}

} // namespace cnvrt::input_files
