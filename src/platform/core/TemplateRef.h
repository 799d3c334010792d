#pragma once
#include <memory>
#include <string>

namespace bf {

/// A template (from the scene file's "templates", or one loaded earlier), for spawn().
struct TemplateDef;
struct TemplateRef {
    std::string name;
    std::shared_ptr<const TemplateDef> def;
    bool empty() const { return !def; }
};

} // namespace bf
