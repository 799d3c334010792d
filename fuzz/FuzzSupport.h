#pragma once
// Shared by the fuzz targets: where the source tree is, and a scratch folder of this process.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace bf::fuzz {

inline std::string sourceDir() {
    return BF_SOURCE_DIR;
}

/// A folder of this process, made on first use, never shared, and removed at exit: in
/// memory where the system has /dev/shm, since the store flushes every write to disk.
inline const std::string& scratchDir() {
    // Never destroyed, so the exit handler that removes the folder can still name it.
    static const std::string* const dir = [] {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "bf-fuzz-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchDir(), ignored);
        });
        return new std::string(made);
    }();
    return *dir;
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace bf::fuzz
