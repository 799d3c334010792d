/*
 * Names argument kinds and converts a tagged argument to the kind a caller asks for, succeeding
 * only for the pairs listed in the switch.
 */
#include "platform/core/Arg.h"

#include <cmath>

namespace bf {

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::Text:
        return "text";
    }
    return "?";
}

// On failure `out` is left untouched. Any kind converts to None, which drops the value, while Text
// converts to nothing else and nothing else converts to Text.
bool Arg::convertTo(ArgKind to, Arg& out) const {
    if (to == kind) {
        out = *this;
        return true;
    }
    switch (to) {
    case ArgKind::None:
        out = Arg{};
        return true;
    case ArgKind::Float:
        if (kind == ArgKind::Int) {
            // Large values are rounded: 16777217 becomes 16777216.
            out = ofFloat(static_cast<float>(i));
            return true;
        }
        if (kind == ArgKind::Bool) {
            out = ofFloat(b ? 1.0f : 0.0f);
            return true;
        }
        return false;
    case ArgKind::Int:
        // Only whole numbers in int range pass: 3.0 gives 3, while 2.5, NaN and infinities are
        // refused. The upper bound is exclusive because 2147483648 itself does not fit an int.
        if (kind == ArgKind::Float && std::floor(f) == f && f >= -2147483648.0f &&
            f < 2147483648.0f) {
            out = ofInt(static_cast<int>(f));
            return true;
        }
        if (kind == ArgKind::Bool) {
            out = ofInt(b ? 1 : 0);
            return true;
        }
        return false;
    case ArgKind::Bool:
        if (kind == ArgKind::Int) {
            out = ofBool(i != 0);
            return true;
        }
        if (kind == ArgKind::Float) {
            out = ofBool(f != 0);
            return true;
        }
        return false;
    case ArgKind::Text:
        return false;
    }
    return false;
}

} // namespace bf
