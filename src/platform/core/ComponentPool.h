#pragma once
#include <cstddef>
#include <vector>

namespace bf {

/// Fixed-size slot pool per component type, so that a type's components sit together.
class ComponentPool {
  public:
    ComponentPool(std::size_t size, std::size_t align) : size_(size), align_(align) {}
    ~ComponentPool();
    void* allocate();
    void free(void* p);

  private:
    std::size_t size_;
    std::size_t align_;
    std::vector<void*> chunks_;
    void* freeList_ = nullptr;
};

} // namespace bf
