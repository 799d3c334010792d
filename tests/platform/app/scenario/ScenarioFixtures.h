#pragma once
// Components the scenario tests drive: fields of every kind the registry knows, operations
// of every argument kind, and hooks that write what they see to the game log.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdSdk.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace bf::test {

struct IconAsset : AssetName {};

struct ProbeStage {
    std::string name;
    int level = 0;
    static void describe(Describe<ProbeStage>& d) {
        d.field("name", &ProbeStage::name).field("level", &ProbeStage::level);
    }
};

class ScenarioProbe : public Component {
  public:
    std::string label = "probe";
    int count = 0;
    float speed = 0;
    bool flag = false;
    Vec3 offset{0, 0, 0};
    Color tint;
    Quat turn{1, 0, 0, 0};
    Ref<SceneObject> other;
    Ref<ScenarioProbe> peer;
    std::vector<int> numbers;
    ProbeStage stage;
    std::vector<ProbeStage> stages;
    IconAsset icon;
    int frames = 0;
    TemplateRef spawnable;

    static void describe(Describe<ScenarioProbe>& d);
    void onFirstFrame() override;
    void onFrame() override { ++frames; }

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Scale(float f) { speed *= f; }
    void Flag(bool on) { flag = on; }
    void Say(const std::string& text);
    void SetVolume(float v);
    void ReportNetwork();
    void ReportAds();
    void LoadScene(const std::string& name);
};

/// A type with a static instance: scripts reach the instance, not the first one created.
class ProbeSingleton : public Component {
  public:
    static Ref<ProbeSingleton> instance;
    bool main = false;
    int value = 0;
    static void describe(Describe<ProbeSingleton>& d) {
        d.field("main", &ProbeSingleton::main).field("value", &ProbeSingleton::value);
    }
    void onCreate() override {
        if (main) instance = this;
    }
};

/// Changes what the look and input commands read: its renderer's material (own copy or
/// shared asset) and the virtual inputs; logs when it is enabled and disabled.
class LooksProbe : public Component {
  public:
    static void describe(Describe<LooksProbe>& d);
    void onEnable() override;
    void onDisable() override;

    void TintOwn();
    void ScrollShared(float x);
    void Hold(const std::string& button);
    void Let(const std::string& button);
    void Tilt(float value);
};

/// Asks the platform's services for what the service expectations read: the mixer, the ad
/// SDK (requests with or without consent, shows), addresses and a quit.
class ServicesProbe : public Component {
  public:
    static void describe(Describe<ServicesProbe>& d);

    void Mix(float decibels);
    void Consent(bool agreed);
    void InitAds();
    void LoadBanner(bool personal);
    void ShowBanner();
    void LoadInterstitial(bool personal);
    void ShowInterstitial();
    void Open(const std::string& address);
    void Quit();

  private:
    std::shared_ptr<BannerView> banner_;
    std::shared_ptr<InterstitialAd> interstitial_;
};

/// Writes keys, pointer and joystick input it sees each frame to the game log.
class InputProbe : public Component {
  public:
    void onFrame() override;
    float lastAxis = 0;
};

} // namespace bf::test
