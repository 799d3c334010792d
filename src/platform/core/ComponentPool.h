#pragma once
#include <cstddef>
#include <vector>

namespace bf {

/// Fixed-size slot pool, one per component type and one for scene objects, so that like things
/// sit together.
class ComponentPool {
  public:
    ComponentPool(std::size_t size, std::size_t align);
    ~ComponentPool();
    void* allocate();
    void free(void* p);

  private:
    std::size_t slot_; // the size rounded up to the alignment, at least a pointer's
    std::size_t align_;
    std::vector<void*> chunks_;
    void* freeList_ = nullptr;
};

} // namespace bf
