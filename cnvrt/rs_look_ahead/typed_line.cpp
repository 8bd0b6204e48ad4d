#include "cnvrt/rs_look_ahead/typed_line.hpp"

#include <cstddef>
#include <cstring>

#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/stage.hpp"
#include "cnvrt/utf8/writing.hpp"

namespace cnvrt::rs_look_ahead {
namespace {

// What sub_rs writes for one key is collected here instead of going to
// standard output.
std::string key_output;

void collect(output::stream &, const char *bytes, std::size_t n) {
    key_output.append(bytes, n);
}

// The writing rules run in a scanner of their own, whose input is the line.
struct line_tag;
using line_stage = scanner::stage<line_tag>;

std::string_view to_write;

std::size_t line_source(char *buf, std::size_t max) {
    const std::size_t n = std::min(max, to_write.size());
    std::memcpy(buf, to_write.data(), n);
    to_write.remove_prefix(n);
    return n;
}

} // namespace

void press(typed_line &line, char key) {
    // Everything collected before (nothing, in this program) goes where it
    // was going; then the stream collects the key's output alone.
    output::drain();
    const output::deliver_fn before = output::out.deliver;
    output::out.deliver = &collect;
    key_output.clear();
    sub_rs(key);
    output::drain();
    output::out.deliver = before;
    line.keys += key;
    for (const char c : key_output) {
        if (c == '\b') {
            if (!line.iscii.empty()) line.iscii.pop_back();
        } else {
            line.iscii += c;
        }
    }
}

void take_back(typed_line &line) {
    if (line.keys.empty()) return;
    std::string keys = std::move(line.keys);
    keys.pop_back();
    start_over(line);
    for (const char key : keys)
        press(line, key);
}

void start_over(typed_line &line) {
    line.keys.clear();
    line.iscii.clear();
    sub_rs_reset();
}

std::string written(int script, std::string_view iscii) {
    to_write = iscii;
    line_stage::open(utf8::writing_rules(script), &line_source);
    std::string text;
    char block[4096];
    for (;;) {
        const std::size_t n = line_stage::take(block, sizeof block);
        if (n == 0) break;
        if (n == scanner::input_paused) continue; // a long line, taken a block at a time
        text.append(block, n);
    }
    return text;
}

} // namespace cnvrt::rs_look_ahead
