#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/JsonText.h"

namespace bf {
namespace {

std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonText, RefusesNestingPastTheLimitOnly) {
    nlohmann::json j;
    std::string error;
    EXPECT_TRUE(json::parseText(nested(json::kMaxDepth), j, error)) << error;
    EXPECT_FALSE(json::parseText(nested(json::kMaxDepth + 1), j, error));
    EXPECT_EQ(error, "nesting deeper than 256 levels");
    EXPECT_FALSE(json::parseText(nested(100000), j, error));
    // Brackets inside texts are not nesting.
    const std::string inText = "{\"a\": \"" + std::string(1000, '[') + "\\\"{{\"}";
    EXPECT_TRUE(json::parseText(inText, j, error)) << error;
}

TEST(JsonText, EveryJsonErrorIsAnOrdinaryError) {
    for (const char* text : {"1e400", "-1e400", "[1e999]", "{\"a\": 1", "", "\xff", "nul"}) {
        nlohmann::json j;
        std::string error;
        EXPECT_FALSE(json::parseText(text, j, error)) << text;
        EXPECT_EQ(error.rfind("not valid JSON: ", 0), 0u) << error;
    }
}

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
    for (const Case& c : cases) {
        long long out = -7;
        const bool whole =
            json::wholeNumber(nlohmann::json::parse(c.text), std::numeric_limits<int>::min(),
                              std::numeric_limits<int>::max(), out);
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(out, c.whole ? c.value : -7) << c.text;
    }
}

TEST(JsonText, GuardedTurnsAJsonExceptionIntoAnError) {
    std::string error;
    const nlohmann::json j = nlohmann::json::parse("[1]");
    EXPECT_FALSE(json::guarded(error, [&] { return j.at("key").is_null(); }));
    EXPECT_NE(error.find("json.exception"), std::string::npos) << error;
}

} // namespace
} // namespace bf
