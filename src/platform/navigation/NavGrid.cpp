/*
 * Marks the cells of a ground grid that obstacles block and finds short routes between the free
 * ones. A query first tries the straight line; failing that, it moves blocked end points to free
 * cells, runs A* over cell indices and straightens the resulting chain of cells into a few
 * corners. The search arrays are sized when the grid is built and reused by later queries, with a
 * stamp marking which entries belong to the current search. Queries therefore write to shared
 * members and must not run concurrently on one grid.
 */
#include "platform/navigation/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bf {

namespace {
constexpr float kDiagonal = 1.41421356f;

// Length in cells of the shortest eight-way route with nothing in the way: dx 3 and dz 1 give 3 +
// 0.414 = 3.414, one diagonal and two straight moves. It never exceeds the real cost, as A* needs
// for a shortest route.
float octile(int dx, int dz) {
    dx = std::abs(dx);
    dz = std::abs(dz);
    return static_cast<float>(std::max(dx, dz)) +
           (kDiagonal - 1.0f) * static_cast<float>(std::min(dx, dz));
}

// The standard heap functions keep the largest element on top, so the comparison is reversed to
// bring out the lowest f first.
bool laterInHeap(const auto& a, const auto& b) {
    return a.f > b.f;
}
} // namespace

void NavGrid::build(const GroundRect& area, float cellSize,
                    const std::vector<GroundRect>& obstacles, float clearance) {
    area_ = area;
    cell_ = std::max(cellSize, 1e-3f);
    // Rounding up makes the cells cover the whole area, and the minimum of one means a built grid
    // is never empty().
    width_ = std::max(1, static_cast<int>(std::ceil((area.maxX - area.minX) / cell_)));
    height_ = std::max(1, static_cast<int>(std::ceil((area.maxZ - area.minZ) / cell_)));
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    blocked_.assign(cells, 0);
    cost_.assign(cells, 0.0f);
    cameFrom_.assign(cells, -1);
    seen_.assign(cells, 0);
    closed_.assign(cells, 0);
    stamp_ = 0;
    for (const GroundRect& r : obstacles) {
        // A cell is blocked when its centre lies within the grown rectangle.
        const int x0 = std::max(
            0, static_cast<int>(std::ceil((r.minX - clearance - area_.minX) / cell_ - 0.5f)));
        // Cell i has its centre at (i + 0.5) cells, hence the -0.5. With cells of 0.5 and a grown
        // range of 1 to 2 from the grid's edge, x0 = ceil(1.5) = 2 and x1 = floor(3.5) = 3, whose
        // centres are at 1.25 and 1.75.
        const int x1 = std::min(width_ - 1, static_cast<int>(std::floor(
                                                (r.maxX + clearance - area_.minX) / cell_ - 0.5f)));
        const int z0 = std::max(
            0, static_cast<int>(std::ceil((r.minZ - clearance - area_.minZ) / cell_ - 0.5f)));
        const int z1 = std::min(
            height_ - 1,
            static_cast<int>(std::floor((r.maxZ + clearance - area_.minZ) / cell_ - 0.5f)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x)
                blocked_[static_cast<std::size_t>(index(x, z))] = 1;
        }
    }
}

int NavGrid::cellX(float x) const {
    // floor, not a plain cast, which would round -0.5 up to 0 and put points just outside the grid
    // into its first cell.
    return static_cast<int>(std::floor((x - area_.minX) / cell_));
}

int NavGrid::cellZ(float z) const {
    return static_cast<int>(std::floor((z - area_.minZ) / cell_));
}

Vec3 NavGrid::centre(int cell, float y) const {
    const int cx = cell % width_;
    const int cz = cell / width_;
    return {area_.minX + (static_cast<float>(cx) + 0.5f) * cell_, y,
            area_.minZ + (static_cast<float>(cz) + 0.5f) * cell_};
}

bool NavGrid::blockedAt(float x, float z) const {
    const int cx = cellX(x);
    const int cz = cellZ(z);
    if (cx < 0 || cz < 0 || cx >= width_ || cz >= height_) return false;
    return blocked(cx, cz);
}

bool NavGrid::clearLine(const Vec3& a, const Vec3& b) const {
    // Walks every cell the segment passes through (a grid traversal), so no blocked cell is
    // stepped over however thin the line's crossing of it.
    const float ax = (a.x - area_.minX) / cell_, az = (a.z - area_.minZ) / cell_;
    const float bx = (b.x - area_.minX) / cell_, bz = (b.z - area_.minZ) / cell_;
    int cx = static_cast<int>(std::floor(ax)), cz = static_cast<int>(std::floor(az));
    const int ex = static_cast<int>(std::floor(bx)), ez = static_cast<int>(std::floor(bz));
    const float dx = bx - ax, dz = bz - az;
    const int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    // The t values are fractions of the segment: tdx is the step in t from one x boundary to the
    // next, tx the t of the next crossing. From ax 0.5 to bx 2.5, tdx is 0.5 and tx starts at
    // 0.25. An axis without movement gets infinity, so its crossing never comes first.
    const float tdx = dx != 0 ? std::abs(1.0f / dx) : inf;
    const float tdz = dz != 0 ? std::abs(1.0f / dz) : inf;
    float tx = dx != 0 ? (dx > 0 ? (std::floor(ax) + 1 - ax) : (ax - std::floor(ax))) * tdx : inf;
    float tz = dz != 0 ? (dz > 0 ? (std::floor(az) + 1 - az) : (az - std::floor(az))) * tdz : inf;
    // Each step crosses one cell boundary, so this count leads from the first cell to the last.
    // The loop runs once more than that to test both end cells, and the fixed count ends it
    // whatever the rounding.
    const int steps = std::abs(ex - cx) + std::abs(ez - cz);
    for (int i = 0; i <= steps; ++i) {
        if (cx >= 0 && cz >= 0 && cx < width_ && cz < height_ && blocked(cx, cz)) return false;
        if (tx < tz) {
            tx += tdx;
            cx += sx;
        } else {
            tz += tdz;
            cz += sz;
        }
    }
    return true;
}

int NavGrid::nearestFree(int cell) const {
    const int cx = cell % width_;
    const int cz = cell / width_;
    const int limit = std::max(width_, height_);
    // Searches square rings outwards and stops at the first one holding a free cell; the squared
    // distance only ranks cells within that ring. The given cell itself is not tested, so callers
    // pass a blocked one. The limit lets the rings reach every cell from any starting cell.
    for (int ring = 1; ring < limit; ++ring) {
        int best = -1;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (int z = cz - ring; z <= cz + ring; ++z) {
            for (int x = cx - ring; x <= cx + ring; ++x) {
                if (std::max(std::abs(x - cx), std::abs(z - cz)) != ring) continue;
                if (x < 0 || z < 0 || x >= width_ || z >= height_ || blocked(x, z)) continue;
                const float d = static_cast<float>((x - cx) * (x - cx) + (z - cz) * (z - cz));
                if (d < bestDistance) {
                    bestDistance = d;
                    best = index(x, z);
                }
            }
        }
        if (best >= 0) return best;
    }
    return -1;
}

bool NavGrid::search(int start, int goal, int& reached) {
    // A new stamp outdates all earlier marks without clearing the arrays. When the counter wraps
    // to 0, old marks could match again, so they are wiped and counting restarts at 1.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        std::fill(closed_.begin(), closed_.end(), 0u);
        stamp_ = 1;
    }
    const int gx = goal % width_, gz = goal / width_;
    open_.clear();
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    cost_[at(start)] = 0;
    cameFrom_[at(start)] = -1;
    seen_[at(start)] = stamp_;
    open_.push_back({octile(start % width_ - gx, start / width_ - gz), start});
    reached = start;
    float nearest = octile(start % width_ - gx, start / width_ - gz);
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), laterInHeap<Open, Open>);
        const int cell = open_.back().cell;
        open_.pop_back();
        // A cell is pushed again whenever a cheaper way to it turns up, so older, dearer entries
        // remain in the heap and are dropped here.
        if (closed_[at(cell)] == stamp_) continue;
        closed_[at(cell)] = stamp_;
        if (cell == goal) {
            reached = goal;
            return true;
        }
        const int cx = cell % width_, cz = cell / width_;
        const float h = octile(cx - gx, cz - gz);
        // Remembers the expanded cell closest to the goal by the estimate, which becomes the end
        // of the route if the goal proves unreachable.
        if (h < nearest) {
            nearest = h;
            reached = cell;
        }
        for (int n = 0; n < 8; ++n) {
            const int nx = cx + kDx[n], nz = cz + kDz[n];
            if (nx < 0 || nz < 0 || nx >= width_ || nz >= height_ || blocked(nx, nz)) continue;
            // Entries from 4 on are the diagonals. Both side cells are inside the grid, because
            // cx, cz, nx and nz all are.
            if (n >= 4 && (blocked(cx + kDx[n], cz) || blocked(cx, cz + kDz[n]))) continue;
            const int next = index(nx, nz);
            if (closed_[at(next)] == stamp_) continue;
            const float g = cost_[at(cell)] + (n < 4 ? 1.0f : kDiagonal);
            if (seen_[at(next)] == stamp_ && cost_[at(next)] <= g) continue;
            seen_[at(next)] = stamp_;
            cost_[at(next)] = g;
            cameFrom_[at(next)] = cell;
            open_.push_back({g + octile(nx - gx, nz - gz), next});
            std::push_heap(open_.begin(), open_.end(), laterInHeap<Open, Open>);
        }
    }
    return false;
}

void NavGrid::pullTight(const Vec3& from, const Vec3& to, int reached, NavPath& out) const {
    // The cell route from the start to `reached`, with the exact end points at its ends.
    std::vector<Vec3>& points = points_;
    points.clear();
    // Follows the parent links back to the start, whose parent is -1; the chain comes out
    // reversed.
    for (int c = reached; c >= 0; c = cameFrom_[static_cast<std::size_t>(c)])
        points.push_back(centre(c, from.y));
    std::reverse(points.begin(), points.end());
    points.front() = from;
    // If start and end share one cell, this overwrites `from` as well. The loop below then adds
    // nothing, and the final check supplies `to` as the only corner.
    points.back() = to;
    out.corners.clear();
    std::size_t anchor = 0;
    while (anchor + 1 < points.size()) {
        // The next point is accepted without a line test, so the loop advances even when `from`
        // stands in a blocked cell and every clearLine from it fails.
        std::size_t next = anchor + 1;
        while (next + 1 < points.size() && clearLine(points[anchor], points[next + 1]))
            ++next;
        out.corners.push_back(points[next]);
        anchor = next;
    }
    if (out.corners.empty()) out.corners.push_back(to);
}

bool NavGrid::findPath(const Vec3& from, const Vec3& to, NavPath& out) {
    out.corners.clear();
    if (empty() || clearLine(from, to)) {
        out.corners.push_back(to);
        return true;
    }
    const auto cellOf = [this](const Vec3& p) {
        // Points outside the grid search from the nearest border cell, though the route still uses
        // their exact positions.
        const int cx = std::clamp(cellX(p.x), 0, width_ - 1);
        const int cz = std::clamp(cellZ(p.z), 0, height_ - 1);
        return index(cx, cz);
    };
    int start = cellOf(from);
    if (blocked_[static_cast<std::size_t>(start)]) start = nearestFree(start);
    int goal = cellOf(to);
    const bool goalFree = !blocked_[static_cast<std::size_t>(goal)];
    if (!goalFree) goal = nearestFree(goal);
    if (start < 0 || goal < 0) {
        out.corners.push_back(to);
        return false;
    }
    int reached = start;
    const bool found = search(start, goal, reached);
    // The exact target is used only if its own cell was free and reached; otherwise the route ends
    // at the centre of the cell the search got to.
    const Vec3 end = found && goalFree ? to : centre(reached, to.y);
    pullTight(from, end, reached, out);
    return true;
}

} // namespace bf
