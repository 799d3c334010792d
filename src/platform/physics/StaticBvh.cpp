#include "platform/physics/StaticBvh.h"

#include <algorithm>
#include <cmath>

namespace bf::phys {
namespace {

constexpr Aabb kEmpty{glm::vec3(INFINITY), glm::vec3(-INFINITY)};

Aabb boundsOf(const StaticBvh::Item* items, int count) {
    Aabb b = kEmpty;
    for (int i = 0; i < count; ++i)
        b = Aabb::merged(b, items[i].box);
    return b;
}

} // namespace

std::vector<std::uint32_t> StaticBvh::renumberInLeafOrder() {
    std::vector<std::uint32_t> order = users_;
    for (std::size_t i = 0; i < users_.size(); ++i)
        users_[i] = static_cast<std::uint32_t>(i);
    leafOrder_ = true;
    return order;
}

void StaticBvh::clear() {
    nodes_.clear();
    users_.clear();
    root_ = -1;
    leafOrder_ = false;
}

void StaticBvh::build(std::vector<Item> items) {
    clear();
    if (items.empty()) return;
    users_.reserve(items.size());
    binary_.reserve(2 * items.size());
    rootBox_ = boundsOf(items.data(), static_cast<int>(items.size()));
    std::int32_t top = buildBinary(items.data(), static_cast<int>(items.size()), 0);
    rootClasses_ = binary_[top].classes;
    if (binary_[top].left < 0) {
        root_ = ~binary_[top].item;
    } else {
        nodes_.reserve(items.size() / 2 + 1);
        root_ = collapse(top);
    }
    binary_.clear();
    binary_.shrink_to_fit();
}

// Copies the children's boxes into the node's side-by-side slots; unused slots stay empty.
void StaticBvh::fill(Node& n, const std::int32_t* kids, int count) {
    for (int k = 0; k < kWidth; ++k) {
        n.child[k] = kUnused;
        n.classes[k] = k < count ? binary_[kids[k]].classes : 0;
        Aabb cb = k < count ? binary_[kids[k]].box : kEmpty;
        n.mn[0][k] = cb.min.x;
        n.mn[1][k] = cb.min.y;
        n.mn[2][k] = cb.min.z;
        n.mx[0][k] = cb.max.x;
        n.mx[1][k] = cb.max.y;
        n.mx[2][k] = cb.max.z;
    }
}

// One wide node from a binary one: keep opening the largest internal child until four
// children stand side by side; then the same for every internal child, depth first.
std::int32_t StaticBvh::collapse(std::int32_t binary) {
    std::int32_t kids[kWidth] = {binary_[binary].left, binary_[binary].right};
    int count = 2;
    while (count < kWidth) {
        int widest = -1;
        float area = -1.0f;
        for (int k = 0; k < count; ++k) {
            const BinaryNode& b = binary_[kids[k]];
            if (b.left >= 0 && b.box.halfArea() > area) {
                area = b.box.halfArea();
                widest = k;
            }
        }
        if (widest < 0) break;
        std::int32_t opened = kids[widest];
        kids[widest] = binary_[opened].left;
        kids[count++] = binary_[opened].right;
    }
    auto node = static_cast<std::int32_t>(nodes_.size());
    nodes_.emplace_back();
    fill(nodes_[node], kids, count);
    for (int k = 0; k < count; ++k) {
        const BinaryNode& b = binary_[kids[k]];
        std::int32_t ref = b.left < 0 ? ~b.item : collapse(kids[k]);
        nodes_[node].child[k] = ref;
    }
    return node;
}

// Splits where the summed areas of the halves, weighted by their counts, are least (binned
// by centre along the axis where the centres spread widest); the median along that axis for
// a handful of items, when all centres share a bin, or when the tree is already deep.
// Binning one axis instead of three builds three times faster for nearly the same walks.

std::int32_t StaticBvh::buildBinary(Item* items, int count, int depth) {
    if (count == 1) {
        // Items are numbered in the order the build places them.
        BinaryNode leaf;
        leaf.box = items[0].box;
        leaf.item = static_cast<std::int32_t>(users_.size());
        leaf.classes = items[0].classes;
        users_.push_back(items[0].user);
        binary_.push_back(leaf);
        return static_cast<std::int32_t>(binary_.size() - 1);
    }
    Aabb centres = kEmpty;
    for (int i = 0; i < count; ++i) {
        glm::vec3 c = 0.5f * (items[i].box.min + items[i].box.max);
        centres.min = glm::min(centres.min, c);
        centres.max = glm::max(centres.max, c);
    }
    glm::vec3 extent = centres.max - centres.min;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    int mid = 0;
    // Large sets split at the median: cheap, and the heuristic decides where it matters,
    // near the leaves.
    if (count > 4 && count <= 2048 && depth < 40) {
        constexpr int kBins = 16;
        float best = INFINITY;
        int bestAxis = -1, bestSplit = -1;
        for (int a = axis; a == axis; ++a) {
            if (extent[a] <= 0.0f) continue;
            Aabb binBox[kBins];
            int binCount[kBins] = {};
            std::fill(binBox, binBox + kBins, kEmpty);
            float scale = kBins / extent[a];
            for (int i = 0; i < count; ++i) {
                float c = 0.5f * (items[i].box.min[a] + items[i].box.max[a]);
                int b = std::clamp(static_cast<int>((c - centres.min[a]) * scale), 0, kBins - 1);
                binBox[b] = Aabb::merged(binBox[b], items[i].box);
                ++binCount[b];
            }
            float rightCost[kBins] = {};
            Aabb acc = kEmpty;
            int n = 0;
            for (int b = kBins - 1; b > 0; --b) {
                acc = Aabb::merged(acc, binBox[b]);
                n += binCount[b];
                rightCost[b] = n ? acc.halfArea() * static_cast<float>(n) : 0.0f;
            }
            acc = kEmpty;
            n = 0;
            for (int b = 0; b < kBins - 1; ++b) {
                acc = Aabb::merged(acc, binBox[b]);
                n += binCount[b];
                if (n == 0 || n == count) continue;
                float cost = acc.halfArea() * static_cast<float>(n) + rightCost[b + 1];
                if (cost < best) {
                    best = cost;
                    bestAxis = a;
                    bestSplit = b;
                }
            }
        }
        if (bestAxis >= 0) {
            int a = bestAxis;
            float scale = kBins / extent[a];
            float lo = centres.min[a];
            Item* cut = std::partition(items, items + count, [&](const Item& it) {
                float c = 0.5f * (it.box.min[a] + it.box.max[a]);
                return std::clamp(static_cast<int>((c - lo) * scale), 0, kBins - 1) <= bestSplit;
            });
            mid = static_cast<int>(cut - items);
        }
    }
    auto centreOf = [axis](const Item& it) { return 0.5f * (it.box.min[axis] + it.box.max[axis]); };
    if (mid <= 0 || mid >= count) {
        mid = count / 2;
        std::nth_element(items, items + mid, items + count,
                         [&](const Item& x, const Item& y) { return centreOf(x) < centreOf(y); });
    }
    std::int32_t left = buildBinary(items, mid, depth + 1);
    std::int32_t right = buildBinary(items + mid, count - mid, depth + 1);
    BinaryNode n;
    n.box = Aabb::merged(binary_[left].box, binary_[right].box);
    n.classes = binary_[left].classes | binary_[right].classes;
    n.left = left;
    n.right = right;
    binary_.push_back(n);
    return static_cast<std::int32_t>(binary_.size() - 1);
}

} // namespace bf::phys
