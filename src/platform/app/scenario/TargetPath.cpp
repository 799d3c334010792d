/*
 * Parses target text into a start and a list of steps, then checks those steps against the
 * registered types without needing a scene. parseTarget looks only at the spelling; checkTarget
 * takes its result and follows fields as far as the types alone decide. A true from checkTarget
 * therefore means nothing is known to be wrong, not that the target will resolve.
 */
#include "platform/app/scenario/TargetPath.h"

#include <cctype>

#include "platform/core/TypeRegistry.h"

namespace bf::scenario {

namespace {
bool endsName(char c) {
    return c == '.' || c == '[' || c == '/';
}

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for most negative values, hence the cast through unsigned char.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads a name from pos up to the next step; false when it is empty.
bool readName(std::string_view text, std::size_t& pos, std::string& name) {
    // Stops on the separator without taking it, so the caller sees which kind of step follows.
    std::size_t start = pos;
    while (pos < text.size() && !endsName(text[pos]))
        ++pos;
    name.assign(text.substr(start, pos - start));
    return !name.empty();
}

bool fail(std::string& error, std::string_view text, const std::string& what) {
    error = "bad target \"" + std::string(text) + "\": " + what;
    return false;
}
} // namespace

// Spawner.items[2] gives typeName Spawner, then Member items and Index 2. out is reset first and
// may be part filled on failure.
bool parseTarget(std::string_view text, TargetPath& out, std::string& error) {
    out = TargetPath{};
    out.text = std::string(text);
    if (text.empty()) return fail(error, text, "empty");
    std::size_t pos = 0;
    // The leading slash is left in place, so the loop reads /Canvas as a first Child step and
    // typeName stays empty.
    if (text[0] != '/') {
        if (!readName(text, pos, out.typeName)) return fail(error, text, "no component type");
    } else if (text.size() == 1) {
        return fail(error, text, "no object name after \"/\"");
    }
    while (pos < text.size()) {
        char c = text[pos++];
        TargetStep step;
        if (c == '[') {
            std::size_t close = text.find(']', pos);
            if (close == std::string_view::npos) return fail(error, text, "\"[\" without \"]\"");
            std::string_view digits = text.substr(pos, close - pos);
            // Nine digits at most keep stoi within int, since 999999999 is below 2147483647.
            if (digits.empty() || digits.size() > 9)
                return fail(error, text, "bad index [" + std::string(digits) + "]");
            for (char d : digits) {
                if (d < '0' || d > '9')
                    return fail(error, text, "bad index [" + std::string(digits) + "]");
            }
            step.kind = TargetStep::Kind::Index;
            step.index = std::stoi(std::string(digits));
            pos = close + 1;
        } else {
            step.kind = c == '.' ? TargetStep::Kind::Member : TargetStep::Kind::Child;
            if (!readName(text, pos, step.name)) {
                return fail(error, text, std::string("no name after \"") + c + "\"");
            }
        }
        out.steps.push_back(std::move(step));
    }
    return true;
}

const TypeInfo* findType(std::string_view name) {
    return TypeRegistry::get().find(name);
}

std::string typeHint(std::string_view name) {
    std::string want = lower(name);
    for (const TypeInfo* t : TypeRegistry::get().types()) {
        if (lower(t->name) == want) return " (did you mean " + t->name + "?)";
    }
    return "";
}

bool checkTarget(const TargetPath& target, std::string& error, const FieldType** field) {
    *field = nullptr;
    if (target.typeName.empty()) return true;
    const TypeInfo* type = findType(target.typeName);
    if (!type) {
        error = "unknown component type \"" + target.typeName + "\"" + typeHint(target.typeName);
        return false;
    }
    // What an index, a child or the bare component leads to depends on the live scene, so field
    // stays null.
    if (target.steps.empty() || target.steps[0].kind != TargetStep::Kind::Member) return true;
    const std::string& first = target.steps[0].name;
    const FieldInfo* f = type->findField(first);
    if (!f) {
        if (findType(first)) return true; // the component's object's component of that type
        error = target.typeName + " has no field \"" + first + "\"";
        return false;
    }
    // Nested records are exact types, so their fields can be followed here too.
    const FieldType* at = f->type;
    // at moves one record deeper with each Member step; a list, reference or plain value ends the
    // check with field still null.
    for (std::size_t i = 1; i < target.steps.size(); ++i) {
        const TargetStep& s = target.steps[i];
        if (at->kind != FieldKind::Record || s.kind != TargetStep::Kind::Member) return true;
        const FieldInfo* sub = at->record->findField(s.name);
        if (!sub) {
            error = at->record->name + " has no field \"" + s.name + "\"";
            return false;
        }
        at = sub->type;
    }
    *field = at;
    return true;
}

} // namespace bf::scenario
