#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Pulses, in the physics step, the colour of every colourable component on its object
/// with a triangle wave of game time × `speed` (one pulse every 2 / `speed` seconds):
/// a sprite between `col1` and `col2`; a mesh, a light and a text between red and yellow;
/// a lens flare between black and yellow; a fading group's alpha between 0.4 and 1.
class flasher : public Component {
  public:
    static void describe(Describe<flasher>& d);

    float speed = 0;
    Color col1{1, 1, 1, 1};
    Color col2{1, 1, 1, 1};

    /// The pulse value at a game time: 0 at 0, 2 / speed, ...; 1 at 1 / speed, 3 / speed, ...
    float pulseAt(double gameTime) const;

    void onPhysicsStep() override;
};

} // namespace bf
