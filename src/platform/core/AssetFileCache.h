#pragma once
// Parsed asset files shared by every world of the process, keyed by the file's path. Each
// entry remembers the file's size and modification time, so a file edited while the game
// runs is read again; a read that failed is not kept, nor one of a file changed moments ago. The
// values are immutable, so worlds cannot change each other's assets through it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace bf {

/// A file's size and modification time.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

/// Reads a file's stamp with one status call; false when it is not a regular file.
bool readFileStamp(const std::string& path, FileStamp& out);

/// Whether a file with this stamp was last changed long enough ago that a change now would
/// show in its stamp: file clocks are coarse, so a file written twice within one tick keeps
/// its size and time.
bool isSettled(const FileStamp& stamp);

template <class T> class AssetFileCache {
  public:
    using Parse = std::function<std::shared_ptr<const T>(std::string& error)>;

    /// The value for the file at path with this stamp: the kept one when the stamp still
    /// matches, else what parse returns (kept only when it is not null).
    std::shared_ptr<const T> get(const std::string& path, const FileStamp& stamp,
                                 const Parse& parse, std::string& error) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto it = entries_.find(path); it != entries_.end() && it->second.stamp == stamp)
                return it->second.value;
        }
        const bool settled = isSettled(stamp);
        std::shared_ptr<const T> value = parse(error);
        std::lock_guard<std::mutex> lock(mutex_);
        ++reads_;
        if (value && settled)
            entries_[path] = Entry{stamp, value};
        else
            entries_.erase(path);
        return value;
    }

    /// How many times a file was read and parsed, hits not counted.
    std::uint64_t reads() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reads_;
    }

  private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const T> value;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::uint64_t reads_ = 0;
};

} // namespace bf
