#include "platform/core/TypeRegistry.h"

#include <algorithm>

namespace bf {

const FieldInfo* RecordInfo::findField(std::string_view n) const {
    for (const FieldInfo& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

const OpInfo* RecordInfo::findOp(std::string_view n) const {
    for (const OpInfo& o : ops) {
        if (o.name == n) return &o;
    }
    return nullptr;
}

bool TypeInfo::invoke(Component& c, std::string_view opName, const Arg& arg,
                      std::string* error) const {
    const OpInfo* op = findOp(opName);
    if (!op) {
        if (error) *error = name + " has no operation \"" + std::string(opName) + "\"";
        return false;
    }
    Arg converted;
    if (!arg.convertTo(op->arg, converted) ||
        (arg.kind == ArgKind::None && op->arg != ArgKind::None)) {
        if (error) {
            *error = name + "." + op->name + " takes " + argKindName(op->arg) + ", got " +
                     argKindName(arg.kind);
        }
        return false;
    }
    op->call(c, converted);
    return true;
}

TypeRegistry& TypeRegistry::get() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = std::lower_bound(byName_.begin(), byName_.end(), name,
                               [](const TypeInfo* t, std::string_view n) { return t->name < n; });
    return (it != byName_.end() && (*it)->name == name) ? *it : nullptr;
}

TypeInfo& TypeRegistry::add(std::unique_ptr<TypeInfo> info) {
    info->index = static_cast<int>(types_.size());
    TypeInfo* raw = info.get();
    owned_.push_back(std::move(info));
    types_.push_back(raw);
    auto pos =
        std::upper_bound(byName_.begin(), byName_.end(), raw,
                         [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    byName_.insert(pos, raw);
    return *raw;
}

} // namespace bf
