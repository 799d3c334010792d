#pragma once
// Reading JSON text. Every file reader goes through here, so that no JSON error leaves a
// reader as an exception and no file nests deep enough to exhaust the stack of the code
// that walks it. Scene files, by far the largest, are read in place by a second, faster
// reader into values that point into the document's own copy of the text.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

namespace bf::json {

/// Deepest nesting of arrays and objects a file may have; shipped files stay below 20.
inline constexpr int kMaxDepth = 256;

/// Parses a whole document. On any JSON error returns false with one line in `error`,
/// without the file name: "not valid JSON: what" or "nesting deeper than 256 levels".
bool parseText(std::string_view text, nlohmann::json& out, std::string& error);

/// Whether j is a whole number from lo to hi: an integer, or a number with no fraction.
/// Sets out only then; nothing outside the range is cut down to fit.
bool wholeNumber(const nlohmann::json& j, long long lo, long long hi, long long& out);

/// A document read in place. Its strings point into `text`, so the two live and die
/// together (moving keeps the text's buffer where it is).
struct Document {
    std::vector<char> text;
    rapidjson::Document root;
};

/// Parses a whole document in place, with the limits and error lines of parseText: "not
/// valid JSON: line L, column C: what" or "nesting deeper than 256 levels".
bool parseInPlace(std::string_view text, Document& out, std::string& error);

/// wholeNumber for a value read in place.
bool wholeNumber(const rapidjson::Value& j, long long lo, long long hi, long long& out);

/// Whether j is a number written without fraction or exponent that fits 64 bits.
inline bool isInteger(const rapidjson::Value& j) {
    return j.IsInt64() || j.IsUint64();
}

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
