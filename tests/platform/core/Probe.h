/*
 * Supplies a component whose hooks write what happened, and in what order, into one list that
 * tests can compare. Bump is both written down and counted, while Add changes only the count.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bf::test {

/// Every hook call of every probe, as "name:hook".
inline std::vector<std::string>& journal() {
    // One list for the whole program, made on first use, so a test clears it before relying on its
    // contents.
    static std::vector<std::string> lines;
    return lines;
}

class Probe : public Component {
  public:
    std::string label = "p";
    int count = 0;
    Ref<SceneObject> other;
    static void describe(Describe<Probe>& d) {
        d.field("label", &Probe::label).field("count", &Probe::count).field("other", &Probe::other);
        d.op("Bump", &Probe::Bump).op("Add", &Probe::Add);
    }
    void Bump() {
        journal().push_back(label + ":Bump");
        ++count;
    }
    void Add(int n) { count += n; }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override { note("frame"); }
    void onDestroy() override { note("destroy"); }

  private:
    void note(const char* hook) { journal().push_back(label + ":" + hook); }
};

} // namespace bf::test
