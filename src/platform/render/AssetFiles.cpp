/*
 * Checks asset names against a fixed character set, finds the content folder, and loads JSON
 * files, reporting failure as false with a message that starts with the path.
 */
#include "platform/render/AssetFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/JsonText.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf::render {

bool isSafeAssetName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        // Slashes, backslashes and colons are not in the set, so a name cannot bring in another
        // directory or a drive.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == ' ' || c == '_' || c == '-' || c == '.' || c == '(' || c == ')';
        if (!ok) return false;
    }
    return true;
}

std::string contentDir() {
    if (World* w = World::currentOrNull()) return w->scenes().contentDir();
    return SceneManager::defaultContentDir();
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as no file.
    return std::filesystem::is_regular_file(path, ec);
}

bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!json::parseText(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    // Well-formed JSON such as [1, 2] is refused here, so after a true return callers can look up
    // members by name.
    if (!out.is_object()) {
        error = path + ": expected a JSON object";
        return false;
    }
    return true;
}

} // namespace bf::render
