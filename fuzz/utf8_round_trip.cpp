// ISCII text of the shared generator, all of which comes back through the
// ISCII round trip, made Roman by iscii_to_roman, then written by
// roman_to_utf8 in the script that the first byte picks and read back by
// utf8_to_roman: the Roman comes back but for the few spellings that UTF-8
// writes as one letter (README, "What UTF-8 adds"), and the UTF-8 written
// again from it is the same bytes. All the conversions run in this process
// on the one yy scanner, on the plain engine and with the accelerators,
// which must agree.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/utf8/script_tables.hpp"
#include "fuzz/harness.hpp"
#include "tests/roman_to_utf8/in_process.hpp"
#include "tests/support/text.hpp"
#include "tests/utf8_to_roman/in_process.hpp"

// Each conversion sets the yy scanner's rules.
const cnvrt::scanner::rule_set *yy_rules = nullptr;

namespace {

using namespace cnvrt;

template <class conversion> std::string checked(conversion &&convert) {
    std::string plain, fast;
    fuzz::with_plain_engine(true, [&] { plain = convert(); });
    fuzz::with_plain_engine(false, [&] { fast = convert(); });
    if (plain != fast)
        fuzz::fail("the plain engine and the accelerators differ",
                   {{"plain engine", plain}, {"accelerators", fast}});
    return fast;
}

// The Roman that utf8_to_roman reads from what roman_to_utf8 writes for
// `roman` in `script`: the same, but where UTF-8 has one letter for a
// consonant and nukta that ISCII has a code of its own for, which reads as
// that code (Bengali writes LLA and nukta as the Devanagari LLLA). ASCII
// words keep their letters.
std::string read_back(std::string roman, int script) {
    struct spelling {
        std::string_view from, to;
    };
    static constexpr spelling devanagari[] = {
        {"nZ", "nY"}, {"rZ", "rY"}, {"lYZ", "lYY"}, {"yZ", "yY"}};
    static constexpr spelling bengali[] = {{"yZ", "yY"}, {"lYZ", "lYY"}};
    static constexpr spelling gurmukhi[] = {{"lZ", "lY"}, {"sZ", "S"}, {"DZ", "dZh"}};
    std::span<const spelling> list;
    if (utf8::scripts[static_cast<std::size_t>(script)].name == "devanagari") list = devanagari;
    if (utf8::scripts[static_cast<std::size_t>(script)].name == "bengali") list = bengali;
    if (utf8::scripts[static_cast<std::size_t>(script)].name == "gurmukhi") list = gurmukhi;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::string out;
    for (std::size_t i = 0; i < roman.size();) {
        // An '@' word is ASCII text, copied as it is both ways.
        if (roman[i] == '@') {
            do
                out += roman[i++];
            while (i < roman.size() && letter(roman[i]));
            continue;
        }
        bool replaced = false;
        for (const spelling &s : list) {
            if (std::string_view(roman).substr(i, s.from.size()) == s.from) {
                out += s.to;
                i += s.from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += roman[i++];
    }
    return out;
}

// Whether a byte that the converters copy as it is, and that is not ASCII,
// comes right before a sign, a vowel modifier, a halant or a nukta: UTF-8
// copies such a sign with the character before it (README, "What UTF-8
// adds"), so the sign's letter does not come back.
bool sign_after_copied_byte(std::string_view iscii) {
    const auto copied = [](unsigned b) {
        return (b >= 0x80 && b <= 0xA0) || b == 0xD9 || b == 0xEA || b >= 0xEB;
    };
    const auto sign = [](unsigned b) {
        return (b >= 0xA1 && b <= 0xA3) || (b >= 0xDA && b <= 0xE9);
    };
    for (std::size_t i = 1; i < iscii.size(); ++i)
        if (copied(static_cast<unsigned char>(iscii[i - 1])) &&
            sign(static_cast<unsigned char>(iscii[i])))
            return true;
    return false;
}

// Gurmukhi writes a consonant doubled, the second with nukta, as addak and
// the nukta letter, which reads back otherwise (SHA doubled, or the addak
// copied before RRA: README, "What UTF-8 adds").
bool gurmukhi_doubled_with_nukta(std::string_view iscii, int script) {
    if (utf8::scripts[static_cast<std::size_t>(script)].name != "gurmukhi") return false;
    for (std::size_t i = 0; i + 3 < iscii.size(); ++i)
        if (iscii[i] == iscii[i + 2] && iscii[i + 1] == '\xE8' && iscii[i + 3] == '\xE9')
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const int script = data[0] % utf8::script_count;
    test::byte_choices in(data + 1, size - 1);
    test::iscii_text gen(in, {.by_design_percent = 0});
    std::string iscii;
    while (!in.done())
        gen.unit(iscii);
    if (sign_after_copied_byte(iscii) || gurmukhi_doubled_with_nukta(iscii, script)) return 0;
    const std::string roman = fuzz::convert_checked(iscii_to_roman::rules, iscii);
    const auto to_utf8 = [script](std::string_view r) {
        return checked([&] { return roman_to_utf8_in_process::convert(script, r); });
    };
    const auto to_roman = [](std::string_view u) {
        return checked([&] { return utf8_to_roman_in_process::convert(u); });
    };
    const std::string text = to_utf8(roman);
    const std::string read = to_roman(text);
    const std::string expected = read_back(roman, script);
    if (read != expected)
        fuzz::fail("the Roman did not come back through UTF-8", {{"iscii", iscii},
                                                                 {"roman", roman},
                                                                 {"utf-8", text},
                                                                 {"roman read", read},
                                                                 {"roman expected", expected}});
    // Gurmukhi writes the anusvara and a doubled consonant by their
    // neighbours (tippi or bindi, addak), which the Roman read back may
    // spell otherwise: its UTF-8 comes back but for those (README, "What
    // UTF-8 adds").
    if (utf8::scripts[static_cast<std::size_t>(script)].name == "gurmukhi") return 0;
    const std::string again = to_utf8(read);
    if (again != text)
        fuzz::fail(
            "the UTF-8 written again differs",
            {{"roman", roman}, {"utf-8", text}, {"roman read", read}, {"utf-8 again", again}});
    return 0;
}
