/*
 * Checks two ways of changing the view: a list of cameras stepped through by the C key or a direct
 * call, and a single timed switch between objects. The fixture's sink collects log lines, so the
 * key tests compare the logged text as well as the active flags. active() returns those flags in
 * list order, and frames() steps the world at 60 frames to the second.
 */
#include <gtest/gtest.h>

#include "cameras/CameraIndexChange.h"
#include "cameras/CameraSwitch.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace bf::test {
namespace {

class SwitchCameraTest : public testing::Test {
  protected:
    void SetUp() override { world.log().addSink(&sink); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    std::vector<bool> active(const std::vector<SceneObject*>& objects) const {
        std::vector<bool> on;
        for (SceneObject* o : objects)
            on.push_back(o->activeSelf());
        return on;
    }
    World world;
    CaptureSink sink;
};

TEST_F(SwitchCameraTest, FourCPressesWithThreeCamerasGoToOneTwoZeroOne) {
    std::vector<SceneObject*> objects;
    auto& changer = world.createObject("Cameras").addComponent<CameraIndexChange>();
    for (const char* name : {"Chase", "Side", "Top"}) {
        SceneObject& o = world.createObject(name);
        // List order is creation order, so Chase has index 0 and is the camera left on after the
        // first frame.
        changer.cameras.emplace_back(&o.addComponent<Camera>());
        objects.push_back(&o);
    }
    frames(1);
    EXPECT_EQ(active(objects), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(sink.texts(LogChannel::Game),
              std::vector<std::string>{"Camera with name: Chase, is now enabled"});
    sink.lines.clear();
    // The index goes 0, 1, 2, then wraps to 0 and reaches 1 again, one row per press.
    const std::vector<std::vector<bool>> expected = {
        {false, true, false}, {false, false, true}, {true, false, false}, {false, true, false}};
    const char* names[] = {"Side", "Top", "Chase", "Side"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Input::service().injectKeyDown(Key::C);
        frames(1);
        // The key is released and a second frame run so that the next key-down counts as a new
        // press. The exact log comparison also shows that the release frame switches nothing.
        Input::service().injectKeyUp(Key::C);
        frames(1);
        EXPECT_EQ(active(objects), expected[i]) << "press " << i + 1;
        EXPECT_EQ(sink.texts(LogChannel::Game),
                  (std::vector<std::string>{
                      "C button has been pressed. Switching to the next camera",
                      std::string("Camera with name: ") + names[i] + ", is now enabled"}));
        sink.lines.clear();
    }
    // Four presses ended on Side at index 1, so this call moves on to Top at index 2.
    changer.changeCamera(); // the HUD button does the same
    EXPECT_EQ(active(objects), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(sink.texts(LogChannel::Game).size(), 2u);
}

TEST_F(SwitchCameraTest, AnEmptyListDoesNothing) {
    auto& changer = world.createObject("Cameras").addComponent<CameraIndexChange>();
    frames(1);
    changer.changeCamera();
    EXPECT_TRUE(sink.texts(LogChannel::Game).empty());
}

// The expected index matches 1 % count: 1 for two or three objects, and 0 for a single one, which
// is then switched on.
struct SwitchCase {
    int count;
    std::vector<bool> before;
    std::vector<bool> after;
};

TEST_F(SwitchCameraTest, CameraSwitchMakesTheNextObjectTheOnlyActiveOneAfterEightSeconds) {
    const SwitchCase cases[] = {
        {2, {true, true}, {false, true}},
        {1, {false}, {true}},
        {3, {true, false, true}, {false, true, false}},
    };
    for (const SwitchCase& c : cases) {
        World w;
        std::vector<SceneObject*> objects;
        auto& sw = w.createObject("Switch").addComponent<CameraSwitch>();
        for (int i = 0; i < c.count; ++i) {
            SceneObject& o = w.createObject("View" + std::to_string(i));
            o.setActive(c.before[static_cast<std::size_t>(i)]);
            sw.objects.emplace_back(&o);
            objects.push_back(&o);
        }
        // 479 frames stop just short of eight seconds. The two frames after the check bring the
        // total to 481, which leaves room for rounding in the summed time.
        for (int i = 0; i < 60 * 8 - 1; ++i)
            w.frame();
        EXPECT_EQ(active(objects), c.before) << c.count << " objects, just before 8 s";
        w.frame();
        w.frame();
        EXPECT_EQ(active(objects), c.after) << c.count << " objects";
        // Turning the objects back on by hand and waiting nine more seconds would expose a timer
        // that repeats.
        for (SceneObject* o : objects)
            o->setActive(true);
        for (int i = 0; i < 60 * 9; ++i)
            w.frame();
        EXPECT_EQ(active(objects), std::vector<bool>(objects.size(), true)) << "only once";
    }
}

TEST_F(SwitchCameraTest, AtTimeScaleZeroTheEightSecondsDoNotRunOut) {
    auto& sw = world.createObject("Switch").addComponent<CameraSwitch>();
    SceneObject& a = world.createObject("A");
    SceneObject& b = world.createObject("B");
    sw.objects = {&a, &b};
    frames(1);
    Time::setTimeScale(0);
    // Twenty seconds' worth of frames is far beyond the delay, so a wait that ignored the time
    // scale would have switched by now.
    frames(60 * 20);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    Time::setTimeScale(1);
    frames(60 * 8 + 2);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
}

} // namespace
} // namespace bf::test
