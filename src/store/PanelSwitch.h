#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Opens and closes one panel from button bindings (the store's confirmation dialogs).
class PanelSwitch : public Component {
  public:
    static void describe(Describe<PanelSwitch>& d) {
        d.field("Panel", &PanelSwitch::Panel);
        d.op("Open", &PanelSwitch::Open).op("Close", &PanelSwitch::Close);
    }

    Ref<SceneObject> Panel;

    /// Shows the panel.
    void Open();
    /// Hides the panel.
    void Close();
};

} // namespace bf
