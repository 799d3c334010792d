/*
 * Runs bindings on their targets and adds them by operation name. For each binding the target is
 * fetched, the argument converted to the kind the operation takes, and the operation called. A
 * binding whose target, operation or conversion fails is skipped, and the rest still run.
 */
#include "platform/core/Bindings.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

void Bindings::invoke() const {
    // A binding may destroy things or rebind; walk a copy.
    std::vector<Binding> copy = list;
    for (const Binding& b : copy) {
        Component* c = b.target.get();
        if (!c || !b.op) continue;
        Arg converted;
        if (!b.arg.convertTo(b.op->arg, converted)) continue;
        b.op->call(*c, converted);
    }
}

void Bindings::invoke(const Arg& value) const {
    std::vector<Binding> copy = list;
    for (const Binding& b : copy) {
        Component* c = b.target.get();
        if (!c || !b.op) continue;
        Arg converted;
        // The binding's own argument wins; value is used only where hasArg is false.
        if (!(b.hasArg ? b.arg : value).convertTo(b.op->arg, converted)) continue;
        b.op->call(*c, converted);
    }
}

void Bindings::add(Component& target, std::string_view op, Arg arg) {
    Binding b;
    b.target = &target;
    b.op = target.type().findOp(op);
    b.hasArg = arg.kind != ArgKind::None;
    b.arg = std::move(arg);
    if (!b.op) {
        engineError("binding: " + target.type().name + " has no operation \"" + std::string(op) +
                    "\"");
        return;
    }
    list.push_back(std::move(b));
}

} // namespace bf
