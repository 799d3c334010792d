/*
 * Writes the world out as text and hashes that text byte by byte. stateHash depends on stateText
 * alone, so a change to its wording, order or number format changes the hashes. Objects,
 * components and fields keep the order the world and type tables give them, while preference keys
 * are sorted.
 */
#include "platform/app/scenario/StateHash.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/app/scenario/ScenarioValues.h"
#include "platform/app/scenario/ScenarioWords.h"
#include "platform/core/Preferences.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bf::scenario {

namespace {

std::string vec(const Vec3& v) {
    return formatNumber(v.x) + "," + formatNumber(v.y) + "," + formatNumber(v.z);
}

} // namespace

std::string stateText(World& world) {
    std::string out;
    for (const SceneObject* o : world.allObjects()) {
        if (!o) continue;
        const Transform& t = o->transform();
        const Quat q = t.rotation();
        out += o->path() + (o->activeSelf() ? " on" : " off") + " p " + vec(t.position()) + " r " +
               formatNumber(q.x) + "," + formatNumber(q.y) + "," + formatNumber(q.z) + "," +
               formatNumber(q.w) + " s " + vec(t.localScale()) + "\n";
        for (Component* c : o->components()) {
            const TypeInfo& type = c->type();
            out += "  " + type.name + "\n";
            // Field accessors take the address that self gives; a type without self uses the
            // component pointer as it is.
            void* self = type.self ? type.self(c) : c;
            for (const FieldInfo& f : type.fields)
                out += "    " + f.name + " " + formatField(f.address(self), *f.type) + "\n";
        }
    }
    std::vector<std::string> keys;
    if (world.prefs().listKeys(keys)) {
        std::sort(keys.begin(), keys.end());
        for (const std::string& k : keys) {
            Preferences& p = world.prefs();
            // The type of a key is not known here, so it is read both ways.
            out += "pref " + k + " " + std::to_string(p.getInt(k)) + " " +
                   formatNumber(p.getFloat(k)) + "\n";
        }
    }
    return out;
}

std::uint64_t stateHash(World& world) {
    std::uint64_t h = 14695981039346656037ull;
    // unsigned char keeps bytes above 127 from being sign-extended where char is signed, which
    // would change the hash between platforms.
    for (const unsigned char ch : stateText(world)) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

std::string formatStateHash(std::uint64_t hash) {
    // Sixteen digits and the terminator; 255 becomes 00000000000000ff.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

} // namespace bf::scenario
