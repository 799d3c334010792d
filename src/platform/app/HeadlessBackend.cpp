/*
 * Supplies the parts of a windowless run that need a body; given null back ends, RunLoop installs
 * neither a renderer nor sound in the world.
 */
#include "platform/app/HeadlessBackend.h"

#include "platform/audio/AudioBackend.h"
#include "platform/render/RenderBackend.h"

namespace bf {

bool HeadlessBackend::readFrame(FrameImage& out, std::string& error) {
    out = {};
    error = "there is no window to read a frame from (running headless)";
    return false;
}

std::unique_ptr<RenderBackend> HeadlessBackend::makeRenderer() {
    return nullptr;
}

std::unique_ptr<AudioBackend> HeadlessBackend::makeAudio() {
    return nullptr;
}

} // namespace bf
