#include "platform/animation/StateListener.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bf {

namespace {
std::map<std::string, StateListenerRegistry::Factory, std::less<>>& table() {
    static std::map<std::string, StateListenerRegistry::Factory, std::less<>> t;
    return t;
}
} // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): a false finding; factory is moved
bool StateListenerRegistry::add(std::string name, Factory factory) {
    // Fixed once a world exists, so no world sees the table change under it.
    if (World::currentOrNull()) {
        engineError("state listener type \"" + name + "\" registered after start; ignored");
        return false;
    }
    auto [it, fresh] = table().try_emplace(std::move(name), std::move(factory));
    if (!fresh) engineError("state listener type \"" + it->first + "\" registered twice");
    return fresh;
}

const StateListenerRegistry::Factory* StateListenerRegistry::find(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

} // namespace bf
