/*
 * Builds the named basic shapes as indexed triangles with normals and UVs. builtinGeometry clears
 * the output, picks the maker for the name and finally runs orientFaces over the result. Makers
 * can therefore list corners in either direction, but their normals must point to the visible
 * side, since these decide the winding. Sphere, cylinder and capsule share revolve, which spins a
 * profile of points around the y axis, and the flat shapes place their corners directly.
 */
#include "platform/render/gl/MeshGeometry.h"

#include <cmath>

namespace bf::gl {

namespace {
constexpr float kPi = 3.14159265358979f;
// How finely round shapes are cut.
struct Cuts {
    int segments = 24; // around the y axis
    int rings = 12;    // from pole to pole
};

std::uint32_t addVertex(MeshGeometry& g, Vec3 p, Vec3 n, Vec2 uv) {
    g.vertices.push_back({p, n, uv});
    // The returned index is what the faces refer to, so vertices must not be reordered afterwards.
    return static_cast<std::uint32_t>(g.vertices.size() - 1);
}

// A quad a-b-c-d; the winding is settled afterwards by orientFaces.
void addQuad(MeshGeometry& g, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
}

// In our left-handed space a triangle looks counter-clockwise on screen when its
// right-hand cross product points away from the viewer, that is against its normal.
void orientFaces(MeshGeometry& g) {
    for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const MeshVertex& a = g.vertices[g.indices[i]];
        const MeshVertex& b = g.vertices[g.indices[i + 1]];
        const MeshVertex& c = g.vertices[g.indices[i + 2]];
        Vec3 n = a.normal + b.normal + c.normal;
        Vec3 cr = glm::cross(b.position - a.position, c.position - a.position);
        // Swapping two corners reverses the winding. A triangle without area, as at a sphere's
        // pole, has a cross product of about zero, and its order does not matter.
        if (glm::dot(cr, n) > 0) std::swap(g.indices[i + 1], g.indices[i + 2]);
    }
}

void makeBox(MeshGeometry& g) {
    // Each face has its own four corners, 24 in all, because a shared corner could hold only one
    // normal and the edges would look rounded. For axis 0 and sign 1, the first corner is (0.5,
    // -0.5, -0.5).
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n{0, 0, 0};
            n[axis] = sign;
            Vec3 u{0, 0, 0}, v{0, 0, 0};
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vec3 c = n * 0.5f;
            std::uint32_t a = addVertex(g, c - u - v, n, {0, 0});
            std::uint32_t b = addVertex(g, c + u - v, n, {1, 0});
            std::uint32_t d = addVertex(g, c + u + v, n, {1, 1});
            std::uint32_t e = addVertex(g, c - u + v, n, {0, 1});
            addQuad(g, a, b, d, e);
        }
    }
}

// A ring strip of a surface of revolution: profile points (radius, y) with their normals.
struct ProfilePoint {
    float radius;
    float y;
    Vec2 normal; // (outward, up)
    float v;
};

// Adds one row of vertices per profile point and joins neighbouring rows with quads. The profile
// must run in order along the surface, since each point is connected to the next.
void revolve(MeshGeometry& g, const std::vector<ProfilePoint>& profile, Cuts cuts) {
    const int segments = cuts.segments;
    std::uint32_t base = static_cast<std::uint32_t>(g.vertices.size());
    for (const ProfilePoint& p : profile) {
        // The last vertex repeats the first one's place with u = 1; sharing it would squeeze the
        // whole picture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float t = float(s) / float(segments);
            float a = t * 2 * kPi;
            Vec3 dir{std::cos(a), 0, std::sin(a)};
            addVertex(g, dir * p.radius + Vec3(0, p.y, 0),
                      glm::normalize(dir * p.normal.x + Vec3(0, p.normal.y, 0)), {t, p.v});
        }
    }
    const std::uint32_t row = segments + 1;
    for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            // With 24 segments a row has 25 vertices, so r = 1 and s = 2 give the quad 27, 28, 53,
            // 52, counted from base.
            std::uint32_t a = base + std::uint32_t(r) * row + s;
            addQuad(g, a, a + 1, a + row + 1, a + row);
        }
    }
}

void addCap(MeshGeometry& g, float y, float radius, float sign, Cuts cuts) {
    const int segments = cuts.segments;
    std::uint32_t centre = addVertex(g, {0, y, 0}, {0, sign, 0}, {0.5f, 0.5f});
    std::uint32_t first = static_cast<std::uint32_t>(g.vertices.size());
    // The rim gets its own vertices, because here the normal points along y and not outwards as on
    // the wall.
    for (int s = 0; s <= segments; ++s) {
        float a = float(s) / float(segments) * 2 * kPi;
        addVertex(g, {std::cos(a) * radius, y, std::sin(a) * radius}, {0, sign, 0},
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s)
        g.indices.insert(g.indices.end(), {centre, first + s, first + s + 1});
}

// A half sphere of radius r centred at height y, towards +1 (top) or −1 (bottom).
void addDome(std::vector<ProfilePoint>& profile, float y, float r, float side, float v0, float v1,
             Cuts cuts) {
    // rings must be even for t to reach 1 and close the pole: 12 gives 7 points, the coarse 6
    // gives 4, while 7 would stop at t = 0.86.
    const int rings = cuts.rings;
    for (int i = 0; i <= rings / 2; ++i) {
        float t = float(i) / (float(rings) / 2);
        // From the equator to the pole for the top, pole to equator for the bottom.
        float phi = side > 0 ? t * kPi / 2 : (t - 1) * kPi / 2;
        float c = std::cos(phi), s = std::sin(phi);
        profile.push_back({r * c, y + r * s, {c, s}, v0 + (v1 - v0) * t});
    }
}

void makeSphere(MeshGeometry& g, Cuts cuts) {
    const int rings = cuts.rings;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        // Runs from -90 degrees at the bottom pole to +90 at the top; on a sphere (c, s) serves as
        // both direction and normal.
        float phi = (float(i) / float(rings) - 0.5f) * kPi;
        float c = std::cos(phi), s = std::sin(phi);
        profile.push_back({0.5f * c, 0.5f * s, {c, s}, float(i) / float(rings)});
    }
    revolve(g, profile, cuts);
}

// Two profile points make the wall, radius 0.5 and height 2; the ends are closed by separate caps.
void makeCylinder(MeshGeometry& g, Cuts cuts) {
    revolve(g, {{0.5f, -1, {1, 0}, 0}, {0.5f, 1, {1, 0}, 1}}, cuts);
    addCap(g, 1, 0.5f, 1, cuts);
    addCap(g, -1, 0.5f, -1, cuts);
}

void makeCapsule(MeshGeometry& g, Cuts cuts) {
    std::vector<ProfilePoint> profile;
    // Bottom dome first: it ends at its equator, y = -0.5, and the top one starts at y = 0.5, so
    // revolve joins the two with the straight wall. That wall takes v from 0.25 to 0.75.
    addDome(profile, -0.5f, 0.5f, -1, 0, 0.25f, cuts);
    addDome(profile, 0.5f, 0.5f, 1, 0.75f, 1, cuts);
    revolve(g, profile, cuts);
}

void makePlane(MeshGeometry& g, int cells) {
    // Subdivided so point and spot lights light it per vertex-ish detail and fog spans it.
    for (int z = 0; z <= cells; ++z) {
        // One vertex more than cells in each direction: 4 cells give 25 vertices over a 10 by 10
        // square, 2.5 apart.
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / cells, v = float(z) / cells;
            addVertex(g, {(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {u, v});
        }
    }
    const std::uint32_t row = cells + 1;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            std::uint32_t a = z * row + x;
            addQuad(g, a, a + 1, a + row + 1, a + row);
        }
    }
    // A flat sheet encloses no volume, so it is marked as open.
    g.closed = false;
}

void makeQuad(MeshGeometry& g) {
    Vec3 n{0, 0, -1}; // faces a camera looking along +z
    std::uint32_t a = addVertex(g, {-0.5f, -0.5f, 0}, n, {0, 0});
    std::uint32_t b = addVertex(g, {0.5f, -0.5f, 0}, n, {1, 0});
    std::uint32_t c = addVertex(g, {0.5f, 0.5f, 0}, n, {1, 1});
    std::uint32_t d = addVertex(g, {-0.5f, 0.5f, 0}, n, {0, 1});
    addQuad(g, a, b, c, d);
    g.closed = false;
}
} // namespace

// Fills out with the named shape; an unknown name returns false and leaves out empty. coarse
// affects only the round shapes.
bool builtinGeometry(std::string_view name, MeshGeometry& out, bool coarse) {
    out = {};
    Cuts cuts;
    // Half as fine both ways: 12 segments and 6 rings, a quarter of the quads on a sphere.
    if (coarse) cuts = {cuts.segments / 2, cuts.rings / 2};
    if (name == "box")
        makeBox(out);
    else if (name == "sphere")
        makeSphere(out, cuts);
    else if (name == "cylinder")
        makeCylinder(out, cuts);
    else if (name == "capsule")
        makeCapsule(out, cuts);
    else if (name == "plane")
        makePlane(out, 4);
    else if (name == "quad")
        makeQuad(out);
    else
        return false;
    // Must come after the maker, as it needs the finished positions, normals and indices.
    orientFaces(out);
    return true;
}

} // namespace bf::gl
