#pragma once
// Reading JSON text. Every file reader goes through here, so that no JSON error leaves a
// reader as an exception and no file nests deep enough to exhaust the stack of the code
// that walks it.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bf::json {

/// Deepest nesting of arrays and objects a file may have; shipped files stay below 20.
inline constexpr int kMaxDepth = 256;

/// Parses a whole document. On any JSON error returns false with one line in `error`,
/// without the file name: "not valid JSON: what" or "nesting deeper than 256 levels".
bool parseText(std::string_view text, nlohmann::json& out, std::string& error);

/// Whether j is a whole number from lo to hi: an integer, or a number with no fraction.
/// Sets out only then; nothing outside the range is cut down to fit.
bool wholeNumber(const nlohmann::json& j, long long lo, long long hi, long long& out);

/// Runs a reader over parsed JSON; a JSON exception it lets out becomes false with its
/// message in `error`, like any other bad input.
template <class Read> bool guarded(std::string& error, Read&& read) {
    try {
        return read();
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace bf::json
