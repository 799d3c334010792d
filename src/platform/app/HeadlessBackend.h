#pragma once
#include "platform/app/AppBackend.h"

namespace bf {

/// No window, no devices. Its clock moves by exactly 1/60 s at each present, so frames are
/// of equal length whatever the machine does, and waiting costs no time.
class HeadlessBackend final : public AppBackend {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit HeadlessBackend(PixelSize screen = {1920, 1080}) : screen_(screen) {}

    PlatformKind kind() const override { return PlatformKind::Headless; }
    bool hasWindow() const override { return false; }
    PixelSize windowSize() const override { return screen_; }
    void pollEvents(AppEvents&) override {}
    void present() override { ++presented_; }
    bool readFrame(FrameImage& out, std::string& error) override;
    double now() const override { return static_cast<double>(presented_) * kFrameSeconds; }
    void waitUntil(double) override {}
    std::unique_ptr<RenderBackend> makeRenderer() override;
    std::unique_ptr<AudioBackend> makeAudio() override;
    bool openUrl(const std::string&) override { return true; }
    void vibrate() override {}

  private:
    PixelSize screen_;
    long long presented_ = 0;
};

} // namespace bf
