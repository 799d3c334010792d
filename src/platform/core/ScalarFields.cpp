/*
 * Defines how bool, int, float, double and text fields are loaded from scene JSON, read into a
 * FieldValue and written back from one. Each make() hands three lambdas to scalar(), which wraps
 * them to work on an untyped address. A load that meets the wrong JSON type reports through
 * ctx.fail() with the path, while a write just returns false; in both cases the field keeps its
 * old value.
 */
#include <cmath>
#include <limits>

#include "platform/core/JsonText.h"
#include "platform/core/ScalarField.h"

namespace bf {

using detail::scalar;

namespace {
// Held as long long so that JSON numbers outside the int range can be compared before any
// narrowing.
constexpr long long kIntMin = std::numeric_limits<int>::min();
constexpr long long kIntMax = std::numeric_limits<int>::max();
} // namespace

// Accepts only true and false: neither JSON 1 nor an Int value converts to a bool.
FieldType FieldTraits<bool>::make() {
    return scalar<bool>(
        FieldKind::Bool, "bool",
        [](bool& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            if (!j.IsBool()) return ctx.fail(p, "expected true or false");
            v = j.GetBool();
            return true;
        },
        [](const bool& v, FieldValue& out) { out.b = v; },
        [](bool& v, const FieldValue& in) {
            if (in.kind != FieldKind::Bool) return false;
            v = in.b;
            return true;
        });
}

FieldType FieldTraits<int>::make() {
    return scalar<int>(
        FieldKind::Int, "int",
        [](int& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            long long whole = 0;
            if (json::wholeNumber(j, kIntMin, kIntMax, whole)) {
                v = static_cast<int>(whole);
                return true;
            }
            // Only picks the message: 3000000000 is whole but too large, so the range is named,
            // while 2.5 or a text gets the plain one. The finite test keeps infinity, which equals
            // its own floor, out of the first case.
            if (json::isInteger(j) || (j.IsDouble() && std::isfinite(j.GetDouble()) &&
                                       std::floor(j.GetDouble()) == j.GetDouble()))
                return ctx.fail(p, "expected an integer from -2147483648 to 2147483647");
            return ctx.fail(p, "expected an integer");
        },
        [](const int& v, FieldValue& out) { out.number = v; },
        [](int& v, const FieldValue& in) {
            if (in.kind == FieldKind::Bool) return false;
            if (in.kind != FieldKind::Int && in.kind != FieldKind::Float) return false;
            // Fractions are refused rather than rounded: 3.0 is stored as 3, and 3.5 leaves the
            // field alone. NaN stops here too, as it is unequal to itself.
            if (std::floor(in.number) != in.number) return false;
            // Must come before the cast, since converting an out-of-range floating value to int is
            // undefined. Infinity passes the floor test and is stopped here.
            if (!(in.number >= kIntMin && in.number <= kIntMax)) return false;
            v = static_cast<int>(in.number);
            return true;
        });
}

FieldType FieldTraits<float>::make() {
    return scalar<float>(
        FieldKind::Float, "float",
        [](float& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            if (!j.IsNumber()) return ctx.fail(p, "expected a number");
            // Narrowed to float, so 0.1 is stored as the nearest float and reads back slightly
            // different from the JSON number.
            v = static_cast<float>(j.GetDouble());
            return true;
        },
        [](const float& v, FieldValue& out) { out.number = v; },
        [](float& v, const FieldValue& in) {
            if (in.kind != FieldKind::Int && in.kind != FieldKind::Float) return false;
            v = static_cast<float>(in.number);
            return true;
        });
}

// Reports the same kind and name as a float field, so users of the FieldType can't tell them
// apart; only the load and write differ, by not narrowing.
FieldType FieldTraits<double>::make() {
    FieldType t = scalar<double>(
        FieldKind::Float, "float",
        [](double& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            if (!j.IsNumber()) return ctx.fail(p, "expected a number");
            v = j.GetDouble();
            return true;
        },
        [](const double& v, FieldValue& out) { out.number = v; },
        [](double& v, const FieldValue& in) {
            if (in.kind != FieldKind::Int && in.kind != FieldKind::Float) return false;
            v = in.number;
            return true;
        });
    return t;
}

FieldType FieldTraits<std::string>::make() {
    return scalar<std::string>(
        FieldKind::Text, "text",
        [](std::string& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            if (!j.IsString()) return ctx.fail(p, "expected a text");
            // The explicit length keeps text that contains a zero character whole.
            v.assign(j.GetString(), j.GetStringLength());
            return true;
        },
        [](const std::string& v, FieldValue& out) { out.text = v; },
        [](std::string& v, const FieldValue& in) {
            // An Asset value is taken as well, by its text; numbers and bools are not turned into
            // text.
            if (in.kind != FieldKind::Text && in.kind != FieldKind::Asset) return false;
            v = in.text;
            return true;
        });
}

} // namespace bf
