/*
 * Holds two JSON readers, one giving an nlohmann value and one a document parsed in place, to the
 * same limits and error texts. Shared cases run through both by way of a common function type; the
 * in-place reader's error positions and its document's ownership of text are tested apart. The
 * last tests cover range-checked whole numbers and turning exceptions into error strings.
 */
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/core/JsonText.h"

namespace bf {
namespace {

// Gives depth opening brackets and as many closing ones: nested(3) is "[[[]]]", valid JSON exactly
// 3 levels deep.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Both readers: the general one and the in-place one scene files go through.
using Reader = bool (*)(std::string_view, std::string&);
bool readGeneral(std::string_view text, std::string& error) {
    nlohmann::json j;
    return json::parseText(text, j, error);
}
bool readInPlace(std::string_view text, std::string& error) {
    json::Document doc;
    return json::parseInPlace(text, doc, error);
}
const Reader kReaders[] = {readGeneral, readInPlace};

// Depth 256 is accepted and 257 refused. The 100000-level text must end in the same error, not in
// an exhausted stack.
TEST(JsonText, RefusesNestingPastTheLimitOnly) {
    for (Reader read : kReaders) {
        std::string error;
        EXPECT_TRUE(read(nested(json::kMaxDepth), error)) << error;
        EXPECT_FALSE(read(nested(json::kMaxDepth + 1), error));
        EXPECT_EQ(error, "nesting deeper than 256 levels");
        EXPECT_FALSE(read(nested(100000), error));
        EXPECT_EQ(error, "nesting deeper than 256 levels");
        // Brackets inside texts are not nesting.
        const std::string inText = "{\"a\": \"" + std::string(1000, '[') + "\\\"{{\"}";
        // The real depth here is 1. The escaped quote before the two braces does not end the text,
        // so a depth count that ignored escapes would go wrong from there.
        EXPECT_TRUE(read(inText, error)) << error;
    }
}

// The cases cover numbers too large for a double, cut-off input, bad UTF-8 (including an encoded
// surrogate), raw control characters, a second top-level value and syntax that JSON lacks. The sv
// suffix keeps the length, so the embedded NUL reaches the reader.
TEST(JsonText, EveryJsonErrorIsAnOrdinaryError) {
    using namespace std::string_view_literals;
    for (Reader read : kReaders) {
        for (std::string_view text :
             {"1e400"sv, "-1e400"sv, "[1e999]"sv, "{\"a\": 1"sv, ""sv, "\xff"sv, "nul"sv,
              "[\"\xc3\x28\"]"sv, "[\"\xed\xa0\x80\"]"sv, "[\"a\nb\"]"sv, "[1] [2]"sv,
              "[\"a\0b\"]"sv, "[01]"sv, "{\"a\" 1}"sv, "[1,]"sv, "// x\n1"sv}) {
            std::string error;
            EXPECT_FALSE(read(text, error)) << text;
            EXPECT_EQ(error.rfind("not valid JSON: ", 0), 0u) << error;
        }
    }
}

TEST(JsonText, InPlaceErrorsSayWhere) {
    using namespace std::string_view_literals;
    json::Document doc;
    std::string error;
    EXPECT_FALSE(json::parseInPlace("{\n  \"a\": tru }", doc, error));
    EXPECT_EQ(error, "not valid JSON: line 2, column 11: Invalid value.");
    // The other reader stops at a NUL as if the text ended there; this one refuses it.
    EXPECT_FALSE(json::parseInPlace("[1,\n2]\0 [3]"sv, doc, error));
    EXPECT_EQ(error, "not valid JSON: line 2, column 3: a NUL character");
}

TEST(JsonText, InPlaceValuesOutliveAMoveOfTheirDocument) {
    json::Document doc;
    std::string error;
    ASSERT_TRUE(json::parseInPlace(
        R"({"name": "Gr\u00fc\"n", "n": [3, -4, 2.5, 18446744073709551615]})", doc, error))
        << error;
    // Text values of an in-place parse can point into the parsed buffer, so the move has to keep
    // that buffer alive and its address valid.
    json::Document moved = std::move(doc);
    const rapidjson::Value& name = moved.root["name"];
    EXPECT_EQ(std::string(name.GetString(), name.GetStringLength()), "Gr\xc3\xbc\"n");
    const rapidjson::Value& n = moved.root["n"];
    EXPECT_EQ(n[0].GetInt(), 3);
    EXPECT_EQ(n[1].GetInt(), -4);
    EXPECT_EQ(n[2].GetDouble(), 2.5);
    EXPECT_EQ(n[3].GetUint64(), 18446744073709551615ULL);
}

// Both overloads must agree on each case. What counts is the value, not the spelling: 3.0 passes,
// while 1e10 is whole but beyond int. Narrowing before the range check would let bad values in:
// 4294967296 cut to 32 bits is 0, and 18446744073709551615 read as signed is -1.
TEST(JsonText, WholeNumbersStayInTheirRange) {
    struct Case {
        const char* text;
        bool whole;
        long long value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"4294967296", false, 0},
        {"18446744073709551615", false, 0},
        {"3.0", true, 3},
        {"-2147483648.0", true, -2147483648LL},
        {"2.5", false, 0},
        {"1e10", false, 0},
        {"1e308", false, 0},
        {"\"3\"", false, 0},
        {"true", false, 0},
    };
    constexpr long long lo = std::numeric_limits<int>::min();
    constexpr long long hi = std::numeric_limits<int>::max();
    for (const Case& c : cases) {
        // No case has the value -7, so finding it afterwards proves that a refusal leaves out
        // untouched.
        long long out = -7;
        EXPECT_EQ(json::wholeNumber(nlohmann::json::parse(c.text), lo, hi, out), c.whole) << c.text;
        EXPECT_EQ(out, c.whole ? c.value : -7) << c.text;
        json::Document doc;
        std::string error;
        ASSERT_TRUE(json::parseInPlace(c.text, doc, error)) << error;
        out = -7;
        EXPECT_EQ(json::wholeNumber(doc.root, lo, hi, out), c.whole) << c.text;
        EXPECT_EQ(out, c.whole ? c.value : -7) << c.text;
    }
}

// Calling at with a key on an array makes nlohmann throw a type error; guarded must catch it,
// return false and pass on its message.
TEST(JsonText, GuardedTurnsAJsonExceptionIntoAnError) {
    std::string error;
    const nlohmann::json j = nlohmann::json::parse("[1]");
    EXPECT_FALSE(json::guarded(error, [&] { return j.at("key").is_null(); }));
    EXPECT_NE(error.find("json.exception"), std::string::npos) << error;
}

} // namespace
} // namespace bf
