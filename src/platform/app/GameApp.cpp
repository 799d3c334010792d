#include "platform/app/GameApp.h"

#include <cstdio>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/OpenPreferences.h"
#include "platform/scene/SceneManager.h"

namespace bf {

namespace {
constexpr long kDefaultHeadlessFrames = 600;

std::size_t countComponents(const World& w) {
    std::size_t n = 0;
    for (SceneObject* o : w.allObjects())
        n += o->components().size();
    return n;
}
} // namespace

int runGame(const CommandLine& cl, const std::string& startScene) {
    World world;
    world.setPrefs(openPreferences(cl.prefs));
    if (!cl.headless) {
        engineInfo("no desktop back end in this build; running headless");
    }
    const std::string scene = cl.scene.empty() ? startScene : cl.scene;
    if (!world.scenes().loadNow(scene)) {
        std::fprintf(stderr, "bikefactory: %s\n", world.scenes().lastError().c_str());
        return 1;
    }
    std::printf("loaded scene \"%s\": %zu objects, %zu components\n", scene.c_str(),
                world.allObjects().size(), countComponents(world));
    const long limit = cl.frames.value_or(kDefaultHeadlessFrames);
    long frames = 0;
    while (frames < limit && !Application::quitRequested()) {
        world.frame(1.0 / 60.0);
        ++frames;
    }
    if (Application::quitRequested()) std::printf("the game asked to quit\n");
    std::printf("ran %ld frames: %.2f s real, %.2f s game time; scene \"%s\", %zu objects\n",
                frames, world.time().realTime, world.time().gameTime,
                world.scenes().activeScene().c_str(), world.allObjects().size());
    return 0;
}

} // namespace bf
