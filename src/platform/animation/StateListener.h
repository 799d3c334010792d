#pragma once
// State listeners: small behaviours attached to a state of an animation controller asset
// by type name ("listeners": ["stateMachineBehavior"]). Every controller gets its own
// instance per state that names the type.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace bf {

class AnimationController;

/// Base of the types an asset may attach to a state. Register with BF_STATE_LISTENER(T).
class StateListener {
  public:
    virtual ~StateListener() = default;
    /// Runs in the animation phase when the state it is attached to is left, after every
    /// controller's state machine has stepped and before clips are sampled.
    virtual void onStateLeave(AnimationController&) {}
};

/// Listener types by name.
class StateListenerRegistry {
  public:
    using Factory = std::function<std::unique_ptr<StateListener>()>;
    /// Registers a type under `name`; a second type with the same name is refused (false), and
    /// so is any registration once a world exists (register from static initialisers).
    static bool add(std::string name, Factory factory);
    template <class T> static bool add(std::string name) {
        return add(std::move(name), [] { return std::make_unique<T>(); });
    }
    /// The factory of a registered type, or null.
    static const Factory* find(std::string_view name);
};

/// Registers a listener type from its own source file under its class name.
#define BF_STATE_LISTENER(T)                                                                       \
    namespace {                                                                                    \
    [[maybe_unused]] const bool bfStateListener_##T = ::bf::StateListenerRegistry::add<T>(#T);     \
    }

} // namespace bf
