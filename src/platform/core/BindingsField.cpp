/*
 * Loads a list of bindings from scene JSON. Each entry names an object by "#id", a component type
 * and an operation, and may carry an argument. Names are resolved while loading, so a stored
 * binding holds a component reference and an operation pointer, and invoking it needs no lookup by
 * name. A fault ends the load with an error that carries the path of the entry.
 */
#include <climits>

#include <rapidjson/document.h>

#include "platform/core/JsonText.h"
#include "platform/core/ScalarField.h"
#include "platform/core/SceneObject.h"

namespace bf {

using detail::scalar;

FieldType FieldTraits<Bindings>::make() {
    return scalar<Bindings>(
        FieldKind::Bindings, "bindings",
        [](Bindings& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            // The list is filled in place: null leaves it empty, and a fault in entry 2 leaves
            // entries 0 and 1 loaded.
            v.list.clear();
            if (j.IsNull()) return true;
            if (!j.IsArray()) return ctx.fail(p, "expected a list of bindings");
            for (rapidjson::SizeType i = 0; i < j.Size(); ++i) {
                const SceneJson& e = j[i];
                const JsonPath ep(p, i);
                if (!e.IsObject()) return ctx.fail(ep, "expected a binding object");
                const SceneJson *targetJ = nullptr, *componentJ = nullptr, *opJ = nullptr,
                                *argJ = nullptr;
                // Keys may come in any order, so they are gathered first and resolved afterwards.
                // If a key is repeated, the last value counts.
                for (auto it = e.MemberBegin(); it != e.MemberEnd(); ++it) {
                    const std::string_view k = json::text(it->name);
                    if (k == "target")
                        targetJ = &it->value;
                    else if (k == "component")
                        componentJ = &it->value;
                    else if (k == "op")
                        opJ = &it->value;
                    else if (k == "arg")
                        argJ = &it->value;
                    else
                        return ctx.fail(JsonPath(ep, k),
                                        "unknown binding key \"" + std::string(k) + "\"");
                }
                if (!targetJ) return ctx.fail(ep, "binding without \"target\"");
                if (!componentJ || !componentJ->IsString())
                    return ctx.fail(ep, "binding without \"component\"");
                if (!opJ || !opJ->IsString()) return ctx.fail(ep, "binding without \"op\"");
                SceneObject* obj = nullptr;
                if (!json::objectRef(*targetJ, ctx, JsonPath(ep, "target"), &obj)) return false;
                // objectRef takes null as a valid reference and returns true with obj null, so a
                // null target has to be refused here.
                if (!obj) return ctx.fail(JsonPath(ep, "target"), "binding target is null");
                const std::string typeName(json::text(*componentJ));
                const TypeInfo* type = TypeRegistry::get().find(typeName);
                if (!type)
                    return ctx.fail(JsonPath(ep, "component"),
                                    "unknown component type \"" + typeName + "\"");
                Component* target = obj->getComponent(*type);
                if (!target) {
                    // objectRef has accepted this text as "#id", so dropping its first character
                    // is in range.
                    return ctx.fail(JsonPath(ep, "target"),
                                    "object \"" + std::string(json::text(*targetJ).substr(1)) +
                                        "\" has no " + typeName);
                }
                const std::string opName(json::text(*opJ));
                const OpInfo* op = type->findOp(opName);
                if (!op)
                    return ctx.fail(JsonPath(ep, "op"),
                                    typeName + " has no operation \"" + opName + "\"");
                Binding b;
                b.target = target;
                b.op = op;
                if (argJ && !argJ->IsNull()) {
                    const SceneJson& a = *argJ;
                    if (a.IsBool())
                        b.arg = Arg::ofBool(a.GetBool());
                    else if (long long whole = 0;
                             json::isInteger(a) && json::wholeNumber(a, INT_MIN, INT_MAX, whole))
                        b.arg = Arg::ofInt(static_cast<int>(whole));
                    else if (json::isInteger(a))
                        return ctx.fail(JsonPath(ep, "arg"),
                                        "expected an integer from -2147483648 to 2147483647");
                    else if (a.IsNumber())
                        b.arg = Arg::ofFloat(static_cast<float>(a.GetDouble()));
                    else if (a.IsString())
                        b.arg = Arg::ofText(std::string(json::text(a)));
                    else
                        return ctx.fail(JsonPath(ep, "arg"), "expected a bool, number or text");
                    Arg converted;
                    // Converting now turns a wrong kind into a load error, whereas invoke would
                    // skip the binding without a word. The second test refuses any argument given
                    // to an operation that takes none.
                    if (!b.arg.convertTo(op->arg, converted) || op->arg == ArgKind::None) {
                        return ctx.fail(JsonPath(ep, "arg"), typeName + "." + opName + " takes " +
                                                                 argKindName(op->arg) + ", got " +
                                                                 argKindName(b.arg.kind));
                    }
                    // Kept in the operation's own kind. When "arg" is missing or null, hasArg
                    // stays false and invoke(value) passes the caller's value.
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
