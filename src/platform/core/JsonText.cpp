#include "platform/core/JsonText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bf::json {

namespace {

// The deepest nesting of arrays and objects outside strings. Malformed text may count
// wrong, but the parser refuses it anyway.
int nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

bool wholeNumber(const nlohmann::json& j, long long lo, long long hi, long long& out) {
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return false;
        if (static_cast<long long>(u) < lo) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const std::int64_t i = j.get<std::int64_t>();
        if (i < lo || i > hi) return false;
        out = i;
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi))) return false;
        if (std::floor(d) != d) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

bool parseText(std::string_view text, nlohmann::json& out, std::string& error) {
    if (nestingDepth(text) > kMaxDepth) {
        error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Numbers beyond double range arrive here too, as out_of_range.
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

} // namespace bf::json
