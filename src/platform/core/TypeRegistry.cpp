/*
 * Keeps the table of component types and the names given to C++ types, and answers lookups by
 * name. Types and names may arrive in either order: add picks up a name given earlier, and name
 * patches types already added. Both end up in rebuildOrder, which re-sorts the lists that find and
 * the frame passes rely on and raises the version.
 */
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
    // A call without an argument is refused for an operation that takes one, even if convertTo
    // would supply a value.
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
    if (name.empty()) return nullptr;
    // The binary search needs byName_ sorted; among equal names it lands on the type registered
    // first.
    auto it = std::lower_bound(byName_.begin(), byName_.end(), name,
                               [](const TypeInfo* t, std::string_view n) { return t->name < n; });
    return (it != byName_.end() && (*it)->name == name) ? *it : nullptr;
}

TypeInfo& TypeRegistry::add(std::unique_ptr<TypeInfo> info) {
    info->index = static_cast<int>(types_.size());
    if (info->cppType) {
        auto it = names_.find(std::type_index(*info->cppType));
        if (it != names_.end()) info->name = it->second;
    }
    TypeInfo* raw = info.get();
    owned_.push_back(std::move(info));
    types_.push_back(raw);
    rebuildOrder();
    return *raw;
}

bool TypeRegistry::name(const std::type_info& type, const std::string& name) {
    auto [it, added] = names_.emplace(std::type_index(type), name);
    // Repeating the same name succeeds without running the refreshers again.
    if (!added) return it->second == name;
    for (TypeInfo* t : types_) {
        if (t->cppType && *t->cppType == type) t->name = name;
    }
    rebuildOrder();
    // Walks a copy, because a refresher may call onNamed and grow refreshers_.
    for (const auto& refresh : std::vector<std::function<void()>>(refreshers_))
        refresh();
    return true;
}

const std::string& TypeRegistry::nameOf(const std::type_info& type) const {
    static const std::string none;
    auto it = names_.find(std::type_index(type));
    return it == names_.end() ? none : it->second;
}

void TypeRegistry::onNamed(std::function<void()> refresh) {
    refresh();
    refreshers_.push_back(std::move(refresh));
}

void TypeRegistry::rebuildOrder() {
    byName_.clear();
    std::vector<TypeInfo*> unnamed;
    for (TypeInfo* t : types_)
        (t->name.empty() ? unnamed : byName_).push_back(t);
    // Stable, so types of equal name keep their registration order.
    std::stable_sort(byName_.begin(), byName_.end(),
                     [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    passOrder_ = byName_;
    passOrder_.insert(passOrder_.end(), unnamed.begin(), unnamed.end());
    // Tells holders of a copied order, such as World::runPass, to copy it again.
    ++version_;
}

} // namespace bf
