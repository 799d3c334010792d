#include "platform/core/ComponentPool.h"

#include <algorithm>
#include <new>

namespace bf {

namespace {
constexpr std::size_t kChunkSlots = 64;
} // namespace
ComponentPool::~ComponentPool() {
    for (void* chunk : chunks_)
        ::operator delete(chunk, std::align_val_t(align_));
}
void* ComponentPool::allocate() {
    if (!freeList_) {
        std::size_t slot = std::max(size_, sizeof(void*));
        slot = (slot + align_ - 1) / align_ * align_;
        auto* chunk =
            static_cast<char*>(::operator new(slot* kChunkSlots, std::align_val_t(align_)));
        chunks_.push_back(chunk);
        // Thread the new slots so that they are handed out in address order.
        for (std::size_t i = kChunkSlots; i-- > 0;) {
            void* p = chunk + i * slot;
            *static_cast<void**>(p) = freeList_;
            freeList_ = p;
        }
    }
    void* p = freeList_;
    freeList_ = *static_cast<void**>(p);
    return p;
}
void ComponentPool::free(void* p) {
    *static_cast<void**>(p) = freeList_;
    freeList_ = p;
}

} // namespace bf
