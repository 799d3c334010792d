#include "platform/core/ComponentPool.h"

#include <algorithm>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
// A freed slot is marked unreadable under the address checker, so that a use after free
// of a pooled thing is caught as it would be on the heap.
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace bf {

namespace {
constexpr std::size_t kChunkSlots = 64;
} // namespace
ComponentPool::ComponentPool(std::size_t size, std::size_t align)
    : slot_((std::max(size, sizeof(void*)) + align - 1) / align * align), align_(align) {}
ComponentPool::~ComponentPool() {
    for (void* chunk : chunks_) {
        ASAN_UNPOISON_MEMORY_REGION(chunk, slot_ * kChunkSlots);
        ::operator delete(chunk, std::align_val_t(align_));
    }
}
void* ComponentPool::allocate() {
    const std::size_t slot = slot_;
    if (!freeList_) {
        auto* chunk =
            static_cast<char*>(::operator new(slot* kChunkSlots, std::align_val_t(align_)));
        chunks_.push_back(chunk);
        // Thread the new slots so that they are handed out in address order.
        for (std::size_t i = kChunkSlots; i-- > 0;) {
            void* p = chunk + i * slot;
            *static_cast<void**>(p) = freeList_;
            ASAN_POISON_MEMORY_REGION(p, slot);
            freeList_ = p;
        }
    }
    void* p = freeList_;
    ASAN_UNPOISON_MEMORY_REGION(p, slot);
    freeList_ = *static_cast<void**>(p);
    return p;
}
void ComponentPool::free(void* p) {
    *static_cast<void**>(p) = freeList_;
    ASAN_POISON_MEMORY_REGION(p, slot_);
    freeList_ = p;
}

} // namespace bf
