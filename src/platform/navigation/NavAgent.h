#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavPath.h"

namespace bf {

/// Walks its object over the ground to a destination along the route findNavPath gives:
/// it speeds up by `acceleration` to `speed`, brakes so as to halt at the stopping
/// distance, turns to face where it goes at `angularSpeed` degrees a second, and stops once
/// the remaining distance is within `stoppingDistance`. Moves stay in the ground plane
/// (the object keeps its height) and run in the frame step, scaled by frame time.
class NavAgent : public Component {
  public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;

    static void describe(Describe<NavAgent>& d) {
        d.field("speed", &NavAgent::speed)
            .field("acceleration", &NavAgent::acceleration)
            .field("angularSpeed", &NavAgent::angularSpeed)
            .field("stoppingDistance", &NavAgent::stoppingDistance)
            .field("autoBraking", &NavAgent::autoBraking)
            .op("Stop", &NavAgent::Stop)
            .op("Resume", &NavAgent::Resume);
    }

    /// Sends the agent towards a world point; the route is asked for at once (sending it to
    /// the point it is already going to keeps its route).
    void setDestination(const Vec3& point);
    const Vec3& destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    /// Distance left along the route, on the ground plane; 0 without a destination.
    float remainingDistance() const;
    /// Whether it stands within the stopping distance of its destination.
    bool hasArrived() const { return hasDestination_ && arrived_; }
    /// Current velocity, units per second.
    const Vec3& velocity() const { return velocity_; }
    /// Halts in place, keeping the destination, until Resume.
    void Stop();
    void Resume();
    bool isStopped() const { return stopped_; }
    /// Forgets the destination and halts.
    void clearDestination();
    const NavPath& path() const { return path_; }

    void onFrame() override;

  private:
    void face(const Vec3& direction, float dt);

    Vec3 destination_{0, 0, 0};
    NavPath path_;
    std::size_t corner_ = 0;
    Vec3 velocity_{0, 0, 0};
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool stopped_ = false;
};

} // namespace bf
