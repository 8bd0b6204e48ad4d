// The keystroke rules over keystroke strings of one or two arbitrary bytes
// read through their string input, including strings the driver never
// builds. The scanner must take the whole string and leave `buffer` empty;
// what it appends to `buffer1` and what it writes to the output stream are
// the reference model's; and the plain engine gives what the engine gives
// as the program runs it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "fuzz/harness.hpp"
#include "tests/rs_look_ahead/model.hpp"

namespace {

// The keystroke strings of the fuzz bytes: the first byte picks a string's
// length, the next ones are it.
std::vector<std::string> strings_of(const std::uint8_t *data, std::size_t size) {
    std::vector<std::string> strings;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t n = std::min<std::size_t>(1 + (data[i] & 1), size - i - 1);
        ++i;
        if (n == 0) break;
        strings.emplace_back(reinterpret_cast<const char *>(data + i), n);
        i += n;
    }
    return strings;
}

// What each string appends and echoes, one scanner run per string, from a
// fresh start.
std::vector<std::string> run(const std::vector<std::string> &strings) {
    using namespace cnvrt;
    fuzz::caught out;
    rs_look_ahead::reset_scanner();
    rsout = out.stream;
    std::vector<std::string> results;
    for (const std::string &keys : strings) {
        char chars[3] = {};
        std::memcpy(chars, keys.data(), keys.size());
        const std::string_view s(chars, std::strlen(chars)); // up to the first NUL
        std::strcpy(buffer, chars);
        buffer1[0] = '\0';
        const std::size_t start = out.length();
        rslex();
        const std::string echoed(out.since(start));
        const std::string appended(buffer1, std::strlen(buffer1));
        if (buffer[0] != '\0')
            fuzz::fail("the keystroke rules left part of the string",
                       {{"keystroke string", s}, {"left", buffer}});
        const rs_model::keystroke_result want = rs_model::keystroke(s);
        if (appended != want.appended || echoed != want.echoed)
            fuzz::fail("the keystroke rules and the reference model differ",
                       {{"keystroke string", s},
                        {"buffer1", appended},
                        {"echoed", echoed},
                        {"model's buffer1", want.appended},
                        {"model's echoed", want.echoed}});
        results.push_back(appended + '|' + echoed);
    }
    return results;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    const std::vector<std::string> strings = strings_of(data, size);
    std::vector<std::string> plain, fast;
    fuzz::with_plain_engine(true, [&] { plain = run(strings); });
    fuzz::with_plain_engine(false, [&] { fast = run(strings); });
    for (std::size_t i = 0; i < strings.size(); ++i)
        if (plain[i] != fast[i])
            fuzz::fail("the plain engine and the engine as the program runs it differ",
                       {{"keystroke string", strings[i]},
                        {"plain engine", plain[i]},
                        {"as run", fast[i]}});
    return 0;
}
