// A scanner that feeds another scanner of the same program: its output
// collects in memory, and the input source of the scanner after it takes it
// from there, running this one again whenever it has taken everything. Each
// stage is an instance of the engine of its own, with the stream
// accelerator, under no public names.
//
// A stage runs only as far as its source lets it: its own source pauses
// (input_paused) once a block of its output waits to be taken, so that the
// memory between two stages stays small whatever the length of the input.
// A stage's input ends when its source says so; what follows may start a
// new scan of it (reopen()), as a further call of a scanner starts over.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/fast/stream.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::scanner {

// Set when the program has to stop early: every stage's input source then
// pauses for good once it has handed on what it holds, so that each stage
// writes the tokens it has whole and no more is read.
inline bool stages_stopping = false;

template <class Tag> struct stage {
    using input_source = std::size_t (*)(char *buf, std::size_t max);

    // Makes the stage scan `rules` over what `source` delivers.
    static void open(const rule_set &rules, input_source source) {
        s.rules = &rules;
        s.source = source;
        s.ended = false;
        s.waiting.clear();
        s.waiting.reserve(2 * output::capacity);
        s.taken = 0;
        s.paused = false;
        output::open(s.out, &collect, nullptr);
        engine<instance>::reset();
    }

    // After the stage's input ended: the next take() scans what the source
    // delivers from then on, in the start condition left.
    static void reopen() { s.ended = false; }

    static bool ended() {
        return s.ended && s.taken == s.waiting.size() && s.out.pos == s.out.data;
    }

    // Whether output of the stage waits to be taken: the scanner after it
    // has not had everything the stage has written.
    static bool holds_output() { return s.taken < s.waiting.size() || s.out.pos != s.out.data; }

    // The input source of the stage after this one: up to `max` bytes of
    // this stage's output; 0 when its input has ended and everything is
    // taken. When this stage's source paused, the pause goes on to the stage
    // after it once that has taken what was written before it (then it too
    // writes what it holds whole, and so on to the program's output).
    static std::size_t take(char *buf, std::size_t max) {
        for (;;) {
            if (s.taken < s.waiting.size()) {
                const std::size_t n = std::min(max, s.waiting.size() - s.taken);
                std::memcpy(buf, s.waiting.data() + s.taken, n);
                s.taken += n;
                return n;
            }
            s.waiting.clear();
            s.taken = 0;
            output::drain(s.out);
            if (!s.waiting.empty()) continue;
            if (s.ended) return 0;
            if (s.paused) {
                if (!stages_stopping) s.paused = false;
                return input_paused;
            }
            s.held_back = false;
            if (engine<instance>::lex() == 0)
                s.ended = true;
            else if (!s.held_back)
                s.paused = true;
            // A scan held back only until its output is taken goes on at
            // the next take(): the stage after it sees no pause (a pause
            // sets its open token back to its start, so one long token
            // there would be scanned again for every block of it).
        }
    }

  private:
    struct state {
        const rule_set *rules = nullptr;
        input_source source = nullptr;
        output::stream out;
        std::string waiting; // output handed on by `out`, not yet taken
        std::size_t taken = 0;
        bool ended = false;
        bool paused = false;    // the last scan stopped because its source paused
        bool held_back = false; // ... or because a block of its output waits
    };
    static inline state s;

    static void collect(output::stream &, const char *bytes, std::size_t n) {
        s.waiting.append(bytes, n);
    }

    // The stage's own source: pauses once a block of output waits. (When
    // the program stops, the source hands on what it holds and then pauses
    // for good.)
    static std::size_t read(char *buf, std::size_t max) {
        const std::size_t held =
            s.waiting.size() - s.taken + static_cast<std::size_t>(s.out.pos - s.out.data);
        if (held >= output::capacity / 2) {
            s.held_back = true;
            return input_paused;
        }
        return s.source(buf, max);
    }

    struct instance {
        using accelerator = fast::stream_accelerator;
        static constexpr bool grows = true;
        static inline FILE *in_file = nullptr;
        static inline FILE *out_file = nullptr;
        static FILE *&in() { return in_file; }
        static FILE *&out() { return out_file; }
        static output::stream &sink() { return s.out; }
        static void bind_sink() {}
        static void before_action(char *, int) {}
        static bool observing() { return false; }
        static void after_token(int, const char *, int, int) {}
        static std::size_t read(char *buf, std::size_t max) { return stage::read(buf, max); }
        static bool is_terminal(FILE *) { return false; }
        static int wrap() { return 1; }
        static const rule_set &rules() { return *s.rules; }
    };
};

} // namespace cnvrt::scanner
