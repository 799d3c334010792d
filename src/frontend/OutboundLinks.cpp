/*
 * Loads a named set of web addresses from a JSON content file and opens one on request. check and
 * open both go through read, so a file is judged by the same rules at scene load and at the moment
 * of a click. open reads the file anew on each call and keeps nothing in memory.
 */
#include "frontend/OutboundLinks.h"

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/AssetFiles.h"

namespace bf {

BF_TYPE_NAME(OutboundLinks, "OutboundLinks")

namespace {
std::string pathOf(const std::string& name) {
    return render::contentDir() + "/settings/" + name + ".links.json";
}

bool readAddress(const Json& j, const char* key, std::string& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) {
        error = std::string(key) + ": missing, or not a text";
        return false;
    }
    out = it->get<std::string>();
    if (!Application::isOpenableAddress(out)) {
        error = std::string(key) + ": \"" + out + "\" is not an address the platform opens";
        return false;
    }
    return true;
}
} // namespace

bool OutboundLinks::read(const std::string& name, Addresses& out, std::string& error) {
    if (!render::isSafeAssetName(name)) {
        error = "links \"" + name + "\": not a valid asset name";
        return false;
    }
    const std::string path = pathOf(name);
    Json j;
    if (!render::readJsonFile(path, j, error)) return false;
    // The object test must come first, because value() throws on other JSON types. A missing
    // format reads as 0 and is refused.
    if (!j.is_object() || j.value("format", 0) != 1) {
        error = path + ": not a links file of format 1";
        return false;
    }
    // Filled apart from out, so a failure part way leaves the caller's addresses unchanged.
    Addresses a;
    for (auto [key, field] : {std::pair{"privacyPolicy", &Addresses::privacyPolicy},
                              std::pair{"consentPrivacy", &Addresses::consentPrivacy},
                              std::pair{"storePage", &Addresses::storePage}}) {
        if (!readAddress(j, key, a.*field, error)) {
            // Puts the file in front of the key's own message, as in "PATH: storePage: missing, or
            // not a text".
            error = path + ": " + error;
            return false;
        }
    }
    out = std::move(a);
    return true;
}

bool OutboundLinks::check(const std::string& name, std::string& error) {
    Addresses unused;
    return read(name, unused, error);
}

bool OutboundLinks::open(std::string Addresses::*which) const {
    Addresses a;
    std::string error;
    // All three addresses must pass, so one bad entry also keeps the other two from opening.
    if (!read(this->name, a, error)) {
        engineError(error);
        return false;
    }
    return Application::openUrl(a.*which);
}

} // namespace bf
