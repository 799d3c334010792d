// Any bytes at the preferences store's path: the store opens (or moves the file aside),
// reads, writes and closes without a crash, and never leaves memory-only mode for a file
// it could move aside.
#include "platform/core/World.h"
#include "platform/prefs/SqlitePreferences.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string dir = bf::fuzz::scratchDir() + "/prefs";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = dir + "/prefs.sqlite";
    bf::fuzz::writeFile(path, data, size);

    bf::World world; // its log takes the store's lines
    {
        bf::SqlitePreferences prefs(path);
        if (!prefs.persists()) std::abort();
        prefs.getInt("EquipedItem");
        prefs.getFloat("G_Sound");
        prefs.setInt("Level_Number01", prefs.getInt("Level_Number01") + 1);
        prefs.setFloat("G_Music", 0.5f);
    }
    return 0;
}
