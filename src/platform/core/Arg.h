#pragma once
#include <string>

namespace bf {

/// The argument kinds an operation may take.
enum class ArgKind { None, Bool, Int, Float, Text };
const char* argKindName(ArgKind kind);

/// One operation argument.
struct Arg {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    static Arg none() { return {}; }
    static Arg ofBool(bool v) {
        Arg a;
        a.kind = ArgKind::Bool;
        a.b = v;
        return a;
    }
    static Arg ofInt(int v) {
        Arg a;
        a.kind = ArgKind::Int;
        a.i = v;
        return a;
    }
    static Arg ofFloat(float v) {
        Arg a;
        a.kind = ArgKind::Float;
        a.f = v;
        return a;
    }
    static Arg ofText(std::string v) {
        Arg a;
        a.kind = ArgKind::Text;
        a.s = std::move(v);
        return a;
    }
    /// Converts to another kind where that is lossless enough for a binding (int↔float,
    /// number→bool); false when it cannot.
    bool convertTo(ArgKind to, Arg& out) const;
};

} // namespace bf
