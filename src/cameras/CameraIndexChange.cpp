/*
 * Switches between cameras by activating and deactivating their objects, with currentCameraIndex
 * marking the active one. The first frame sets up that state, and both the C key and the bound
 * operation go through changeCamera. An empty list makes all of this do nothing.
 */
#include "cameras/CameraIndexChange.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

namespace bf {

void CameraIndexChange::describe(Describe<CameraIndexChange>& d) {
    d.field("cameras", &CameraIndexChange::cameras)
        .field("currentCameraIndex", &CameraIndexChange::currentCameraIndex);
    d.op("changeCamera", &CameraIndexChange::changeCamera);
}

void CameraIndexChange::setCameraActive(int index, bool on) {
    // Indexes out of range and empty entries are ignored, so callers need not check them.
    if (index < 0 || index >= static_cast<int>(cameras.size())) return;
    if (Camera* cam = cameras[static_cast<std::size_t>(index)].get()) cam->object().setActive(on);
}

void CameraIndexChange::logEnabled(int index) {
    // Has no range check, unlike setCameraActive: callers must pass a valid index, which both do
    // by returning early on an empty list and wrapping before the call.
    const Camera* cam = cameras[static_cast<std::size_t>(index)].get();
    logInfo("Camera with name: " + (cam ? cam->object().name() : std::string()) +
            ", is now enabled");
}

void CameraIndexChange::onFirstFrame() {
    currentCameraIndex = 0;
    for (int i = 1; i < static_cast<int>(cameras.size()); ++i)
        setCameraActive(i, false);
    if (cameras.empty()) return;
    setCameraActive(0, true);
    logEnabled(0);
}

void CameraIndexChange::onFrame() {
    if (Input::keyPressed(Key::C)) changeCamera();
}

void CameraIndexChange::changeCamera() {
    if (cameras.empty()) return;
    currentCameraIndex += 1;
    logInfo("C button has been pressed. Switching to the next camera");
    // The index has already moved on, so the camera to turn off is one below it. With 3 cameras at
    // index 2, it becomes 3, camera 2 goes off, and the branch below wraps to 0.
    setCameraActive(currentCameraIndex - 1, false);
    if (currentCameraIndex < static_cast<int>(cameras.size())) {
        setCameraActive(currentCameraIndex, true);
    } else {
        currentCameraIndex = 0;
        setCameraActive(0, true);
    }
    logEnabled(currentCameraIndex);
}

BF_COMPONENT(CameraIndexChange)

} // namespace bf
