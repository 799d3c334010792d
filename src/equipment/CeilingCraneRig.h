#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// What both ceiling-crane controllers share: the bridge rail and the magnet carriage, their
/// limits, the controller's own record of each joint's local position, and the joystick
/// step that moves both along their parents' x axes. The controllers differ only in the
/// rail's speed and in what their first frame does besides recording the joints.
class CeilingCraneRig : public Component {
  public:
    Ref<SceneObject> SlidingRail;
    Ref<SceneObject> Magent;
    float ySpeed = 120;
    float ySpeedMAgnet = 120;
    float xMinLimit_SlidingRail = -2;
    float xMaxLimit_SlidingRail = 2;
    float xMinLimit_Magent = -20;
    float xMaxLimit_Magent = 80;
    float rotationSpeed = 0;
    Vec3 XMotion{0, 0, 0};
    Vec3 YMotion{0, 0, 0};
    Ref<SceneObject> DropPoint;

  protected:
    /// Registers the shared fields in declaration order (the controller's own come first).
    template <class T> static void describeRig(Describe<T>& d) {
        d.field("SlidingRail", &T::SlidingRail)
            .field("Magent", &T::Magent)
            .field("ySpeed", &T::ySpeed)
            .field("ySpeedMAgnet", &T::ySpeedMAgnet)
            .field("xMinLimit_SlidingRail", &T::xMinLimit_SlidingRail)
            .field("xMaxLimit_SlidingRail", &T::xMaxLimit_SlidingRail)
            .field("xMinLimit_Magent", &T::xMinLimit_Magent)
            .field("xMaxLimit_Magent", &T::xMaxLimit_Magent)
            .field("rotationSpeed", &T::rotationSpeed)
            .field("xOfMagent", &T::xOfMagent)
            .field("yOfMagent", &T::yOfMagent)
            .field("zOfMagent", &T::zOfMagent)
            .field("xOfSlidingRail", &T::xOfSlidingRail)
            .field("yOfSlidingRail", &T::yOfSlidingRail)
            .field("zOfSlidingRail", &T::zOfSlidingRail)
            .field("XMotion", &T::XMotion)
            .field("YMotion", &T::YMotion)
            .field("DropPoint", &T::DropPoint);
    }

    /// Records the joints' current local positions; no limit is applied yet.
    void recordJoints();
    /// One frame of joystick motion: the magnet on "Vertical", then the rail on
    /// "Horizontal" at `railSpeed`, each clamped to its limits and written back.
    void stepJoints(float railSpeed);

    float xOfMagent = 0, yOfMagent = 0, zOfMagent = 0;
    float xOfSlidingRail = 0, yOfSlidingRail = 0, zOfSlidingRail = 0;
};

} // namespace bf
