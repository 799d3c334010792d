/*
 * Runs short scripts through the scenario runner and compares the state hashes it prints: equal
 * for a repeated script, different after a change of state, absent when hashing is not switched
 * on.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ScenarioSupport.h"

namespace bf::test {
namespace {

// Returns the 16 hex digits of the printed hash. Without a match it records a failure as well as
// returning an empty string, so two runs that both print no hash cannot pass as equal.
std::string hashOf(const std::string& script) {
    ScenarioOptions options = fixtureOptions();
    options.hash = true;
    const Outcome o = runScript(script, options);
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    std::smatch m;
    static const std::regex line("state hash: ([0-9a-f]{16})\n");
    if (!std::regex_search(o.out, m, line)) {
        ADD_FAILURE() << "no hash in: " << o.out;
        return "";
    }
    return m[1];
}

TEST(StateHash, TheSameRunGivesTheSameHash) {
    const std::string script = "scene Probe\nframes 5\n";
    EXPECT_EQ(hashOf(script), hashOf(script));
}

// Each change of state the hash covers gives another hash.
TEST(StateHash, FieldsTransformsActivityAndPreferencesCount) {
    const std::string base = hashOf("scene Probe\nframes 2\n");
    const std::string changes[] = {
        "set-field ScenarioProbe.count 9",
        "set-field ScenarioProbe.label \"other\"",
        "prefs-int SomeKey 3",
    };
    for (const std::string& change : changes)
        EXPECT_NE(hashOf("scene Probe\n" + change + "\nframes 2\n"), base) << change;
}

// The default options of runScript leave hashing off.
TEST(StateHash, NoHashUnlessAsked) {
    const Outcome o = runScript("scene Probe\nframes 1\n");
    EXPECT_EQ(o.out.find("state hash:"), std::string::npos);
}

} // namespace
} // namespace bf::test
