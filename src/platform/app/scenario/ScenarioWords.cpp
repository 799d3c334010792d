/*
 * Splits script lines into words, writes words back out, and converts words to numbers and bools.
 * splitWords and quoteWord mirror each other: a word quoted here splits back into the same word.
 * The parse functions take a whole word or nothing, so trailing characters make them fail. Nothing
 * here keeps state between calls.
 */
#include "platform/app/scenario/ScenarioWords.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bf::scenario {

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
} // namespace

// Quotes may open and close inside a word, so a"b c"d gives the one word ab cd, and "" gives an
// empty word. On failure words keeps those finished before the bad quote.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i >= n || line[i] == '#') break;
        std::string word;
        while (i < n && !isBlank(line[i])) {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            const std::size_t open = i++;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) {
                error = "unterminated quote (opened at column " + std::to_string(open + 1) + ")";
                return false;
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

std::string quoteWord(std::string_view word) {
    // An empty word would vanish when split and a leading # would begin a comment; a # further in,
    // as in a#b, needs no quotes.
    bool plain = !word.empty() && word[0] != '#';
    for (char c : word) {
        if (isBlank(c) || c == '"' || c == '\\') plain = false;
    }
    if (plain) return std::string(word);
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::optional<double> parseNumber(std::string_view word) {
    // from_chars refuses a leading plus, so one is dropped; ++3 still fails.
    if (!word.empty() && word[0] == '+') word.remove_prefix(1);
    if (word.empty() || word[0] == '+') return std::nullopt;
    double v = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v, std::chars_format::general);
    // from_chars also reads inf and nan, so the finite test is needed; p != end turns down 3x.
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
#else
    // The browser build's library reads no floating point with from_chars: strtod, given only
    // the characters from_chars would take, reads the same numbers.
    if (word.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
    const std::string text(word);
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
#endif
    return v;
}

std::optional<long long> parseWhole(std::string_view word) {
    if (!word.empty() && word[0] == '+') word.remove_prefix(1);
    if (word.empty() || word[0] == '+') return std::nullopt;
    long long v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::optional<bool> parseBool(std::string_view word) {
    if (word == "true") return true;
    if (word == "false") return false;
    return std::nullopt;
}

std::string formatNumber(double v) {
    if (v == 0) return "0"; // also -0
    char buf[64];
    // %.6g would show 1234567 as 1.23457e+06, so whole values below 1e15 take the branch that
    // prints each digit.
    if (std::floor(v) == v && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.6g", v);
    }
    return buf;
}

bool nearlyEqual(double actual, double expected, double tolerance) {
    // 16777217 against 16777216 with tolerance 0.5 fails here but passes below, as both become the
    // same float.
    if (std::fabs(actual - expected) <= tolerance) return true;
    // Large values stored as floats cannot hold every digit a script writes.
    return static_cast<float>(actual) == static_cast<float>(expected);
}

} // namespace bf::scenario
