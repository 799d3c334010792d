/*
 * Static access to the clock of whichever World is current, looked up on each call, so a current
 * world is needed.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/World.h"

namespace bf {

float Time::frameTime() {
    const TimeState& t = World::current().time();
    // Lets the same component code work in both places: 0.02 in a physics step, the frame's own
    // length elsewhere.
    return t.inPhysicsStep ? kStepLength : t.frameTime;
}
float Time::realFrameTime() {
    return World::current().time().realFrameTime;
}
double Time::gameTime() {
    return World::current().time().gameTime;
}
double Time::realTime() {
    return World::current().time().realTime;
}
float Time::timeScale() {
    return World::current().time().scale;
}
void Time::setTimeScale(float scale) {
    // A scale of -1 becomes 0 and 250 becomes 100.
    World::current().time().scale = std::clamp(scale, 0.0f, 100.0f);
}
std::int64_t Time::frameCount() {
    return World::current().time().frameCount;
}

} // namespace bf
