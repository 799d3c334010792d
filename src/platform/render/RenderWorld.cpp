/*
 * Keeps lists of cameras, renderers, lights and lens flares and works out which renderers are
 * seen. The lists hold plain pointers, so an item must be removed before it is destroyed.
 * afterLateStep() first sets the renderers' visible flags and then, if there is a back end, builds
 * a RenderFrame with their help and hands it over.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace bf {

namespace {
template <class T> void eraseOne(std::vector<T*>& v, T* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) v.erase(it);
}
} // namespace

// Cameras stay sorted by serial, whatever order they are added in, so mainCamera() gives the
// tagged camera with the lowest serial.
void RenderWorld::addCamera(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) != cameras_.end()) return;
    auto pos = std::upper_bound(
        cameras_.begin(), cameras_.end(), &c,
        [](const Camera* a, const Camera* b) { return a->serial() < b->serial(); });
    cameras_.insert(pos, &c);
}

void RenderWorld::removeCamera(Camera& c) {
    eraseOne(cameras_, &c);
}

void RenderWorld::addRenderer(Renderer& r) {
    // The stored index may be stale, so it counts only if that place holds this very renderer.
    if (r.listIndex_ < renderers_.size() && renderers_[r.listIndex_] == &r) return;
    r.listIndex_ = renderers_.size();
    renderers_.push_back(&r);
}

// Takes constant time but does not keep the order: removing A from [A, B, C] leaves [C, B], with
// C's index now 0. The last renderer is swapped with itself and then popped.
void RenderWorld::removeRenderer(Renderer& r) {
    std::size_t i = r.listIndex_;
    if (i >= renderers_.size() || renderers_[i] != &r) return;
    // Swap with the last one: scene unloads disable thousands at once.
    renderers_[i] = renderers_.back();
    renderers_[i]->listIndex_ = i;
    renderers_.pop_back();
}

void RenderWorld::addLight(Light& l) {
    if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void RenderWorld::removeLight(Light& l) {
    eraseOne(lights_, &l);
}
void RenderWorld::addLensFlare(LensFlare& f) {
    if (std::find(flares_.begin(), flares_.end(), &f) == flares_.end()) flares_.push_back(&f);
}
void RenderWorld::removeLensFlare(LensFlare& f) {
    eraseOne(flares_, &f);
}

Camera* RenderWorld::mainCamera() const {
    for (Camera* c : cameras_) {
        if (c->object().compareTag("MainCamera")) return c;
    }
    return nullptr;
}

bool RenderWorld::seenByAnyCamera(const Renderer& r) const {
    for (const Camera* c : cameras_) {
        if (r.isVisibleTo(*c)) return true;
    }
    return false;
}

void RenderWorld::afterLateStep() {
    updateVisibility();
    if (backend_) draw();
}

void RenderWorld::updateVisibility() {
    std::vector<Frustum>& frusta = frusta_; // once per pass, kept between frames
    // frusta[i] belongs to cameras_[i], so both have to be walked in the same order.
    frusta.clear();
    for (const Camera* c : cameras_)
        frusta.push_back(c->frustum());
    std::int64_t frame = 0;
    if (!renderers_.empty()) frame = renderers_.front()->world().time().frameCount;
    for (Renderer* r : renderers_) {
        r->visibleFrame_ = frame;
        if (!r->drawsSomething()) {
            r->visible_ = false;
            continue;
        }
        Bounds local = r->localBounds();
        const Mat4& m = r->transform().localToWorld();
        int layer = r->object().layer();
        bool seen = false;
        for (std::size_t i = 0; i < cameras_.size() && !seen; ++i) {
            seen = cameras_[i]->seesLayer(layer) && frusta[i].intersects(local, m);
        }
        r->visible_ = seen;
    }
    ++passes_;
}

void RenderWorld::draw() {
    RenderFrame frame;
    if (!renderers_.empty()) frame.frame = renderers_.front()->world().time().frameCount;
    // Sorts a copy, since cameras_ has to stay in serial order; the stable sort keeps that order
    // among cameras of equal depth.
    std::vector<const Camera*> order(cameras_.begin(), cameras_.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (const Camera* c : order) {
        RenderView view;
        view.camera = c;
        Frustum fr = c->frustum();
        for (Renderer* r : renderers_) {
            // The flag from updateVisibility() skips renderers that no camera sees; the rest are
            // tested again for this camera alone.
            if (r->visible_ && c->seesLayer(r->object().layer()) &&
                fr.intersects(r->localBounds(), r->transform().localToWorld()))
                view.renderers.push_back(r);
        }
        frame.views.push_back(std::move(view));
    }
    frame.lights = lights_;
    frame.lensFlares = flares_;
    // Casters are not filtered by visibility, as something out of view can still throw a shadow
    // into it.
    for (Renderer* r : renderers_) {
        if (r->drawsSomething()) frame.shadowCasters.push_back(r);
    }
    // The commands are moved out, and clear() then gives ui_ a known empty state for the next
    // frame.
    frame.ui = std::move(ui_);
    ui_.clear();
    frame.environment = settings_ ? settings_->environment() : environment;
    backend_->draw(frame);
}

} // namespace bf
