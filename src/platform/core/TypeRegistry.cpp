#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace bf {

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::Text:
        return "text";
    }
    return "?";
}

bool Arg::convertTo(ArgKind to, Arg& out) const {
    if (to == kind) {
        out = *this;
        return true;
    }
    switch (to) {
    case ArgKind::None:
        out = Arg{};
        return true;
    case ArgKind::Float:
        if (kind == ArgKind::Int) {
            out = ofFloat(static_cast<float>(i));
            return true;
        }
        if (kind == ArgKind::Bool) {
            out = ofFloat(b ? 1.0f : 0.0f);
            return true;
        }
        return false;
    case ArgKind::Int:
        if (kind == ArgKind::Float && std::floor(f) == f) {
            out = ofInt(static_cast<int>(f));
            return true;
        }
        if (kind == ArgKind::Bool) {
            out = ofInt(b ? 1 : 0);
            return true;
        }
        return false;
    case ArgKind::Bool:
        if (kind == ArgKind::Int) {
            out = ofBool(i != 0);
            return true;
        }
        if (kind == ArgKind::Float) {
            out = ofBool(f != 0);
            return true;
        }
        return false;
    case ArgKind::Text:
        return false;
    }
    return false;
}

std::string demangledTypeName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = (status == 0 && d) ? d : mangled;
    std::free(d);
    // The registered name is the class's own name, without namespaces.
    int depth = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        char ch = full[i];
        if (ch == '<' || ch == '(') ++depth;
        if (ch == '>' || ch == ')') --depth;
        if (depth == 0 && ch == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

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

// ---- pools ----

namespace detail {
namespace {
constexpr std::size_t kChunkSlots = 64;
}
Pool::~Pool() {
    for (void* chunk : chunks_)
        ::operator delete(chunk, std::align_val_t(align_));
}
void* Pool::allocate() {
    if (!freeList_) {
        std::size_t slot = std::max(size_, sizeof(void*));
        slot = (slot + align_ - 1) / align_ * align_;
        auto* chunk =
            static_cast<char*>(::operator new(slot* kChunkSlots, std::align_val_t(align_)));
        chunks_.push_back(chunk);
        // Thread the new slots so that they are handed out in address order.
        for (std::size_t i = kChunkSlots; i-- > 0;) {
            void* p = chunk + i * slot;
            *static_cast<void**>(p) = freeList_;
            freeList_ = p;
        }
    }
    void* p = freeList_;
    freeList_ = *static_cast<void**>(p);
    return p;
}
void Pool::free(void* p) {
    *static_cast<void**>(p) = freeList_;
    freeList_ = p;
}
} // namespace detail

// ---- bindings ----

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

Component* findComponentWhere(SceneObject& obj, bool (*isA)(Component*)) {
    for (Component* c : obj.components()) {
        if (isA(c)) return c;
    }
    return nullptr;
}

// ---- JSON helpers ----

namespace json {
bool isNull(const Json& j) {
    return j.is_null();
}
bool isArray(const Json& j) {
    return j.is_array();
}
bool isObject(const Json& j) {
    return j.is_object();
}
bool isString(const Json& j) {
    return j.is_string();
}
std::size_t size(const Json& j) {
    return j.size();
}
const Json& at(const Json& j, std::size_t i) {
    return j[i];
}
const std::string& text(const Json& j) {
    static const std::string empty;
    return j.is_string() ? j.get_ref<const std::string&>() : empty;
}

bool objectRef(const Json& j, LoadContext& ctx, const std::string& path, SceneObject** out) {
    *out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return ctx.fail(path, "expected \"#id\" or null");
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() < 2 || s[0] != '#')
        return ctx.fail(path, "expected \"#id\" or null, got \"" + s + "\"");
    SceneObject* obj = ctx.objectById(s.substr(1));
    if (!obj) return ctx.fail(path, "no object with id \"" + s.substr(1) + "\"");
    *out = obj;
    return true;
}

bool record(void* self, const RecordInfo& info, const Json& j, LoadContext& ctx,
            const std::string& path) {
    if (!j.is_object()) return ctx.fail(path, "expected an object of fields");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = info.findField(it.key());
        std::string fieldPath = path + "." + it.key();
        if (!f) return ctx.fail(fieldPath, "unknown field \"" + it.key() + "\" of " + info.name);
        if (!f->type->load(f->address(self), it.value(), ctx, fieldPath)) return false;
    }
    return true;
}
} // namespace json

// ---- scalar field types ----

namespace {
template <class V>
FieldType scalar(FieldKind kind, const char* name,
                 bool (*load)(V&, const Json&, LoadContext&, const std::string&),
                 void (*read)(const V&, FieldValue&), bool (*write)(V&, const FieldValue&)) {
    FieldType t;
    t.kind = kind;
    t.name = name;
    t.load = [load](void* addr, const Json& j, LoadContext& ctx, const std::string& path) {
        return load(*static_cast<V*>(addr), j, ctx, path);
    };
    t.read = [read, kind](const void* addr) {
        FieldValue v;
        v.kind = kind;
        read(*static_cast<const V*>(addr), v);
        return v;
    };
    if (write) {
        t.write = [write](void* addr, const FieldValue& v) {
            return write(*static_cast<V*>(addr), v);
        };
    }
    return t;
}

bool numbers(const Json& j, LoadContext& ctx, const std::string& path, std::size_t n, float* out,
             std::size_t alt = 0) {
    if (!j.is_array() || (j.size() != n && (alt == 0 || j.size() != alt))) {
        return ctx.fail(path, "expected a list of " + std::to_string(n) + " numbers");
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            return ctx.fail(path + "[" + std::to_string(i) + "]", "expected a number");
        out[i] = j[i].get<float>();
    }
    return true;
}

bool isVecKind(FieldKind k) {
    return k == FieldKind::Vec2 || k == FieldKind::Vec3 || k == FieldKind::Vec4 ||
           k == FieldKind::Rotation || k == FieldKind::Color;
}
} // namespace

FieldType FieldTraits<bool>::make() {
    return scalar<bool>(
        FieldKind::Bool, "bool",
        [](bool& v, const Json& j, LoadContext& ctx, const std::string& p) {
            if (!j.is_boolean()) return ctx.fail(p, "expected true or false");
            v = j.get<bool>();
            return true;
        },
        [](const bool& v, FieldValue& out) { out.b = v; },
        [](bool& v, const FieldValue& in) {
            if (in.kind != FieldKind::Bool) return false;
            v = in.b;
            return true;
        });
}

FieldType FieldTraits<int>::make() {
    return scalar<int>(
        FieldKind::Int, "int",
        [](int& v, const Json& j, LoadContext& ctx, const std::string& p) {
            if (!j.is_number_integer()) {
                if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
                    v = static_cast<int>(j.get<double>());
                    return true;
                }
                return ctx.fail(p, "expected an integer");
            }
            v = j.get<int>();
            return true;
        },
        [](const int& v, FieldValue& out) { out.number = v; },
        [](int& v, const FieldValue& in) {
            if (in.kind == FieldKind::Bool) return false;
            if (in.kind != FieldKind::Int && in.kind != FieldKind::Float) return false;
            if (std::floor(in.number) != in.number) return false;
            v = static_cast<int>(in.number);
            return true;
        });
}

FieldType FieldTraits<float>::make() {
    return scalar<float>(
        FieldKind::Float, "float",
        [](float& v, const Json& j, LoadContext& ctx, const std::string& p) {
            if (!j.is_number()) return ctx.fail(p, "expected a number");
            v = j.get<float>();
            return true;
        },
        [](const float& v, FieldValue& out) { out.number = v; },
        [](float& v, const FieldValue& in) {
            if (in.kind != FieldKind::Int && in.kind != FieldKind::Float) return false;
            v = static_cast<float>(in.number);
            return true;
        });
}

FieldType FieldTraits<double>::make() {
    FieldType t = scalar<double>(
        FieldKind::Float, "float",
        [](double& v, const Json& j, LoadContext& ctx, const std::string& p) {
            if (!j.is_number()) return ctx.fail(p, "expected a number");
            v = j.get<double>();
            return true;
        },
        [](const double& v, FieldValue& out) { out.number = v; },
        [](double& v, const FieldValue& in) {
            if (in.kind != FieldKind::Int && in.kind != FieldKind::Float) return false;
            v = in.number;
            return true;
        });
    return t;
}

FieldType FieldTraits<std::string>::make() {
    return scalar<std::string>(
        FieldKind::Text, "text",
        [](std::string& v, const Json& j, LoadContext& ctx, const std::string& p) {
            if (!j.is_string()) return ctx.fail(p, "expected a text");
            v = j.get<std::string>();
            return true;
        },
        [](const std::string& v, FieldValue& out) { out.text = v; },
        [](std::string& v, const FieldValue& in) {
            if (in.kind != FieldKind::Text && in.kind != FieldKind::Asset) return false;
            v = in.text;
            return true;
        });
}

#define BF_VEC_FIELD(V, KIND, NAME, N)                                                             \
    FieldType FieldTraits<V>::make() {                                                             \
        return scalar<V>(                                                                          \
            KIND, NAME,                                                                            \
            [](V& v, const Json& j, LoadContext& ctx, const std::string& p) {                      \
                float f[4] = {0, 0, 0, 0};                                                         \
                if (!numbers(j, ctx, p, N, f)) return false;                                       \
                for (int i = 0; i < (N); ++i)                                                      \
                    v[i] = f[i];                                                                   \
                return true;                                                                       \
            },                                                                                     \
            [](const V& v, FieldValue& out) {                                                      \
                for (int i = 0; i < (N); ++i)                                                      \
                    out.vec[i] = v[i];                                                             \
            },                                                                                     \
            [](V& v, const FieldValue& in) {                                                       \
                if (!isVecKind(in.kind)) return false;                                             \
                for (int i = 0; i < (N); ++i)                                                      \
                    v[i] = in.vec[i];                                                              \
                return true;                                                                       \
            });                                                                                    \
    }
BF_VEC_FIELD(Vec2, FieldKind::Vec2, "vector2", 2)
BF_VEC_FIELD(Vec3, FieldKind::Vec3, "vector3", 3)
BF_VEC_FIELD(Vec4, FieldKind::Vec4, "vector4", 4)
#undef BF_VEC_FIELD

FieldType FieldTraits<Quat>::make() {
    return scalar<Quat>(
        FieldKind::Rotation, "rotation",
        [](Quat& v, const Json& j, LoadContext& ctx, const std::string& p) {
            float f[3] = {0, 0, 0};
            if (!numbers(j, ctx, p, 3, f)) return false;
            v = eulerToQuat(Vec3(f[0], f[1], f[2]));
            return true;
        },
        [](const Quat& v, FieldValue& out) { out.vec = Vec4(quatToEuler(v), 0); },
        [](Quat& v, const FieldValue& in) {
            if (!isVecKind(in.kind)) return false;
            v = eulerToQuat(Vec3(in.vec));
            return true;
        });
}

FieldType FieldTraits<Color>::make() {
    return scalar<Color>(
        FieldKind::Color, "colour",
        [](Color& v, const Json& j, LoadContext& ctx, const std::string& p) {
            float f[4] = {0, 0, 0, 1};
            if (!numbers(j, ctx, p, 4, f, 3)) return false;
            v = Color{f[0], f[1], f[2], f[3]};
            return true;
        },
        [](const Color& v, FieldValue& out) { out.vec = Vec4(v.r, v.g, v.b, v.a); },
        [](Color& v, const FieldValue& in) {
            if (!isVecKind(in.kind)) return false;
            v = Color{in.vec.x, in.vec.y, in.vec.z, in.vec.w};
            return true;
        });
}

FieldType FieldTraits<Ref<SceneObject>>::make() {
    return scalar<Ref<SceneObject>>(
        FieldKind::ObjectRef, "Ref<SceneObject>",
        [](Ref<SceneObject>& v, const Json& j, LoadContext& ctx, const std::string& p) {
            SceneObject* obj = nullptr;
            if (!json::objectRef(j, ctx, p, &obj)) return false;
            v = obj;
            return true;
        },
        [](const Ref<SceneObject>& v, FieldValue& out) { out.ref = v.get(); },
        [](Ref<SceneObject>& v, const FieldValue& in) {
            if (in.kind != FieldKind::ObjectRef && in.kind != FieldKind::ComponentRef) return false;
            if (!in.ref) {
                v.reset();
                return true;
            }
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
        [](TemplateRef& v, const Json& j, LoadContext& ctx, const std::string& p) {
            if (j.is_null()) {
                v = TemplateRef{};
                return true;
            }
            if (!j.is_string()) return ctx.fail(p, "expected a template name");
            auto def = ctx.templateByName(j.get<std::string>());
            if (!def) return ctx.fail(p, "no template \"" + j.get<std::string>() + "\"");
            v = TemplateRef{j.get<std::string>(), def};
            return true;
        },
        [](const TemplateRef& v, FieldValue& out) { out.text = v.name; }, nullptr);
}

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
                    else if (a.is_number_integer())
                        b.arg = Arg::ofInt(a.get<int>());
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
