#pragma once
// Scene files: one JSON object with "format", "name", "objects" and "templates". Loading
// is all or nothing: objects are built off-world (staged), every field and reference is
// checked, and only then does the world take them and run their hooks.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/JsonText.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class World;
class SceneObject;

struct TemplateDef;
using TemplateSet = std::map<std::string, std::shared_ptr<const TemplateDef>>;

struct TemplateDef {
    std::string name;
    std::string file;
    json::Document source; // the template's object, kept apart from the file it came from
    const SceneJson& object() const { return source.root; }
    // The other templates of its file, which its fields may name. Weak, because the set
    // owns this definition; the scene manager keeps the set of the scene in play alive.
    std::weak_ptr<TemplateSet> siblings;
};

/// Objects built from a file, not yet part of the world.
struct StagedScene {
    std::string name;
    std::vector<std::unique_ptr<SceneObject>> objects; // parents before children
    std::vector<SceneObject*> roots;
    std::shared_ptr<TemplateSet> templates;
};

class SceneLoader {
  public:
    /// Reads and checks a scene file into `out`. On failure `error` is one line:
    /// "FILE: PATH: what is wrong", and nothing of the file is kept.
    static bool stageFile(World& world, const std::string& file, StagedScene& out,
                          std::string& error);
    /// Same, from text already read.
    static bool stageText(World& world, const std::string& text, const std::string& file,
                          StagedScene& out, std::string& error);
    /// Builds one template object (with its children), off-world.
    static bool stageTemplate(World& world, const TemplateDef& def, StagedScene& out,
                              std::string& error);

  private:
    static bool stageDocument(World& world, const SceneJson& doc, const std::string& file,
                              StagedScene& out, std::string& error);
};

} // namespace bf
