#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// The loading screen every scene change goes through: it shows its object at once, waits
/// in scaled time, then replaces the scene. Its object stays inactive until a load starts.
class LoadingCustomTime : public Component {
  public:
    static void describe(Describe<LoadingCustomTime>&) {}

    /// Shows the loading screen and loads the named scene after `TimeToLoad` scaled seconds.
    void LoadScene(const std::string& SceneToBeLoaded, float TimeToLoad);
    /// The routine that waits and then loads; LoadScene starts it on this component.
    Routine Loading(std::string SceneToLoad, float time);
};

} // namespace bf
