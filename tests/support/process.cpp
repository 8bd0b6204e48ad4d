/*
 * Forks a child, wires its descriptors as the options ask and starts the program there, while the
 * parent feeds input and drains both outputs in one poll loop. Serving all pipes together matters:
 * a parent that only wrote, or read one output at a time, could block for ever against a program
 * stuck on another full pipe. One deadline covers both the transfer and the wait for the program's
 * end. The result is filled as bytes arrive, so a run that times out still returns the output read
 * so far.
 */
#include "process.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cnvrt::test {

std::string iscii_to_roman() {
    return CNVRT_ISCII_TO_ROMAN;
}
std::string roman_to_iscii() {
    return CNVRT_ROMAN_TO_ISCII;
}
std::string rs_look_ahead() {
    return CNVRT_RS_LOOK_AHEAD;
}
std::string utf8_to_roman() {
    return CNVRT_UTF8_TO_ROMAN;
}

std::string roman_to_utf8() {
    return CNVRT_ROMAN_TO_UTF8;
}
std::string data_dir() {
    return CNVRT_TEST_DATA;
}

namespace {

// Reads errno, so the failing call must be the last one made before it.
void check(bool ok, const char *what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Makes `fd` the descriptor `target` of the program. When the pipe already got
// that number (the test itself was started with it closed), dup2 would do
// nothing and leave the close-on-exec flag set, so the program would start
// without it.
void move_to(int fd, int target) {
    if (fd == target)
        fcntl(fd, F_SETFD, 0);
    else
        dup2(fd, target);
}

// Runs only after the fork and never returns. Setup failures leave by _exit, which skips the exit
// handlers and stdio buffers copied from the test; the parent sees them as exit status 126, or 127
// when execv fails.
[[noreturn]] void child(const std::string &program, const run_options &o, int in_read,
                        int out_write, int err_write) {
    if (o.stdin_path) {
        const int fd = open(o.stdin_path->c_str(), O_RDONLY);
        if (fd < 0) _exit(126);
        dup2(fd, 0);
        close(fd);
    } else {
        move_to(in_read, 0);
    }
    switch (o.stdout_to) {
    case output_to::pipe:
    case output_to::early_closing_reader:
        move_to(out_write, 1);
        break;
    case output_to::dev_full: {
        const int fd = open("/dev/full", O_WRONLY);
        if (fd < 0) _exit(126);
        dup2(fd, 1);
        close(fd);
        break;
    }
    // The program starts without descriptor 1. No writer of the output pipe remains, so the parent
    // reads end of file there at once.
    case output_to::closed:
        close(1);
        break;
    }
    move_to(err_write, 2);
    for (int fd = 3; fd < 1024; ++fd)
        close(fd);
    // The limit is kept across execv, so it binds the program itself.
    if (o.address_space) {
        rlimit r{*o.address_space, *o.address_space};
        setrlimit(RLIMIT_AS, &r);
    }
    // An ignored signal stays ignored across execv, unlike one with a handler.
    signal(SIGPIPE, SIG_DFL);
    std::vector<std::string> storage;
    const std::vector<char *> argv = prepare_child(program, o.args, o.env, o.cwd, storage);
    execv(program.c_str(), argv.data());
    _exit(127);
}

} // namespace

std::vector<char *> prepare_child(const std::string &program, const std::vector<std::string> &args,
                                  const environment &env, const std::optional<std::string> &cwd,
                                  std::vector<std::string> &storage) {
    for (const auto &[name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    if (cwd && chdir(cwd->c_str()) != 0) _exit(126);
    storage.clear();
    storage.push_back(program);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // Pointers are taken only once storage is complete, since growing it could move the strings.
    for (std::string &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

run_result run(const std::string &program, const run_options &o) {
    // A program that stops reading early (a write error, a signal) closes
    // its input pipe; the test must see that as a failed write, not die of
    // it. The child puts the default back before it starts the program.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0,
          "pipe");
    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) child(program, o, in[0], out[1], err[1]);
    // While the parent held a write end open, its reads would never see end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    run_result r;
    std::size_t written = 0;
    int in_fd = in[1], out_fd = out[0], err_fd = err[0];
    if (o.stdin_path) {
        close(in_fd);
        in_fd = -1;
    }
    // POLLOUT promises only some room; a blocking write of a long input could stall here while the
    // program waits for its output to be read.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(o.timeout_seconds);
    char chunk[65536];
    while (out_fd >= 0 || err_fd >= 0) {
        // Closing gives the program its end of input; with empty input this happens before the
        // first poll.
        if (in_fd >= 0 && written == o.input.size()) {
            close(in_fd);
            in_fd = -1;
        }
        pollfd fds[3];
        int n = 0;
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
        // Recomputed each turn, so steady output can't extend the run: with 29.5 of 30 seconds
        // gone, poll waits at most 500 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            r.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        const int ready = poll(fds, static_cast<nfds_t>(n), static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        check(ready >= 0, "poll");
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in_fd) {
                const ssize_t w = write(in_fd, o.input.data() + written, o.input.size() - written);
                if (w > 0)
                    written += static_cast<std::size_t>(w);
                else if (w < 0 && errno != EAGAIN) { // the program stopped reading
                    close(in_fd);
                    in_fd = -1;
                }
            } else {
                // A reference, so that closing below also marks the right descriptor as done.
                int &fd = fds[i].fd == out_fd ? out_fd : err_fd;
                const ssize_t got = read(fd, chunk, sizeof chunk);
                if (got > 0) {
                    (&fd == &out_fd ? r.out : r.err).append(chunk, static_cast<std::size_t>(got));
                    if (&fd == &out_fd && o.stdout_to == output_to::early_closing_reader) {
                        close(out_fd); // a reader that has had enough, as `head -c 1`
                        out_fd = -1;
                    }
                } else if (got == 0 || errno != EAGAIN) {
                    close(fd);
                    fd = -1;
                }
            }
        }
    }
    if (in_fd >= 0) close(in_fd);
    if (out_fd >= 0) close(out_fd);
    if (err_fd >= 0) close(err_fd);
    int status = 0;
    if (r.timed_out) {
        waitpid(pid, &status, 0);
        return r;
    }
    // The reader may have left early; give the program its own time to end.
    for (;;) {
        // Closed outputs don't mean the program has ended, so this checks about every millisecond
        // until the same deadline.
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            r.timed_out = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return r;
        }
        usleep(1000);
    }
    if (WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

} // namespace cnvrt::test
