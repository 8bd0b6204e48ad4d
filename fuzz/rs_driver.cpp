// Any bytes through the keystroke driver, one byte at a time, as
// rs_look_ahead hands them to sub_rs. What each byte writes is the reference
// model's (the byte's result, after an 'a' the backspace and the pair's),
// and the plain engine gives what the engine gives as the program runs it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "fuzz/harness.hpp"
#include "tests/rs_look_ahead/model.hpp"

namespace {

// What each byte writes, from a fresh start.
std::vector<std::string> run(std::string_view input) {
    using namespace cnvrt;
    fuzz::caught out;
    rs_look_ahead::reset_scanner();
    sub_rs_reset();
    rsout = out.stream; // bound at the next call of the scanner
    std::vector<std::string> outputs;
    outputs.reserve(input.size());
    for (const char c : input) {
        const std::size_t start = out.length();
        sub_rs(c);
        outputs.emplace_back(out.since(start));
    }
    return outputs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> plain, fast;
    fuzz::with_plain_engine(true, [&] { plain = run(input); });
    fuzz::with_plain_engine(false, [&] { fast = run(input); });
    const std::vector<std::string> want = rs_model::per_byte(input);
    for (std::size_t i = 0; i < size; ++i) {
        if (fast[i] != want[i])
            fuzz::fail("a keystroke wrote what the reference model does not",
                       {{"input up to the byte", input.substr(0, i + 1)},
                        {"its output", fast[i]},
                        {"model's", want[i]}});
        if (plain[i] != fast[i])
            fuzz::fail("the plain engine and the engine as the program runs it differ",
                       {{"input up to the byte", input.substr(0, i + 1)},
                        {"plain engine", plain[i]},
                        {"as run", fast[i]}});
    }
    return 0;
}
