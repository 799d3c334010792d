#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A button's way to another scene: `Open` plays the menu click and loads `SceneName`,
/// through the loading screen `Loading` (2 seconds) when one is set, else directly.
class SceneLink : public Component {
  public:
    static void describe(Describe<SceneLink>& d);

    std::string SceneName;
    Ref<SceneObject> Loading;

    /// Leaves for SceneName.
    void Open();
};

} // namespace bf
