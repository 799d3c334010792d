// What scripts see of the platform's services: which clips a source is sounding, the mixer's
// parameters, what the ad SDK was asked and shows, the addresses opened and a quit request.
// Each reads the service's own record, so a script checks what the game asked for, not how
// a back end carried it out.
#include <algorithm>

#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/app/Application.h"
#include "platform/app/scenario/ScenarioPlayer.h"
#include "platform/app/scenario/ScenarioValues.h"
#include "platform/app/scenario/ScenarioWords.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace bf::scenario {

namespace {
// The spelling matters beyond messages: expectAds compares this text with the script's own word
// for the consent setting.
const char* word(bool on) {
    return on ? "true" : "false";
}

// Every word but the two tested here yields Banner, so a misspelt kind is not noticed at this
// point and would be judged as a banner.
AdKind adKind(const std::string& w) {
    if (w == "interstitial") return AdKind::Interstitial;
    if (w == "rewarded") return AdKind::Rewarded;
    return AdKind::Banner;
}

// Gives the "got" side of a failed expect-playing, naming the clips in the order the source
// reports them.
std::string clipList(const std::vector<std::string>& clips) {
    if (clips.empty()) return "nothing playing";
    std::string text = "playing";
    for (const std::string& c : clips)
        text += " " + quoteText(c);
    return text;
}

// Only a plain "s" is added, so `what` must end in a noun with a regular plural: 1 gives "1 banner
// request", 0 and 2 give "0 banner requests" and "2 banner requests".
std::string counted(long long n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// personal / npa, as a request reads.
std::string personalisation(const AdRequest& request) {
    // A request without this extra gives a null pointer, tested before it is read. Absent, or
    // holding anything but "1", it counts as personal.
    const std::string* npa = request.extra("npa");
    return npa && *npa == "1" ? "npa" : "personal";
}
} // namespace

// Finds the source first, then judges either whether anything sounds or whether one named clip
// does. A target without a source stops play, while a wrong playing state only counts as a failed
// expectation.
bool ScenarioPlayer::expectPlaying(const ScriptLine& line) {
    TargetNode node;
    if (!resolve(line, 0, node)) return false;
    AudioSource* source = nullptr;
    // A target that names an AudioSource component is used directly. A component of another type
    // leaves `source` null and takes the object route below, as do the other kinds of target.
    if (node.kind == TargetNode::Kind::Component)
        source = dynamic_cast<AudioSource*>(node.component);
    if (!source) {
        std::string error;
        SceneObject* obj = asObject(node, error);
        if (!obj) return stop(line, "target " + line.targets[0].text + ": " + error);
        source = obj->getComponent<AudioSource>();
        if (!source) return stop(line, describeObject(*obj) + " has no AudioSource");
    }
    const bool want = line.words[1] == "true";
    const std::vector<std::string> clips = source->playingClips();
    // The clip name is optional. Without it the question is whether the source sounds at all, so
    // "false" fails as soon as one clip is playing.
    if (line.words.size() < 3) {
        return expect(line, !clips.empty() == want, want ? "playing" : "nothing playing",
                      clipList(clips));
    }
    const std::string& clip = line.words[2];
    // Other clips do not matter here: with a and b playing, expecting a to play holds, and so does
    // expecting c not to.
    const bool playing = std::find(clips.begin(), clips.end(), clip) != clips.end();
    return expect(line, playing == want, (want ? "playing " : "not playing ") + quoteText(clip),
                  clipList(clips));
}

bool ScenarioPlayer::expectMixer(const ScriptLine& line) {
    const std::string& name = line.words[0];
    const std::string& param = line.words[1];
    std::string error;
    const MixerState* mixer = world_.service<AudioSystem>().mixer(name, &error);
    if (!mixer) return stop(line, "expect-mixer: " + error);
    const int index = mixer->findParameter(param);
    // This test must come before the cast to size_t below, which would turn a negative index into
    // a huge one.
    if (index < 0) {
        return stop(line, "audio mixer \"" + name + "\" has no parameter \"" + param + "\"");
    }
    const double want = parseNumber(line.words[2]).value_or(0);
    const double got = mixer->parameters[static_cast<std::size_t>(index)].value;
    // Compared within a tolerance, since a value that has been through floating-point arithmetic
    // rarely equals the script's decimal exactly.
    return expect(line, nearlyEqual(got, want, kValueTolerance),
                  name + "." + param + " " + formatNumber(want), formatNumber(got));
}

bool ScenarioPlayer::expectBanner(const ScriptLine& line) {
    const SimulatedAdSdk* sdk = world_.service<AdPlatform>().simulated();
    if (!sdk) return stop(line, "expect-banner: the simulated ad SDK is not the one in use");
    const bool want = line.words[0] == "true";
    const bool got = sdk->bannerShowing();
    return expect(line, got == want, want ? "banner showing" : "no banner showing",
                  got ? "banner showing" : "no banner showing");
}

// Handles several commands, told apart by the line's command id. All of them read the simulated
// SDK's record, so with another SDK in use play stops rather than counting a failure.
bool ScenarioPlayer::expectAds(const ScriptLine& line) {
    const SimulatedAdSdk* sdk = world_.service<AdPlatform>().simulated();
    if (!sdk) {
        return stop(line, std::string(line.command->name) +
                              ": the simulated ad SDK is not the one in use");
    }
    const std::vector<std::string>& w = line.words;
    switch (line.command->id) {
    case CommandId::ExpectAdInits: {
        const long long want = parseWhole(w[0]).value_or(0);
        const long long got = sdk->initializeCount();
        return expect(line, got == want, counted(want, "initialisation"),
                      counted(got, "initialisation"));
    }
    case CommandId::ExpectAdRequests: {
        const AdKind kind = adKind(w[0]);
        const long long want = parseWhole(w[1]).value_or(0);
        // Counts must match exactly: with three banner loads recorded, expecting two fails just as
        // expecting four does.
        const long long got = std::count_if(sdk->loads().begin(), sdk->loads().end(),
                                            [&](const auto& l) { return l.kind == kind; });
        return expect(line, got == want, counted(want, w[0] + " request"),
                      counted(got, w[0] + " request"));
    }
    case CommandId::ExpectAdRequest: {
        const AdKind kind = adKind(w[0]);
        const auto& loads = sdk->loads();
        // Searches from the back, so after a banner, a rewarded and another banner load, "banner"
        // finds the third entry.
        auto last = std::find_if(loads.rbegin(), loads.rend(),
                                 [&](const auto& l) { return l.kind == kind; });
        // Having no request of this kind is a failed expectation, not a stop, and returning here
        // keeps the end iterator from being dereferenced.
        if (last == loads.rend())
            return fail(line, "the last " + w[0] + " request " + w[1], "no " + w[0] + " request");
        const std::string got = personalisation(last->request);
        return expect(line, got == w[1], "the last " + w[0] + " request " + w[1], got);
    }
    case CommandId::ExpectAdShows: {
        const AdKind kind = adKind(w[0]);
        const long long want = parseWhole(w[1]).value_or(0);
        const long long got = std::count_if(sdk->shows().begin(), sdk->shows().end(),
                                            [&](const auto& s) { return s.kind == kind; });
        return expect(line, got == want, counted(want, w[0] + " show"),
                      counted(got, w[0] + " show"));
    }
    // Takes any id without a case above, so a new command routed to this handler needs its own
    // case or it is judged as consent. Consent has three states, and a script can expect "unset"
    // as well as true or false.
    default: {
        const std::optional<bool> flag = sdk->mediationConsent();
        const std::string got = flag ? word(*flag) : "unset";
        return expect(line, got == w[0], "mediation consent " + w[0], got);
    }
    }
}

// Only the latest address is judged: after opening A and then B, expecting A fails.
bool ScenarioPlayer::expectOpened(const ScriptLine& line) {
    const std::vector<std::string>& opened = Application::openedUrls();
    const std::string& want = line.words[0];
    // back() is undefined on an empty vector, hence the test before it.
    const std::string got = opened.empty() ? "" : opened.back();
    return expect(line, got == want,
                  want.empty() ? "no address opened" : "the last address opened " + quoteText(want),
                  got.empty() ? "none" : quoteText(got));
}

bool ScenarioPlayer::expectQuit(const ScriptLine& line) {
    const bool want = line.words[0] == "true";
    const bool got = Application::quitRequested();
    return expect(line, got == want, want ? "a quit request" : "no quit request",
                  got ? "a quit request" : "no quit request");
}

} // namespace bf::scenario
