#pragma once
// Small helpers shared by the render asset lookups (materials, sprites, meshes): asset
// names from scene files become file names, so they are checked before any path is made.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bf::render {

/// Whether an asset name is safe to turn into a file name: letters, digits, blanks and
/// "_-.()", not starting with '.', no "..", at most 128 characters.
bool isSafeAssetName(std::string_view name);

/// The content folder of the current world, or the default one when there is no world.
std::string contentDir();

/// Reads a JSON file. False with a message (naming the file) when it is missing or malformed.
bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

/// Whether the file exists and is a regular file.
bool fileExists(const std::string& path);

} // namespace bf::render
