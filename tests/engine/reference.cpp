/*
 * Finds tokens by direct simulation of the rule patterns, with no automaton built. For each rule
 * active in the condition, the set of possible match ends is carried through the pattern item by
 * item, and its largest value competes for the token. Tokenizing repeats this on the rest of the
 * input.
 */
#include "reference.hpp"

namespace cnvrt::test {
namespace {

bool matches(const scanner::item &it, unsigned char byte) {
    return it.set.has(byte == 0 ? 1 : byte);
}

// Every length that `p` matches at the start of `bytes`, in ascending order.
std::vector<std::size_t> match_lengths(const scanner::pattern &p, std::string_view bytes) {
    // Ends reachable after the items so far; 0 stands for the empty prefix, and an empty set means
    // the pattern failed.
    std::vector<std::size_t> ends{0}, next;
    for (int i = 0; i < p.length && !ends.empty(); ++i) {
        const scanner::item &it = p.items[static_cast<std::size_t>(i)];
        next.clear();
        for (std::size_t k : ends) {
            for (std::size_t j = k;
                 j < bytes.size() && matches(it, static_cast<unsigned char>(bytes[j]));) {
                ++j;
                // A run from an earlier end has reached here, and beyond.
                if (!next.empty() && next.back() >= j) break;
                // Stays ascending without duplicates: for x+ x+ on "xxx", ends 1, 2, 3 give just
                // 2, 3.
                next.push_back(j);
                if (!it.plus) break;
            }
        }
        ends.swap(next);
    }
    return ends;
}

} // namespace

reference_match reference_token(const scanner::rule_set &rules, int condition,
                                std::string_view bytes) {
    reference_match best{0, 0};
    for (const scanner::rule &r : rules.rules) {
        if (((r.conditions >> condition) & 1u) == 0) continue;
        const std::vector<std::size_t> lengths = match_lengths(r.pat, bytes);
        // Strictly greater, so on equal lengths the earlier row stays, and an empty match never
        // wins.
        if (!lengths.empty() && lengths.back() > best.length) best = {lengths.back(), r.number};
    }
    return best;
}

std::vector<token> reference_tokens(const scanner::rule_set &rules, int condition,
                                    std::string_view bytes) {
    std::vector<token> tokens;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const reference_match m = reference_token(rules, condition, bytes.substr(pos));
        if (m.length == 0) break; // cannot happen with a default rule
        tokens.push_back({m.rule, std::string(bytes.substr(pos, m.length)), condition, condition});
        pos += m.length;
    }
    return tokens;
}

} // namespace cnvrt::test
