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

void AabbTree::rebuild() {
    if (leafCount_ == 0) return;
    std::vector<std::int32_t> leaves;
    leaves.reserve(leafCount_);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(nodes_.size()); ++i) {
        Node& n = nodes_[i];
        if (n.height < 0) continue; // free
        if (n.isLeaf())
            leaves.push_back(i);
        else
            release(i);
    }
    root_ = build(leaves.data(), static_cast<int>(leaves.size()), 0);
    nodes_[root_].parent = kNull;
}

// Top-down build: split the leaves where the summed areas of the two halves, weighted by
// their counts, are least (binned by centre along the widest axis); fall back to the
// median when every centre lands in one bin, and below depth 40 so the height stays bounded.
std::int32_t AabbTree::build(std::int32_t* leaves, int count, int depth) {
    if (count == 1) return leaves[0];
    Aabb centres{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
    for (int i = 0; i < count; ++i) {
        const Aabb& b = nodes_[leaves[i]].box;
        glm::vec3 c = 0.5f * (b.min + b.max);
        centres.min = glm::min(centres.min, c);
        centres.max = glm::max(centres.max, c);
    }
    glm::vec3 extent = centres.max - centres.min;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    auto centreOf = [&](std::int32_t id) {
        const Aabb& b = nodes_[id].box;
        return 0.5f * (b.min[axis] + b.max[axis]);
    };
    int mid = 0;
    if (extent[axis] > 0.0f && count > 4 && depth < 40) {
        constexpr int kBins = 16;
        struct Bin {
            Aabb box{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
            int count = 0;
        } bins[kBins];
        float scale = kBins / extent[axis];
        auto binOf = [&](std::int32_t id) {
            int b = static_cast<int>((centreOf(id) - centres.min[axis]) * scale);
            return std::clamp(b, 0, kBins - 1);
        };
        for (int i = 0; i < count; ++i) {
            Bin& bin = bins[binOf(leaves[i])];
            bin.box = Aabb::merged(bin.box, nodes_[leaves[i]].box);
            ++bin.count;
        }
        float rightCost[kBins];
        Aabb acc{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
        int accCount = 0;
        for (int b = kBins - 1; b > 0; --b) {
            acc = Aabb::merged(acc, bins[b].box);
            accCount += bins[b].count;
            rightCost[b] = accCount ? acc.halfArea() * static_cast<float>(accCount) : 0.0f;
        }
        acc = Aabb{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
        accCount = 0;
        float bestCost = INFINITY;
        int bestSplit = -1;
        for (int b = 0; b < kBins - 1; ++b) {
            acc = Aabb::merged(acc, bins[b].box);
            accCount += bins[b].count;
            if (accCount == 0 || accCount == count) continue;
            float cost = acc.halfArea() * static_cast<float>(accCount) + rightCost[b + 1];
            if (cost < bestCost) {
                bestCost = cost;
                bestSplit = b;
            }
        }
        if (bestSplit >= 0) {
            std::int32_t* split = std::partition(
                leaves, leaves + count, [&](std::int32_t id) { return binOf(id) <= bestSplit; });
            mid = static_cast<int>(split - leaves);
        }
    }
    if (mid <= 0 || mid >= count) {
        mid = count / 2;
        std::nth_element(leaves, leaves + mid, leaves + count,
                         [&](std::int32_t x, std::int32_t y) { return centreOf(x) < centreOf(y); });
    }
    std::int32_t left = build(leaves, mid, depth + 1);
    std::int32_t right = build(leaves + mid, count - mid, depth + 1);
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
