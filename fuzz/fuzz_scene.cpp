// Scene files from any text: staged and, when they load, run for two frames.
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = bf::fuzz::scratchDir() + "/fuzz.scene.json";
    bf::fuzz::writeFile(path, data, size);
    bf::World world;
    world.scenes().setContentDir(bf::fuzz::sourceDir() + "/content");
    if (world.scenes().loadFileNow(path)) {
        world.frame();
        world.frame();
    }
    return 0;
}
