/*
 * Checks how injected key, mouse and touch events become the state that code reads during a frame.
 * Events wait in the World's InputService until world.frame() takes them; a second edge of the
 * same key or pointer is held over to a later frame, so quick taps are not lost. Virtual buttons,
 * virtual axes and joystick axes are set directly and can be read at once. The static Input calls
 * work on the current World, so each test makes its own.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace bf {
namespace {

// The expected answers for one key in one frame: held is the lasting state, pressed and released
// are the edges.
struct KeyFrame {
    bool held, pressed, released;
};

// The frame number is not checked; it only tells which step failed.
void expectKey(Key key, KeyFrame want, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(Input::keyHeld(key), want.held);
    EXPECT_EQ(Input::keyPressed(key), want.pressed);
    EXPECT_EQ(Input::keyReleased(key), want.released);
}

TEST(InputService, KeyIsPressedAndReleasedOnlyInItsFrame) {
    World world;
    InputService& in = Input::service();
    in.injectKeyDown(Key::Escape);
    expectKey(Key::Escape, {false, false, false}, 0); // nothing changes before the frame
    world.frame();
    expectKey(Key::Escape, {true, true, false}, 1);
    world.frame();
    expectKey(Key::Escape, {true, false, false}, 2);
    in.injectKeyUp(Key::Escape);
    // The key-up is still queued, so the answers of frame 2 must not change yet.
    expectKey(Key::Escape, {true, false, false}, 2);
    world.frame();
    expectKey(Key::Escape, {false, false, true}, 3);
    world.frame();
    expectKey(Key::Escape, {false, false, false}, 4);
}

TEST(InputService, TapBetweenTwoFramesIsHeldForOneFrame) {
    World world;
    InputService& in = Input::service();
    in.injectKeyDown(Key::C);
    in.injectKeyUp(Key::C);
    in.injectKeyDown(Key::C);
    in.injectKeyUp(Key::C);
    // Four queued edges take four frames, one each, and the fifth frame shows the key at rest. In
    // a release frame held is already false.
    const KeyFrame want[] = {{true, true, false},
                             {false, false, true},
                             {true, true, false},
                             {false, false, true},
                             {false, false, false}};
    for (int f = 0; f < 5; ++f) {
        world.frame();
        expectKey(Key::C, want[f], f + 1);
    }
    EXPECT_EQ(in.pendingEvents(), 0u);
}

TEST(InputService, RepeatedDownIsOnePress) {
    World world;
    InputService& in = Input::service();
    in.injectKeyDown(Key::Digit3);
    world.frame();
    // The key is already down, so this adds no second press, as when a keyboard repeats a held
    // key.
    in.injectKeyDown(Key::Digit3);
    world.frame();
    expectKey(Key::Digit3, {true, false, false}, 2);
}

// The limit of one edge a frame applies to each key by itself, so two keys can go down together.
TEST(InputService, OtherKeysInTheSameFrameAreNotHeldBack) {
    World world;
    InputService& in = Input::service();
    in.injectKeyDown(Key::Left);
    in.injectKeyDown(Key::Space);
    world.frame();
    EXPECT_TRUE(Input::keyPressed(Key::Left));
    EXPECT_TRUE(Input::keyPressed(Key::Space));
}

TEST(InputService, RawAxesFromArrowsAndLetters) {
    struct Case {
        std::vector<Key> held;
        float horizontal, vertical;
    } cases[] = {
        {{}, 0, 0},
        {{Key::Left}, -1, 0},
        {{Key::A}, -1, 0},
        {{Key::Right}, 1, 0},
        {{Key::D}, 1, 0},
        {{Key::Left, Key::A}, -1, 0},
        {{Key::Left, Key::Right}, 0, 0},
        {{Key::A, Key::Right}, 0, 0},
        {{Key::Up}, 0, 1},
        {{Key::W, Key::Up}, 0, 1},
        {{Key::S}, 0, -1},
        {{Key::Down, Key::Right}, 1, -1},
        {{Key::Q, Key::E}, 0, 0},
    };
    for (const Case& c : cases) {
        // A new World for each case, so that no key stays held from the case before.
        World world;
        for (Key k : c.held)
            Input::service().injectKeyDown(k);
        world.frame();
        EXPECT_EQ(Input::axisRaw("Horizontal"), c.horizontal) << c.held.size();
        EXPECT_EQ(Input::axisRaw("Vertical"), c.vertical) << c.held.size();
    }
}

TEST(InputService, JumpIsSpace) {
    World world;
    InputService& in = Input::service();
    in.injectKeyDown(Key::Space);
    world.frame();
    // The button name stands for the Space key and has the same held state and edges.
    EXPECT_TRUE(Input::buttonHeld("Jump"));
    EXPECT_TRUE(Input::buttonPressed("Jump"));
    world.frame();
    EXPECT_TRUE(Input::buttonHeld("Jump"));
    EXPECT_FALSE(Input::buttonPressed("Jump"));
    in.injectKeyUp(Key::Space);
    world.frame();
    EXPECT_FALSE(Input::buttonHeld("Jump"));
    EXPECT_TRUE(Input::buttonReleased("Jump"));
}

TEST(InputService, UnknownAxisReadsZeroAndWarnsOnce) {
    World world;
    CaptureSink sink;
    world.log().addSink(&sink);
    Input::service().injectKeyDown(Key::Right);
    world.frame();
    EXPECT_EQ(Input::axisRaw("Sideways"), 0);
    EXPECT_EQ(Input::axisRaw("Sideways"), 0);
    EXPECT_FALSE(Input::buttonHeld("Fire"));
    // Three reads give two warnings: "Sideways" is reported once although it is read twice, and
    // "Fire" once.
    EXPECT_EQ(sink.texts(LogChannel::Engine).size(), 2u);
}

TEST(InputService, PointerPressFrameSeesThePressPosition) {
    World world;
    InputService& in = Input::service();
    // Frame one takes the first Move and the Down and stops there, so a click handler sees (10,
    // 20) and not the later (30, 40). Frame two takes the rest and ends at (50, 60).
    in.injectPointer(PointerPhase::Move, 5, 5);
    in.injectPointer(PointerPhase::Down, 10, 20);
    in.injectPointer(PointerPhase::Move, 30, 40);
    in.injectPointer(PointerPhase::Up, 50, 60);
    world.frame();
    EXPECT_TRUE(Input::pointerPressed());
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(10, 20));
    world.frame();
    EXPECT_FALSE(Input::pointerPressed());
    EXPECT_TRUE(Input::pointerReleased());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(50, 60));
    world.frame();
    EXPECT_FALSE(Input::pointerReleased());
    // The last position stays readable after the release.
    EXPECT_EQ(Input::pointerPosition(), Vec2(50, 60));
}

TEST(InputService, FirstFingerDrivesThePointerAndOthersAreExtraTouches) {
    World world;
    InputService& in = Input::service();
    // Gives the one extra touch, or null if there are none or several. It is asked again after
    // every frame because the list may have changed.
    auto extra = [&]() -> const InputService::Touch* {
        const auto& touches = in.extraTouches();
        return touches.size() == 1 ? &touches[0] : nullptr;
    };
    // Finger 7 drives the pointer because it came down first; its number does not matter.
    in.injectTouch(7, PointerPhase::Down, 100, 100);
    in.injectTouch(8, PointerPhase::Down, 900, 900);
    world.frame();
    EXPECT_TRUE(Input::pointerPressed());
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 100));
    EXPECT_TRUE(in.extraTouches().empty()); // one press a frame: the second finger's is next
    world.frame();
    ASSERT_TRUE(extra());
    EXPECT_EQ(extra()->finger, 8);
    EXPECT_TRUE(extra()->pressed && extra()->held);
    EXPECT_EQ(extra()->position, Vec2(900, 900));
    EXPECT_TRUE(Input::pointerHeld() && !Input::pointerPressed());
    // Moves are matched by finger number, not by order, and unlike presses both take effect in the
    // same frame.
    in.injectTouch(8, PointerPhase::Move, 800, 800);
    in.injectTouch(7, PointerPhase::Move, 120, 110);
    world.frame();
    EXPECT_EQ(Input::pointerPosition(), Vec2(120, 110));
    ASSERT_TRUE(extra());
    EXPECT_TRUE(extra()->held && !extra()->pressed);
    EXPECT_EQ(extra()->position, Vec2(800, 800));
    in.injectTouch(8, PointerPhase::Up, 810, 800);
    in.injectTouch(9, PointerPhase::Move, 5, 5); // not down: ignored
    world.frame();
    // A lifted extra touch stays in the list for one frame with its final position, so its release
    // can be seen, and is gone in the next.
    ASSERT_TRUE(extra());
    EXPECT_TRUE(extra()->released && !extra()->held);
    EXPECT_EQ(extra()->position, Vec2(810, 800));
    EXPECT_TRUE(Input::pointerHeld());
    world.frame();
    EXPECT_TRUE(in.extraTouches().empty());
    in.injectTouch(7, PointerPhase::Up, 120, 110);
    // The press waits behind the release of finger 7: one frame shows the pointer released, the
    // next shows it pressed at (300, 300). Finger 8 was an extra touch before and now drives the
    // pointer.
    in.injectTouch(8, PointerPhase::Down, 300, 300); // a new first finger
    world.frame();
    EXPECT_TRUE(Input::pointerReleased());
    world.frame();
    EXPECT_TRUE(Input::pointerPressed());
    EXPECT_EQ(Input::pointerPosition(), Vec2(300, 300));
    EXPECT_TRUE(in.extraTouches().empty());
}

TEST(InputService, AFingerWhileTheMouseIsHeldIsAnExtraTouchAndReleaseAllLiftsIt) {
    World world;
    InputService& in = Input::service();
    // The mouse holds the pointer, so finger 0 cannot take it over, even as the first finger.
    in.injectPointer(PointerPhase::Down, 10, 10);
    in.injectTouch(0, PointerPhase::Down, 500, 500);
    world.frame();
    // The finger's press waits behind the mouse press, so it takes a second frame to appear.
    world.frame();
    ASSERT_EQ(in.extraTouches().size(), 1u);
    EXPECT_EQ(Input::pointerPosition(), Vec2(10, 10));
    // Lifts the mouse and the finger in the same frame; the extra touch shows its release like one
    // lifted by hand.
    in.injectReleaseAll();
    world.frame();
    EXPECT_TRUE(Input::pointerReleased());
    ASSERT_EQ(in.extraTouches().size(), 1u);
    EXPECT_TRUE(in.extraTouches()[0].released);
    in.injectTouch(0, PointerPhase::Down, 40, 40); // now the first finger down
    world.frame();
    EXPECT_TRUE(Input::pointerPressed());
    EXPECT_EQ(Input::pointerPosition(), Vec2(40, 40));
    EXPECT_TRUE(in.extraTouches().empty());
}

TEST(InputService, ReleaseAllLetsGoOfKeysAndPointer) {
    World world;
    InputService& in = Input::service();
    in.injectKeyDown(Key::Up);
    in.injectPointer(PointerPhase::Down, 1, 1);
    // Queued behind the two presses, so it does not swallow them: frame one shows the presses,
    // frame two the releases.
    in.injectReleaseAll();
    world.frame();
    EXPECT_TRUE(Input::keyPressed(Key::Up));
    EXPECT_TRUE(Input::pointerPressed());
    world.frame();
    EXPECT_TRUE(Input::keyReleased(Key::Up));
    EXPECT_TRUE(Input::pointerReleased());
    EXPECT_FALSE(Input::keyHeld(Key::Up));
}

TEST(VirtualInput, ButtonEdgesBelongToTheFrameTheyHappenIn) {
    World world;
    world.frame();
    // Unlike an injected key, a virtual button changes at the call, without waiting for a frame.
    VirtualInput::setButtonDown("Throttle");
    EXPECT_TRUE(VirtualInput::buttonHeld("Throttle"));
    EXPECT_TRUE(VirtualInput::buttonPressed("Throttle"));
    // Already down, so no new press is counted, and the old edge has passed by the next frame.
    VirtualInput::setButtonDown("Throttle");
    world.frame();
    EXPECT_TRUE(VirtualInput::buttonHeld("Throttle"));
    EXPECT_FALSE(VirtualInput::buttonPressed("Throttle"));
    // The release also shows at once and lasts until the next frame begins.
    VirtualInput::setButtonUp("Throttle");
    EXPECT_FALSE(VirtualInput::buttonHeld("Throttle"));
    EXPECT_TRUE(VirtualInput::buttonReleased("Throttle"));
    world.frame();
    EXPECT_FALSE(VirtualInput::buttonReleased("Throttle"));
    // A button that was never set reads as up.
    EXPECT_FALSE(VirtualInput::buttonHeld("Brake"));
}

TEST(VirtualInput, AxesHoldAndClampAndStayApartFromTheKeyboard) {
    World world;
    Input::service().injectKeyDown(Key::Right);
    world.frame();
    // The Right key is held, but the virtual axis of the same name does not see it.
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 0);
    VirtualInput::setAxis("Horizontal", -1);
    world.frame();
    EXPECT_EQ(VirtualInput::axis("Horizontal"), -1);
    EXPECT_EQ(Input::axisRaw("Horizontal"), 1);
    // Values are limited to -1..1, so 3 is read as 1.
    VirtualInput::setAxis("Horizontal", 3);
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 1);
    Input::service().clearVirtual();
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 0);
}

TEST(JoystickAxes, HeldValueWinsOverTheStickUntilCleared) {
    World world;
    InputService& in = Input::service();
    // The stick's own values, which a held value covers for one axis at a time.
    in.setJoystickDrag({0.5f, -0.25f});
    EXPECT_FLOAT_EQ(Input::joystickAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::joystickAxis("Vertical"), -0.25f);
    EXPECT_TRUE(in.setJoystickAxis("Vertical", 1));
    // A held value does not wear off with time, and Horizontal goes on following the stick.
    for (int i = 0; i < 10; ++i)
        world.frame();
    EXPECT_FLOAT_EQ(Input::joystickAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(Input::joystickAxis("Horizontal"), 0.5f);
    // Out of range is accepted and limited to -1; only an unknown axis name is refused.
    EXPECT_TRUE(in.setJoystickAxis("Horizontal", -7));
    EXPECT_FLOAT_EQ(Input::joystickAxis("Horizontal"), -1);
    EXPECT_FALSE(in.setJoystickAxis("Twist", 1));
    // The stick's value was kept underneath, so Vertical falls back to -0.25 and not to 0.
    in.clearJoystickAxes();
    EXPECT_FLOAT_EQ(Input::joystickAxis("Vertical"), -0.25f);
}

TEST(InputService, EachWorldStartsFresh) {
    {
        World world;
        Input::service().injectKeyDown(Key::Z);
        world.frame();
        EXPECT_TRUE(Input::keyHeld(Key::Z));
    }
    // The first World ended with Z held and without a key-up; none of that may reach this one.
    World world;
    world.frame();
    EXPECT_FALSE(Input::keyHeld(Key::Z));
}

TEST(KeyNames, ScriptNamesRoundTrip) {
    struct Case {
        const char* name;
        Key key;
    } cases[] = {{"A", Key::A},           {"z", Key::Z},           {"0", Key::Digit0},
                 {"9", Key::Digit9},      {"Escape", Key::Escape}, {"Space", Key::Space},
                 {"Left", Key::Left},     {"Right", Key::Right},   {"Up", Key::Up},
                 {"Down", Key::Down},     {"Return", Key::Return}, {"Enter", Key::Return},
                 {"escape", Key::Escape}, {"None", Key::None},     {"F13", Key::None},
                 {"", Key::None}};
    for (const Case& c : cases)
        EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
    // Each key's name must read back as that same key, so two keys sharing a name would fail here.
    for (int i = 1; i < kKeyCount; ++i) {
        Key k = static_cast<Key>(i);
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    }
    EXPECT_EQ(digitKey(4), Key::Digit4);
    // Only 0 to 9 have a digit key.
    EXPECT_EQ(digitKey(10), Key::None);
}

} // namespace
} // namespace bf
