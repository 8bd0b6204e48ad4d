// The keystroke rules over keystroke strings of one or two arbitrary bytes
// read through their string input, including strings the driver never
// builds. The scanner must take the whole string, leave `buffer` empty, and
// write at most two bytes into `buffer1`: one for each byte that is not a
// newline, or one for 'a' and a letter that pairs with it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "fuzz/harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    fuzz::caught out;
    rs_look_ahead::reset_scanner();
    rsout = out.stream;
    std::size_t i = 0;
    while (i < size) {
        // The first byte picks the string's length, the next ones are it.
        const std::size_t n = std::min<std::size_t>(1 + (data[i] & 1), size - i - 1);
        ++i;
        if (n == 0) break;
        char keys[3] = {};
        std::memcpy(keys, data + i, n);
        i += n;
        const std::string_view s(keys, std::strlen(keys)); // up to the first NUL
        std::strcpy(buffer, keys);
        buffer1[0] = '\0';
        const std::size_t start = out.length();
        rslex();
        const std::string_view echoed = out.since(start);
        std::size_t newlines = 0;
        for (const char c : s)
            newlines += c == '\n';
        const std::size_t written = std::strlen(buffer1);
        const bool paired = s.size() == 2 && s[0] == 'a' && written == 1 &&
                            ((s[1] >= 'A' && s[1] <= 'Z') || (s[1] >= 'a' && s[1] <= 'z'));
        const bool ok = buffer[0] == '\0' && echoed.size() == newlines &&
                        echoed.find_first_not_of('\n') == std::string_view::npos &&
                        (written == s.size() - newlines || paired);
        if (!ok)
            fuzz::fail("the keystroke rules took a string wrongly",
                       {{"keystroke string", s},
                        {"buffer1", std::string_view(buffer1, written)},
                        {"echoed", echoed}});
    }
    return 0;
}
