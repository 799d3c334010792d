#pragma once
// The render model of one world: the enabled cameras, renderers, lights and lens flares,
// the visibility pass of phase 6 and the optional drawing back end.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Service.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderBackend.h"

namespace bf {

class Camera;
class Renderer;
class Light;
class LensFlare;
class RenderSettings;

class RenderWorld : public Service {
  public:
    /// Runs after the other services of phase 6, so it sees every pose of the frame.
    int order() const override { return 1000; }
    /// Visibility, then drawing when a back end is present.
    void afterLateStep() override;

    /// Tests every enabled renderer against every enabled camera.
    void updateVisibility();
    /// Whether an enabled camera sees the renderer now (tested at once, nothing stored).
    bool seenByAnyCamera(const Renderer& r) const;
    /// Frames in which the visibility pass has run.
    std::int64_t visibilityPasses() const { return passes_; }

    /// Enabled cameras in the order they first became active.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    /// The first enabled camera on an object tagged "MainCamera", or null.
    Camera* mainCamera() const;
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<LensFlare*>& lensFlares() const { return flares_; }

    /// Installs a drawing back end (null removes it).
    void setBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    RenderBackend* backend() const { return backend_.get(); }
    /// The UI of this frame, filled before drawing by the UI (only while a back end is set);
    /// handed to the back end and emptied.
    std::vector<UiDrawCommand>& uiDrawList() { return ui_; }
    /// The ambient light, fog and exposure drawn with while no RenderSettings is enabled.
    RenderEnvironment environment;
    /// The enabled RenderSettings that rules, or null.
    const RenderSettings* settings() const { return settings_; }
    void setSettings(const RenderSettings* s) { settings_ = s; }

    // Called by the components as they become enabled or disabled.
    std::uint64_t nextCameraSerial() { return ++cameraSerial_; }
    void addCamera(Camera& c);
    void removeCamera(Camera& c);
    void addRenderer(Renderer& r);
    void removeRenderer(Renderer& r);
    void addLight(Light& l);
    void removeLight(Light& l);
    void addLensFlare(LensFlare& f);
    void removeLensFlare(LensFlare& f);

  private:
    void draw();

    std::vector<Camera*> cameras_;
    std::vector<Frustum> frusta_; // updateVisibility's, kept between frames
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<LensFlare*> flares_;
    std::unique_ptr<RenderBackend> backend_;
    std::vector<UiDrawCommand> ui_;
    const RenderSettings* settings_ = nullptr;
    std::uint64_t cameraSerial_ = 0;
    std::int64_t passes_ = 0;
};

} // namespace bf
