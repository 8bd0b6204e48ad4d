// Faults around the programs, in one table: output that cannot be
// written, input that cannot be read, a reader that leaves early, memory
// that runs out while the scan buffer grows, and reads that fail part way or
// are interrupted (made so by a library loaded into the program). Every case
// runs under a timeout, so a program that hangs or spins fails instead of
// stalling the suite.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "process.hpp"
#include "terminal.hpp"

using namespace cnvrt::test;

namespace {

// The test writes to programs that may stop reading; a broken pipe must not
// end the test.
const bool sigpipe_ignored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

// A little of everything: ISCII letters, ASCII letters, a newline.
const std::string line = "\xB3\xDA\xB5\xE8 kamala\n";

std::string repeated(const std::string &unit, std::size_t size) {
    std::string s;
    s.reserve(size + unit.size());
    while (s.size() < size)
        s += unit;
    return s;
}

enum class input_kind {
    text,
    directory,
    long_token,
    // Standard input gives `fail_at` bytes of the text, then one read fails
    // with EIO (later reads would work).
    read_fails,
    // The same standard input named "-" between two files.
    read_fails_between_files,
    // Every other read fails with EINTR, from standard input and from two
    // files named.
    interrupted_reads,
    interrupted_file_reads,
};

struct fault_case {
    const char *name;
    std::string (*program)();
    input_kind input;
    std::size_t size = 0; // of the text, or of the long token
    output_to stdout_to = output_to::pipe;
    int exit_status = 2; // -1: ended by `signal`
    int signal = 0;
    const char *message = ""; // standard error, exactly, but that '#' stands for a number
    // For long_token: what comes before the token, and the token's first
    // byte and the byte it repeats.
    const char *before = "";
    const char *token_start = "";
    char token_byte = 'a';
    std::size_t fail_at = 0; // for read_fails: at the end of a line
};

constexpr std::size_t big = 8u << 20;       // much more than the pipe and output blocks
constexpr std::size_t long_run = 32u << 20; // a scan buffer of 64 MiB to hold it

const char *no_space = "write error: No space left on device\n";
const char *bad_fd = "write error: Bad file descriptor\n";
const char *read_failed = "input in scanner failed\n";
const char *dash_failed = "%p: -: Input/output error\n"; // %p: the program's name
// Then which limit the token met: here the memory for the buffer to grow.
const char *overflow = "fatal error - scanner input buffer overflow\n"
                       "no memory for # bytes to hold a token of # bytes\n";

// Whether `text` is `pattern` with each '#' a run of digits.
bool like(const std::string &text, const std::string &pattern) {
    std::size_t t = 0;
    for (const char c : pattern) {
        if (c != '#') {
            if (t >= text.size() || text[t] != c) return false;
            ++t;
            continue;
        }
        const std::size_t digits = t;
        while (t < text.size() && text[t] >= '0' && text[t] <= '9')
            ++t;
        if (t == digits) return false;
    }
    return t == text.size();
}

std::vector<fault_case> fault_cases() {
    std::vector<fault_case> cases;
    const struct {
        const char *name;
        std::string (*program)();
    } programs[] = {{"iscii_to_roman", iscii_to_roman},
                    {"roman_to_iscii", roman_to_iscii},
                    {"rs_look_ahead", rs_look_ahead},
                    {"utf8_to_roman", utf8_to_roman},
                    {"roman_to_utf8", roman_to_utf8}};
    for (const auto &p : programs) {
        // At the flush at exit, and in the middle of the run.
        cases.push_back({"dev_full_small", p.program, input_kind::text, line.size(),
                         output_to::dev_full, 2, 0, no_space});
        cases.push_back({"dev_full_big", p.program, input_kind::text, big, output_to::dev_full, 2,
                         0, no_space});
        cases.push_back({"stdout_closed", p.program, input_kind::text, line.size(),
                         output_to::closed, 2, 0, bad_fd});
        cases.push_back({"stdout_closed_big", p.program, input_kind::text, big, output_to::closed,
                         2, 0, bad_fd});
        cases.push_back({"stdin_directory", p.program, input_kind::directory, 0, output_to::pipe, 2,
                         0, read_failed});
        // `| head -c 1`: the reader takes the first bytes and leaves.
        cases.push_back({"reader_leaves_early", p.program, input_kind::text, big,
                         output_to::early_closing_reader, -1, SIGPIPE, ""});
        // A read that fails stops the program there: the rest of the input,
        // which could be read again, is not converted. Early, and after
        // several blocks.
        for (const std::size_t lines : {std::size_t{3}, std::size_t{5000}}) {
            const bool early = lines == 3;
            cases.push_back({.name = early ? "read_fails_early" : "read_fails_late",
                             .program = p.program,
                             .input = input_kind::read_fails,
                             .size = big,
                             .message = read_failed,
                             .fail_at = lines * line.size()});
            // Named as '-': the rest of it is skipped, the next file follows.
            cases.push_back(
                {.name = early ? "read_fails_between_files_early" : "read_fails_between_files_late",
                 .program = p.program,
                 .input = input_kind::read_fails_between_files,
                 .size = big,
                 .message = dash_failed,
                 .fail_at = lines * line.size()});
        }
        cases.push_back({.name = "interrupted_reads",
                         .program = p.program,
                         .input = input_kind::interrupted_reads,
                         .size = big,
                         .exit_status = 0});
        cases.push_back({.name = "interrupted_file_reads",
                         .program = p.program,
                         .input = input_kind::interrupted_file_reads,
                         .size = big,
                         .exit_status = 0});
    }
    // One token that outgrows the memory left: a run of ASCII letters, and
    // an '@' word.
    cases.push_back({"memory_letter_run", iscii_to_roman, input_kind::long_token, long_run,
                     output_to::pipe, 2, 0, overflow, "\xB3\xDA\xB5\xE8 ok\n", "", 'a'});
    cases.push_back({"memory_letter_run", utf8_to_roman, input_kind::long_token, long_run,
                     output_to::pipe, 2, 0, overflow, "\u0915\u093E\u0917\u094D ok\n", "", 'a'});
    cases.push_back({"memory_at_word", roman_to_iscii, input_kind::long_token, long_run,
                     output_to::pipe, 2, 0, overflow, "kamala rAm\n", "@", 'w'});
    cases.push_back({"memory_at_word", roman_to_utf8, input_kind::long_token, long_run,
                     output_to::pipe, 2, 0, overflow, "kamala rAm\n", "@", 'w'});
    return cases;
}

// The smallest address-space limit, to 64 KiB, under which `program`
// converts `input` as it does without a limit.
unsigned long smallest_working_limit(const std::string &program, const std::string &input) {
    const run_result free = run(program, input);
    unsigned long lo = 1ul << 20, hi = 1ul << 30; // fails at lo, works at hi
    auto works = [&](unsigned long limit) {
        run_options o;
        o.input = input;
        o.address_space = limit;
        const run_result r = run(program, o);
        return r.exit_status == 0 && r.out == free.out;
    };
    if (!works(hi)) return 0;
    while (hi - lo > (64ul << 10)) {
        const unsigned long mid = lo + (hi - lo) / 2;
        (works(mid) ? hi : lo) = mid;
    }
    return hi;
}

// Names the case in the test log.
void PrintTo(const fault_case &c, std::ostream *os) {
    *os << c.name;
}

class faults : public testing::TestWithParam<fault_case> {};

// The reads fail as the case asks: the library loaded into the program.
void load_read_faults(environment &env) {
    env.emplace_back("LD_PRELOAD", CNVRT_READ_FAULTS);
    // The sanitizers' runtime is not first among the libraries then; it
    // works all the same.
    const char *asan = std::getenv("ASAN_OPTIONS");
    env.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + (asan ? ":" : "") +
                                         "verify_asan_link_order=0");
}

std::string with_name(std::string s, const std::string &program) {
    for (std::size_t at; (at = s.find("%p")) != std::string::npos;)
        s.replace(at, 2, program);
    return s;
}

// Two files for the cases that name files, in a folder of the case's own.
struct two_files {
    std::filesystem::path dir;
    std::string first = "\xB5\xE8\xB5 rAm\n", second = "\xA4\xA2 kamala end\n";
    explicit two_files(const std::string &name) {
        dir = std::filesystem::path(testing::TempDir()) /
              ("cnvrt_faults_" + name + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "first", std::ios::binary) << first;
        std::ofstream(dir / "second", std::ios::binary) << second;
    }
    ~two_files() { std::filesystem::remove_all(dir); }
};

} // namespace

TEST_P(faults, ends_as_it_should) {
    const fault_case &c = GetParam();
    run_options o;
    o.stdout_to = c.stdout_to;
    o.timeout_seconds = 60;
    std::string want_out;
    bool check_out = false;
    const two_files files(std::string(c.name) + "_" +
                          std::filesystem::path(c.program()).filename().string());
    switch (c.input) {
    case input_kind::read_fails:
    case input_kind::read_fails_between_files: {
        o.input = repeated(line, c.size);
        load_read_faults(o.env);
        o.env.emplace_back("CNVRT_FAULT_EIO_AT", std::to_string(c.fail_at));
        // Every whole token before the failure is written, nothing after.
        std::string got_before = o.input.substr(0, c.fail_at);
        if (c.input == input_kind::read_fails_between_files) {
            o.args = {"first", "-", "second"};
            o.cwd = files.dir.string();
            got_before = files.first + got_before + files.second;
        }
        want_out = run(c.program(), got_before).out;
        check_out = true;
        break;
    }
    case input_kind::interrupted_reads:
    case input_kind::interrupted_file_reads:
        o.input = repeated(line, c.size);
        load_read_faults(o.env);
        o.env.emplace_back("CNVRT_FAULT_EINTR", "1");
        want_out = run(c.program(), o.input).out;
        if (c.input == input_kind::interrupted_file_reads) {
            o.args = {"first", "second"};
            o.cwd = files.dir.string();
            want_out = run(c.program(), files.first + files.second).out;
        }
        check_out = true;
        break;
    case input_kind::text:
        o.input = repeated(line, c.size);
        break;
    case input_kind::directory:
        o.stdin_path = testing::TempDir();
        break;
    case input_kind::long_token: {
#ifdef CNVRT_SANITIZED
        GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
        // Measured: what the program needs for the text before the token,
        // with the scan buffer grown once. Beyond that, 16 MiB are left,
        // much less than the token needs.
        const std::string before =
            std::string(c.before) + c.token_start + std::string(20000, c.token_byte);
        const unsigned long needed = smallest_working_limit(c.program(), before);
        ASSERT_GT(needed, 0u) << "the program does not run under any limit";
        o.address_space = needed + (16ul << 20);
        std::printf("%s: %s needs %lu KiB of address space; limit %lu KiB\n", c.name,
                    c.program().c_str(), needed >> 10, *o.address_space >> 10);
        o.input = std::string(c.before) + c.token_start + std::string(c.size, c.token_byte);
        want_out = run(c.program(), c.before).out;
        break;
    }
    }
    const run_result r = run(c.program(), o);
    ASSERT_FALSE(r.timed_out) << "the program neither ended nor was ended";
    if (c.exit_status >= 0) {
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_status, c.exit_status);
    } else {
        EXPECT_EQ(r.signal, c.signal);
    }
    EXPECT_TRUE(like(r.err, with_name(c.message, std::filesystem::path(c.program()).filename())))
        << r.err;
    if (check_out) {
        EXPECT_EQ(r.out.size(), want_out.size());
        EXPECT_TRUE(r.out == want_out) << "the output differs";
    }
    if (c.input == input_kind::long_token) {
        EXPECT_EQ(hex(r.out), hex(want_out)) << "output before the token";
    }
    if (c.input == input_kind::directory) {
        EXPECT_EQ(r.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(table, faults, testing::ValuesIn(fault_cases()),
                         [](const testing::TestParamInfo<fault_case> &i) {
                             return std::string(i.param.name) + "_" +
                                    std::filesystem::path(i.param.program()).filename().string();
                         });

// Memory that runs out at start-up, while the tables are built or the scan
// buffer is made: under every address-space limit below the smallest one
// that works, down to where the system can no longer load the program at
// all, each program either converts the input or stops with the engine's
// memory message and exit status 2; it never aborts.
TEST(faults, memory_at_start_up) {
#ifdef CNVRT_SANITIZED
    GTEST_SKIP() << "the sanitizers need more address space than the limits leave";
#endif
    for (std::string (*program)() :
         {iscii_to_roman, roman_to_iscii, rs_look_ahead, utf8_to_roman, roman_to_utf8}) {
        SCOPED_TRACE(program());
        const std::string input = "k";
        const run_result free = run(program(), input);
        const unsigned long works = smallest_working_limit(program(), input);
        ASSERT_GT(works, 0u);
        int memory_messages = 0;
        for (unsigned long limit = works; limit > (1ul << 20); limit -= 16ul << 10) {
            run_options o;
            o.input = input;
            o.address_space = limit;
            const run_result r = run(program(), o);
            if (r.exit_status == 127) break; // the loader could not map the program
            ASSERT_EQ(r.signal, 0) << "limit " << limit;
            if (r.exit_status == 0) {
                EXPECT_EQ(r.out, free.out) << "limit " << limit;
                continue;
            }
            EXPECT_EQ(r.exit_status, 2) << "limit " << limit;
            EXPECT_EQ(r.err, "out of dynamic memory in yy_create_buffer()\n") << "limit " << limit;
            ++memory_messages;
        }
        EXPECT_GT(memory_messages, 0) << "no limit let the program start but not finish";
    }
}

// A signal whose handler does not restart system calls, sent while the
// program waits in a read of a pipe: the read is made again, the input that
// comes after the signal is converted, and the program ends as usual.
TEST(interrupted, signal_during_a_waiting_read) {
    const std::string lines[] = {"\xB3\xDA k\n", "kamala\n"};
    for (auto program :
         {iscii_to_roman, roman_to_iscii, rs_look_ahead, utf8_to_roman, roman_to_utf8}) {
        SCOPED_TRACE(program());
        const std::string report =
            testing::TempDir() + "cnvrt_interrupted_" + std::to_string(getpid());
        std::filesystem::remove(report);
        session_options o;
        load_read_faults(o.env);
        o.env.emplace_back("CNVRT_FAULT_SIGNAL", "1");
        o.env.emplace_back("CNVRT_FAULT_REPORT", report);
        terminal_session s = start_on_pipe(program(), o);
        type(s, lines[0]);
        const std::string first = run(program(), lines[0]).out;
        ASSERT_TRUE(wait_for_output(s, first.size(), 10000));
        // It has answered the first line and waits for the next.
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            kill(s.pid, SIGUSR1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        type(s, lines[1]);
        hang_up(s);
        const run_result r = finish(s, 10);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(hex(r.out), hex(run(program(), lines[0] + lines[1]).out));
        // The signals did come during a read.
        std::ifstream counted(report);
        long long interrupted = 0;
        counted >> interrupted;
        EXPECT_GE(interrupted, 1) << "no read was interrupted";
        std::filesystem::remove(report);
    }
}
