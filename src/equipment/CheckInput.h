#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Bridges an on-screen control's press and release bindings to the virtual button or
/// virtual axis named `Name`.
class CheckInput : public Component {
  public:
    static void describe(Describe<CheckInput>& d);

    std::string Name;

    /// The virtual button `Name` goes down.
    void SetDownState();
    /// The virtual button `Name` goes up.
    void SetUpState();
    /// The virtual axis `Name` reads +1.
    void SetAxisPositiveState();
    /// The virtual axis `Name` reads 0.
    void SetAxisNeutralState();
    /// The virtual axis `Name` reads −1.
    void SetAxisNegativeState();
};

} // namespace bf
