#pragma once
// Jump tweens: an object's world position travels in a straight line to an end point with
// linear easing, while it makes a number of hops (one parabola each, peaking at `height`
// above the line). Time is scaled game time: the tween stands still at time scale 0. It ends
// in the first frame whose game time is at least `duration` after the start, exactly at the
// end point. Tweens run in the animation phase of the frame.
#include <functional>

#include "platform/core/MathTypes.h"

namespace bf {

class Component;
class SceneObject;

class JumpTween {
  public:
    /// Starts a jump of `obj` from where it is now; replaces a jump already running on it
    /// (whose onDone then never runs). onDone runs once, after the object has reached the end
    /// point; the jump ends silently if the object is destroyed first.
    static void start(SceneObject& obj, const Vec3& end, float height, int hops, float duration,
                      std::function<void()> onDone = {});
    /// The same with a callback that belongs to `owner`: it is skipped once that component
    /// has been destroyed, so a jump never calls into a destroyed component.
    static void start(SceneObject& obj, const Vec3& end, float height, int hops, float duration,
                      Component& owner, std::function<void()> onDone);
    /// Whether a jump is running on the object.
    static bool isRunning(const SceneObject& obj);
    /// Ends the object's jump where it stands, without onDone.
    static void stop(const SceneObject& obj);
};

} // namespace bf
