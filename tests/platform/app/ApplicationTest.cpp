/*
 * Checks the application services: opening web addresses, reachability, frame rate, quitting and
 * vibration. These are static functions whose state belongs to the current world, so the fixture
 * creates a World and listens to its log through a sink. An address is first checked; a refused
 * one gives one engine error and goes no further, while an accepted one is recorded, handed to an
 * installed opener or passed to a desktop program, depending on the setup. The desktop tests
 * replace PATH for the whole process and put it back before they assert.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bf::test {
namespace {

class ApplicationTest : public testing::Test {
  protected:
    void SetUp() override { world.log().addSink(&sink); }
    // Keeps only errors on the engine channel, so other log lines cannot disturb the exact counts
    // the tests expect.
    std::vector<std::string> engineErrors() const {
        std::vector<std::string> out;
        for (const LogLine& l : sink.lines) {
            if (l.channel == LogChannel::Engine && l.level == LogLevel::Error)
                out.push_back(l.text);
        }
        return out;
    }
    World world;
    CaptureSink sink;
};

TEST_F(ApplicationTest, AddressesThatAreNotWebOrStorePagesAreRefusedWithOneErrorLine) {
    // The entries cover other schemes, also in mixed case, then spaces, quotes, angle brackets,
    // backslashes, control characters and non-ASCII letters. The rest have an empty host, lack the
    // slashes after the scheme, begin the host with a dash, or have no scheme at all.
    const char* refused[] = {
        "",
        "javascript:alert(1)",
        "JavaScript://example.com/%0Aalert(1)",
        "file:///etc/passwd",
        "ftp://example.com/",
        "mailto:someone@example.com",
        "intent://scan/#Intent;scheme=zxing;end",
        "https://example.com/a b",
        "https://example.com/ ",
        " https://example.com/",
        "https://example.com/\"onmouseover",
        "https://example.com/'x",
        "https://example.com/`id`",
        "https://example.com/<script>",
        "https://example.com\\@evil.com",
        "https://example.com/\n--help",
        "https://example.com/\t",
        "https://exämple.com/",
        "http://",
        "https:///path",
        "https:example.com",
        "market:details?id=com.x",
        "market://",
        "https://-n/",
        "--help",
        "example.com",
    };
    for (const char* address : refused) {
        // Cleared for each address, so the count of one belongs to this address alone.
        sink.lines.clear();
        EXPECT_FALSE(Application::openUrl(address)) << address;
        EXPECT_EQ(engineErrors().size(), 1u) << address;
        EXPECT_FALSE(Application::isOpenableAddress(address)) << address;
    }
    // A refused address must not show up in the record of opened ones either.
    EXPECT_TRUE(Application::openedUrls().empty());
}

TEST_F(ApplicationTest, RefusalLineShowsTheAddressWithoutItsControlCharacters) {
    Application::openUrl("file:///x\n\"y");
    ASSERT_EQ(engineErrors().size(), 1u);
    const std::string line = engineErrors()[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // The newline and the quote appear as the visible text \x0a and \x22, so an address cannot
    // break the log line in two or close a quoted part early.
    EXPECT_NE(line.find("file:///x\\x0a\\x22y"), std::string::npos) << line;
}

TEST_F(ApplicationTest, WebAndStoreAddressesAreAcceptedAndRecordedHeadless) {
    // Upper case in scheme and host is accepted, as are a port and the characters ; $ and |, which
    // have meaning in a shell but may occur in an address.
    const char* accepted[] = {
        "https://example.com/privacy-policy.html", "http://example.com",
        "HTTPS://Example.COM/Path?q=1&r=2#frag",   "market://details?id=com.bikefactory.game",
        "https://example.com:8443/a;b=$x|y",
    };
    for (const char* address : accepted) {
        EXPECT_TRUE(Application::isOpenableAddress(address)) << address;
        EXPECT_TRUE(Application::openUrl(address)) << address;
    }
    EXPECT_TRUE(engineErrors().empty());
    // The record keeps the order of the calls and the exact spelling, so the upper-case address is
    // not normalised.
    ASSERT_EQ(Application::openedUrls().size(), std::size(accepted));
    for (std::size_t i = 0; i < std::size(accepted); ++i)
        EXPECT_EQ(Application::openedUrls()[i], accepted[i]);
}

TEST_F(ApplicationTest, AnInstalledOpenerGetsTheAddressAndItsAnswerIsReturned) {
    std::vector<std::string> got;
    Application::setOpener([&](const std::string& a) {
        got.push_back(a);
        // Answers false for an address that passes the check, which shows that openUrl returns the
        // opener's own answer. The refused address must not reach the opener, so got holds one
        // entry.
        return false;
    });
    EXPECT_FALSE(Application::openUrl("https://example.com/"));
    EXPECT_FALSE(Application::openUrl("javascript:x"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "https://example.com/");
}

#ifdef __linux__
// The desktop opener is a program found on PATH; a stand-in records the arguments it gets,
// which shows that the address arrives as one argument with nothing expanded by a shell.
TEST_F(ApplicationTest, DesktopPassesTheAddressAsOneArgumentWithoutAShell) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "fake_opener";
    std::filesystem::create_directories(dir);
    const std::filesystem::path out = dir / "args.txt";
    // A file left by an earlier run could otherwise satisfy the checks without the script having
    // run.
    std::filesystem::remove(out);
    const std::filesystem::path script = dir / "xdg-open";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete and no longer open for writing when it is executed. It writes the argument count on
    // one line and the first argument on the next.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    // A newly created file has no execute permission, and the script could not be started without
    // it.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Copied into a string before setenv, which may invalidate the pointer from getenv. The check
    // for null is needed because a string cannot be built from a null pointer.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The directory goes in front, so this script is found before an installed xdg-open. The old
    // entries stay, so other programs can still be found.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    Application::setPlatform(PlatformKind::Desktop);
    // A shell would split this at the semicolon, the ampersand and the bar, and expand ${IFS} and
    // $(id). Getting it back unchanged as a single argument rules that out.
    const std::string address = "https://example.com/a;touch${IFS}x&b=$(id)|y";
    const bool opened = Application::openUrl(address);
    // The script writes its file in a process of its own, so the openers are finished before the
    // file is read.
    Application::finishOpeners();
    // Restored before the first assertion, since a failing ASSERT leaves the test at once and
    // would carry the changed PATH into later tests.
    setenv("PATH", oldPath.c_str(), 1);

    ASSERT_TRUE(opened);
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, address);
    EXPECT_TRUE(engineErrors().empty());
}

TEST_F(ApplicationTest, DesktopReportsAMissingOpener) {
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "no_opener";
    std::filesystem::create_directories(empty);
    // PATH holds nothing but an empty directory, so no opener can be found even where one is
    // installed. The address itself is valid, so the one error comes from the failed launch.
    setenv("PATH", empty.string().c_str(), 1);
    Application::setPlatform(PlatformKind::Desktop);
    const bool opened = Application::openUrl("https://example.com/");
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(engineErrors().size(), 1u);
}
#endif

TEST_F(ApplicationTest, ReachabilityIsASettingWhenHeadless) {
    EXPECT_EQ(Application::platform(), PlatformKind::Headless);
    EXPECT_EQ(Application::reachability(), Reachability::ViaLocalNetwork);
    Application::setNetworkReachable(false);
    EXPECT_EQ(Application::reachability(), Reachability::NotReachable);
    Application::setReachability(Reachability::ViaCarrierData);
    EXPECT_EQ(Application::reachability(), Reachability::ViaCarrierData);
    // Turning the network back on gives the local network, not the carrier setting that was in
    // place before.
    Application::setNetworkReachable(true);
    EXPECT_EQ(Application::reachability(), Reachability::ViaLocalNetwork);
}

TEST_F(ApplicationTest, FrameRateQuitAndVibrate) {
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::setTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Zero is not kept as a rate but turns back into -1, the value for no target.
    Application::setTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);

    EXPECT_FALSE(Application::quitRequested());
    // Quitting only raises a flag that can be read back, so the test goes on running after the
    // call.
    Application::quit();
    EXPECT_TRUE(Application::quitRequested());

    EXPECT_EQ(Application::vibrationCount(), 0);
    Application::vibrate();
    Application::vibrate();
    EXPECT_EQ(Application::vibrationCount(), 2);
}

// Uses no fixture, because the fixture would keep a World of its own alive beside these two. The
// inner block destroys the first world before the second is built, and the quit flag, the network
// setting and the opened addresses must not carry over.
TEST(ApplicationWorlds, EachWorldStartsFresh) {
    {
        World first;
        Application::quit();
        Application::setNetworkReachable(false);
        Application::openUrl("https://example.com/");
    }
    World second;
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::reachability(), Reachability::ViaLocalNetwork);
    EXPECT_TRUE(Application::openedUrls().empty());
}

} // namespace
} // namespace bf::test
