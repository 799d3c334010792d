#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Arg.h"
#include "platform/core/Ref.h"

namespace bf {

class Component;
struct OpInfo;

/// One UI binding: an operation of a component, with the argument the scene supplies.
struct Binding {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    bool hasArg = false;
    Arg arg;
};

/// A list of bindings (a button's onClick, a slider's onValueChanged...).
struct Bindings {
    std::vector<Binding> list;
    /// Calls every binding with its own argument.
    void invoke() const;
    /// Calls every binding; one without its own argument gets `value`.
    void invoke(const Arg& value) const;
    bool empty() const { return list.empty(); }
    /// Adds a binding in code (tests, generated UI).
    void add(Component& target, std::string_view op, Arg arg = {});
};

} // namespace bf
