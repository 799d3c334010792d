#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipData.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf::test {

/// A content folder of its own for one test, with sounds/ and audio/ inside.
inline std::string makeContentDir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("audio_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sounds");
    std::filesystem::create_directories(dir / "audio");
    return dir.string();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

/// A silent mono clip of `seconds` at 1000 samples a second.
inline ClipData silentClip(double seconds) {
    ClipData c;
    c.sampleRate = 1000;
    c.channels = 1;
    c.samples.assign(static_cast<std::size_t>(seconds * 1000 + 0.5), 0.0f);
    return c;
}

/// The standard game mixer layout: Master, Music and Effects driven by two parameters.
inline const char* kTestMixer = R"({ "format": 1,
  "parameters": [ { "name": "Music", "default": 0, "min": -80, "max": 20 },
                  { "name": "BG_Sound", "default": 0, "min": -80, "max": 20 },
                  { "name": "MasterVol", "default": 0, "min": -80, "max": 0 } ],
  "groups": [ { "name": "Master", "volume": "MasterVol" },
              { "name": "Music", "parent": "Master", "volume": "Music" },
              { "name": "Effects", "parent": "Master", "volume": "BG_Sound" },
              { "name": "Quiet", "parent": "Effects", "volume": -20 } ] })";

} // namespace bf::test
