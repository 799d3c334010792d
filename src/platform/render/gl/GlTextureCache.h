#pragma once
// Pictures as GL textures, each read once. A name is a path under the content folder's
// textures/ or sprites/ folder ("belt.png", "ui/knob.png"); a name that is empty, unsafe or
// unreadable draws as plain white, and a bad one is reported once.
#include <map>
#include <string>

#include "platform/render/gl/GlHeaders.h"

namespace bf::gl {

class GlTextureCache {
  public:
    explicit GlTextureCache(std::string contentDir);
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;
    ~GlTextureCache();

    /// The texture for a picture name, or the white texture.
    GLuint find(const std::string& name);
    /// A 1×1 white texture.
    GLuint white() const { return white_; }
    /// Whether a picture of that name was read (false for white stand-ins).
    bool loaded(const std::string& name) const;

  private:
    GLuint load(const std::string& name);
    std::string dir_;
    GLuint white_ = 0;
    std::map<std::string, GLuint, std::less<>> textures_; // 0: failed, white drawn instead
};

/// Whether a picture name is safe to look up: '/'-separated parts that are safe asset names.
bool isSafePictureName(const std::string& name);

} // namespace bf::gl
