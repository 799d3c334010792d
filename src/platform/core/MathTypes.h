#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// A colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 kWorldUp{0, 1, 0};
inline constexpr Vec3 kWorldForward{0, 0, 1};
inline constexpr Vec3 kWorldRight{1, 0, 0};

/// Rotation from Euler degrees, applied about z, then x, then y (q = qy·qx·qz).
Quat eulerToQuat(const Vec3& degrees);
/// Euler degrees of a rotation, each in 0..360.
Vec3 quatToEuler(const Quat& q);
/// The rotation whose forward axis points along dir, with up as close to `up` as it can.
Quat lookRotation(const Vec3& dir, const Vec3& up = kWorldUp);
/// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);

} // namespace bf
