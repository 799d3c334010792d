#pragma once
#include "platform/physics/AabbTree.h"
#include "platform/physics/Shape.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A bounding-volume hierarchy built once over boxes that do not move, laid out for walking
// speed. A binary tree is built top-down (large sets split along a space-filling curve, the
// surface-area heuristic near the leaves), then collapsed so each node holds up to four
// children's boxes side by side (half the levels to walk, all four tested in one pass over
// two cache lines), with nodes in depth-first order. Below its top splits a large set is
// built and collapsed in parts, which may be built at once on several threads; the top
// splits' wide nodes come first, and may hold fewer than four children where they meet
// the parts. The memory a build works in is kept for the next one. A walk is bound by memory
// latency and branch misses, so it pushes children without branches or sorting and
// prefetches the nodes it will visit. A rough build splits along the curve nearly to the
// leaves and by the median below: several times cheaper, its walks somewhat slower. It
// cannot change after build(); the collision world rebuilds it when enough of its entries
// have gone stale, and a rough one in full once the scene has settled in.

namespace bf::phys {

class StaticBvh {
  public:
    struct Item {
        Aabb box;
        std::uint32_t user;
        std::uint8_t classes = 1; // bits the walks can filter on (solid, trigger...)
    };

    /// Runs job(0..count-1), in any order or at once.
    using Runner = std::function<void(int count, const std::function<void(int)>& job)>;
    /// Replaces the contents by these items. Large sets are built in parts, through `run`
    /// when given (on threads, say); the result is the same. `rough` trades walking speed
    /// for a cheaper build.
    void build(std::vector<Item> items, const Runner& run = {}, bool rough = false);
    /// Whether the last build was a rough one.
    bool rough() const { return rough_; }
    /// Empties the hierarchy; the build's storage stays for the next build.
    void clear();
    /// Number of items.
    std::size_t size() const { return count_; }
    /// Returns the items' user values in depth-first leaf order and renumbers the items
    /// 0, 1, 2... in that order, so callers can lay out their per-item data to match.
    std::vector<std::uint32_t> renumberInLeafOrder();

    /// Calls visit(user) for every item whose box overlaps `box` and whose classes meet the
    /// filter; visit returns false to stop.
    template <class F> void query(const Aabb& box, unsigned classes, F&& visit) const;
    /// The same visits in the same order as query(), each node's four boxes tested in one
    /// vector compare without branches: for the many small searches of the pair finds.
    template <class F> void queryEach(const Aabb& box, unsigned classes, F&& visit) const;

    /// Calls visit(user, maxT) for items whose boxes the ray enters within maxT and whose
    /// classes meet the filter, in no set order; visit returns the new maxT, negative to stop.
    template <class F>
    void raycast(glm::vec3 origin, glm::vec3 direction, float maxT, unsigned classes,
                 F&& visit) const;

  private:
    static constexpr int kWidth = 4;
    static constexpr std::int32_t kUnused = INT32_MIN;
    // Child k's box is mn[axis][k]..mx[axis][k]. A child reference >= 0 is a node index,
    // < 0 is ~item index; unused slots hold kUnused and come after the used ones.
    struct alignas(64) Node {
        float mn[3][kWidth];
        float mx[3][kWidth];
        std::int32_t child[kWidth];
        std::uint32_t classes[kWidth]; // of everything below each child; 0 when unused
    };
    // An inner node of a part's binary tree, before it is collapsed; or of the top splits'.
    // A child >= 0 is an inner node, < 0 is ~ a leaf: the part's k-th item as the build
    // placed it, or the top's k-th part.
    struct BinaryNode {
        Aabb box;
        std::int32_t left, right;
        std::uint8_t classes;
    };
    using Keyed = std::pair<std::uint32_t, std::uint32_t>; // (curve code, item)

    // Storage kept from one build to the next, so that a rebuild writes to memory the process
    // already holds; its contents are left unset, as a build writes everything it reads.
    // Given back when a build needs far less.
    template <class T> class Room {
      public:
        T* take(std::size_t n) {
            if (n > size_ || size_ > 4 * n + 1024) {
                data_.reset();
                size_ = n + n / 8;
                data_.reset(static_cast<T*>(
                    ::operator new(size_ * sizeof(T), std::align_val_t(alignof(T)))));
            }
            return data_.get();
        }
        const T& operator[](std::size_t i) const { return data_.get()[i]; }
        T& operator[](std::size_t i) { return data_.get()[i]; }

      private:
        struct Free {
            void operator()(T* p) const { ::operator delete(p, std::align_val_t(alignof(T))); }
        };
        std::unique_ptr<T, Free> data_;
        std::size_t size_ = 0;
    };

    // Part of the binary tree, built on its own: inner nodes from nextNode on; its leaves are
    // the items from `leaves` on, in the order the build leaves them, numbered from firstItem.
    struct Part {
        BinaryNode* nodes;
        std::int32_t nextNode;
        std::uint32_t* users;
        std::int32_t firstItem;
        const Item* leaves;
    };
    // A span of the curve-sorted items that one part builds, or a node joining two spans.
    struct Span {
        int begin = 0, count = 0, depth = 0;
        std::int32_t left = -1, right = -1; // spans; -1 for one that a part builds
        std::int32_t part = -1;
    };
    // Where a collapse writes its wide nodes, and what it reads. A leaf's child reference is
    // ~(firstItem + k) for a part's k-th item, or a top leaf's user value.
    struct Wide {
        const BinaryNode* binary;
        const Item* leaves;
        std::int32_t firstItem; // -1 for the top
        Node* nodes;
        std::int32_t next;
    };
    // A thread's room for the sort of a build it runs and for the parts it builds, kept for
    // the builds after it.
    struct ThreadRoom;
    static ThreadRoom& threadRoom();
    static std::int32_t planSpans(std::vector<Span>& spans, int& parts, const Keyed* keyed,
                                  int begin, int count, int depth);
    static std::int32_t buildBinary(Part& part, Item* items, const Keyed* codes, int count,
                                    int depth, bool rough);
    static std::int32_t join(Part& part, std::int32_t left, std::int32_t right);
    static std::int32_t collapse(Wide& wide, std::int32_t binary);

    // Wide nodes: the top's first, then each part's in a stretch sized for the most it can
    // need; the rest of a stretch is never written.
    Room<Node> nodes_;
    std::vector<Span> spans_;
    std::vector<std::int32_t> spanNode_;
    std::vector<BinaryNode> top_; // the joins above the parts
    std::vector<Item> topLeaves_; // each part's box and classes, its reference as user value
    Room<std::uint32_t> users_;   // by item index
    std::size_t count_ = 0;
    std::int32_t root_ = -1; // node index, or ~0 for a single item
    bool leafOrder_ = false; // users_[i] == i
    bool rough_ = false;
    Aabb rootBox_;
    std::uint8_t rootClasses_ = 0;
};

template <class F> void StaticBvh::query(const Aabb& b, unsigned classes, F&& visit) const {
    if (count_ == 0 || !(rootClasses_ & classes) || !rootBox_.overlaps(b)) return;
    if (root_ < 0) {
        visit(users_[~root_]);
        return;
    }
    // A stack of its own, so a visitor may query again.
    std::int32_t stack[3 * 64 + 1];
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        bool hit[kWidth];
        for (int k = 0; k < kWidth; ++k) // all four at once
            hit[k] = (n.classes[k] & classes) && n.mn[0][k] <= b.max.x && n.mx[0][k] >= b.min.x &&
                     n.mn[1][k] <= b.max.y && n.mx[1][k] >= b.min.y && n.mn[2][k] <= b.max.z &&
                     n.mx[2][k] >= b.min.z;
        for (int k = 0; k < kWidth; ++k) {
            if (!hit[k]) continue;
            std::int32_t c = n.child[k];
            if (c >= 0) {
                // Fetched while its siblings are tested: a walk waits on memory more than
                // on arithmetic.
                const char* next = reinterpret_cast<const char*>(&nodes_[c]);
                __builtin_prefetch(next);
                __builtin_prefetch(next + 64);
                stack[top++] = c;
            } else if (!visit(users_[~c])) {
                return;
            }
        }
    }
}

template <class F> void StaticBvh::queryEach(const Aabb& b, unsigned classes, F&& visit) const {
    if (count_ == 0 || !(rootClasses_ & classes) || !rootBox_.overlaps(b)) return;
    if (root_ < 0) {
        visit(users_[~root_]);
        return;
    }
#if defined(__SSE2__)
    const __m128 minX = _mm_set1_ps(b.min.x), maxX = _mm_set1_ps(b.max.x);
    const __m128 minY = _mm_set1_ps(b.min.y), maxY = _mm_set1_ps(b.max.y);
    const __m128 minZ = _mm_set1_ps(b.min.z), maxZ = _mm_set1_ps(b.max.z);
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(classes));
#endif
    std::int32_t stack[3 * 64 + 1];
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        // The overlaps of a small box fall unpredictably: a branch per compare would miss
        // often, one mask of the four hits costs a handful of instructions.
#if defined(__SSE2__)
        __m128 in = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(n.mn[0]), maxX),
                               _mm_cmpge_ps(_mm_load_ps(n.mx[0]), minX));
        in = _mm_and_ps(in, _mm_and_ps(_mm_cmple_ps(_mm_load_ps(n.mn[1]), maxY),
                                       _mm_cmpge_ps(_mm_load_ps(n.mx[1]), minY)));
        in = _mm_and_ps(in, _mm_and_ps(_mm_cmple_ps(_mm_load_ps(n.mn[2]), maxZ),
                                       _mm_cmpge_ps(_mm_load_ps(n.mx[2]), minZ)));
        const __m128i none = _mm_cmpeq_epi32(
            _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(n.classes)), wanted),
            _mm_setzero_si128());
        auto hits =
            static_cast<unsigned>(_mm_movemask_ps(_mm_andnot_ps(_mm_castsi128_ps(none), in)));
#else
        unsigned hits = 0;
        for (int k = 0; k < kWidth; ++k)
            hits |= (unsigned((n.classes[k] & classes) != 0) & unsigned(n.mn[0][k] <= b.max.x) &
                     unsigned(n.mx[0][k] >= b.min.x) & unsigned(n.mn[1][k] <= b.max.y) &
                     unsigned(n.mx[1][k] >= b.min.y) & unsigned(n.mn[2][k] <= b.max.z) &
                     unsigned(n.mx[2][k] >= b.min.z))
                    << k;
#endif
        for (; hits != 0; hits &= hits - 1) {
            const std::int32_t c = n.child[__builtin_ctz(hits)];
            if (c >= 0) {
                const char* next = reinterpret_cast<const char*>(&nodes_[c]);
                __builtin_prefetch(next);
                __builtin_prefetch(next + 64);
                stack[top++] = c;
            } else {
                // In leaf order the item is its own user value: one dependent load fewer.
                const auto item = static_cast<std::uint32_t>(~c);
                if (!visit(leafOrder_ ? item : users_[item])) return;
            }
        }
    }
}

template <class F>
void StaticBvh::raycast(glm::vec3 o, glm::vec3 direction, float maxT, unsigned classes,
                        F&& visit) const {
    if (count_ == 0 || !(rootClasses_ & classes)) return;
    auto reciprocal = [](float d) {
        if (std::abs(d) < 1e-20f) d = d < 0.0f ? -1e-20f : 1e-20f;
        return 1.0f / d;
    };
    glm::vec3 inv(reciprocal(direction.x), reciprocal(direction.y), reciprocal(direction.z));
    if (detail::rayBoxEntry(rootBox_, o, inv, maxT) < 0.0f) return;
    if (root_ < 0) {
        visit(users_[~root_], maxT);
        return;
    }
    struct Entry {
        std::int32_t ref;
        float t;
    };
    Entry stack[3 * 64 + 1]; // three pending siblings a level; the build caps the depth
    int top = 0;
    stack[top++] = {root_, 0.0f};
    while (top > 0) {
        Entry e = stack[--top];
        if (e.t > maxT) continue;
        if (e.ref < 0) {
            // In leaf order the item is its own user value: one dependent load fewer.
            auto item = static_cast<std::uint32_t>(~e.ref);
            maxT = visit(leafOrder_ ? item : users_[item], maxT);
            if (maxT < 0.0f) return;
            continue;
        }
        const Node& n = nodes_[e.ref];
        // Slab entry of all four children at once (named components throughout: glm's
        // operator[] is a switch under GLM_FORCE_XYZW_ONLY and stops vectorisation).
        // The hit flags are worked out as numbers rather than branches, so the compiler
        // keeps the whole test in vector registers.
        alignas(16) float t[kWidth];
        alignas(16) std::int32_t go[kWidth];
        for (int k = 0; k < kWidth; ++k) {
            float x1 = (n.mn[0][k] - o.x) * inv.x, x2 = (n.mx[0][k] - o.x) * inv.x;
            float y1 = (n.mn[1][k] - o.y) * inv.y, y2 = (n.mx[1][k] - o.y) * inv.y;
            float z1 = (n.mn[2][k] - o.z) * inv.z, z2 = (n.mx[2][k] - o.z) * inv.z;
            float tmin = std::max(std::max(std::min(x1, x2), std::min(y1, y2)),
                                  std::max(std::min(z1, z2), 0.0f));
            float tmax = std::min(std::min(std::max(x1, x2), std::max(y1, y2)),
                                  std::min(std::max(z1, z2), maxT));
            t[k] = tmin;
            go[k] = -std::int32_t(tmin <= tmax) & -std::int32_t((n.classes[k] & classes) != 0);
        }
        // Pushed without branches and unsorted: with few leaves on a ray the order saves
        // less than the mispredicted branches of sorting would cost.
        for (int k = 0; k < kWidth; ++k) {
            stack[top] = {n.child[k], t[k]};
            const char* next = reinterpret_cast<const char*>(
                &nodes_[static_cast<std::size_t>(std::max(n.child[k], 0))]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            top -= go[k];
        }
    }
}

} // namespace bf::phys
