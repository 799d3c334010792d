/*
 * Turns picture names into GL texture ids, loading on first use and keeping the result for the
 * life of the cache. find calls load for a name it has not seen; load checks the name, looks for
 * the file, decodes it and uploads it with mipmaps. The cache owns the ids, so a GL context must
 * be current when it is built, when it loads and when it is destroyed.
 */
#include "platform/render/gl/GlTextureCache.h"

#include <sstream>

#include <stb/stb_image.h>

#include "platform/core/Log.h"
#include "platform/render/AssetFiles.h"

namespace bf::gl {

bool isSafePictureName(const std::string& name) {
    if (name.empty()) return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (!render::isSafeAssetName(part)) return false;
    }
    // getline yields no empty last part for "ui/", so a trailing slash has to be caught here.
    return name.back() != '/';
}

GlTextureCache::GlTextureCache(std::string contentDir) : dir_(std::move(contentDir)) {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [name, id] : textures_) {
        if (id) glDeleteTextures(1, &id);
    }
    glDeleteTextures(1, &white_);
}

bool GlTextureCache::loaded(const std::string& name) const {
    auto it = textures_.find(name);
    return it != textures_.end() && it->second != 0;
}

GLuint GlTextureCache::find(const std::string& name) {
    if (name.empty()) return white_;
    auto it = textures_.find(name);
    // A failed load is stored as 0 as well, so the file is not tried again and its warning is not
    // repeated on later draws.
    if (it == textures_.end()) it = textures_.emplace(name, load(name)).first;
    return it->second ? it->second : white_;
}

GLuint GlTextureCache::load(const std::string& name) {
    if (!isSafePictureName(name)) {
        engineWarning("texture \"" + name + "\": not a valid picture name");
        return 0;
    }
    std::string path;
    // The order matters: textures/ wins when both folders hold the name.
    for (const char* folder : {"/textures/", "/sprites/"}) {
        if (render::fileExists(dir_ + folder + name)) {
            path = dir_ + folder + name;
            break;
        }
    }
    if (path.empty()) {
        engineWarning("texture \"" + name + "\": no such picture under " + dir_ + "/textures");
        return 0;
    }
    int w = 0, h = 0, channels = 0;
    // GL's rows start at the bottom.
    stbi_set_flip_vertically_on_load_thread(1);
    // Asking for 4 channels gives RGBA whatever the file holds, as the upload below expects;
    // channels receives the file's own count.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        engineWarning("texture \"" + name + "\": " + path + ": " + stbi_failure_reason());
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Stored as sRGB so filtering and lighting work on linear values.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

} // namespace bf::gl
