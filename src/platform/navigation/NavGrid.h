#pragma once
// A walkability grid on the ground plane (x, z) and an A* search over it. Obstacles are
// rectangles grown by the walker's radius, so a walker's centre may go wherever a cell is
// free. Moves go to the eight neighbours; a diagonal move needs both cells beside it free, so
// a route never cuts an obstacle's corner. The cell route is then pulled tight: a corner is
// kept only where the straight line to the next one would cross a blocked cell.
#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/navigation/NavPath.h"

namespace bf {

/// A rectangle of the ground plane: x and z ranges.
struct GroundRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

class NavGrid {
  public:
    /// Blocks every cell that a rectangle covers once grown by `clearance`, over a grid
    /// that spans `area` in cells of `cellSize`.
    void build(const GroundRect& area, float cellSize, const std::vector<GroundRect>& obstacles,
               float clearance);

    int width() const { return width_; }
    int height() const { return height_; }
    float cellSize() const { return cell_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    /// Whether the cell holding the point is blocked; points outside the grid are free.
    bool blockedAt(float x, float z) const;
    /// Whether a walker can go in a straight line between the points without a blocked cell.
    bool clearLine(const Vec3& a, const Vec3& b) const;
    /// The route from `from` to `to`: the corners to walk through, `to` last. When `to`
    /// cannot be reached, the route ends at the reachable cell nearest to it; when `from`
    /// stands in a blocked cell, it starts from the nearest free one. False when no free cell
    /// can be found at all (the route is then the straight line).
    bool findPath(const Vec3& from, const Vec3& to, NavPath& out);

  private:
    int cellX(float x) const;
    int cellZ(float z) const;
    int index(int cx, int cz) const { return cz * width_ + cx; }
    bool blocked(int cx, int cz) const {
        return blocked_[static_cast<std::size_t>(index(cx, cz))] != 0;
    }
    Vec3 centre(int cell, float y) const;
    int nearestFree(int cell) const;
    bool search(int start, int goal, int& reached);
    void pullTight(const Vec3& from, const Vec3& to, int reached, NavPath& out) const;

    GroundRect area_;
    float cell_ = 1;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> blocked_;
    // Search state, reused between searches; a stamp tells which entries are current.
    std::vector<float> cost_;
    std::vector<std::int32_t> cameFrom_;
    std::vector<std::uint32_t> seen_;
    std::vector<std::uint32_t> closed_;
    std::uint32_t stamp_ = 0;
    struct Open {
        float f;
        std::int32_t cell;
    };
    std::vector<Open> open_;
    mutable std::vector<Vec3> points_; // the cell route being pulled tight
};

} // namespace bf
