/*
 * Reads a regular file's size and modification time as a stamp, and tells whether that stamp is
 * old enough to rely on.
 */
#include "platform/core/AssetFileCache.h"

#include <sys/stat.h>

#include <chrono>

namespace bf {

// Symbolic links are followed; directories and failed lookups return false with `out` untouched.
bool readFileStamp(const std::string& path, FileStamp& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return true;
}

bool isSettled(const FileStamp& stamp) {
    // Wide enough for the coarsest file clocks in use (two seconds).
    constexpr std::int64_t kMarginNs = std::int64_t{3} * 1000000000;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // A file changed 1 second ago is unsettled, one changed 4 seconds ago is settled; a time in
    // the future is unsettled.
    return stamp.modifiedNs < now - kMarginNs;
}

} // namespace bf
