/*
 * Describes how two field types, object references and template references, are loaded from scene
 * JSON, read and written. Each make() hands scalar a kind, a name and a set of functions. The
 * loaders assign the field only on success, so a failed load leaves its old value.
 */
#include <rapidjson/document.h>

#include "platform/core/ScalarField.h"
#include "platform/core/SceneObject.h"

namespace bf {

using detail::scalar;

FieldType FieldTraits<Ref<SceneObject>>::make() {
    return scalar<Ref<SceneObject>>(
        FieldKind::ObjectRef, "Ref<SceneObject>",
        [](Ref<SceneObject>& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            SceneObject* obj = nullptr;
            if (!json::objectRef(j, ctx, p, &obj)) return false;
            v = obj;
            return true;
        },
        [](const Ref<SceneObject>& v, FieldValue& out) { out.ref = v.get(); },
        [](Ref<SceneObject>& v, const FieldValue& in) {
            // A component value is accepted too, because the code below can turn it into the
            // object that owns it.
            if (in.kind != FieldKind::ObjectRef && in.kind != FieldKind::ComponentRef) return false;
            if (!in.ref) {
                v.reset();
                return true;
            }
            // in.ref is only a Live*, so the casts find out what it really is; anything else is
            // refused with v unchanged.
            if (auto* o = dynamic_cast<SceneObject*>(in.ref)) {
                v = o;
                return true;
            }
            if (auto* c = dynamic_cast<Component*>(in.ref)) {
                v = &c->object();
                return true;
            }
            return false;
        });
}

FieldType FieldTraits<TemplateRef>::make() {
    return scalar<TemplateRef>(
        FieldKind::Template, "template",
        [](TemplateRef& v, const SceneJson& j, LoadContext& ctx, const JsonPath& p) {
            // An explicit null empties the field and is no error.
            if (j.IsNull()) {
                v = TemplateRef{};
                return true;
            }
            if (!j.IsString()) return ctx.fail(p, "expected a template name");
            std::string name(json::text(j));
            auto def = ctx.templateByName(name);
            // name is moved only after this check, as the message still needs it.
            if (!def) return ctx.fail(p, "no template \"" + name + "\"");
            v = TemplateRef{std::move(name), def};
            return true;
        },
        [](const TemplateRef& v, FieldValue& out) { out.text = v.name; }, nullptr);
}

} // namespace bf
