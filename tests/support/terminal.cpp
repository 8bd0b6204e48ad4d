/*
 * Forks a program with its standard input on a pseudo-terminal or a pipe and its two outputs on
 * pipes, and gathers what it writes into the session's strings. Both start functions prepare the
 * input ends and leave the fork to start(); type() then feeds the program, while wait_for_output()
 * and finish() drain the pipes through collect(). A descriptor of -1 in the session means closed.
 * finish() comes last and must run once, since it reaps the process.
 */
#include "terminal.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace cnvrt::test {
namespace {

void check(bool ok, const char *what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Reads what is ready on the output pipes, waiting at most `ms`; false once
// both have ended.
bool collect(terminal_session &s, int ms) {
    // The array is packed: once standard output has ended, standard error sits at index 0, so the
    // loop below finds the stream by descriptor, not by index.
    pollfd fds[2];
    int n = 0;
    if (s.out_fd >= 0) fds[n++] = {s.out_fd, POLLIN, 0};
    if (s.err_fd >= 0) fds[n++] = {s.err_fd, POLLIN, 0};
    if (n == 0) return false;
    const int ready = poll(fds, static_cast<nfds_t>(n), ms);
    // An interrupted wait counts as progress; the callers work out the time left again before the
    // next call.
    if (ready < 0 && errno == EINTR) return true;
    check(ready >= 0, "poll");
    char chunk[4096];
    for (int i = 0; i < n; ++i) {
        // A hang-up also sets revents, so an ended pipe reaches read(), gets 0 and is closed.
        if (fds[i].revents == 0) continue;
        int &fd = fds[i].fd == s.out_fd ? s.out_fd : s.err_fd;
        std::string &to = &fd == &s.out_fd ? s.out : s.err;
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0)
            to.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR) {
            close(fd);
            fd = -1;
        }
    }
    return true;
}

// Rounds down: with 0.9 ms left the result is 0, which callers take as time up.
int left_ms(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Starts `program` with standard input on `theirs` (closed here once the
// child has it) and its output on pipes.
terminal_session start(const std::string &program, int theirs, int ours,
                       const session_options &options) {
    int out[2], err[2];
    check(pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0, "pipe");
    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        // Not the terminal's session: hanging up sends no signal, the reads
        // see it.
        dup2(theirs, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Also drops `theirs`, which openpty() left without close-on-exec.
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        // An ignored signal stays ignored across exec, and start_on_pipe() ignores SIGPIPE in this
        // process.
        signal(SIGPIPE, SIG_DFL);
        std::vector<std::string> storage;
        const std::vector<char *> argv =
            prepare_child(program, options.args, options.env, options.cwd, storage);
        execv(program.c_str(), argv.data());
        // _exit() skips the exit handlers and stdio buffers copied from the test; a failed exec
        // shows as exit status 127.
        _exit(127);
    }
    close(theirs);
    // While the parent held a write end, the output pipes would never report their end.
    close(out[1]);
    close(err[1]);
    terminal_session s;
    s.pid = pid;
    s.ours = ours;
    s.out_fd = out[0];
    s.err_fd = err[0];
    return s;
}

} // namespace

terminal_session start_on_terminal(const std::string &program, terminal_end end,
                                   const session_options &options) {
    int controller = -1, typist = -1;
    check(openpty(&controller, &typist, nullptr, nullptr, nullptr) == 0, "openpty");
    termios t{};
    check(tcgetattr(typist, &t) == 0, "tcgetattr");
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // nobody reads the echo
    // With the usual settings a '\n' written at the typist end would otherwise reach the
    // controller as "\r\n".
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST); // bytes written arrive as written
    check(tcsetattr(typist, TCSANOW, &t) == 0, "tcsetattr");
    const int theirs = end == terminal_end::typist ? typist : controller;
    const int ours = end == terminal_end::typist ? controller : typist;
    // A copy inherited by a program started later would keep this end open after hang_up().
    fcntl(ours, F_SETFD, FD_CLOEXEC);
    return start(program, theirs, ours, options);
}

terminal_session start_on_pipe(const std::string &program, const session_options &options) {
    // A program that stops reading must fail the test's next write, not end
    // the test.
    signal(SIGPIPE, SIG_IGN);
    int in[2];
    check(pipe2(in, O_CLOEXEC) == 0, "pipe");
    return start(program, in[0], in[1], options);
}

void type(terminal_session &s, std::string_view bytes) {
    // One write may take only part of the bytes, so the rest is offered again.
    while (!bytes.empty()) {
        const ssize_t w = write(s.ours, bytes.data(), bytes.size());
        if (w < 0 && errno == EINTR) continue;
        check(w > 0, "write to the terminal");
        bytes.remove_prefix(static_cast<std::size_t>(w));
    }
}

// `n` counts from the start of the session, not from this call. Standard error is drained
// meanwhile, so a full pipe there cannot stall the program.
bool wait_for_output(terminal_session &s, std::size_t n, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (s.out.size() < n) {
        const int ms = left_ms(deadline);
        if (ms == 0 || s.out_fd < 0 || !collect(s, ms)) return s.out.size() >= n;
    }
    return true;
}

void hang_up(terminal_session &s) {
    if (s.ours >= 0) close(s.ours);
    s.ours = -1;
}

run_result finish(terminal_session &s, int timeout_seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    run_result r;
    while ((s.out_fd >= 0 || s.err_fd >= 0) && left_ms(deadline) > 0)
        collect(s, left_ms(deadline));
    int status = 0;
    for (;;) {
        // Asked before the deadline is checked, so a program that has already ended is not
        // reported as timed out.
        const pid_t w = waitpid(s.pid, &status, WNOHANG);
        if (w == s.pid) break;
        if (left_ms(deadline) == 0) {
            r.timed_out = true;
            kill(s.pid, SIGKILL);
            waitpid(s.pid, &status, 0);
            break;
        }
        usleep(1000);
    }
    hang_up(s);
    // Still open here only if the deadline passed before the output ended.
    for (int *fd : {&s.out_fd, &s.err_fd})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    r.out = s.out;
    r.err = s.err;
    // After a timeout neither field is set, so the SIGKILL sent above is not taken for the
    // program's own end.
    if (!r.timed_out && WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
    if (!r.timed_out && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

} // namespace cnvrt::test
