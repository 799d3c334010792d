#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/Shape.h"

namespace bf {

class PhysicsBody;
class PhysicsWorld;

/// Base of every collider: a shape that follows its object's world transform (rotation and
/// scale included), takes part in the physics world while it is enabled and its object is
/// active, and is either solid or a trigger volume.
class Collider : public Component {
  public:
    /// The engine's collider types, which the physics world reads and shapes without a
    /// virtual call; a collider type of any other kind is Custom.
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Controller, Custom };

    /// An object's world frame: origin, orthonormal axes, and the scale along each axis.
    /// Under a rotated, non-uniformly scaled parent the transform's axes are skewed; the
    /// frame is then the nearest orthonormal one, taken in axis order.
    struct WorldFrame {
        Vec3 origin;
        Vec3 axis[3];
        float scale[3];
        /// The frame of a local-to-world matrix.
        static WorldFrame of(const Mat4& localToWorld);
        /// The frame of a transform's world pose (read, so the transform tells of its next
        /// change).
        static WorldFrame of(const Transform& t);
        Vec3 point(const Vec3& local) const {
            return origin + axis[0] * (local.x * scale[0]) + axis[1] * (local.y * scale[1]) +
                   axis[2] * (local.z * scale[2]);
        }
    };

    Vec3 center{0, 0, 0}; // in the object's local space
    bool isTrigger = false;

    /// The collider's shape in the world, from its object's current transform.
    virtual phys::Shape worldShape() const = 0;
    /// The type's own size fields in one vector, as its shape is built from them.
    virtual Vec4 shapeParams() const = 0;
    /// The enabled physics body on the collider's own object, or null.
    PhysicsBody* attachedBody() const;
    /// Stable id of this collider within its world: orders reports, names ignored pairs.
    std::uint32_t key() const { return key_; }
    Kind kind() const { return kind_; }

    void onEnable() override;
    void onDisable() override;

  protected:
    explicit Collider(Kind kind = Kind::Custom) : kind_(kind) {}
    /// The frame of the object's current transform.
    WorldFrame worldFrame() const;

  private:
    friend class PhysicsWorld;
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    std::uint32_t key_ = 0;
    std::uint32_t slot_ = kNoSlot; // in the physics world's collider list while taking part
    Kind kind_;
};

} // namespace bf
