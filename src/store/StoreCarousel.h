#pragma once
// What the store screens' carousels share: the ownership key of a line or item, one step
// along the carousel within its ends, and the store camera's glide to the shown model.
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace bf {

class Camera;

namespace carousel {

/// "BuyItem_" + the line (or item) index.
std::string buyKey(int line);
/// Whether the line is owned: its "BuyItem_" key reads 1.
bool owned(int line);
/// Moves index one place forward (step > 0) while it is below items - 1, or back while it is
/// above 0; false (index kept) at that end.
bool step(int& index, int step, int items);
/// Moves the camera towards 15 units before the model at itemPos along its view, raised by
/// offset, by the share 5 x frame time (at most all the way); its rotation is the scene's.
void glideCamera(const Ref<Camera>& camera, const Vec3& itemPos, const Vec3& offset);

} // namespace carousel
} // namespace bf
