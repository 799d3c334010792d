#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/CollisionWorld.h"

namespace bf {

class PhysicsBody;
class PhysicsWorld;

/// Base of every collider: a shape that follows its object's world transform (rotation and
/// scale included), takes part in the physics world while it is enabled and its object is
/// active, and is either solid or a trigger volume.
class Collider : public Component {
  public:
    Vec3 center{0, 0, 0}; // in the object's local space
    bool isTrigger = false;

    /// The collider's shape in the world, from its object's current transform.
    virtual phys::Shape worldShape() const = 0;
    /// The enabled physics body on the collider's own object, or null.
    PhysicsBody* attachedBody() const;
    /// Stable id of this collider within its world: orders reports, names ignored pairs.
    std::uint32_t key() const { return key_; }

    void onEnable() override;
    void onDisable() override;

  protected:
    /// Snapshot of the inputs of worldShape(), so the physics world only reshapes colliders
    /// that moved or changed.
    struct ShapeInputs {
        Mat4 matrix{0.0f};
        Vec4 params{0.0f}; // the subclass's own size fields
        Vec3 center{0.0f};
        friend bool operator==(const ShapeInputs&, const ShapeInputs&) = default;
    };
    virtual Vec4 shapeParams() const = 0;

    /// The object's world frame: origin, orthonormal axes, and the scale along each axis.
    /// Under a rotated, non-uniformly scaled parent the transform's axes are skewed; the
    /// frame is then the nearest orthonormal one, taken in axis order.
    struct WorldFrame {
        Vec3 origin;
        Vec3 axis[3];
        float scale[3];
        Vec3 point(const Vec3& local) const;
    };
    WorldFrame worldFrame() const;

  private:
    friend class PhysicsWorld;
    ShapeInputs currentInputs() const;

    phys::ProxyId proxy_ = phys::kNoProxy;
    std::uint32_t key_ = 0;
    std::uint32_t slot_ = 0; // index in the physics world's collider list
    ShapeInputs lastInputs_;
    std::uint32_t lastPoseChanges_ = 0xffffffffu; // transform's changeCount() at the last sync
    // The flags as the kernel has them, so the per-step check stays inside the collider.
    bool syncedTrigger_ = false;
    std::uint32_t syncedLayer_ = 0;
};

} // namespace bf
