/*
 * Checks the files that hold a game's outbound addresses, from reading through validation to
 * opening. A name stands for the matching .links.json file in the settings folder of the content
 * directory. The shipped file must read back exactly, bad ones must be refused with a useful
 * reason, and a link without a readable file must open nothing.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "frontend/OutboundLinks.h"
#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {
namespace {

TEST(OutboundLinksTest, TheGamesLinksFileIsValid) {
    World world;
    OutboundLinks::Addresses a;
    std::string error;
    ASSERT_TRUE(OutboundLinks::read("Bikefactory", a, error)) << error;
    EXPECT_EQ(a.privacyPolicy, "https://bikefactory.example/privacy");
    EXPECT_EQ(a.consentPrivacy, "https://bikefactory.example/privacy/ads");
    EXPECT_EQ(a.storePage, "market://details?id=com.example.bikefactory");
}

TEST(OutboundLinksTest, ABadFileFailsTheSceneLoadWithItsReason) {
    struct Case {
        const char* name;
        const char* file; // null: no file
        const char* reason;
    };
    // Each reason is only a part of the expected message. A file can fail by being absent, by its
    // syntax, by lacking the format or an address, or by an address with a refused scheme or
    // characters. "../Escape" fails on the name itself, which is why its reason differs from that
    // of "Missing".
    const Case cases[] = {
        {"Missing", nullptr, "Missing.links.json"},
        {"NotJson", "{ nope", "NotJson.links.json"},
        {"NoFormat", R"({ "privacyPolicy": "https://a.example" })", "not a links file"},
        {"NoStore",
         R"({ "format": 1, "privacyPolicy": "https://a.example/p", "consentPrivacy": "https://a.example/c" })",
         "storePage: missing"},
        {"Shell", R"({ "format": 1, "privacyPolicy": "https://a.example/`rm -rf`",
                      "consentPrivacy": "https://a.example", "storePage": "market://x" })",
         "privacyPolicy: \"https://a.example/`rm -rf`\" is not an address the platform opens"},
        {"File", R"({ "format": 1, "privacyPolicy": "file:///etc/passwd",
                      "consentPrivacy": "https://a.example", "storePage": "market://x" })",
         "is not an address the platform opens"},
        {"../Escape", nullptr, "not a valid asset name"},
    };
    const std::string dir = testing::TempDir() + "links_content";
    std::filesystem::create_directories(dir + "/settings");
    World world;
    world.scenes().setContentDir(dir);
    for (const Case& c : cases) {
        // The stream is a temporary, so the file is closed and complete before check() reads it.
        if (c.file) std::ofstream(dir + "/settings/" + c.name + ".links.json") << c.file;
        std::string error;
        EXPECT_FALSE(OutboundLinks::check(c.name, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(OutboundLinksTest, OpeningWithAnUnreadableFileOpensNothing) {
    World world;
    world.scenes().setContentDir(testing::TempDir());
    OutboundLinks links;
    links.name = "Nowhere";
    // The member pointer selects which of the addresses to open; the failure to read the file
    // comes back as false.
    EXPECT_FALSE(links.open(&OutboundLinks::Addresses::storePage));
    EXPECT_TRUE(Application::openedUrls().empty());
}

} // namespace
} // namespace bf
