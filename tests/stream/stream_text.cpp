// Writes deterministic text for the streaming check: lines FIRST ..
// FIRST+COUNT-1 of an endless text, each exactly 64 bytes with its newline,
// so that 2^24 lines are 1 GiB and any run of lines can be written again on
// its own. Line n depends on n alone: its units come from the shared text
// generator driven by choices seeded with n, as many as fit, then blanks.
//
//   stream_text iscii|roman FIRST COUNT
//
// iscii: ISCII text with everything, also what does not come back through
// the round trip (the stream check compares a converter with itself).
// roman: Roman letters with marks, nukta, '@' words, digits, punctuation
// and any bytes but the newline.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text.hpp"

namespace {

constexpr std::size_t line_length = 64;

// Line n: whole units while they fit before the newline, then blanks.
template <template <class> class generator, class options>
void line(std::uint64_t n, options o, char *out) {
    using namespace cnvrt::test;
    seeded_choices c(n);
    generator<seeded_choices> gen(c, o);
    static std::string text;
    text.clear();
    for (;;) {
        const std::size_t before = text.size();
        gen.unit(text);
        if (text.size() > line_length - 1) {
            text.resize(before);
            break;
        }
    }
    std::memcpy(out, text.data(), text.size());
    std::memset(out + text.size(), ' ', line_length - 1 - text.size());
    out[line_length - 1] = '\n';
}

} // namespace

int main(int argc, char **argv) {
    using namespace cnvrt::test;
    if (argc != 4 || (std::strcmp(argv[1], "iscii") != 0 && std::strcmp(argv[1], "roman") != 0)) {
        std::fprintf(stderr, "usage: stream_text iscii|roman FIRST COUNT\n");
        return 2;
    }
    const bool iscii = argv[1][0] == 'i';
    const std::uint64_t first = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t count = std::strtoull(argv[3], nullptr, 10);
    const iscii_options iscii_opt{.by_design_percent = 20, .newlines = false};
    const roman_options roman_opt{
        .longest_mark_run = 16, .longest_at_word = 12, .any_bytes = true, .newlines = false};
    static char block[1 << 16];
    std::size_t used = 0;
    for (std::uint64_t n = first; n < first + count; ++n) {
        if (used + line_length > sizeof block) {
            if (std::fwrite(block, 1, used, stdout) != used) return 1;
            used = 0;
        }
        if (iscii)
            line<basic_iscii_text>(n, iscii_opt, block + used);
        else
            line<basic_roman_text>(n, roman_opt, block + used);
        used += line_length;
    }
    if (std::fwrite(block, 1, used, stdout) != used || std::fflush(stdout) != 0) return 1;
    return 0;
}
