#pragma once
// What every renderer shares: materials (the shared assets or the renderer's own copies)
// and visibility. Visibility is worked out once a frame, after the late step, against every
// enabled camera; a renderer that is disabled or on an inactive object is never visible.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace bf {

class Camera;

class Renderer : public Component {
  public:
    MaterialAsset materialAsset;                    // "material" in scene files: slot 0
    std::vector<MaterialAsset> extraMaterialAssets; // "extraMaterials": slots 1, 2, ...

    /// Visible to at least one enabled camera, as of the last visibility pass (a renderer
    /// that has not been through one yet is tested at once). False while disabled.
    bool isVisible() const;
    /// Whether this camera sees the renderer now (tested at once).
    bool isVisibleTo(const Camera& camera) const;
    /// Bounds in local space (of the mesh or sprite).
    virtual Bounds localBounds() const = 0;
    /// Whether there is anything to draw (a mesh or sprite is set and known).
    virtual bool drawsSomething() const { return true; }
    /// Axis-aligned bounds in world space.
    Bounds bounds() const;

    /// Number of material slots (at least 1).
    int materialCount() const { return 1 + static_cast<int>(extraMaterialAssets.size()); }
    /// The material slot 0 is drawn with now: the shared asset, or this renderer's own copy
    /// once one was made. Changing it changes every renderer that shares it.
    Material* sharedMaterial() { return sharedMaterial(0); }
    Material* sharedMaterial(int slot);
    /// This renderer's own copy of slot 0, made from the shared asset on first use; changes
    /// to it affect this renderer only.
    Material* material() { return material(0); }
    Material* material(int slot);
    /// The own copy of a slot with shared ownership, for a component that keeps it beyond
    /// the renderer's life (made on first use like material()).
    std::shared_ptr<Material> shareMaterial(int slot = 0);
    /// The shared materials of every slot; the own copies of every slot (made as needed).
    std::vector<Material*> sharedMaterials();
    std::vector<Material*> materials();
    /// Whether the slot uses an own copy.
    bool hasOwnMaterial(int slot = 0) const;
    /// Puts a shared material (or a bound one) in a slot; drops the slot's own copy.
    void setSharedMaterial(const MaterialAsset& asset, int slot = 0);

    void onEnable() override;
    void onDisable() override;

  protected:
    template <class T> static void describeRenderer(Describe<T>& d) {
        d.field("material", &T::materialAsset).field("extraMaterials", &T::extraMaterialAssets);
    }

  private:
    friend class RenderWorld;
    struct Slot {
        std::string name; // what the handle named when resolved
        const Material* boundTo = nullptr;
        std::shared_ptr<Material> shared;
        std::shared_ptr<Material> own;
        bool resolved = false;
    };
    const MaterialAsset* handle(int slot) const;
    Slot* slotFor(int slot);
    void resolve(Slot& s, const MaterialAsset& handle);

    std::vector<Slot> slots_;
    bool visible_ = false;
    std::int64_t visibleFrame_ = -1; // frame of the last pass that tested it
    std::size_t listIndex_ = 0;      // place in the render world's list while enabled
};

} // namespace bf
