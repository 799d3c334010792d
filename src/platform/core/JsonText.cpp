#include "platform/core/JsonText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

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

// Passes the reader's events on to the document, and stops the reader (which recurses)
// before it nests deeper than allowed.
class DepthLimit {
  public:
    explicit DepthLimit(rapidjson::Document& doc) : doc_(doc) {}
    bool tooDeep() const { return tooDeep_; }

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(std::int64_t i) { return doc_.Int64(i); }
    bool Uint64(std::uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return doc_.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --depth_;
        return doc_.EndObject(n);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --depth_;
        return doc_.EndArray(n);
    }

  private:
    bool enter() {
        if (++depth_ <= kMaxDepth) return true;
        tooDeep_ = true;
        return false;
    }
    rapidjson::Document& doc_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

std::string lineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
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

bool wholeNumber(const rapidjson::Value& j, long long lo, long long hi, long long& out) {
    if (j.IsInt64()) {
        const std::int64_t i = j.GetInt64();
        if (i < lo || i > hi) return false;
        out = i;
        return true;
    }
    if (j.IsUint64()) { // beyond the signed range
        const std::uint64_t u = j.GetUint64();
        if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (j.IsDouble()) {
        const double d = j.GetDouble();
        if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi))) return false;
        if (std::floor(d) != d) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

bool parseInPlace(std::string_view text, Document& out, std::string& error) {
    // The reader stops at a NUL as at the end of the text; the text may hold none at all.
    if (const void* nul = std::memchr(text.data(), 0, text.size())) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
        error = "not valid JSON: " + lineAndColumn(text, at) + ": a NUL character";
        return false;
    }
    out.text.assign(text.begin(), text.end());
    // The end, and room behind it: the reader's UTF-8 check takes a whole sequence before it
    // looks at the bytes, so a text ending in a lead byte would read three past the end.
    out.text.insert(out.text.end(), 4, '\0');
    // Not the reader's full-precision numbers: in this version they normalise a zero
    // significand (0e40) with undefined results. The plain path is exact for every number of
    // up to 15 digits and exponents within ±22, which is what content holds, and within a
    // few units in the last place beyond.
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
    rapidjson::ParseResult result;
    bool tooDeep = false;
    auto generate = [&](rapidjson::Document& doc) {
        DepthLimit limit(doc);
        rapidjson::InsituStringStream in(out.text.data());
        rapidjson::Reader reader;
        result = reader.Parse<kFlags>(in, limit);
        tooDeep = limit.tooDeep();
        return !result.IsError();
    };
    out.root.Populate(generate);
    if (tooDeep) {
        error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    if (result.IsError()) {
        error = "not valid JSON: " + lineAndColumn(text, result.Offset()) + ": " +
                rapidjson::GetParseError_En(result.Code());
        return false;
    }
    return true;
}

} // namespace bf::json
