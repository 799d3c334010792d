#pragma once
// A SQLite file system for tests that passes everything to the default one, counts the
// flushes to disk and can hide shared memory, so that WAL is refused as on file systems
// that lack it. It is the default while the object lives.
#include <sqlite3.h>

#include <atomic>
#include <map>
#include <memory>

namespace bf::test {

class ProbeVfs {
  public:
    explicit ProbeVfs(bool withSharedMemory) : withSharedMemory_(withSharedMemory) {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "bf-probe";
        vfs_.pAppData = this;
        vfs_.xOpen = &ProbeVfs::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~ProbeVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    ProbeVfs(const ProbeVfs&) = delete;
    ProbeVfs& operator=(const ProbeVfs&) = delete;

    /// Flushes to disk of any file since the last reset.
    int syncs() const { return syncs_; }
    void resetSyncs() { syncs_ = 0; }

  private:
    struct Methods {
        sqlite3_io_methods probe;
        const sqlite3_io_methods* real;
        ProbeVfs* owner;
    };

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<ProbeVfs*>(vfs->pAppData);
        int rc = self->real_->xOpen(self->real_, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        std::unique_ptr<Methods>& wrapped = self->methods_[file->pMethods];
        if (!wrapped) {
            wrapped = std::make_unique<Methods>();
            wrapped->probe = *file->pMethods;
            wrapped->real = file->pMethods;
            wrapped->owner = self;
            wrapped->probe.xSync = &ProbeVfs::sync;
            if (!self->withSharedMemory_) wrapped->probe.iVersion = 1;
        }
        file->pMethods = &wrapped->probe;
        return rc;
    }

    // The probe's methods are the first member of Methods, so the pointer leads back to it.
    static int sync(sqlite3_file* file, int flags) {
        const auto* wrapped = reinterpret_cast<const Methods*>(file->pMethods);
        ++wrapped->owner->syncs_;
        return wrapped->real->xSync(file, flags);
    }

    bool withSharedMemory_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    std::map<const sqlite3_io_methods*, std::unique_ptr<Methods>> methods_;
    std::atomic<int> syncs_{0};
};

} // namespace bf::test
