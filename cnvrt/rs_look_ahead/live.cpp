#include "cnvrt/rs_look_ahead/live.hpp"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "cnvrt/rs_look_ahead/typed_line.hpp"
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/utf8/script_tables.hpp"

namespace cnvrt::rs_look_ahead::live {

settings chosen;

namespace {

// ------------------------------------------------------------ the terminal

// What a signal handler reads is set before the handlers are installed, or
// is a sig_atomic_t.
struct terminal {
    int keys = STDIN_FILENO;
    termios saved{};                        // the mode to put back
    volatile std::sig_atomic_t changed = 0; // the mode is ours: put `saved` back
    int display = -1;                       // where the line is drawn
    bool display_is_output = false;         // standard output is that terminal
};
terminal tty;

// Carriage return, erase to the end of the line: the row of the line drawn
// is empty again, with the cursor at its start.
constexpr char erase_row[] = "\r\x1b[K";

// Async-signal-safe: called from the handlers too.
void put_back_mode() {
    if (tty.changed) {
        tcsetattr(tty.keys, TCSANOW, &tty.saved);
        tty.changed = 0;
    }
}

void put_back_at_exit() {
    put_back_mode();
}

// Each key as it is pressed, nothing echoed, and the control keys (Ctrl-C,
// Ctrl-Z, Ctrl-V) as bytes for the program to act on: the terminal's own
// signals would come between two keys at any moment, and its Ctrl-Z would
// stop the program with its mode still set. Output processing stays: a
// newline written still goes to the start of the next row.
bool set_mode() {
    termios t = tty.saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tty.changed = 1;
    // A program continued in the background stops here (SIGTTOU) until it
    // is in the foreground again; its SIGCONT then interrupts the call.
    int r;
    do
        r = tcsetattr(tty.keys, TCSANOW, &t);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

// Writes all `n` bytes to `fd`; false, with errno, when a write fails.
bool write_all(int fd, const char *p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Left non-blocking by whoever shares the descriptor.
                pollfd pf{fd, POLLOUT, 0};
                poll(&pf, 1, -1);
                continue;
            }
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The display shows what it can: a terminal that fails under it fails the
// next read too, which ends the program.
void show(std::string_view bytes) {
    write_all(tty.display, bytes.data(), bytes.size());
}

// ------------------------------------------------------------ signals

// The signals whose default action ends the program, but for those of a
// fault in the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
// whose reports the sanitizers own. SIGQUIT and SIGINT come only from kill:
// the keyboard's are bytes now.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

// The mode put back, the line taken off the display, and the signal again
// with its default action (SA_RESETHAND, SA_NODEFER), which ends the
// program with the status that tells whoever waits for it which signal it
// was.
void on_ending_signal(int sig) {
    put_back_mode();
    if (tty.display >= 0) {
        [[maybe_unused]] const ssize_t w = ::write(tty.display, erase_row, sizeof erase_row - 1);
    }
    raise(sig);
}

bool may_stop = true;                      // SIGTSTP was not ignored at the start
volatile std::sig_atomic_t stop_asked = 0; // SIGTSTP from elsewhere
volatile std::sig_atomic_t resumed = 0;    // SIGCONT
volatile std::sig_atomic_t resized = 0;    // SIGWINCH

void on_stop(int) {
    stop_asked = 1;
}
void on_continue(int) {
    resumed = 1;
}
void on_resize(int) {
    resized = 1;
}

// Without SA_RESTART: the read that waits for a key returns, and the loop
// acts on the flag.
void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void install_handlers() {
    for (const int sig : ending_signals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        // A signal ignored from the start (nohup) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        install(sig, on_ending_signal, SA_RESETHAND | SA_NODEFER);
    }
    // Where SIGTSTP is ignored (a shell without job control would have no
    // way to continue the program), Ctrl-Z does nothing.
    struct sigaction old {};
    sigaction(SIGTSTP, nullptr, &old);
    may_stop = old.sa_handler != SIG_IGN;
    if (may_stop) install(SIGTSTP, on_stop, 0);
    install(SIGCONT, on_continue, 0);
    install(SIGWINCH, on_resize, 0);
}

// ------------------------------------------------------------ the display

// Columns of the terminal; 0 when it does not say.
int columns() {
    winsize w{};
    if (ioctl(tty.display, TIOCGWINSZ, &w) == 0) return w.ws_col;
    return 0;
}

// The columns that code point `cp` takes on a terminal, as the C library
// has it: 0 for the marks written over or under the letter before (the
// halant, the nukta, the anusvara, the vowel signs above and below it).
int width_of(char32_t cp) {
    const int w = wcwidth(static_cast<wchar_t>(cp));
    return w < 0 ? 1 : w;
}

// The end of a line too wide for one row of the terminal, behind a '<': a
// line drawn again after a carriage return must stay on its row. The cut
// falls before a character that takes a column of its own, so that no mark
// is left without its letter.
std::string fitted(const std::string &text, int cols) {
    if (cols <= 2) return text;
    struct point {
        std::size_t at;
        int width;
    };
    std::vector<point> points;
    int total = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back({i, width_of(cp)});
        total += points.back().width;
        i += n;
    }
    // The cursor stays on the row: one column is left free behind the text.
    if (total < cols) return text;
    const int room = cols - 2; // and one for the '<'
    int kept = 0;
    std::size_t from = points.size();
    while (from > 0 && kept + points[from - 1].width <= room) {
        --from;
        kept += points[from].width;
    }
    while (from < points.size() && points[from].width == 0)
        ++from;
    return "<" + text.substr(from < points.size() ? points[from].at : text.size());
}

std::string script_title(int script) {
    std::string name(utf8::scripts[static_cast<std::size_t>(script)].name);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

void draw(const settings &s, const typed_line &line) {
    show(std::string("\r") + fitted(written(s.script, line.iscii), columns()) + "\x1b[K");
}

// ------------------------------------------------------------ the output

[[noreturn]] void output_failed(int error) {
    show(erase_row);
    put_back_mode();
    std::fprintf(stderr, "write error: %s\n", std::strerror(error));
    // Nothing else is waiting to be written.
    _exit(2);
}

// The finished line on standard output, and a new line begun. On the
// display the finished line stays on its row and the new one starts on the
// next; where the display is standard output, the finished line written
// there takes the place of the one drawn.
void finish_line(const settings &s, typed_line &line) {
    const std::string text = written(s.script, line.iscii);
    std::string out = s.iscii ? line.iscii : text;
    out += '\n';
    if (tty.display_is_output) {
        show(erase_row);
        if (!write_all(STDOUT_FILENO, out.data(), out.size())) output_failed(errno);
    } else {
        if (!write_all(STDOUT_FILENO, out.data(), out.size())) output_failed(errno);
        show("\r" + text + "\x1b[K\r\n");
    }
    start_over(line);
}

// ------------------------------------------------------------ ways out

// Ctrl-D: the line written if it has keys, the row of the empty line left
// for whatever comes after the program.
[[noreturn]] void end(const settings &s, typed_line &line) {
    if (!line.keys.empty()) finish_line(s, line);
    show(erase_row);
    put_back_mode();
    std::exit(0);
}

// Ctrl-C: the line is not written. The status is the one a shell gives a
// program that Ctrl-C interrupted; the shell itself saw no SIGINT (the key is
// a byte here), so it goes on with what follows either way.
[[noreturn]] void interrupted() {
    show(erase_row);
    put_back_mode();
    std::exit(130);
}

// Ctrl-Z or SIGTSTP: the terminal as it was while the program is stopped;
// the mode again, and the line drawn again, when it goes on. The mode is
// read anew, since the shell may have changed it in between.
void suspend(const settings &s, const typed_line &line) {
    if (!may_stop) return;
    show(erase_row);
    put_back_mode();
    std::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    install(SIGTSTP, on_stop, 0);
    tcgetattr(tty.keys, &tty.saved);
    set_mode();
    resumed = 0;
    draw(s, line);
}

// ------------------------------------------------------------ keys

// Escape sequences are read whole and do nothing: CSI (ESC '[', parameters,
// a final byte 0x40..0x7E: arrows, function keys, Delete, Home, End), SS3
// (ESC 'O' and one byte), and ESC with any other byte (Alt with a key).
enum class escape { none, started, csi, ss3 };

escape after(escape e, unsigned char b) {
    switch (e) {
    case escape::started:
        if (b == '[') return escape::csi;
        if (b == 'O') return escape::ss3;
        if (b == 0x1B) return escape::started;
        return escape::none;
    case escape::csi:
        return b >= 0x20 && b <= 0x3F ? escape::csi : escape::none;
    case escape::ss3:
    case escape::none:
        break;
    }
    return escape::none;
}

// How long the rest of an escape sequence may take to come before the ESC is
// taken for the Escape key alone.
constexpr int escape_wait_ms = 50;

bool key_waiting(int ms) {
    pollfd p{tty.keys, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// Where the line is drawn: standard output when it is the terminal that the
// keys come from, else the controlling terminal, else that terminal by its
// name.
void open_display() {
    struct stat in {};
    struct stat out {};
    if (fstat(STDIN_FILENO, &in) == 0 && isatty(STDOUT_FILENO) && fstat(STDOUT_FILENO, &out) == 0 &&
        out.st_rdev == in.st_rdev) {
        tty.display = STDOUT_FILENO;
        tty.display_is_output = true;
        return;
    }
    tty.display = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty.display >= 0) return;
    const int error = errno;
    if (const char *name = ttyname(STDIN_FILENO))
        tty.display = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty.display < 0)
        command_line::refuse(command_line::this_program,
                             std::string("--live: cannot open /dev/tty to show the line: ") +
                                 std::strerror(error));
}

} // namespace

void run(const settings &s) {
    const auto &program = command_line::this_program;
    if (!isatty(STDIN_FILENO))
        command_line::refuse(program, "--live reads the keys typed at a terminal, and standard "
                                      "input is not a terminal");
    if (tcgetattr(STDIN_FILENO, &tty.saved) != 0)
        command_line::refuse(program, std::string("--live: cannot read the terminal's mode: ") +
                                          std::strerror(errno));
    open_display();
    // The widths of the script's characters, whatever the locale: the line
    // is UTF-8.
    std::setlocale(LC_CTYPE, "C.UTF-8");

    // The keystroke scanner and the writing rules make their tables at their
    // first use: before the terminal changes, so that running out of memory
    // there ends the program with the terminal untouched.
    typed_line line;
    press(line, 'a');
    (void)written(s.script, line.iscii);
    start_over(line);

    // The output block's own exit hook is in place since the first key;
    // this one, later, comes first at exit.
    std::atexit(put_back_at_exit);
    install_handlers();
    if (!set_mode()) {
        const int error = errno;
        put_back_mode();
        command_line::refuse(program, std::string("--live: cannot set the terminal's mode: ") +
                                          std::strerror(error));
    }

    show("[" + script_title(s.script) +
         "] Enter: end line, Backspace: undo key, Ctrl-D: end, Ctrl-C: quit\r\n");
    draw(s, line);

    escape esc = escape::none;
    char block[256];
    for (;;) {
        if (stop_asked) {
            stop_asked = 0;
            suspend(s, line);
        }
        if (resumed) {
            // Stopped by a signal that no program can catch: the mode may
            // have been changed while it was.
            resumed = 0;
            set_mode();
            draw(s, line);
        }
        if (resized) {
            resized = 0;
            draw(s, line);
        }
        const ssize_t n = ::read(tty.keys, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                key_waiting(-1);
                continue;
            }
            // As the program reads any input that fails: the engine's
            // message and exit status, the terminal put back at exit.
            show(erase_row);
            yy_fatal_error("input in scanner failed");
        }
        if (n == 0) end(s, line); // the terminal has no more to give
        bool changed = false;
        for (ssize_t i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(block[i]);
            if (esc != escape::none) {
                esc = after(esc, b);
                continue;
            }
            if (b >= 0x20 && b < 0x7F) {
                press(line, static_cast<char>(b));
                changed = true;
                continue;
            }
            switch (b) {
            case 0x7F: // Backspace
            case 0x08: // Ctrl-H
                take_back(line);
                changed = true;
                break;
            case '\r':
            case '\n':
                finish_line(s, line);
                changed = true;
                break;
            case 0x15: // Ctrl-U
                start_over(line);
                changed = true;
                break;
            case 0x04: // Ctrl-D
                end(s, line);
            case 0x03: // Ctrl-C
                interrupted();
            case 0x1A: // Ctrl-Z
                suspend(s, line);
                break;
            case 0x1B:
                esc = escape::started;
                break;
            default: // other control bytes, and the bytes of a character that is not ASCII
                break;
            }
        }
        if (esc != escape::none && !key_waiting(escape_wait_ms)) esc = escape::none;
        if (changed) draw(s, line);
    }
}

} // namespace cnvrt::rs_look_ahead::live
