#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class Button;
class Text;

/// The level-selection screen: each time it is switched on, it makes the current bike
/// line's unlocked levels pressable (the first one is always unlocked) and disarms
/// `NextBtn`. A chosen level is written under the line's level counter, highlighted
/// ("IsFill" on the first child of its button, on one button only), and arms `NextBtn` and
/// its flasher. The hint shows the text of the line's chosen level.
class levelManager1 : public Component {
  public:
    static void describe(Describe<levelManager1>& d);

    std::vector<Ref<Button>> levelButton;
    std::vector<std::string> LevelsHint;
    Ref<Button> NextBtn;
    Ref<Text> LevelHintTxt;
    bool IsLevelSelected = false;

    void onEnable() override;
    void onFirstFrame() override;
    /// Sets each level button pressable exactly when its unlock key holds 1.
    void LevelsUnlocking();
    /// Records level `levelNum` (1-based) for the current line and arms NextBtn.
    void levelSetting(int levelNum);
    /// Shows the hint of the current line's chosen level.
    void LevelsHintSettings();
    /// Plays the menu click through the main-menu controller.
    void buttonClick();

  private:
    void refresh();
    void highlight(int index);
};

} // namespace bf
