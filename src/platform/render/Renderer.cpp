/*
 * Turns a renderer's material handles into materials to draw with, and answers whether it is seen.
 * Material look-ups go through slotFor, which compares a cached slot with its handle and resolves
 * it again through the MaterialLibrary when they differ; material() then adds a private copy on
 * demand. Enabling and disabling put the renderer in the RenderWorld's list and take it out, and
 * until a visibility pass has tested it, isVisible asks that world directly.
 */
#include "platform/render/Renderer.h"

#include "platform/core/TypeRegistry.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderWorld.h"

namespace bf {

BF_TYPE_NAME(Renderer, "Renderer")

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    // A negative frame means no pass has tested the renderer since it was enabled, so visible_
    // says nothing yet.
    if (visibleFrame_ >= 0) return visible_;
    RenderWorld* rw = world().findService<RenderWorld>();
    return rw && rw->seenByAnyCamera(*this);
}

bool Renderer::isVisibleTo(const Camera& camera) const {
    if (!isActiveAndEnabled() || !drawsSomething() || !camera.seesLayer(object().layer()))
        return false;
    return camera.frustum().intersects(localBounds(), transform().localToWorld());
}

Bounds Renderer::bounds() const {
    return localBounds().transformed(transform().localToWorld());
}

const MaterialAsset* Renderer::handle(int slot) const {
    if (slot == 0) return &materialAsset;
    // Slot n above 0 is extraMaterialAssets[n - 1]: with two extras, slots 1 and 2 exist and 3
    // gives null.
    if (slot < 0 || slot > static_cast<int>(extraMaterialAssets.size())) return nullptr;
    return &extraMaterialAssets[static_cast<std::size_t>(slot - 1)];
}

// Records the handle's name and bound pointer so slotFor can spot a later change. The own copy
// goes because it was made from the previous shared material. A bound material wins over the name.
void Renderer::resolve(Slot& s, const MaterialAsset& h) {
    s.name = h.name;
    s.boundTo = h.bound.get();
    s.own.reset();
    s.resolved = true;
    MaterialLibrary& lib = world().service<MaterialLibrary>();
    if (h.bound) {
        s.shared = h.bound;
    } else if (h.name.empty()) {
        s.shared = lib.defaultMaterial();
    } else {
        std::string error;
        s.shared = lib.find(h.name, &error);
        if (!s.shared) {
            // The slot already counts as resolved, so a bad name is reported once per change of
            // handle, not at each use.
            engineError(object().path() + ": " + error + "; drawing with the default material");
            s.shared = lib.defaultMaterial();
        }
    }
}

Renderer::Slot* Renderer::slotFor(int slot) {
    const MaterialAsset* h = handle(slot);
    if (!h) return nullptr;
    if (slots_.size() < static_cast<std::size_t>(materialCount())) {
        // Growing may move the slots, so a Slot pointer from an earlier call must not be kept
        // across this one.
        slots_.resize(static_cast<std::size_t>(materialCount()));
    }
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    // The handle may have been changed by a scene script or in code since the last use.
    if (!s.resolved || s.name != h->name || s.boundTo != h->bound.get()) resolve(s, *h);
    return &s;
}

Material* Renderer::sharedMaterial(int slot) {
    Slot* s = slotFor(slot);
    if (!s) return nullptr;
    return s->own ? s->own.get() : s->shared.get();
}

Material* Renderer::material(int slot) {
    Slot* s = slotFor(slot);
    if (!s) return nullptr;
    if (!s->own) s->own = s->shared->makeOwnCopy();
    return s->own.get();
}

std::shared_ptr<Material> Renderer::shareMaterial(int slot) {
    if (!material(slot)) return nullptr;
    return slots_[static_cast<std::size_t>(slot)].own;
}

std::vector<Material*> Renderer::sharedMaterials() {
    std::vector<Material*> out;
    for (int i = 0; i < materialCount(); ++i)
        out.push_back(sharedMaterial(i));
    return out;
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (int i = 0; i < materialCount(); ++i)
        out.push_back(material(i));
    return out;
}

bool Renderer::hasOwnMaterial(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return false;
    const Slot& s = slots_[static_cast<std::size_t>(slot)];
    const MaterialAsset* h = handle(slot);
    // A copy made for an earlier handle no longer counts, although it is only dropped at the next
    // slotFor.
    return s.own && h && s.name == h->name && s.boundTo == h->bound.get();
}

void Renderer::setSharedMaterial(const MaterialAsset& asset, int slot) {
    if (slot == 0) {
        materialAsset = asset;
    } else if (slot > 0 && slot <= static_cast<int>(extraMaterialAssets.size())) {
        extraMaterialAssets[static_cast<std::size_t>(slot - 1)] = asset;
    } else {
        return;
    }
    // Clearing the flag drops the own copy at the next use even when the new asset equals the old
    // one.
    if (static_cast<std::size_t>(slot) < slots_.size())
        slots_[static_cast<std::size_t>(slot)].resolved = false;
}

void Renderer::onEnable() {
    visibleFrame_ = -1;
    world().service<RenderWorld>().addRenderer(*this);
}

void Renderer::onDisable() {
    visible_ = false;
    visibleFrame_ = -1;
    if (RenderWorld* rw = world().findService<RenderWorld>()) rw->removeRenderer(*this);
}

} // namespace bf
