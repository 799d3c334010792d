#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"

namespace bf {

class World;
class Component;
class SceneObject;
struct TemplateDef;
struct TemplateRef;

/// Loads scenes by name from the content folder, one at a time, and builds templates. A
/// service of the world (`world.scenes()`): a pending load runs after every other service's
/// end of frame.
class SceneManager final : public Service {
  public:
    using Listener = std::function<void(const std::string& sceneName)>;

    explicit SceneManager(World& world);
    ~SceneManager() override;

    static constexpr int kOrder = 1 << 30;
    int order() const override { return kOrder; }
    /// Runs a pending load.
    void endFrame() override { processPending(); }

    /// The content folder: defaultContentDir() unless set.
    const std::string& contentDir() const { return contentDir_; }
    /// $BF_CONTENT_DIR when set, else the folder "content" beside the executable, else
    /// "content" in the working directory.
    static std::string defaultContentDir();
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    std::string scenePath(const std::string& name) const;

    /// Loads content/NAME.scene.json at the end of this frame.
    void load(std::string name);
    /// Loads at once. A bad file leaves the current scene untouched and writes one engine
    /// error line; false then.
    bool loadNow(const std::string& name);
    bool loadFileNow(const std::string& path);
    /// The last error message of a failed load.
    const std::string& lastError() const { return lastError_; }
    bool loadPending() const { return !pending_.empty(); }
    /// Name of the scene in play ("" before the first load).
    const std::string& activeScene() const { return active_; }
    /// Scene-loaded event; an owned listener ends with its component.
    void addLoadedListener(Component& owner, Listener fn);
    void addLoadedListener(Listener fn);
    /// A template of the loaded scenes by name.
    std::shared_ptr<const TemplateDef> findTemplate(const std::string& name) const;

    /// Builds the template as a new object at the world pose, under parent (or as a root).
    SceneObject* spawn(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                       SceneObject* parent = nullptr);

  private:
    void processPending();
    struct Entry {
        Ref<Component> owner;
        bool owned = false;
        Listener fn;
    };
    World& world_;
    std::string contentDir_;
    std::string pending_;
    std::string active_;
    std::string lastError_;
    std::vector<Entry> listeners_;
    std::shared_ptr<std::map<std::string, std::shared_ptr<const TemplateDef>>> templates_;
};

} // namespace bf
