#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>

// Stale references are detected, never dangling: an object or component that is referred
// to owns an anchor that outlives it while any Ref holds it, and the anchor is emptied on
// destroy.
// Routine ids use the same anchors (bench/ref_bench.cpp weighs them against index and
// generation handles).

namespace bf {

class Live;

/// Shared between a live thing and the Refs to it; the target is null once it is destroyed.
struct Anchor {
    Live* target;
    std::uint32_t holders;
};

namespace detail {
inline void retain(Anchor* a) {
    if (a) ++a->holders;
}
inline void release(Anchor* a) {
    if (a && --a->holders == 0) delete a;
}
} // namespace detail

/// Base of everything a Ref can point at (scene objects and components). The anchor is made
/// when the first Ref is taken: most things are never referred to, and a scene of thousands
/// would otherwise allocate one per object and component.
class Live {
  public:
    Live() = default;
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
    virtual ~Live() { kill(); }
    /// Empties every Ref to this; called once on destroy.
    void kill() {
        if (anchor_ == &killed_) return;
        if (anchor_) {
            anchor_->target = nullptr;
            detail::release(anchor_);
        }
        anchor_ = &killed_;
    }
    bool isAlive() const { return anchor_ != &killed_; }
    /// What Refs to this share; null once it is killed.
    Anchor* anchor() const {
        if (anchor_ == &killed_) return nullptr;
        if (!anchor_) anchor_ = new Anchor{const_cast<Live*>(this), 1};
        return anchor_;
    }

  protected:
    /// A fresh identity after kill(), for things that are reused: Refs taken from now on see
    /// this again, those taken before stay empty.
    void renew() {
        if (anchor_ == &killed_) anchor_ = nullptr;
    }

  private:
    // Marks a killed thing without a flag beside the pointer; never handed to a Ref.
    static inline Anchor killed_{nullptr, 1};
    mutable Anchor* anchor_ = nullptr;
};

/// The only way a component stores another object or component; reads as empty once its
/// target is destroyed.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : anchor_(target ? static_cast<const Live*>(target)->anchor() : nullptr) {
        detail::retain(anchor_);
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get())) {}
    Ref(const Ref& other) : anchor_(other.anchor_) { detail::retain(anchor_); }
    Ref(Ref&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}
    // Copy and swap: safe when other is *this.
    Ref& operator=(const Ref& other) { // NOLINT(bugprone-unhandled-self-assignment)
        Ref copy(other);
        std::swap(anchor_, copy.anchor_);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        std::swap(anchor_, other.anchor_);
        return *this;
    }
    Ref& operator=(T* target) { return *this = Ref(target); }
    ~Ref() { detail::release(anchor_); }

    /// The target, or null when empty or destroyed.
    T* get() const {
        return anchor_ && anchor_->target ? static_cast<T*>(anchor_->target) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// The live-instance test.
    bool alive() const { return get() != nullptr; }
    void reset() { *this = Ref(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    Anchor* anchor_ = nullptr;
};

} // namespace bf
