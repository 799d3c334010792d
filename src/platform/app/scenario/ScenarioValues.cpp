/*
 * Converts script words to typed values, compares them with live fields and formats both sides for
 * messages. A word goes through parseWordValue into a WordValue, which fieldMatches and
 * formatWordValue then read using the same FieldType. Comparing two nodes takes another path: each
 * becomes a Thing, and sameThings and sameValues call each other down through lists and records.
 * Fields are reached by raw address plus FieldType, so an address must still be valid and belong
 * to that type when it is used. Words that name a target are only marked as such, and resolving
 * them is left to the caller.
 */
#include "platform/app/scenario/ScenarioValues.h"

#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/app/scenario/ScenarioWords.h"
#include "platform/app/scenario/TargetResolver.h"
#include "platform/core/SceneObject.h"

namespace bf::scenario {

namespace {

constexpr double kRotationTolerance = 1e-3; // on the rotated unit axes
constexpr std::size_t kListShown = 10;

// A rotation counts as 3 because it is held as Euler angles. 0 stands for a kind that is not a
// vector, which sameValues relies on.
int vectorSize(FieldKind k) {
    switch (k) {
    case FieldKind::Vec2:
        return 2;
    case FieldKind::Vec3:
    case FieldKind::Rotation:
        return 3;
    case FieldKind::Vec4:
    case FieldKind::Color:
        return 4;
    default:
        return 0;
    }
}

bool isNumberKind(FieldKind k) {
    return k == FieldKind::Int || k == FieldKind::Float;
}
// These kinds are all read as text, so a Text field can equal an Asset field that holds the same
// string.
bool isNameKind(FieldKind k) {
    return k == FieldKind::Text || k == FieldKind::Asset || k == FieldKind::Template;
}
bool isRefKind(FieldKind k) {
    return k == FieldKind::ObjectRef || k == FieldKind::ComponentRef;
}

// A run of blanks, tabs and commas is one separator, so "1, 2,,3" gives three parts and an empty
// word gives none. The parts are views into word and must not outlive it.
std::vector<std::string_view> splitNumbers(std::string_view word) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < word.size()) {
        while (i < word.size() && (word[i] == ' ' || word[i] == ',' || word[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < word.size() && word[i] != ' ' && word[i] != ',' && word[i] != '\t')
            ++i;
        if (i > start) parts.push_back(word.substr(start, i - start));
    }
    return parts;
}

// Compares where the rotations take two axes, not the angles, because different Euler angles can
// describe one orientation, such as no turn and a full turn. A single axis would not do: a turn
// about that axis leaves it in place.
bool sameRotation(const Vec4& a, const Vec4& b) {
    Quat qa = eulerToQuat(Vec3(a));
    Quat qb = eulerToQuat(Vec3(b));
    for (const Vec3& axis : {kWorldForward, kWorldUp}) {
        Vec3 d = qa * axis - qb * axis;
        if (std::fabs(d.x) > kRotationTolerance || std::fabs(d.y) > kRotationTolerance ||
            std::fabs(d.z) > kRotationTolerance)
            return false;
    }
    return true;
}

// Looks at the first n components only, so whatever the rest hold cannot cause a mismatch.
bool sameVectors(const Vec4& a, const Vec4& b, int n) {
    for (int i = 0; i < n; ++i) {
        if (!nearlyEqual(a[i], b[i], kValueTolerance)) return false;
    }
    return true;
}

std::string formatVector(const Vec4& v, int n) {
    std::string out = "(";
    for (int i = 0; i < n; ++i) {
        if (i) out += ", ";
        out += formatNumber(v[i]);
    }
    return out + ")";
}

// Describes the object or component referred to without going into its fields, so objects that
// refer to each other cannot make formatField run in circles.
std::string formatRef(Live* ref) {
    if (!ref) return "null";
    if (auto* o = dynamic_cast<SceneObject*>(ref)) return describeObject(*o);
    if (auto* c = dynamic_cast<Component*>(ref)) return describeComponent(*c);
    return "?";
}

// Objects, components and empty references compare by identity; everything else by value.
struct Thing {
    SceneObject* object = nullptr;
    Component* component = nullptr;
    bool empty = false;
    // address and type are set together, for things compared by value. Both are borrowed pointers,
    // so a Thing is good only while the field and its type exist.
    const void* address = nullptr;
    const FieldType* type = nullptr;
};

Thing fromLive(Live* ref) {
    Thing t;
    if (!ref) {
        t.empty = true;
    } else if (auto* c = dynamic_cast<Component*>(ref)) {
        t.component = c;
        // The owner is kept beside the component so that sameThings can compare a component with a
        // plain object.
        t.object = &c->object();
    } else {
        // If the cast fails, object stays null while empty stays false, and sameThings finds such
        // a Thing equal to nothing.
        t.object = dynamic_cast<SceneObject*>(ref);
    }
    return t;
}

Thing thingOf(const void* address, const FieldType& type) {
    // A reference field is replaced by what it points at, so it can equal the object itself or
    // another field that refers to it.
    if (isRefKind(type.kind)) return fromLive(type.read(address).ref);
    Thing t;
    t.address = address;
    t.type = &type;
    return t;
}

// Declared early because sameValues needs it for list elements and record fields, and it calls
// sameValues in turn.
bool sameThings(const Thing& a, const Thing& b);

// Tries the pairs of kinds that can be compared and returns false for the rest. Kinds may differ
// within a group: Int with Float, one name kind with another, Vec4 with Color.
bool sameValues(const void* a, const FieldType& ta, const void* b, const FieldType& tb) {
    if (isNumberKind(ta.kind) && isNumberKind(tb.kind)) {
        return nearlyEqual(ta.read(a).number, tb.read(b).number, kValueTolerance);
    }
    if (isNameKind(ta.kind) && isNameKind(tb.kind)) return ta.read(a).text == tb.read(b).text;
    if (ta.kind == FieldKind::Bool && tb.kind == FieldKind::Bool)
        return ta.read(a).b == tb.read(b).b;
    if (ta.kind == FieldKind::Rotation && tb.kind == FieldKind::Rotation) {
        return sameRotation(ta.read(a).vec, tb.read(b).vec);
    }
    int n = vectorSize(ta.kind);
    // Rotation has size 3 like Vec3 but holds angles, so it is kept out on both sides; a Rotation
    // never equals a Vec3.
    if (n && ta.kind != FieldKind::Rotation && n == vectorSize(tb.kind) &&
        tb.kind != FieldKind::Rotation) {
        return sameVectors(ta.read(a).vec, tb.read(b).vec, n);
    }
    if (ta.kind == FieldKind::List && tb.kind == FieldKind::List) {
        std::size_t size = ta.size(a);
        if (size != tb.size(b)) return false;
        for (std::size_t i = 0; i < size; ++i) {
            // at takes a non-const pointer, hence the cast; the element is only read.
            const void* ea = ta.at(const_cast<void*>(a), i);
            const void* eb = tb.at(const_cast<void*>(b), i);
            // Going through sameThings makes elements that are references compare by identity
            // instead of failing as an unknown kind.
            if (!sameThings(thingOf(ea, *ta.element), thingOf(eb, *tb.element))) return false;
        }
        return true;
    }
    if (ta.kind == FieldKind::Record && tb.kind == FieldKind::Record) {
        // The loop applies one record's field list to both addresses, which is valid only when
        // both are the same record type.
        if (ta.record != tb.record) return false;
        for (const FieldInfo& f : ta.record->fields) {
            const void* fa = f.address(const_cast<void*>(a));
            const void* fb = f.address(const_cast<void*>(b));
            if (!sameThings(thingOf(fa, *f.type), thingOf(fb, *f.type))) return false;
        }
        return true;
    }
    if (ta.kind == FieldKind::Bindings && tb.kind == FieldKind::Bindings) {
        return ta.read(a).number == tb.read(b).number;
    }
    return false;
}

bool sameThings(const Thing& a, const Thing& b) {
    // Two empty references are equal, and an empty one equals nothing else. This comes first
    // because an empty Thing has neither object nor type for the tests below.
    if (a.empty || b.empty) return a.empty && b.empty;
    if (a.object || b.object) {
        if (!a.object || !b.object) return false;
        // Two components must be the same one, but a component and an object match by owner. Two
        // components of one object therefore differ from each other while each equals the object.
        if (a.component && b.component) return a.component == b.component;
        return a.object == b.object;
    }
    if (!a.type || !b.type) return false;
    return sameValues(a.address, *a.type, b.address, *b.type);
}

Thing thingOfNode(const TargetNode& node) {
    Thing t;
    switch (node.kind) {
    case TargetNode::Kind::Object:
        t.object = node.object;
        return t;
    case TargetNode::Kind::Component:
        t.component = node.component;
        t.object = node.object;
        return t;
    case TargetNode::Kind::Field:
        break;
    }
    return thingOf(node.address, *node.type);
}

} // namespace

std::string quoteText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A null word means no argument was given, which is not the same as an empty word: "" is a valid
// Text argument. out is written only on success.
bool argFromWord(const TypeInfo& type, const OpInfo& op, const std::string* word, Arg& out,
                 std::string& error) {
    const std::string name = type.name + "." + op.name;
    if (!word) {
        if (op.arg == ArgKind::None) {
            out = Arg::none();
            return true;
        }
        error = name + " takes " + argKindName(op.arg) + ", got no argument";
        return false;
    }
    auto bad = [&](const char* what) {
        error = name + " takes " + what + ", got \"" + *word + "\"";
        return false;
    };
    switch (op.arg) {
    case ArgKind::None:
        return bad("no argument");
    case ArgKind::Bool: {
        auto b = parseBool(*word);
        if (!b) return bad("true or false");
        out = Arg::ofBool(*b);
        return true;
    }
    case ArgKind::Int: {
        auto n = parseNumber(*word);
        // Everything the cast to int cannot take is refused first. 4.5 fails since its floor is 4,
        // NaN fails because it differs from itself, and infinity fails the size test. The limit is
        // symmetric, so -2147483648 is refused here although an Int field accepts it.
        if (!n || std::floor(*n) != *n || std::fabs(*n) > 2147483647.0)
            return bad("a whole number");
        out = Arg::ofInt(static_cast<int>(*n));
        return true;
    }
    case ArgKind::Float: {
        auto n = parseNumber(*word);
        if (!n) return bad("a number");
        out = Arg::ofFloat(static_cast<float>(*n));
        return true;
    }
    case ArgKind::Text:
        out = Arg::ofText(*word);
        return true;
    }
    return bad("an argument");
}

// Fills the member of out.value that belongs to the field's kind, and count for vectors. Callers
// must look at out.form before using the value.
bool parseWordValue(const FieldType& type, std::string_view word, WordValue& out,
                    std::string& error) {
    out = WordValue{};
    out.value.kind = type.kind;
    auto bad = [&](const std::string& want) {
        error =
            "\"" + std::string(word) + "\" is not " + want + " (the field is a " + type.name + ")";
        return false;
    };
    switch (type.kind) {
    case FieldKind::Bool: {
        auto b = parseBool(word);
        if (!b) return bad("true or false");
        out.value.b = *b;
        return true;
    }
    case FieldKind::Int:
    case FieldKind::Float: {
        auto n = parseNumber(word);
        if (!n) return bad("a number");
        if (type.kind == FieldKind::Int && std::floor(*n) != *n) return bad("a whole number");
        // An int field cannot hold more, and converting a larger number to it is undefined.
        if (type.kind == FieldKind::Int && (*n < INT_MIN || *n > INT_MAX))
            return bad("a whole number from " + std::to_string(INT_MIN) + " to " +
                       std::to_string(INT_MAX));
        out.value.number = *n;
        return true;
    }
    case FieldKind::Text:
    case FieldKind::Asset:
    case FieldKind::Template:
        out.value.text = std::string(word);
        return true;
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4:
    case FieldKind::Rotation:
    case FieldKind::Color: {
        int n = vectorSize(type.kind);
        auto parts = splitNumbers(word);
        // Also protects the loop below: at most 4 parts get through, which is what the Vec4 can
        // hold.
        bool sizeOk = static_cast<int>(parts.size()) == n ||
                      (type.kind == FieldKind::Color && parts.size() == 3);
        std::string want = std::to_string(n) + " numbers";
        if (type.kind == FieldKind::Color) want = "3 or 4 numbers";
        if (!sizeOk) return bad(want + " like \"1 2 3\"");
        // The 1 is the fourth component of a colour given as three numbers. "1 0 0" becomes (1, 0,
        // 0, 1) with count 3, and since count limits comparison and printing, that added 1 is
        // neither compared nor shown.
        out.value.vec = Vec4(0, 0, 0, 1);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            auto v = parseNumber(parts[i]);
            if (!v) return bad(want);
            out.value.vec[static_cast<int>(i)] = static_cast<float>(*v);
        }
        out.count = static_cast<int>(parts.size());
        return true;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
        // null keeps the form Value. Any other word is marked Target without being checked, so a
        // misspelled path still succeeds here.
        if (word == "null") return true;
        out.form = WordValue::Form::Target;
        return true;
    case FieldKind::List:
    case FieldKind::Bindings: {
        // A list or bindings field is given by its length, so "3" means three elements and not a
        // list holding 3.
        auto n = parseWhole(word);
        if (!n || *n < 0) return bad("a count of elements");
        out.value.number = static_cast<double>(*n);
        return true;
    }
    case FieldKind::Record:
        break;
    }
    error = "a " + type.name + " is not one value; name one of its fields";
    return false;
}

// expected must come from parseWordValue with the same type, because the type decides which member
// is read.
bool fieldMatches(const void* address, const FieldType& type, const WordValue& expected) {
    FieldValue got = type.read(address);
    const FieldValue& want = expected.value;
    switch (type.kind) {
    case FieldKind::Bool:
        return got.b == want.b;
    case FieldKind::Int:
    case FieldKind::Float:
        return nearlyEqual(got.number, want.number, kValueTolerance);
    case FieldKind::Text:
    case FieldKind::Asset:
    case FieldKind::Template:
        return got.text == want.text;
    case FieldKind::Rotation:
        return sameRotation(got.vec, want.vec);
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4:
    case FieldKind::Color:
        // count is the number of values the script gave, so a colour written with three numbers
        // matches whatever the field's fourth component is.
        return sameVectors(got.vec, want.vec, expected.count);
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
        // Answers only for the word null. A word in Target form has to be resolved and compared
        // before it gets here.
        return got.ref == nullptr; // targets are compared by the caller
    case FieldKind::List:
    case FieldKind::Bindings:
        return got.number == want.number;
    case FieldKind::Record:
        return false;
    }
    return false;
}

namespace {
// The kinds that read the same whether they come from a field or from a script's word.
std::optional<std::string> formatPlain(FieldKind kind, const FieldValue& v, int vectorCount) {
    switch (kind) {
    case FieldKind::Bool:
        return v.b ? "true" : "false";
    case FieldKind::Int:
    case FieldKind::Float:
        return formatNumber(v.number);
    case FieldKind::Text:
    case FieldKind::Asset:
    case FieldKind::Template:
        return quoteText(v.text);
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4:
    case FieldKind::Rotation:
    case FieldKind::Color:
        return formatVector(v.vec, vectorCount);
    case FieldKind::Bindings:
        return formatNumber(v.number) + " bindings";
    default:
        return std::nullopt;
    }
}
} // namespace

std::string formatField(const void* address, const FieldType& type) {
    FieldValue v = type.read(address);
    // A field prints all components of its kind, while formatWordValue passes the count the script
    // gave.
    if (auto plain = formatPlain(type.kind, v, vectorSize(type.kind))) return *plain;
    switch (type.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
        return formatRef(v.ref);
    case FieldKind::List: {
        std::size_t n = type.size(address);
        std::string out = "[";
        // Long lists are cut to keep messages short: 12 elements print the first 10 and then ",
        // ... 12 in all". The cut applies to each nested list separately.
        for (std::size_t i = 0; i < n && i < kListShown; ++i) {
            if (i) out += ", ";
            out += formatField(type.at(const_cast<void*>(address), i), *type.element);
        }
        if (n > kListShown) out += ", ... " + std::to_string(n) + " in all";
        return out + "]";
    }
    case FieldKind::Record: {
        std::string out = "{";
        bool first = true;
        for (const FieldInfo& f : type.record->fields) {
            if (!first) out += ", ";
            first = false;
            // The call back into formatField handles nested records and lists, each field with its
            // own address and type.
            out += f.name + ": " + formatField(f.address(const_cast<void*>(address)), *f.type);
        }
        return out + "}";
    }
    default:
        return "?";
    }
}

// Does not look at word.form: a reference prints as null even if the word names a target, so that
// case has to be shown another way.
std::string formatWordValue(const FieldType& type, const WordValue& word) {
    if (auto plain = formatPlain(type.kind, word.value, word.count)) return *plain;
    switch (type.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
        return "null";
    case FieldKind::List:
        // Only a length was parsed for a list, so there are no elements to print as formatField
        // does.
        return formatNumber(word.value.number) + " elements";
    default:
        return "?";
    }
}

std::string formatNode(const TargetNode& node) {
    switch (node.kind) {
    case TargetNode::Kind::Object:
        return describeObject(*node.object);
    case TargetNode::Kind::Component:
        return describeComponent(*node.component);
    case TargetNode::Kind::Field:
        break;
    }
    return formatField(node.address, *node.type);
}

// A node that is a reference field stands for what it refers to, so a field pointing at an object
// equals the node of that object. Fields are read during this call, so both nodes must still be
// valid.
bool sameNodes(const TargetNode& a, const TargetNode& b) {
    return sameThings(thingOfNode(a), thingOfNode(b));
}

} // namespace bf::scenario
