// Our collision kernel against Bullet on random scenes of turned boxes, spheres and
// capsules: the same pairs must overlap and rays must hit the same shape first. Pairs
// that only graze (less than kTolerance deep on the side that sees them touch) may differ.

#include "platform/physics/CollisionWorld.h"
#include "platform/physics/Narrowphase.h"
#include "platform/physics/RayTests.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>

using namespace bf::phys;

namespace {

constexpr float kTolerance = 2e-3f;
// Bullet's ray test is an iterative cast in single precision that stops up to about 1e-2
// short of a surface (measured along its normal); ours is exact.
constexpr float kRayTolerance = 1.2e-2f;
constexpr float kClear = 0.3f;

btVector3 bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 gl(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}

struct Scene {
    std::vector<Shape> shapes;
    std::vector<glm::quat> rotations;
};

Scene randomScene(std::mt19937& rng, int count, float spread) {
    std::uniform_real_distribution<float> pos(-spread, spread);
    std::uniform_real_distribution<float> size(0.15f, 1.0f);
    std::normal_distribution<float> n(0.0f, 1.0f);
    Scene scene;
    for (int i = 0; i < count; ++i) {
        glm::vec3 c(pos(rng), pos(rng), pos(rng));
        glm::quat q = glm::normalize(glm::quat(n(rng), n(rng), n(rng), n(rng)));
        switch (i % 3) {
        case 0:
            scene.shapes.push_back(Shape::box(c, {size(rng), size(rng), size(rng)}, q));
            break;
        case 1:
            scene.shapes.push_back(Shape::sphere(c, size(rng)));
            break;
        default: {
            float r = 0.6f * size(rng);
            float h = 2.0f * r + 2.0f * size(rng);
            scene.shapes.push_back(Shape::capsule(c, q * glm::vec3(0, 1, 0), r, h));
        }
        }
        scene.rotations.push_back(q);
    }
    return scene;
}

// The same scene as Bullet collision objects, boxes without Bullet's rounding margin.
class BulletScene {
  public:
    explicit BulletScene(const Scene& scene)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
        for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
            const Shape& s = scene.shapes[i];
            std::unique_ptr<btCollisionShape> shape;
            if (s.kind == ShapeKind::Box) {
                shape = std::make_unique<btBoxShape>(bt(s.halfExtents));
                shape->setMargin(0.0f);
            } else if (s.kind == ShapeKind::Sphere) {
                shape = std::make_unique<btSphereShape>(s.radius);
            } else {
                shape = std::make_unique<btCapsuleShape>(s.radius, glm::length(s.b - s.a));
            }
            glm::quat q = scene.rotations[i];
            btTransform t(btQuaternion(q.x, q.y, q.z, q.w), bt(s.center));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(t);
            object->setUserIndex(static_cast<int>(i));
            world_.addCollisionObject(object.get());
            shapes_.push_back(std::move(shape));
            objects_.push_back(std::move(object));
        }
        world_.performDiscreteCollisionDetection();
    }
    ~BulletScene() {
        for (auto& o : objects_)
            world_.removeCollisionObject(o.get());
    }

    /// Overlapping pairs (i < j) with their deepest penetration.
    std::map<std::pair<int, int>, float> overlaps() {
        std::map<std::pair<int, int>, float> out;
        int count = dispatcher_.getNumManifolds();
        for (int m = 0; m < count; ++m) {
            btPersistentManifold* pm = dispatcher_.getManifoldByIndexInternal(m);
            int a = pm->getBody0()->getUserIndex(), b = pm->getBody1()->getUserIndex();
            float deepest = 0.0f;
            for (int k = 0; k < pm->getNumContacts(); ++k)
                deepest =
                    std::min(deepest, static_cast<float>(pm->getContactPoint(k).getDistance()));
            if (deepest < 0.0f) out[{std::min(a, b), std::max(a, b)}] = -deepest;
        }
        return out;
    }

    struct Ray {
        int object = -1;
        float distance = 0.0f;
        glm::vec3 normal{0.0f};
    };
    Ray ray(glm::vec3 from, glm::vec3 to) {
        btCollisionWorld::ClosestRayResultCallback cb(bt(from), bt(to));
        world_.rayTest(bt(from), bt(to), cb);
        Ray r;
        if (!cb.hasHit()) return r;
        r.object = cb.m_collisionObject->getUserIndex();
        r.distance = static_cast<float>(cb.m_closestHitFraction) * glm::length(to - from);
        r.normal = glm::normalize(gl(cb.m_hitNormalWorld));
        return r;
    }

  private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// How close the segment from-to comes to the shape (0 when it enters it).
float segmentGap(glm::vec3 from, glm::vec3 to, const Shape& s) {
    ClosestPoints cp = closestCores(Shape::capsule(from, to, 0.0f), s);
    return std::max(0.0f, cp.distance - s.radius);
}

bool nearBoxEdge(const Shape& s, glm::vec3 p) {
    if (s.kind != ShapeKind::Box) return false;
    glm::vec3 local = glm::transpose(s.axes) * (p - s.center);
    int nearFaces = 0;
    for (int i = 0; i < 3; ++i)
        nearFaces += std::abs(local[i]) > s.halfExtents[i] - 0.05f;
    return nearFaces >= 2;
}

// The least gap between the segment and any shape of the scene.
float clearance(const Scene& scene, glm::vec3 from, glm::vec3 to) {
    float least = INFINITY;
    for (const Shape& s : scene.shapes)
        least = std::min(least, segmentGap(from, to, s));
    return least;
}

// A ray that, for every shape, either keeps kClear away from it or goes through it so
// firmly that shifting it sideways by kClear still goes through.
bool clearRay(const Scene& scene, glm::vec3 from, glm::vec3 dir, float length) {
    glm::vec3 to = from + dir * length;
    glm::vec3 side1 = glm::normalize(
        glm::cross(dir, std::abs(dir.x) < 0.6f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
    glm::vec3 side2 = glm::cross(dir, side1);
    for (const Shape& s : scene.shapes) {
        float gap = segmentGap(from, to, s);
        if (gap >= kClear) continue;
        if (gap > 0.0f) return false;
        for (int k = 0; k < 8; ++k) {
            float a = 0.785398f * static_cast<float>(k);
            glm::vec3 shift = (std::cos(a) * side1 + std::sin(a) * side2) * kClear;
            if (segmentGap(from + shift, to + shift, s) > 0.0f) return false;
        }
    }
    return true;
}

float ourDepth(const Shape& a, const Shape& b) {
    Penetration p;
    return penetration(a, b, p) ? p.depth : 0.0f;
}

} // namespace

TEST(BulletOracle, OverlappingPairsAgree) {
    std::mt19937 rng(2024);
    int agreed = 0;
    for (int round = 0; round < 40; ++round) {
        Scene scene = randomScene(rng, 60, 3.0f);
        BulletScene bullet(scene);
        auto expected = bullet.overlaps();

        // Ours, through the broad phase: every proxy a reporting trigger so all pairs count.
        CollisionWorld world;
        for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
            ProxyDesc d;
            d.shape = scene.shapes[i];
            d.key = static_cast<std::uint32_t>(i + 1);
            d.owner = d.key;
            d.trigger = d.reports = true;
            world.add(d);
        }
        std::vector<ContactEvent> leaves, enters;
        world.updateContacts(leaves, enters);
        EXPECT_TRUE(leaves.empty());
        std::set<std::pair<int, int>> ours;
        for (const ContactEvent& e : enters)
            ours.insert({static_cast<int>(e.keyA) - 1, static_cast<int>(e.keyB) - 1});

        int n = static_cast<int>(scene.shapes.size());
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                const Shape& a = scene.shapes[i];
                const Shape& b = scene.shapes[j];
                bool mine = overlaps(a, b);
                EXPECT_EQ(ours.count({i, j}) == 1, mine) << "broad phase lost a pair";
                auto it = expected.find({i, j});
                bool theirs = it != expected.end();
                if (mine == theirs) {
                    ++agreed;
                    if (mine && (a.isRound() || b.isRound())) {
                        // Depth agrees too where both compute a least-push distance.
                        EXPECT_NEAR(ourDepth(a, b), it->second, 5e-3f)
                            << "round " << round << " pair " << i << "," << j;
                    }
                    continue;
                }
                float depth = mine ? ourDepth(a, b) : it->second;
                EXPECT_LT(depth, kTolerance)
                    << "round " << round << " pair " << i << "," << j << " kinds " << int(a.kind)
                    << "," << int(b.kind) << (mine ? " only we overlap" : " only Bullet overlaps");
            }
        }
    }
    EXPECT_GT(agreed, 40 * 1700);
}

TEST(BulletOracle, FirstRayHitsAgree) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> pos(-6.0f, 6.0f);
    std::uniform_real_distribution<float> len(2.0f, 14.0f);
    std::normal_distribution<float> n(0.0f, 1.0f);
    int compared = 0;
    for (int round = 0; round < 20; ++round) {
        Scene scene = randomScene(rng, 80, 4.0f);
        BulletScene bullet(scene);
        CollisionWorld world;
        for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
            ProxyDesc d;
            d.shape = scene.shapes[i];
            d.key = static_cast<std::uint32_t>(i + 1);
            world.add(d);
        }
        for (int r = 0; r < 300; ++r) {
            glm::vec3 from(pos(rng), pos(rng), pos(rng));
            glm::vec3 dir = glm::normalize(glm::vec3(n(rng), n(rng), n(rng)));
            float length = len(rng);
            if (clearance(scene, from, from) < kClear) continue; // starts in or at a shape
            RayHit mine;
            bool got = world.raycast(from, dir, length, ~0u, true, mine);
            int myObject = got ? static_cast<int>(world.desc(mine.proxy).key) - 1 : -1;
            float reach = got ? mine.distance : length;

            // Ours, checked by closest points alone: nothing lies between the origin and the
            // hit, and the hit is on the hit shape's surface.
            glm::vec3 before = from + dir * std::max(0.0f, reach - 1e-4f);
            for (std::size_t i = 0; i < scene.shapes.size(); ++i)
                ASSERT_GT(segmentGap(from, before, scene.shapes[i]), 0.0f)
                    << "round " << round << " ray " << r << " passes through " << i;
            if (got) {
                ASSERT_LT(segmentGap(from, mine.point, scene.shapes[myObject]), 1e-4f);
            }

            // Bullet's cast reports some rays that pass within about 0.2 of a turned box as
            // hits; compare only rays that keep clear of every surface they do not enter.
            if (!clearRay(scene, from, dir, length)) continue;
            if (got && std::abs(glm::dot(dir, mine.normal)) < 0.2f) continue;
            BulletScene::Ray theirs = bullet.ray(from, from + dir * length);
            ++compared;
            EXPECT_EQ(myObject, theirs.object) << "round " << round << " ray " << r;
            if (myObject != theirs.object) continue;
            if (!got) continue;
            float cosine = std::abs(glm::dot(dir, mine.normal));
            EXPECT_NEAR(mine.distance, theirs.distance, kRayTolerance / cosine)
                << "round " << round << " kind " << int(scene.shapes[myObject].kind);
            // Its normal comes from the last step of the cast, short of the surface, so near
            // a box edge it leans towards the edge.
            if (!nearBoxEdge(scene.shapes[myObject], mine.point)) {
                EXPECT_GT(glm::dot(mine.normal, theirs.normal), 0.98f) << "round " << round;
            }
        }
    }
    EXPECT_GT(compared, 1000);
}
