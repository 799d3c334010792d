#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace bf {

/// Names one attached handler, for detaching it.
struct AdHandlerId {
    std::uint64_t value = 0;
    bool valid() const { return value != 0; }
    friend bool operator==(AdHandlerId, AdHandlerId) = default;
};

/// An event of an ad object: handlers are attached and detached by id and called in the
/// order they were attached. A handler detached while the event is being raised is not
/// called afterwards; one attached meanwhile waits for the next time.
template <class... Args> class AdEvent {
  public:
    using Handler = std::function<void(const Args&...)>;

    /// Attaches a handler; keep the id to detach it.
    AdHandlerId attach(Handler handler) {
        const AdHandlerId id{++lastId_};
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), {}, false}));
        return id;
    }
    /// Attaches a handler that belongs to a component: it is skipped, and dropped, once the
    /// component has been destroyed.
    AdHandlerId attach(Component& owner, Handler handler) {
        const AdHandlerId id = attach(std::move(handler));
        entries_.back()->owner = &owner;
        entries_.back()->owned = true;
        return id;
    }
    /// Detaches one handler; an unknown or already detached id is ignored.
    void detach(AdHandlerId id) {
        std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
            if (e->id != id) return false;
            e->handler = nullptr; // a raise in progress sees it as gone
            return true;
        });
    }
    /// Detaches every handler.
    void detachAll() {
        for (auto& e : entries_)
            e->handler = nullptr;
        entries_.clear();
    }
    /// Handlers attached now (those of destroyed owners included until the next raise).
    std::size_t handlerCount() const { return entries_.size(); }

    /// Calls the handlers. For SDK implementations, on the main thread only.
    void raise(const Args&... args) {
        std::erase_if(entries_,
                      [](const std::shared_ptr<Entry>& e) { return e->owned && !e->owner; });
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& e : snapshot) {
            if (!e->handler || (e->owned && !e->owner)) continue;
            Handler h = e->handler; // the handler may detach itself while it runs
            h(args...);
        }
    }

  private:
    struct Entry {
        AdHandlerId id;
        Handler handler;
        Ref<Component> owner;
        bool owned;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    std::uint64_t lastId_ = 0;
};

} // namespace bf
