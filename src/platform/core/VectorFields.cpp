/*
 * Defines how vector, rotation and colour fields are loaded from JSON, read out as a FieldValue
 * and set from one. Each make() hands scalar three functions for these jobs, and numbers() does
 * the shared checking of JSON lists. All these types pass their components through
 * FieldValue::vec, so a value of one kind can be assigned to a field of another. Rotations travel
 * as Euler angles both there and in JSON, and become quaternions on the way in.
 */
#include <rapidjson/document.h>

#include "platform/core/ScalarField.h"

namespace bf {

using detail::scalar;

namespace {
// Reads a list of exactly n numbers into out, or of alt numbers when alt is not 0. The caller's
// array must have room for the larger of the two. Entries past the end of the list keep what the
// caller put there, which is how defaults are given.
bool numbers(const SceneJson& j, LoadContext& ctx, const JsonPath& path, std::size_t n, float* out,
             std::size_t alt = 0) {
    if (!j.IsArray() || (j.Size() != n && (alt == 0 || j.Size() != alt))) {
        return ctx.fail(path, "expected a list of " + std::to_string(n) + " numbers");
    }
    for (rapidjson::SizeType i = 0; i < j.Size(); ++i) {
        // The path gains the index, so the message points at the bad entry. Entries before it are
        // already in out by then, so callers copy to the field only after success.
        if (!j[i].IsNumber()) return ctx.fail(JsonPath(path, i), "expected a number");
        out[i] = static_cast<float>(j[i].GetDouble());
    }
    return true;
}

// Kinds whose value sits in FieldValue::vec. The setters refuse other kinds and leave the field
// unchanged.
bool isVecKind(FieldKind k) {
    return k == FieldKind::Vec2 || k == FieldKind::Vec3 || k == FieldKind::Vec4 ||
           k == FieldKind::Rotation || k == FieldKind::Color;
}
} // namespace

// V is a type name, which cannot take parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define BF_VEC_FIELD(V, KIND, NAME, N)                                                             \
    FieldType FieldTraits<V>::make() {                                                             \
        return scalar<V>(                                                                          \
            KIND, NAME,                                                                            \
            [](V& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {                    \
                float f[4] = {0, 0, 0, 0};                                                         \
                if (!numbers(j, ctx, p, N, f)) return false;                                       \
                for (int i = 0; i < (N); ++i)                                                      \
                    v[i] = f[i];                                                                   \
                return true;                                                                       \
            },                                                                                     \
            [](const V& v, FieldValue& out) {                                                      \
                for (int i = 0; i < (N); ++i)                                                      \
                    out.vec[i] = v[i];                                                             \
            },                                                                                     \
            [](V& v, const FieldValue& in) {                                                       \
                if (!isVecKind(in.kind)) return false;                                             \
                for (int i = 0; i < (N); ++i)                                                      \
                    v[i] = in.vec[i];                                                              \
                return true;                                                                       \
            });                                                                                    \
    }
// NOLINTEND(bugprone-macro-parentheses)
BF_VEC_FIELD(Vec2, FieldKind::Vec2, "vector2", 2)
BF_VEC_FIELD(Vec3, FieldKind::Vec3, "vector3", 3)
BF_VEC_FIELD(Vec4, FieldKind::Vec4, "vector4", 4)
#undef BF_VEC_FIELD

FieldType FieldTraits<Quat>::make() {
    return scalar<Quat>(
        FieldKind::Rotation, "rotation",
        [](Quat& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            float f[3] = {0, 0, 0};
            if (!numbers(j, ctx, p, 3, f)) return false;
            v = eulerToQuat(Vec3(f[0], f[1], f[2]));
            return true;
        },
        [](const Quat& v, FieldValue& out) { out.vec = Vec4(quatToEuler(v), 0); },
        [](Quat& v, const FieldValue& in) {
            if (!isVecKind(in.kind)) return false;
            // For a rotation vec holds Euler angles, so a vector3 of 0, 90, 0 sets the same
            // rotation as a rotation value with those angles.
            v = eulerToQuat(Vec3(in.vec));
            return true;
        });
}

FieldType FieldTraits<Color>::make() {
    return scalar<Color>(
        FieldKind::Color, "colour",
        [](Color& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            // Alpha starts at 1, so a list of three numbers is opaque: [1, 0, 0] gives r 1, g 0, b
            // 0, a 1.
            float f[4] = {0, 0, 0, 1};
            if (!numbers(j, ctx, p, 4, f, 3)) return false;
            v = Color{f[0], f[1], f[2], f[3]};
            return true;
        },
        [](const Color& v, FieldValue& out) { out.vec = Vec4(v.r, v.g, v.b, v.a); },
        [](Color& v, const FieldValue& in) {
            if (!isVecKind(in.kind)) return false;
            v = Color{in.vec.x, in.vec.y, in.vec.z, in.vec.w};
            return true;
        });
}

} // namespace bf
