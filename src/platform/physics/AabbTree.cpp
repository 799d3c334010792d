#include "platform/physics/AabbTree.h"

#include <algorithm>
#include <cassert>

namespace bf::phys {

std::int32_t AabbTree::allocate() {
    if (freeList_ == kNull) {
        nodes_.emplace_back();
        return static_cast<std::int32_t>(nodes_.size() - 1);
    }
    std::int32_t id = freeList_;
    freeList_ = nodes_[id].parent;
    nodes_[id] = Node{};
    return id;
}

void AabbTree::release(std::int32_t id) {
    nodes_[id].parent = freeList_;
    nodes_[id].height = -1;
    freeList_ = id;
}

std::int32_t AabbTree::insert(const Aabb& box, std::uint32_t user) {
    std::int32_t leaf = allocate();
    nodes_[leaf].box = box;
    nodes_[leaf].user = user;
    insertLeaf(leaf);
    ++leafCount_;
    return leaf;
}

std::int32_t AabbTree::insertForRebuild(const Aabb& box, std::uint32_t user) {
    std::int32_t leaf = allocate();
    nodes_[leaf].box = box;
    nodes_[leaf].user = user;
    ++leafCount_;
    return leaf;
}

void AabbTree::remove(std::int32_t leaf) {
    removeLeaf(leaf);
    release(leaf);
    --leafCount_;
}

void AabbTree::move(std::int32_t leaf, const Aabb& box) {
    removeLeaf(leaf);
    nodes_[leaf].box = box;
    insertLeaf(leaf);
}

void AabbTree::insertLeaf(std::int32_t leaf) {
    if (root_ == kNull) {
        root_ = leaf;
        nodes_[leaf].parent = kNull;
        return;
    }
    // Walk down towards the sibling that makes the new parent cheapest: the cost of a
    // node is its surface area, and every ancestor grows by what the leaf adds.
    const Aabb box = nodes_[leaf].box;
    std::int32_t at = root_;
    while (!nodes_[at].isLeaf()) {
        const Node& n = nodes_[at];
        float area = n.box.halfArea();
        float combined = Aabb::merged(n.box, box).halfArea();
        float here = 2.0f * combined;
        float inherited = 2.0f * (combined - area);
        auto descendCost = [&](std::int32_t child) {
            const Aabb& cb = nodes_[child].box;
            float grown = Aabb::merged(cb, box).halfArea();
            return nodes_[child].isLeaf() ? grown + inherited : grown - cb.halfArea() + inherited;
        };
        float costLeft = descendCost(n.left);
        float costRight = descendCost(n.right);
        if (here < costLeft && here < costRight) break;
        at = costLeft <= costRight ? n.left : n.right;
    }
    std::int32_t sibling = at;
    std::int32_t oldParent = nodes_[sibling].parent;
    std::int32_t parent = allocate();
    Node& p = nodes_[parent];
    p.parent = oldParent;
    p.box = Aabb::merged(box, nodes_[sibling].box);
    p.height = nodes_[sibling].height + 1;
    p.left = sibling;
    p.right = leaf;
    nodes_[sibling].parent = parent;
    nodes_[leaf].parent = parent;
    if (oldParent == kNull) {
        root_ = parent;
    } else if (nodes_[oldParent].left == sibling) {
        nodes_[oldParent].left = parent;
    } else {
        nodes_[oldParent].right = parent;
    }
    refitUpwards(parent);
}

void AabbTree::removeLeaf(std::int32_t leaf) {
    if (leaf == root_) {
        root_ = kNull;
        return;
    }
    std::int32_t parent = nodes_[leaf].parent;
    std::int32_t grand = nodes_[parent].parent;
    std::int32_t sibling = nodes_[parent].left == leaf ? nodes_[parent].right : nodes_[parent].left;
    if (grand == kNull) {
        root_ = sibling;
        nodes_[sibling].parent = kNull;
        release(parent);
        return;
    }
    if (nodes_[grand].left == parent)
        nodes_[grand].left = sibling;
    else
        nodes_[grand].right = sibling;
    nodes_[sibling].parent = grand;
    release(parent);
    refitUpwards(grand);
}

void AabbTree::refitUpwards(std::int32_t from) {
    for (std::int32_t at = from; at != kNull;) {
        at = rotate(at);
        Node& n = nodes_[at];
        n.height = 1 + std::max(nodes_[n.left].height, nodes_[n.right].height);
        n.box = Aabb::merged(nodes_[n.left].box, nodes_[n.right].box);
        at = n.parent;
    }
}

// When one child of `a` is two levels taller than the other, lift the taller child's
// taller grandchild into its place. Returns the node that now stands where `a` stood.
std::int32_t AabbTree::rotate(std::int32_t a) {
    Node& A = nodes_[a];
    if (A.isLeaf() || A.height < 2) return a;
    int balance = nodes_[A.right].height - nodes_[A.left].height;
    if (balance >= -1 && balance <= 1) return a;

    bool rightTaller = balance > 1;
    std::int32_t up = rightTaller ? A.right : A.left; // becomes the parent of a
    Node& U = nodes_[up];
    std::int32_t f = U.left, g = U.right;
    // U's taller child stays with U; the shorter goes to A in U's old slot.
    std::int32_t keep = nodes_[f].height >= nodes_[g].height ? f : g;
    std::int32_t give = keep == f ? g : f;

    U.parent = A.parent;
    if (U.parent == kNull) {
        root_ = up;
    } else if (nodes_[U.parent].left == a) {
        nodes_[U.parent].left = up;
    } else {
        nodes_[U.parent].right = up;
    }
    U.left = a;
    U.right = keep;
    A.parent = up;
    if (rightTaller)
        A.right = give;
    else
        A.left = give;
    nodes_[give].parent = a;

    A.box = Aabb::merged(nodes_[A.left].box, nodes_[A.right].box);
    A.height = 1 + std::max(nodes_[A.left].height, nodes_[A.right].height);
    U.box = Aabb::merged(A.box, nodes_[keep].box);
    U.height = 1 + std::max(A.height, nodes_[keep].height);
    return up;
}

namespace detail {
// Four floats handled lane by lane, which the compiler turns into one vector operation.
struct alignas(16) Lanes {
    float v[4];
};
inline Lanes lanesMin(const Lanes& a, const Lanes& b) {
    Lanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] < b.v[i] ? a.v[i] : b.v[i];
    return r;
}
inline Lanes lanesMax(const Lanes& a, const Lanes& b) {
    Lanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] > b.v[i] ? a.v[i] : b.v[i];
    return r;
}
inline Lanes lanesAdd(const Lanes& a, const Lanes& b) {
    Lanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] + b.v[i];
    return r;
}

// A box as the build handles it: x, y, z and a fourth lane kept at zero.
struct LaneBox {
    Lanes lo, hi;
    void add(const LaneBox& o) {
        lo = lanesMin(lo, o.lo);
        hi = lanesMax(hi, o.hi);
    }
    void add(const Lanes& p) {
        lo = lanesMin(lo, p);
        hi = lanesMax(hi, p);
    }
    float halfArea() const {
        float x = hi.v[0] - lo.v[0], y = hi.v[1] - lo.v[1], z = hi.v[2] - lo.v[2];
        return x * y + y * z + z * x;
    }
};

// A leaf as the build sees it: packed, so each level reads the leaves front to back.
struct BuildItem {
    LaneBox box;
    std::int32_t leaf;
    std::int32_t bin;
    // Twice the centre: what the build bins and sorts by, without the halving.
    Lanes twiceCentre() const { return lanesAdd(box.lo, box.hi); }
};
} // namespace detail

namespace {

using detail::BuildItem;
using detail::LaneBox;
using detail::Lanes;

constexpr LaneBox kEmpty{{{INFINITY, INFINITY, INFINITY, 0.0f}},
                         {{-INFINITY, -INFINITY, -INFINITY, 0.0f}}};
constexpr int kBins = 16;
constexpr int kSweptUpTo = 12;   // fewer leaves are sorted and every split between them tried
constexpr int kMaxSahDepth = 40; // deeper, the median keeps the height bounded

LaneBox centresOf(const BuildItem* items, int count) {
    LaneBox c = kEmpty;
    for (int i = 0; i < count; ++i)
        c.add(items[i].twiceCentre());
    return c;
}

// Splits where the summed areas of the two halves, weighted by their counts, are least,
// binned by centre along axis A; the halves go to `out`, the second one reversed. Returns
// the size of the first half, or 0 when no bin split separates the items; and the bounds
// of each half's doubled centres. `lo` and `extent` bound the doubled centres along A.
template <int A>
int splitBinned(BuildItem* items, BuildItem* out, int count, float lo, float extent,
                LaneBox& leftCentres, LaneBox& rightCentres) {
    LaneBox binBox[kBins], binCentres[kBins];
    int binCount[kBins] = {};
    std::fill(binBox, binBox + kBins, kEmpty);
    std::fill(binCentres, binCentres + kBins, kEmpty);
    const float scale = kBins / extent;
    for (int i = 0; i < count; ++i) {
        BuildItem& it = items[i];
        const Lanes c = it.twiceCentre();
        int b = std::clamp(static_cast<int>((c.v[A] - lo) * scale), 0, kBins - 1);
        it.bin = b;
        binBox[b].add(it.box);
        binCentres[b].add(c);
        ++binCount[b];
    }
    float rightCost[kBins] = {};
    LaneBox acc = kEmpty;
    int n = 0;
    for (int b = kBins - 1; b > 0; --b) {
        acc.add(binBox[b]);
        n += binCount[b];
        rightCost[b] = n ? acc.halfArea() * static_cast<float>(n) : 0.0f;
    }
    acc = kEmpty;
    n = 0;
    float best = INFINITY;
    int bestSplit = -1;
    for (int b = 0; b < kBins - 1; ++b) {
        acc.add(binBox[b]);
        n += binCount[b];
        if (n == 0 || n == count) continue;
        float cost = acc.halfArea() * static_cast<float>(n) + rightCost[b + 1];
        if (cost < best) {
            best = cost;
            bestSplit = b;
        }
    }
    if (bestSplit < 0) return 0;
    leftCentres = rightCentres = kEmpty;
    for (int b = 0; b < kBins; ++b)
        (b <= bestSplit ? leftCentres : rightCentres).add(binCentres[b]);
    // Which side an item goes to follows no pattern a branch could learn: a store to an
    // index picked without one.
    int l = 0, r = count - 1;
    for (int i = 0; i < count; ++i) {
        const bool left = items[i].bin <= bestSplit;
        out[left ? l : r] = items[i];
        l += left;
        r -= !left;
    }
    return l;
}

// Splits a few items where the summed areas of the two halves, weighted by their counts,
// are least, trying every cut between them sorted by centre along axis A; writes them to
// `out` in that order and returns the size of the first half.
template <int A> int splitSwept(const BuildItem* items, BuildItem* out, int count) {
    float key[kSweptUpTo];
    int order[kSweptUpTo];
    for (int i = 0; i < count; ++i) {
        key[i] = items[i].box.lo.v[A] + items[i].box.hi.v[A];
        order[i] = i;
    }
    for (int i = 1; i < count; ++i) {
        const int o = order[i];
        int j = i;
        for (; j > 0 && key[o] < key[order[j - 1]]; --j)
            order[j] = order[j - 1];
        order[j] = o;
    }
    float leftCost[kSweptUpTo];
    LaneBox acc = kEmpty;
    for (int i = 0; i + 1 < count; ++i) {
        acc.add(items[order[i]].box);
        leftCost[i] = acc.halfArea() * static_cast<float>(i + 1);
    }
    acc = kEmpty;
    float best = INFINITY;
    int mid = count / 2;
    for (int i = count - 1; i > 0; --i) {
        acc.add(items[order[i]].box);
        const float cost = leftCost[i - 1] + acc.halfArea() * static_cast<float>(count - i);
        if (cost < best) {
            best = cost;
            mid = i;
        }
    }
    for (int i = 0; i < count; ++i)
        out[i] = items[order[i]];
    return mid;
}

// Puts the lower half of the centres along axis A first.
template <int A> void splitMedian(BuildItem* items, int count, int mid) {
    std::nth_element(items, items + mid, items + count, [](const BuildItem& x, const BuildItem& y) {
        return x.box.lo.v[A] + x.box.hi.v[A] < y.box.lo.v[A] + y.box.hi.v[A];
    });
}

} // namespace

void AabbTree::rebuild() {
    if (leafCount_ == 0) return;
    // The leaves twice over: a split writes its halves into the other copy.
    std::vector<BuildItem> items(2 * leafCount_);
    LaneBox centres = kEmpty;
    std::size_t count = 0, freeSlots = 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(nodes_.size()); ++i) {
        Node& n = nodes_[i];
        if (n.height < 0) {
            ++freeSlots;
        } else if (n.isLeaf()) {
            BuildItem& it = items[count++];
            it.box = {{{n.box.min.x, n.box.min.y, n.box.min.z, 0.0f}},
                      {{n.box.max.x, n.box.max.y, n.box.max.z, 0.0f}}};
            it.leaf = i;
            centres.add(it.twiceCentre());
        } else {
            release(i);
            ++freeSlots;
        }
    }
    // The build takes a node per join: room for all of them first, so nothing moves.
    const std::size_t joins = count - 1;
    if (joins > freeSlots) nodes_.reserve(nodes_.size() + joins - freeSlots);
    root_ = build(items.data(), items.data() + count, static_cast<int>(count), centres, 0);
    nodes_[root_].parent = kNull;
}

// Top-down build: split the leaves where the summed areas of the two halves, weighted by
// their counts, are least (binned by centre along the axis where the centres spread
// widest); fall back to the median for a few leaves, when every centre lands in one bin,
// and below depth 40 so the height stays bounded. `centres` bounds the leaves' centres,
// doubled; `spare` has room for as many leaves.
std::int32_t AabbTree::build(BuildItem* items, BuildItem* spare, int count, const LaneBox& centres,
                             int depth) {
    if (count == 1) return items[0].leaf;
    if (count == 2) return join(items[0].leaf, items[1].leaf);
    const float ex = centres.hi.v[0] - centres.lo.v[0];
    const float ey = centres.hi.v[1] - centres.lo.v[1];
    const float ez = centres.hi.v[2] - centres.lo.v[2];
    const int axis = ex >= ey && ex >= ez ? 0 : (ey >= ez ? 1 : 2);
    const float spread = axis == 0 ? ex : (axis == 1 ? ey : ez);
    int mid = 0;
    LaneBox leftCentres, rightCentres;
    bool centresKnown = false;
    if (spread > 0.0f && depth < kMaxSahDepth) {
        const float lo = centres.lo.v[axis];
        if (count <= kSweptUpTo) {
            if (axis == 0)
                mid = splitSwept<0>(items, spare, count);
            else if (axis == 1)
                mid = splitSwept<1>(items, spare, count);
            else
                mid = splitSwept<2>(items, spare, count);
        } else {
            if (axis == 0)
                mid = splitBinned<0>(items, spare, count, lo, spread, leftCentres, rightCentres);
            else if (axis == 1)
                mid = splitBinned<1>(items, spare, count, lo, spread, leftCentres, rightCentres);
            else
                mid = splitBinned<2>(items, spare, count, lo, spread, leftCentres, rightCentres);
            centresKnown = true;
        }
        if (mid > 0) std::swap(items, spare);
    }
    if (mid <= 0 || mid >= count) {
        mid = count / 2;
        if (axis == 0)
            splitMedian<0>(items, count, mid);
        else if (axis == 1)
            splitMedian<1>(items, count, mid);
        else
            splitMedian<2>(items, count, mid);
        centresKnown = false;
    }
    if (!centresKnown) {
        // Halves of one or two leaves split no further.
        if (mid > 2) leftCentres = centresOf(items, mid);
        if (count - mid > 2) rightCentres = centresOf(items + mid, count - mid);
    }
    std::int32_t left = build(items, spare, mid, leftCentres, depth + 1);
    std::int32_t right = build(items + mid, spare + mid, count - mid, rightCentres, depth + 1);
    return join(left, right);
}

std::int32_t AabbTree::join(std::int32_t left, std::int32_t right) {
    std::int32_t id = allocate();
    Node& n = nodes_[id];
    n.left = left;
    n.right = right;
    n.box = Aabb::merged(nodes_[left].box, nodes_[right].box);
    n.height = 1 + std::max(nodes_[left].height, nodes_[right].height);
    nodes_[left].parent = id;
    nodes_[right].parent = id;
    return id;
}

bool AabbTree::isValid() const {
    if (root_ == kNull) return leafCount_ == 0;
    if (nodes_[root_].parent != kNull) return false;
    std::size_t leaves = 0;
    std::vector<std::int32_t> todo{root_};
    while (!todo.empty()) {
        std::int32_t id = todo.back();
        todo.pop_back();
        const Node& n = nodes_[id];
        if (n.isLeaf()) {
            if (n.height != 0) return false;
            ++leaves;
            continue;
        }
        const Node& l = nodes_[n.left];
        const Node& r = nodes_[n.right];
        if (l.parent != id || r.parent != id) return false;
        if (n.height != 1 + std::max(l.height, r.height)) return false;
        if (!n.box.contains(l.box) || !n.box.contains(r.box)) return false;
        todo.push_back(n.left);
        todo.push_back(n.right);
    }
    return leaves == leafCount_;
}

} // namespace bf::phys
