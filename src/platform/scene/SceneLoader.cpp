/*
 * Turns scene text into SceneObjects held in a StagedScene, without adding them to the world.
 * stageFile reads the bytes, stageText parses them, and stageDocument checks the top-level keys,
 * prepares the templates and runs an ObjectBuilder over the objects. The builder works in two
 * passes that share a FileContext: build creates objects and components and records ids, then
 * fillFields reads the fields that name objects. stageTemplate runs the same two passes over one
 * template. A failure in either pass leaves a message in the context, and the caller then clears
 * the output and puts the file name in front.
 */
#include "platform/scene/SceneLoader.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {

namespace {

std::string_view textOf(const SceneJson& j) {
    return {j.GetString(), j.GetStringLength()};
}

// Where an object sits in its file, kept for every object so that the fields, read after
// the whole file, can name their place only when one is wrong.
struct Spot {
    // Index of the parent's entry in the builder's spots_, not a position in the file.
    int parent; // -1 for a root
    // Position in the parent's "children" list, or in the file's "objects" list for a root.
    std::uint32_t index;
};

// A field that names objects by id, read once the whole file is built.
struct PendingField {
    void* self; // the component's most-derived pointer
    const FieldInfo* field;
    // Points into the parsed document, as the key does, so the document must stay alive and
    // unchanged until fillFields has run.
    const SceneJson* value;
    std::string_view key;
    int spot;
    std::uint32_t index; // of the component in its object's list
};

// What field loaders ask when a value names something: objects by the ids of this one file or
// template, templates by name. Each staging makes its own, so the same id may appear in two
// templates, or in two spawned copies of one, without clashing.
class FileContext final : public LoadContext {
  public:
    FileContext(World& world, std::shared_ptr<TemplateSet> templates)
        : world_(world), templates_(std::move(templates)) {}
    SceneObject* objectById(std::string_view id) override {
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second;
    }
    std::shared_ptr<const TemplateDef> templateByName(const std::string& name) override {
        // The templates staged with this file come first, so a scene being loaded sees its own
        // template and not one of the same name from the scene in play. The set can be null when a
        // template is staged after its siblings are gone.
        if (templates_) {
            auto it = templates_->find(name);
            if (it != templates_->end()) return it->second;
        }
        return world_.scenes().findTemplate(name);
    }
    // Views into the document, which outlives the load.
    std::unordered_map<std::string_view, SceneObject*> ids;
    // Filled by loadFields in file order and read in that order by fillFields, so the first wrong
    // reference in the file is the one reported.
    std::vector<PendingField> pending;

  private:
    World& world_;
    std::shared_ptr<TemplateSet> templates_;
};

// Uses the loader registered for Vec3 fields, so a transform accepts the same spellings as a
// component field. The type is looked up once and kept.
bool vec3Of(const SceneJson& j, LoadContext& ctx, const JsonPath& path, Vec3& out) {
    static const FieldType& type = fieldTypeOf<Vec3>();
    return type.load(&out, j, ctx, path);
}

} // namespace

// Builds one object and its children; fields are filled in a second pass, once every id
// of the file is known.
class ObjectBuilder {
  public:
    // A template's objects are named from "templates.NAME", a file's from "objects[i]".
    ObjectBuilder(World& world, FileContext& ctx, StagedScene& out, std::string templateName = {})
        : world_(world), ctx_(ctx), out_(out), templateName_(std::move(templateName)) {}

    // Returns null once an error is in the context. Objects made before the error stay in
    // out_.objects, half built, until the stage function drops the whole StagedScene; callers must
    // not use them. On success the object's own children are already built.
    SceneObject* build(const SceneJson& j, const JsonPath& path, SceneObject* parent,
                       int parentSpot, std::uint32_t index) {
        if (!j.IsObject()) {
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
        // A null entry means the key was absent, and the object then keeps its default for it.
        const SceneJson* v[kKeyCount] = {};
        for (auto it = j.MemberBegin(); it != j.MemberEnd(); ++it) {
            const std::string_view key = textOf(it->name);
            int k = 0;
            while (k < kKeyCount && key != kKeys[k])
                ++k;
            if (k == kKeyCount) {
                ctx_.fail(JsonPath(path, key), "unknown key \"" + std::string(key) + "\"");
                return nullptr;
            }
            // A key given twice keeps its last value.
            v[k] = &it->value;
        }
        if (v[kName] && !v[kName]->IsString())
            return failNull(JsonPath(path, "name"), "expected a text");
        auto owned = world_.makeStagedObject(v[kName] ? std::string(textOf(*v[kName]))
                                                      : std::string("Object"));
        SceneObject* obj = owned.get();
        // Ownership goes to the staged scene before the children are built, which gives the order
        // adopt receives: parents ahead of children. The raw pointer stays good because growing
        // the vector moves only the unique_ptrs.
        out_.objects.push_back(std::move(owned));
        if (parent) obj->transform_.link(&parent->transform_);
        // The new entry's index doubles as the handle passed to the components and children. The
        // parent's entry was pushed earlier, so following parents always leads to lower indexes
        // and ends at a root.
        const int spot = static_cast<int>(spots_.size());
        spots_.push_back(Spot{parentSpot, index});
        if (const SceneJson* id = v[kId]) {
            if (!id->IsString() || id->GetStringLength() == 0)
                return failNull(JsonPath(path, "id"), "expected a non-empty text");
            // emplace leaves an existing entry alone and reports false, which is how a repeated id
            // is caught. Ids are shared by the whole file, so two objects under different roots
            // cannot use the same one.
            if (!ctx_.ids.emplace(textOf(*id), obj).second) {
                return failNull(JsonPath(path, "id"),
                                "duplicate id \"" + std::string(textOf(*id)) + "\"");
            }
        }
        if (const SceneJson* tag = v[kTag]) {
            if (!tag->IsString()) return failNull(JsonPath(path, "tag"), "expected a text");
            obj->tag_.assign(textOf(*tag));
        }
        if (const SceneJson* l = v[kLayer]) {
            // Two checks: the value must be written as an integer and must lie in 0..31, so 31
            // passes and 32 fails.
            long long layer = 0;
            if (!json::isInteger(*l) || !json::wholeNumber(*l, 0, 31, layer))
                return failNull(JsonPath(path, "layer"), "expected an integer 0..31");
            obj->layer_ = static_cast<int>(layer);
        }
        if (const SceneJson* a = v[kActive]) {
            if (!a->IsBool()) return failNull(JsonPath(path, "active"), "expected true or false");
            obj->activeSelf_ = a->GetBool();
        }
        if (const SceneJson* k = v[kKeep]) {
            if (!k->IsBool()) return failNull(JsonPath(path, "keep"), "expected true or false");
            obj->keep_ = k->GetBool();
        }
        // Values for absent keys: at the parent's origin, unturned, at scale one.
        Vec3 p{0}, r{0}, s{1};
        if (v[kPosition] && !vec3Of(*v[kPosition], ctx_, JsonPath(path, "position"), p))
            return nullptr;
        if (v[kRotation] && !vec3Of(*v[kRotation], ctx_, JsonPath(path, "rotation"), r))
            return nullptr;
        if (v[kScale] && !vec3Of(*v[kScale], ctx_, JsonPath(path, "scale"), s)) return nullptr;
        obj->transform_.localPosition_ = p;
        // No rotation is the identity exactly; most objects name none.
        if (v[kRotation]) obj->transform_.localRotation_ = eulerToQuat(r);
        obj->transform_.localScale_ = s;
        // Components come before children, so a fault in this object is reported ahead of one
        // further down, and pending fields queue up in the same order.
        if (v[kComponents] &&
            !buildComponents(*obj, *v[kComponents], JsonPath(path, "components"), spot))
            return nullptr;
        if (const SceneJson* ch = v[kChildren]) {
            const JsonPath childrenPath(path, "children");
            if (!ch->IsArray()) return failNull(childrenPath, "expected a list");
            obj->transform_.children_.reserve(ch->Size());
            for (rapidjson::SizeType i = 0; i < ch->Size(); ++i) {
                // The child records this object's spot and its own place in the list; spotPath
                // later joins these into the full path.
                if (!build((*ch)[i], JsonPath(childrenPath, i), obj, spot, i)) return nullptr;
            }
        }
        return obj;
    }

    /// Reads the fields that name objects, now that every id is known.
    bool fillFields() {
        // Must run after the last build call: an id not yet recorded would look like a missing
        // object. The first failure stops the loop and leaves its message in the context.
        for (const PendingField& p : ctx_.pending) {
            // The path is given as a function and a context instead of text, so a file with
            // thousands of good references spells none of them. Both locals must outlive the load
            // call below.
            const Spelled where{this, &p};
            const JsonPath fields(&spellFields, &where);
            if (!p.field->type->load(p.field->address(p.self), *p.value, ctx_,
                                     JsonPath(fields, p.key)))
                return false;
        }
        return true;
    }

  private:
    struct Spelled {
        const ObjectBuilder* builder;
        const PendingField* pending;
    };

    // For the second component of the first child of the third root, this gives
    // "objects[2].children[0].components[1].fields"; the field's key is added by the path that
    // wraps it.
    static std::string spellFields(const void* context) {
        const auto& where = *static_cast<const Spelled*>(context);
        return where.builder->spotPath(where.pending->spot) + ".components[" +
               std::to_string(where.pending->index) + "].fields";
    }

    // Climbs to the root first and appends on the way back. A template has a single root, so its
    // name replaces the index there.
    std::string spotPath(int spot) const {
        const Spot& s = spots_[static_cast<std::size_t>(spot)];
        if (s.parent >= 0) return spotPath(s.parent) + ".children[" + std::to_string(s.index) + "]";
        if (!templateName_.empty()) return "templates." + templateName_;
        return "objects[" + std::to_string(s.index) + "]";
    }

    // Lets build report and return in one statement, as the bool functions do with fail itself.
    SceneObject* failNull(const JsonPath& path, const std::string& msg) {
        ctx_.fail(path, msg);
        return nullptr;
    }

    // Adds components in list order, so the index kept in a pending field matches the place in the
    // file. Returns false with the error set, leaving earlier components attached.
    bool buildComponents(SceneObject& obj, const SceneJson& list, const JsonPath& path, int spot) {
        if (!list.IsArray()) return ctx_.fail(path, "expected a list");
        const TypeRegistry& registry = TypeRegistry::get();
        obj.components_.reserve(list.Size());
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const SceneJson& c = list[i];
            const JsonPath cp(path, i);
            if (!c.IsObject()) return ctx_.fail(cp, "expected an object");
            const SceneJson *typeJ = nullptr, *enabled = nullptr, *fields = nullptr;
            for (auto it = c.MemberBegin(); it != c.MemberEnd(); ++it) {
                const std::string_view key = textOf(it->name);
                if (key == "type")
                    typeJ = &it->value;
                else if (key == "enabled")
                    enabled = &it->value;
                else if (key == "fields")
                    fields = &it->value;
                else
                    return ctx_.fail(JsonPath(cp, key), "unknown key \"" + std::string(key) + "\"");
            }
            if (!typeJ || !typeJ->IsString())
                return ctx_.fail(JsonPath(cp, "type"), "expected a component type name");
            // The type found last is tried first, also across objects: ten components of one type
            // in a row cost one registry search and nine name comparisons.
            const TypeInfo* type = lastType_;
            if (!type || type->name != textOf(*typeJ)) type = registry.find(textOf(*typeJ));
            if (!type) {
                return ctx_.fail(JsonPath(cp, "type"),
                                 "unknown component type \"" + std::string(textOf(*typeJ)) + "\"");
            }
            lastType_ = type;
            Component* comp = type->create();
            comp->type_ = type;
            // Attached before its settings are read, so the error returns below leave it with its
            // object instead of only in this local pointer.
            obj.attach(comp);
            // Without the key the component keeps the state its constructor gave it.
            if (enabled) {
                if (!enabled->IsBool())
                    return ctx_.fail(JsonPath(cp, "enabled"), "expected true or false");
                comp->enabled_ = enabled->GetBool();
            }
            if (fields && !loadFields(*type, comp, *fields, JsonPath(cp, "fields"), spot, i))
                return false;
        }
        return true;
    }

    // Reads the fields that need no ids now, while their text is at hand; the others wait.
    bool loadFields(const TypeInfo& type, Component* comp, const SceneJson& fields,
                    const JsonPath& path, int spot, std::uint32_t index) {
        if (!fields.IsObject()) return ctx_.fail(path, "expected an object of fields");
        // Field addresses are worked out from the most-derived object, which need not be where the
        // Component base lies, so the type does the conversion.
        void* self = type.self(comp);
        for (auto it = fields.MemberBegin(); it != fields.MemberEnd(); ++it) {
            const std::string_view key = textOf(it->name);
            const FieldInfo* f = type.findField(key);
            if (!f) {
                return ctx_.fail(JsonPath(path, key),
                                 "unknown field \"" + std::string(key) + "\" of " + type.name);
            }
            // A reference may point forward: objects[0] can name the id of objects[3], which does
            // not exist yet at this point. Such fields wait for fillFields; the rest are loaded at
            // once, so their faults are reported before any reference fault.
            if (json::namesObjects(*f->type)) {
                ctx_.pending.push_back(PendingField{self, f, &it->value, key, spot, index});
            } else if (!f->type->load(f->address(self), it->value, ctx_, JsonPath(path, key))) {
                return false;
            }
        }
        return true;
    }

    World& world_;
    FileContext& ctx_;
    StagedScene& out_;
    std::string templateName_;
    // Grows by one for each object built, and must keep its contents until fillFields is done,
    // since pending fields refer to it by index.
    std::vector<Spot> spots_;
    const TypeInfo* lastType_ = nullptr; // runs of one type are common
};

namespace {

// A template outlives the file it came from: its object is written out and read again
// into a document of its own.
void keepTemplate(const SceneJson& object, TemplateDef& def) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    object.Accept(writer);
    std::string error;
    json::parseInPlace(std::string_view(buffer.GetString(), buffer.GetSize()), def.source, error);
}

bool parseTemplates(World& world, const SceneJson& doc, const std::string& file, StagedScene& out,
                    std::string& error) {
    // Made even when the file has no templates, so a staged file always carries a set of its own,
    // possibly empty.
    out.templates = std::make_shared<TemplateSet>();
    auto found = doc.FindMember("templates");
    if (found == doc.MemberEnd()) return true;
    const SceneJson& t = found->value;
    if (!t.IsObject()) {
        error = file + ": templates: expected an object of templates";
        return false;
    }
    for (auto it = t.MemberBegin(); it != t.MemberEnd(); ++it) {
        // Held as non-const here while it is being filled; the set hands it out as const.
        auto def = std::make_shared<TemplateDef>();
        def->name.assign(textOf(it->name));
        def->file = file;
        keepTemplate(it->value, *def);
        def->siblings = out.templates;
        (*out.templates)[def->name] = def;
    }
    // Each template is built once off-world so that its errors show at load time.
    for (auto& [name, def] : *out.templates) {
        // Thrown away at the end of each round; only the error matters, and stageTemplate has
        // already put the file name in it.
        StagedScene probe;
        std::string err;
        if (!SceneLoader::stageTemplate(world, *def, probe, err)) {
            error = err;
            return false;
        }
    }
    return true;
}

// The last of a key, as a reader that keeps one value per key sees it.
const SceneJson* member(const SceneJson& doc, std::string_view key) {
    const SceneJson* found = nullptr;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        // No early exit, so a later duplicate replaces an earlier one: for "name" given as "A" and
        // then "B", the result is "B".
        if (textOf(it->name) == key) found = &it->value;
    }
    return found;
}

} // namespace

bool SceneLoader::stageText(World& world, const std::string& text, const std::string& file,
                            StagedScene& out, std::string& error) {
    out = StagedScene{};
    // Ids, keys and pending values point into this document, so it lives here until stageDocument
    // has finished both passes. Templates have documents of their own and can outlast it.
    json::Document doc;
    if (!json::parseInPlace(text, doc, error)) {
        error = file + ": " + error;
        return false;
    }
    const bool staged = stageDocument(world, doc.root, file, out, error);
    if (!staged) out = StagedScene{};
    return staged;
}

bool SceneLoader::stageDocument(World& world, const SceneJson& doc, const std::string& file,
                                StagedScene& out, std::string& error) {
    if (!doc.IsObject()) {
        error = file + ": expected a JSON object";
        return false;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const std::string_view k = textOf(it->name);
        if (k != "format" && k != "name" && k != "objects" && k != "templates") {
            error = file + ": " + std::string(k) + ": unknown key \"" + std::string(k) + "\"";
            return false;
        }
    }
    const SceneJson* format = member(doc, "format");
    // Compared as a number, so 1 and 1.0 both pass, while the text "1" does not.
    if (!format || !format->IsNumber() || format->GetDouble() != 1) {
        error = file + ": format: expected 1";
        return false;
    }
    const SceneJson* name = member(doc, "name");
    if (!name || !name->IsString() || name->GetStringLength() == 0) {
        error = file + ": name: expected the scene's name";
        return false;
    }
    out.name.assign(textOf(*name));
    // Templates come before objects, because the context below looks template names up in this set
    // while object fields are read.
    if (!parseTemplates(world, doc, file, out, error)) return false;
    FileContext ctx(world, out.templates);
    ObjectBuilder builder(world, ctx, out);
    // The list may be left out, which gives a scene with no objects.
    if (const SceneJson* objs = member(doc, "objects")) {
        const JsonPath objectsPath("objects");
        if (!objs->IsArray()) {
            error = file + ": objects: expected a list";
            return false;
        }
        out.roots.reserve(objs->Size());
        for (rapidjson::SizeType i = 0; i < objs->Size(); ++i) {
            SceneObject* obj = builder.build((*objs)[i], JsonPath(objectsPath, i), nullptr, -1, i);
            if (!obj) break;
            out.roots.push_back(obj);
        }
    }
    // Skipped after a failed build: the id table would be incomplete, and the first error is the
    // one to report.
    if (ctx.error.empty()) builder.fillFields();
    if (!ctx.error.empty()) {
        error = file + ": " + ctx.error;
        // Objects and the raw root pointers into them go together, so the caller never holds a
        // root whose object is gone.
        out = StagedScene{};
        return false;
    }
    return true;
}

bool SceneLoader::stageFile(World& world, const std::string& file, StagedScene& out,
                            std::string& error) {
    // Binary mode hands the parser the file's bytes unchanged on every platform.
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
    // Holding the set in the staged scene keeps the siblings alive while this one is in use. If
    // the set is already gone, lock gives null and names are looked up in the scene in play.
    out.templates = def.siblings.lock();
    FileContext ctx(world, out.templates);
    // The name makes error paths start with "templates.NAME". The context is new, so ids resolve
    // only among this template's own objects.
    ObjectBuilder builder(world, ctx, out, def.name);
    const JsonPath templates("templates");
    SceneObject* obj = builder.build(def.object(), JsonPath(templates, def.name), nullptr, -1, 0);
    // A successful call therefore leaves exactly one root, which spawn relies on.
    if (obj) out.roots.push_back(obj);
    if (ctx.error.empty()) builder.fillFields();
    if (!ctx.error.empty()) {
        error = def.file + ": " + ctx.error;
        out = StagedScene{};
        return false;
    }
    return true;
}

} // namespace bf
