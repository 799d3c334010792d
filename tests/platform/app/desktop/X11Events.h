#pragma once
// Mouse events sent to the window whose context is current, as the X server would deliver
// them; false when the window is not an X11 one.

namespace bf::test {

/// The cursor moved to (x, y), window units from the top-left.
bool sendX11Motion(int x, int y);
/// The left button went down or up at (x, y).
bool sendX11Button(bool down, int x, int y);

} // namespace bf::test
