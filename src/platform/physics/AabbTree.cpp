#include "platform/physics/AabbTree.h"

#include <algorithm>
#include <cassert>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    std::int32_t leaf = allocateForRebuild();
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
// x, y, z and a fourth lane kept at zero, handled at once where the machine can.
struct Lanes {
#if defined(__SSE2__)
    __m128 v;
    static Lanes of(const glm::vec3& p) {
        return {_mm_set_ps(0.0f, p.z, p.y, p.x)};
    }
    static Lanes all(float f) {
        return {_mm_set_ps(0.0f, f, f, f)};
    }
    // Three floats from p; the fourth it reads is cleared.
    static Lanes load(const float* p) {
        const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        return {_mm_and_ps(_mm_loadu_ps(p), xyz)};
    }
    template <int A> float at() const {
        return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(A, A, A, A)));
    }
    glm::vec3 xyz() const {
        alignas(16) float f[4];
        _mm_store_ps(f, v);
        return {f[0], f[1], f[2]};
    }
    friend Lanes min(Lanes a, Lanes b) {
        return {_mm_min_ps(a.v, b.v)};
    }
    friend Lanes max(Lanes a, Lanes b) {
        return {_mm_max_ps(a.v, b.v)};
    }
    friend Lanes operator+(Lanes a, Lanes b) {
        return {_mm_add_ps(a.v, b.v)};
    }
    friend Lanes operator-(Lanes a, Lanes b) {
        return {_mm_sub_ps(a.v, b.v)};
    }
    // x * y + z * x + y * z, summed in that order on either path.
    float crossSum() const {
        __m128 t = _mm_mul_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1)));
        __m128 pair = _mm_add_ss(t, _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 2, 2)));
        return _mm_cvtss_f32(_mm_add_ss(pair, _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1))));
    }
#else
    glm::vec3 v;
    static Lanes of(const glm::vec3& p) {
        return {p};
    }
    static Lanes all(float f) {
        return {glm::vec3(f)};
    }
    static Lanes load(const float* p) {
        return {glm::vec3(p[0], p[1], p[2])};
    }
    template <int A> float at() const {
        return axisOf<A>(v);
    }
    glm::vec3 xyz() const {
        return v;
    }
    friend Lanes min(Lanes a, Lanes b) {
        return {glm::min(a.v, b.v)};
    }
    friend Lanes max(Lanes a, Lanes b) {
        return {glm::max(a.v, b.v)};
    }
    friend Lanes operator+(Lanes a, Lanes b) {
        return {a.v + b.v};
    }
    friend Lanes operator-(Lanes a, Lanes b) {
        return {a.v - b.v};
    }
    float crossSum() const {
        return (v.x * v.y + v.z * v.x) + v.y * v.z;
    }
#endif
};

// A box as the build handles it.
struct LaneBox {
    Lanes lo, hi;
    static LaneBox empty() { return {Lanes::all(INFINITY), Lanes::all(-INFINITY)}; }
    void add(const LaneBox& o) {
        lo = min(lo, o.lo);
        hi = max(hi, o.hi);
    }
    void add(const Lanes& p) {
        lo = min(lo, p);
        hi = max(hi, p);
    }
    float halfArea() const { return (hi - lo).crossSum(); }
};

// A leaf as the build sees it: packed small, so each level reads the leaves front to back.
struct BuildItem {
    float lo[3], hi[3]; // each read with the float after it
    std::int32_t leaf;
    std::int32_t bin;
    LaneBox box() const { return {Lanes::load(lo), Lanes::load(hi)}; }
    // Twice the centre: what the build bins and sorts by, without the halving.
    Lanes twiceCentre() const { return Lanes::load(lo) + Lanes::load(hi); }
    template <int A> float twiceCentre() const { return lo[A] + hi[A]; }
};
} // namespace detail

namespace {

using detail::BuildItem;
using detail::LaneBox;
using detail::Lanes;

const LaneBox kEmpty = LaneBox::empty();
constexpr int kBins = 16;
constexpr int kSweptUpTo = 12;   // so few leaves are sorted and every cut between them tried
constexpr int kMaxSahDepth = 40; // deeper, the median keeps the height bounded

LaneBox boundsOf(const BuildItem* items, int count) {
    LaneBox b = kEmpty;
    for (int i = 0; i < count; ++i)
        b.add(items[i].box());
    return b;
}

LaneBox centresOf(const BuildItem* items, int count) {
    LaneBox c = kEmpty;
    for (int i = 0; i < count; ++i)
        c.add(items[i].twiceCentre());
    return c;
}

// What a split hands each half: the bounds of its boxes and of their doubled centres.
struct Half {
    LaneBox box, centres;
};

// Splits where the summed areas of the two halves, weighted by their counts, are least,
// binned by centre along axis A (`lo` and `extent` bound the doubled centres along it).
// Returns the size of the first half, or 0 when no bin split separates the items.
template <int A>
int splitBinned(BuildItem* items, int count, float lo, float extent, Half& left, Half& right) {
    LaneBox binBox[kBins], binCentres[kBins];
    int binCount[kBins] = {};
    std::fill(binBox, binBox + kBins, kEmpty);
    std::fill(binCentres, binCentres + kBins, kEmpty);
    const float scale = kBins / extent;
    for (int i = 0; i < count; ++i) {
        BuildItem& it = items[i];
        const LaneBox box = it.box();
        const Lanes c = box.lo + box.hi;
        int b = std::clamp(static_cast<int>((c.at<A>() - lo) * scale), 0, kBins - 1);
        it.bin = b;
        binBox[b].add(box);
        binCentres[b].add(c);
        ++binCount[b];
    }
    float rightCost[kBins] = {};
    LaneBox acc = kEmpty;
    int n = 0;
    for (int b = kBins - 1; b > 0; --b) {
        acc.add(binBox[b]);
        n += binCount[b];
        rightCost[b] = acc.halfArea() * static_cast<float>(n);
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
    left = right = {kEmpty, kEmpty};
    for (int b = 0; b < kBins; ++b) {
        Half& side = b <= bestSplit ? left : right;
        side.box.add(binBox[b]);
        side.centres.add(binCentres[b]);
    }
    // Which side an item goes to follows no pattern a branch could learn: every item is
    // swapped with the first of the second half, which grows past it only when it belongs
    // to the first.
    int l = 0;
    for (int i = 0; i < count; ++i) {
        const BuildItem it = items[i];
        const BuildItem first = items[l];
        const int toLeft = it.bin <= bestSplit ? 1 : 0;
        items[l] = it;
        items[i] = first;
        l += toLeft;
    }
    return l;
}

// Splits a few items where the summed areas of the two halves, weighted by their counts,
// are least, trying every cut between them sorted by centre along axis A; leaves them in
// that order and returns the size of the first half, with each half's bounds.
template <int A> int splitSwept(BuildItem* items, int count, LaneBox& leftBox, LaneBox& rightBox) {
    BuildItem sorted[kSweptUpTo];
    for (int i = 0; i < count; ++i) {
        const BuildItem it = items[i];
        const float key = it.twiceCentre<A>();
        int j = i;
        for (; j > 0 && key < sorted[j - 1].twiceCentre<A>(); --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = it;
    }
    LaneBox prefix[kSweptUpTo];
    LaneBox acc = kEmpty;
    for (int i = 0; i < count; ++i) {
        items[i] = sorted[i];
        acc.add(sorted[i].box());
        prefix[i] = acc;
    }
    acc = kEmpty;
    float best = INFINITY;
    int mid = count / 2;
    for (int i = count - 1; i > 0; --i) {
        acc.add(sorted[i].box());
        const float cost = prefix[i - 1].halfArea() * static_cast<float>(i) +
                           acc.halfArea() * static_cast<float>(count - i);
        if (cost < best) {
            best = cost;
            mid = i;
            rightBox = acc;
        }
    }
    // Boxes without a finite area compare with none: cut in the middle.
    if (best == INFINITY) rightBox = boundsOf(items + mid, count - mid);
    leftBox = prefix[mid - 1];
    return mid;
}

// Puts the lower half of the centres along axis A first.
template <int A> void splitMedian(BuildItem* items, int count, int mid) {
    std::nth_element(items, items + mid, items + count, [](const BuildItem& x, const BuildItem& y) {
        return x.twiceCentre<A>() < y.twiceCentre<A>();
    });
}

} // namespace

std::int32_t AabbTree::allocateForRebuild() {
    // Keep room for the joins the rebuild will add, so that it need not move the nodes.
    if (freeList_ == kNull && 2 * nodes_.size() + 1 > nodes_.capacity())
        nodes_.reserve(4 * nodes_.size() + 4);
    return allocate();
}

void AabbTree::rebuild() {
    if (leafCount_ == 0) return;
    std::vector<BuildItem> items(leafCount_);
    LaneBox bounds = kEmpty, centres = kEmpty;
    std::size_t count = 0, freeSlots = 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(nodes_.size()); ++i) {
        Node& n = nodes_[i];
        if (n.height < 0) {
            ++freeSlots;
        } else if (n.isLeaf()) {
            BuildItem& it = items[count++];
            it = {{n.box.min.x, n.box.min.y, n.box.min.z},
                  {n.box.max.x, n.box.max.y, n.box.max.z},
                  i,
                  0};
            const LaneBox box = it.box();
            bounds.add(box);
            centres.add(box.lo + box.hi);
        } else {
            release(i);
            ++freeSlots;
        }
    }
    // The build takes a node per join: room for all of them first, so nothing moves.
    const std::size_t joins = count - 1;
    if (joins > freeSlots) nodes_.reserve(nodes_.size() + joins - freeSlots);
    root_ = build(items.data(), static_cast<int>(count), bounds, centres, 0);
    nodes_[root_].parent = kNull;
}

// Top-down build: split the leaves where the summed areas of the two halves, weighted by
// their counts, are least (along the axis where their centres spread widest: binned by
// centre, or for a few leaves every cut tried); fall back to the median when every centre
// lands in one bin, and below depth 40 so the height stays bounded. `bounds` encloses the
// leaves and `centres` their doubled centres.
std::int32_t AabbTree::build(BuildItem* items, int count, const LaneBox& bounds,
                             const LaneBox& centres, int depth) {
    if (count == 1) return items[0].leaf;
    if (count == 2) return join(items[0].leaf, items[1].leaf, bounds);
    const glm::vec3 extent = (centres.hi - centres.lo).xyz();
    const glm::vec3 lowest = centres.lo.xyz();
    const int axis =
        extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    const float spread = axis == 0 ? extent.x : (axis == 1 ? extent.y : extent.z);
    int mid = 0;
    Half left, right;
    bool centresKnown = false;
    if (spread > 0.0f && depth < kMaxSahDepth) {
        if (count <= kSweptUpTo) {
            if (axis == 0)
                mid = splitSwept<0>(items, count, left.box, right.box);
            else if (axis == 1)
                mid = splitSwept<1>(items, count, left.box, right.box);
            else
                mid = splitSwept<2>(items, count, left.box, right.box);
        } else {
            const float lo = axis == 0 ? lowest.x : (axis == 1 ? lowest.y : lowest.z);
            if (axis == 0)
                mid = splitBinned<0>(items, count, lo, spread, left, right);
            else if (axis == 1)
                mid = splitBinned<1>(items, count, lo, spread, left, right);
            else
                mid = splitBinned<2>(items, count, lo, spread, left, right);
            centresKnown = true;
        }
    }
    if (mid <= 0) {
        mid = count / 2;
        if (axis == 0)
            splitMedian<0>(items, count, mid);
        else if (axis == 1)
            splitMedian<1>(items, count, mid);
        else
            splitMedian<2>(items, count, mid);
        left.box = boundsOf(items, mid);
        right.box = boundsOf(items + mid, count - mid);
        centresKnown = false;
    }
    if (!centresKnown) {
        // Halves of one or two leaves split no further.
        if (mid > 2) left.centres = centresOf(items, mid);
        if (count - mid > 2) right.centres = centresOf(items + mid, count - mid);
    }
    std::int32_t l = build(items, mid, left.box, left.centres, depth + 1);
    std::int32_t r = build(items + mid, count - mid, right.box, right.centres, depth + 1);
    return join(l, r, bounds);
}

std::int32_t AabbTree::join(std::int32_t left, std::int32_t right, const LaneBox& bounds) {
    std::int32_t id = allocate();
    Node& n = nodes_[id];
    n.left = left;
    n.right = right;
    n.box = {bounds.lo.xyz(), bounds.hi.xyz()};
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
