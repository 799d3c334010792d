#include "platform/scene/SceneLoader.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/core/JsonText.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {

namespace {

struct PendingFields {
    Component* component;
    const Json* fields;
    std::string path;
};

class FileContext final : public LoadContext {
  public:
    FileContext(World& world, std::shared_ptr<TemplateSet> templates)
        : world_(world), templates_(std::move(templates)) {}
    SceneObject* objectById(const std::string& id) override {
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second;
    }
    std::shared_ptr<const TemplateDef> templateByName(const std::string& name) override {
        if (templates_) {
            auto it = templates_->find(name);
            if (it != templates_->end()) return it->second;
        }
        return world_.scenes().findTemplate(name);
    }
    std::unordered_map<std::string, SceneObject*> ids;
    std::vector<PendingFields> pending;

  private:
    World& world_;
    std::shared_ptr<TemplateSet> templates_;
};

bool vec3Of(const Json& j, LoadContext& ctx, const std::string& path, Vec3& out) {
    return fieldTypeOf<Vec3>().load(&out, j, ctx, path);
}

} // namespace

// Builds one object and its children; fields are filled in a second pass, once every id
// of the file is known.
class ObjectBuilder {
  public:
    ObjectBuilder(World& world, FileContext& ctx, StagedScene& out)
        : world_(world), ctx_(ctx), out_(out) {}

    SceneObject* build(const Json& j, const std::string& path, SceneObject* parent) {
        if (!j.is_object()) {
            ctx_.fail(path, "expected an object");
            return nullptr;
        }
        // One walk over the keys finds them all; they are then read in a fixed order, so the
        // first fault reported does not depend on the order of the keys.
        enum Key {
            kName,
            kId,
            kTag,
            kLayer,
            kActive,
            kKeep,
            kPosition,
            kRotation,
            kScale,
            kComponents,
            kChildren,
            kKeyCount
        };
        static constexpr std::string_view kKeys[kKeyCount] = {
            "name",     "id",       "tag",   "layer",      "active",  "keep",
            "position", "rotation", "scale", "components", "children"};
        const Json* v[kKeyCount] = {};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            int k = 0;
            while (k < kKeyCount && key != kKeys[k])
                ++k;
            if (k == kKeyCount) {
                ctx_.fail(path + "." + key, "unknown key \"" + key + "\"");
                return nullptr;
            }
            v[k] = &it.value();
        }
        if (v[kName] && !v[kName]->is_string()) return failNull(path + ".name", "expected a text");
        auto owned = world_.makeStagedObject(v[kName] ? v[kName]->get_ref<const std::string&>()
                                                      : std::string("Object"));
        SceneObject* obj = owned.get();
        out_.objects.push_back(std::move(owned));
        if (parent) obj->transform_.link(&parent->transform_);
        if (const Json* id = v[kId]) {
            if (!id->is_string() || id->get_ref<const std::string&>().empty())
                return failNull(path + ".id", "expected a non-empty text");
            const std::string& text = id->get_ref<const std::string&>();
            if (!ctx_.ids.emplace(text, obj).second)
                return failNull(path + ".id", "duplicate id \"" + text + "\"");
        }
        if (const Json* tag = v[kTag]) {
            if (!tag->is_string()) return failNull(path + ".tag", "expected a text");
            obj->tag_ = tag->get_ref<const std::string&>();
        }
        if (const Json* l = v[kLayer]) {
            long long layer = 0;
            if (!l->is_number_integer() || !json::wholeNumber(*l, 0, 31, layer))
                return failNull(path + ".layer", "expected an integer 0..31");
            obj->layer_ = static_cast<int>(layer);
        }
        if (const Json* a = v[kActive]) {
            if (!a->is_boolean()) return failNull(path + ".active", "expected true or false");
            obj->activeSelf_ = a->get<bool>();
        }
        if (const Json* k = v[kKeep]) {
            if (!k->is_boolean()) return failNull(path + ".keep", "expected true or false");
            obj->keep_ = k->get<bool>();
        }
        Vec3 p{0}, r{0}, s{1};
        if (v[kPosition] && !vec3Of(*v[kPosition], ctx_, path + ".position", p)) return nullptr;
        if (v[kRotation] && !vec3Of(*v[kRotation], ctx_, path + ".rotation", r)) return nullptr;
        if (v[kScale] && !vec3Of(*v[kScale], ctx_, path + ".scale", s)) return nullptr;
        obj->transform_.localPosition_ = p;
        obj->transform_.localRotation_ = eulerToQuat(r);
        obj->transform_.localScale_ = s;
        if (v[kComponents] && !buildComponents(*obj, *v[kComponents], path + ".components"))
            return nullptr;
        if (const Json* ch = v[kChildren]) {
            if (!ch->is_array()) return failNull(path + ".children", "expected a list");
            // One path buffer for all the children: most objects have none or a few.
            std::string childPath;
            for (std::size_t i = 0; i < ch->size(); ++i) {
                childPath.assign(path).append(".children[").append(std::to_string(i)).append("]");
                if (!build((*ch)[i], childPath, obj)) return nullptr;
            }
        }
        return obj;
    }

  private:
    SceneObject* failNull(const std::string& path, const std::string& msg) {
        ctx_.fail(path, msg);
        return nullptr;
    }

    bool buildComponents(SceneObject& obj, const Json& list, const std::string& path) {
        if (!list.is_array()) return ctx_.fail(path, "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            std::string cp = path + "[" + std::to_string(i) + "]";
            if (!c.is_object()) return ctx_.fail(cp, "expected an object");
            const Json *typeJ = nullptr, *enabled = nullptr, *fields = nullptr;
            for (auto it = c.begin(); it != c.end(); ++it) {
                const std::string& key = it.key();
                if (key == "type")
                    typeJ = &it.value();
                else if (key == "enabled")
                    enabled = &it.value();
                else if (key == "fields")
                    fields = &it.value();
                else
                    return ctx_.fail(cp + "." + key, "unknown key \"" + key + "\"");
            }
            if (!typeJ || !typeJ->is_string())
                return ctx_.fail(cp + ".type", "expected a component type name");
            const std::string& typeName = typeJ->get_ref<const std::string&>();
            const TypeInfo* type = TypeRegistry::get().find(typeName);
            if (!type)
                return ctx_.fail(cp + ".type", "unknown component type \"" + typeName + "\"");
            Component* comp = type->create();
            comp->type_ = type;
            obj.attach(comp);
            if (enabled) {
                if (!enabled->is_boolean())
                    return ctx_.fail(cp + ".enabled", "expected true or false");
                comp->enabled_ = enabled->get<bool>();
            }
            if (fields) {
                if (!fields->is_object())
                    return ctx_.fail(cp + ".fields", "expected an object of fields");
                ctx_.pending.push_back(
                    PendingFields{comp, fields, std::move(cp.append(".fields"))});
            }
        }
        return true;
    }

    World& world_;
    FileContext& ctx_;
    StagedScene& out_;
};

namespace {
bool fillFields(FileContext& ctx) {
    for (const PendingFields& p : ctx.pending) {
        const TypeInfo& type = p.component->type();
        if (!json::record(type.self(p.component), type, *p.fields, ctx, p.path)) return false;
    }
    return true;
}

bool parseTemplates(World& world, const Json& doc, const std::string& file, StagedScene& out,
                    std::string& error) {
    out.templates = std::make_shared<TemplateSet>();
    if (!doc.contains("templates")) return true;
    const Json& t = doc["templates"];
    if (!t.is_object()) {
        error = file + ": templates: expected an object of templates";
        return false;
    }
    for (auto it = t.begin(); it != t.end(); ++it) {
        auto def = std::make_shared<TemplateDef>();
        def->name = it.key();
        def->file = file;
        def->object = it.value();
        def->siblings = out.templates;
        (*out.templates)[it.key()] = def;
    }
    // Each template is built once off-world so that its errors show at load time.
    for (auto& [name, def] : *out.templates) {
        StagedScene probe;
        std::string err;
        if (!SceneLoader::stageTemplate(world, *def, probe, err)) {
            error = err;
            return false;
        }
    }
    return true;
}
} // namespace

bool SceneLoader::stageText(World& world, const std::string& text, const std::string& file,
                            StagedScene& out, std::string& error) {
    out = StagedScene{};
    Json doc;
    if (!json::parseText(text, doc, error)) {
        error = file + ": " + error;
        return false;
    }
    std::string jsonError;
    bool staged =
        json::guarded(jsonError, [&] { return stageDocument(world, doc, file, out, error); });
    if (!jsonError.empty()) error = file + ": " + jsonError;
    if (!staged) out = StagedScene{};
    return staged;
}

bool SceneLoader::stageDocument(World& world, const Json& doc, const std::string& file,
                                StagedScene& out, std::string& error) {
    if (!doc.is_object()) {
        error = file + ": expected a JSON object";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "format" && k != "name" && k != "objects" && k != "templates") {
            error = file + ": " + k + ": unknown key \"" + k + "\"";
            return false;
        }
    }
    if (!doc.contains("format") || doc["format"] != 1) {
        error = file + ": format: expected 1";
        return false;
    }
    if (!doc.contains("name") || !doc["name"].is_string() ||
        doc["name"].get<std::string>().empty()) {
        error = file + ": name: expected the scene's name";
        return false;
    }
    out.name = doc["name"].get<std::string>();
    if (!parseTemplates(world, doc, file, out, error)) return false;
    FileContext ctx(world, out.templates);
    ObjectBuilder builder(world, ctx, out);
    if (doc.contains("objects")) {
        const Json& objs = doc["objects"];
        if (!objs.is_array()) {
            error = file + ": objects: expected a list";
            return false;
        }
        for (std::size_t i = 0; i < objs.size(); ++i) {
            SceneObject* obj =
                builder.build(objs[i], "objects[" + std::to_string(i) + "]", nullptr);
            if (!obj) break;
            out.roots.push_back(obj);
        }
    }
    if (ctx.error.empty()) fillFields(ctx);
    if (!ctx.error.empty()) {
        error = file + ": " + ctx.error;
        out = StagedScene{};
        return false;
    }
    return true;
}

bool SceneLoader::stageFile(World& world, const std::string& file, StagedScene& out,
                            std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return stageText(world, ss.str(), file, out, error);
}

bool SceneLoader::stageTemplate(World& world, const TemplateDef& def, StagedScene& out,
                                std::string& error) {
    out = StagedScene{};
    out.name = def.name;
    out.templates = def.siblings.lock();
    FileContext ctx(world, out.templates);
    ObjectBuilder builder(world, ctx, out);
    std::string jsonError;
    json::guarded(jsonError, [&] {
        SceneObject* obj = builder.build(def.object, "templates." + def.name, nullptr);
        if (obj) out.roots.push_back(obj);
        if (ctx.error.empty()) fillFields(ctx);
        return true;
    });
    if (!jsonError.empty() && ctx.error.empty())
        ctx.error = "templates." + def.name + ": " + jsonError;
    if (!ctx.error.empty()) {
        error = def.file + ": " + ctx.error;
        out = StagedScene{};
        return false;
    }
    return true;
}

} // namespace bf
