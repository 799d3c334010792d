#include <climits>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/ScalarField.h"
#include "platform/core/SceneObject.h"

namespace bf {

using detail::scalar;

FieldType FieldTraits<Bindings>::make() {
    return scalar<Bindings>(
        FieldKind::Bindings, "bindings",
        [](Bindings& v, const Json& j, LoadContext& ctx, const std::string& p) {
            v.list.clear();
            if (j.is_null()) return true;
            if (!j.is_array()) return ctx.fail(p, "expected a list of bindings");
            for (std::size_t i = 0; i < j.size(); ++i) {
                const Json& e = j[i];
                std::string ep = p + "[" + std::to_string(i) + "]";
                if (!e.is_object()) return ctx.fail(ep, "expected a binding object");
                for (auto it = e.begin(); it != e.end(); ++it) {
                    const std::string& k = it.key();
                    if (k != "target" && k != "component" && k != "op" && k != "arg")
                        return ctx.fail(ep + "." + k, "unknown binding key \"" + k + "\"");
                }
                if (!e.contains("target")) return ctx.fail(ep, "binding without \"target\"");
                if (!e.contains("component") || !e["component"].is_string())
                    return ctx.fail(ep, "binding without \"component\"");
                if (!e.contains("op") || !e["op"].is_string())
                    return ctx.fail(ep, "binding without \"op\"");
                SceneObject* obj = nullptr;
                if (!json::objectRef(e["target"], ctx, ep + ".target", &obj)) return false;
                if (!obj) return ctx.fail(ep + ".target", "binding target is null");
                const std::string& typeName = e["component"].get_ref<const std::string&>();
                const TypeInfo* type = TypeRegistry::get().find(typeName);
                if (!type)
                    return ctx.fail(ep + ".component",
                                    "unknown component type \"" + typeName + "\"");
                Component* target = obj->getComponent(*type);
                if (!target) {
                    return ctx.fail(ep + ".target", "object \"" +
                                                        e["target"].get<std::string>().substr(1) +
                                                        "\" has no " + typeName);
                }
                const std::string& opName = e["op"].get_ref<const std::string&>();
                const OpInfo* op = type->findOp(opName);
                if (!op)
                    return ctx.fail(ep + ".op", typeName + " has no operation \"" + opName + "\"");
                Binding b;
                b.target = target;
                b.op = op;
                if (e.contains("arg") && !e["arg"].is_null()) {
                    const Json& a = e["arg"];
                    if (a.is_boolean())
                        b.arg = Arg::ofBool(a.get<bool>());
                    else if (long long whole = 0;
                             a.is_number_integer() && json::wholeNumber(a, INT_MIN, INT_MAX, whole))
                        b.arg = Arg::ofInt(static_cast<int>(whole));
                    else if (a.is_number_integer())
                        return ctx.fail(ep + ".arg",
                                        "expected an integer from -2147483648 to 2147483647");
                    else if (a.is_number())
                        b.arg = Arg::ofFloat(a.get<float>());
                    else if (a.is_string())
                        b.arg = Arg::ofText(a.get<std::string>());
                    else
                        return ctx.fail(ep + ".arg", "expected a bool, number or text");
                    Arg converted;
                    if (!b.arg.convertTo(op->arg, converted) || op->arg == ArgKind::None) {
                        return ctx.fail(ep + ".arg", typeName + "." + opName + " takes " +
                                                         argKindName(op->arg) + ", got " +
                                                         argKindName(b.arg.kind));
                    }
                    b.arg = converted;
                    b.hasArg = true;
                }
                v.list.push_back(std::move(b));
            }
            return true;
        },
        [](const Bindings& v, FieldValue& out) { out.number = static_cast<double>(v.list.size()); },
        nullptr);
}

} // namespace bf
