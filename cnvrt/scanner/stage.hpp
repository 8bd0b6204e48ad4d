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
//
// A stage given where its rules write their input unchanged (pass_through.hpp)
// hands such stretches of what its source delivers straight to the stage
// after it, whenever its scanner holds no input; the scanner takes the rest,
// a stretch of some length (min_scanned and more) that ends where every token
// ends, and is left holding nothing again.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/fast/stream.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/pass_through.hpp"
#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::scanner {

// Set when the program has to stop early: every stage's input source then
// pauses for good once it has handed on what it holds, so that each stage
// writes the tokens it has whole and no more is read.
inline bool stages_stopping = false;

template <class Tag> struct stage {
    using input_source = std::size_t (*)(char *buf, std::size_t max);

    // The least the scanner takes at a time when the stage hands on what its
    // rules write unchanged: a lone rewritten token does not cost a scan of
    // its own. Where the stretches handed on come out shorter than
    // short_stretch, it takes twice as much each time (up to max_scanned),
    // so that text with many rewritten tokens is scanned as it would be
    // without the table, in long runs.
    static constexpr std::size_t min_scanned = 64;
    static constexpr std::size_t short_stretch = 256;
    static constexpr std::size_t max_scanned = 1 << 14;

    // Makes the stage scan `rules` over what `source` delivers; with
    // `unchanged` (the table of `rules`), not where that says they write it
    // unchanged (not when the accelerators are left out, so that the plain
    // engine alone can be tested).
    static void open(const rule_set &rules, input_source source,
                     const pass_through *unchanged = nullptr) {
        s.rules = &rules;
        s.source = source;
        s.unchanged = unchanged != nullptr && unchanged->usable && accelerators_allowed()
                          ? unchanged
                          : nullptr;
        s.pending.clear();
        s.pending_at = 0;
        s.source_ended = false;
        s.scanned = 0;
        s.run = min_scanned;
        s.yield = false;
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
    static void reopen() {
        s.ended = false;
        s.source_ended = false;
    }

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
            if (s.unchanged != nullptr && !s.source_ended && !engine<instance>::holds_input()) {
                const std::size_t n = pass_on(buf, max);
                if (n != 0) return n;
                if (s.paused) continue;
            }
            s.held_back = false;
            s.yielded = false;
            if (engine<instance>::lex() == 0)
                s.ended = true;
            else if (!s.held_back && !s.yielded)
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
        // Handing on what the rules write unchanged:
        const pass_through *unchanged = nullptr; // null: everything is scanned
        std::string pending;        // delivered by the source, not yet handed on or scanned
        std::size_t pending_at = 0; // where in `pending` the bytes not taken start
        bool source_ended = false;  // the source said so: the scanner takes the rest
        std::size_t scanned = 0;    // bytes the scanner has taken since it last stopped
        std::size_t run = 0;        // the least it takes before it stops
        bool yield = false;         // the scanner stops at its next read ...
        bool yielded = false;       // ... and did (no pause of the source)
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
        if (s.unchanged == nullptr) return s.source(buf, max);
        return read_scanned(buf, max);
    }

    // With a table of what the rules write unchanged, while the scanner
    // holds nothing: the bytes up to the last cut before the first one that
    // may end a rewritten token go straight into `buf` (at most `max`), the
    // rest waits for the scanner in `pending`. 0 when nothing went on; with
    // s.paused set when the source paused.
    static std::size_t pass_on(char *buf, std::size_t max) {
        s.yield = false;
        s.scanned = 0;
        const auto *const p = reinterpret_cast<const unsigned char *>(s.pending.data());
        if (s.pending_at < s.pending.size()) {
            const std::size_t size = s.pending.size() - s.pending_at;
            const std::size_t k = s.unchanged->unchanged(p + s.pending_at, size);
            next_run(k, size);
            const std::size_t n = std::min(k, max);
            std::memcpy(buf, s.pending.data() + s.pending_at, n);
            s.pending_at += n;
            return n;
        }
        const std::size_t n = s.source(buf, max);
        if (n == input_paused) {
            s.paused = true;
            return 0;
        }
        if (n == 0) {
            s.source_ended = true;
            return 0;
        }
        const std::size_t k =
            s.unchanged->unchanged(reinterpret_cast<const unsigned char *>(buf), n);
        next_run(k, n);
        s.pending.assign(buf + k, n - k);
        s.pending_at = 0;
        return k;
    }

    // After `k` of `n` bytes were found unchanged: how long the scanner's
    // next run is at least.
    static void next_run(std::size_t k, std::size_t n) {
        if (k >= short_stretch)
            s.run = min_scanned;
        else if (k < n && s.run < max_scanned)
            s.run *= 2;
    }

    // The scanner's source with a table of what the rules write unchanged:
    // the pending bytes, then the source's, as far as the first cut after
    // s.run of them; then the scanner stops, holding nothing.
    static std::size_t read_scanned(char *buf, std::size_t max) {
        if (s.yield) {
            s.yield = false;
            s.yielded = true;
            s.scanned = 0;
            return input_paused;
        }
        if (s.pending_at == s.pending.size()) {
            if (s.source_ended) return 0;
            const std::size_t n = s.source(buf, max);
            if (n == 0) s.source_ended = true;
            if (n == input_paused || n == 0) return n;
            const std::size_t k = scanned_part(reinterpret_cast<const unsigned char *>(buf), n);
            s.pending.assign(buf + k, n - k);
            s.pending_at = 0;
            return k;
        }
        const std::size_t n =
            scanned_part(reinterpret_cast<const unsigned char *>(s.pending.data()) + s.pending_at,
                         std::min(max, s.pending.size() - s.pending_at));
        std::memcpy(buf, s.pending.data() + s.pending_at, n);
        s.pending_at += n;
        return n;
    }

    // How much of [p, p + n) the scanner takes before it stops: s.run
    // bytes (with those it took before), then up to and with the next cut;
    // all of them when no cut follows (and the scanner goes on after).
    static std::size_t scanned_part(const unsigned char *p, std::size_t n) {
        std::size_t i = s.scanned < s.run ? s.run - s.scanned : 0;
        while (i < n && (s.unchanged->flags[p[i]] & pass_through::cut) == 0)
            ++i;
        if (i < n) {
            s.yield = true;
            s.scanned = 0;
            return i + 1;
        }
        s.scanned += n;
        return n;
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
