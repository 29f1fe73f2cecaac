// One typed channel of what happened in the game: the run core publishes, listeners (sound,
// menus, analytics, the server client, ...) subscribe. RunEvents holds one per event type.
// Subscribers are called in the order they subscribed, which keeps a frame's effects in the
// order the determinism tests expect; one that subscribes during a publish is first called by
// the next publish, one that unsubscribes during a publish is not called again.
#pragma once

#include "game/events/Subscription.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace game {

template <class Event>
class EventChannel {
public:
    using Handler = std::function<void(const Event&)>;

    [[nodiscard]] Subscription subscribe(Handler handler) { return list->add(std::move(handler)); }

    void publish(const Event& event) const {
        // A handler may end the owner of this channel; the list lives until the loop is done.
        const std::shared_ptr<List> held = list;
        held->publish(event);
    }

    std::size_t subscribers() const { return list->count(); }

private:
    class List final : public SubscriberList, public std::enable_shared_from_this<List> {
    public:
        Subscription add(Handler handler) {
            const std::uint64_t id = nextId++;
            // Handlers are not moved while one of them runs: newcomers wait beside the list.
            (publishing > 0 ? joining : entries).push_back({id, std::move(handler)});
            return Subscription(this->weak_from_this(), id);
        }

        void drop(std::uint64_t id) override {
            std::erase_if(joining, [id](const Entry& entry) { return entry.id == id; });
            const auto found = std::find_if(entries.begin(), entries.end(), [id](const Entry& entry) { return entry.id == id; });
            if (found == entries.end()) return;
            if (publishing > 0) {
                // The handler may be the one running: it is left in place, silent, until the
                // publish is over.
                found->id = 0;
                dropped = true;
            } else {
                entries.erase(found);
            }
        }

        void publish(const Event& event) {
            ++publishing;
            const std::size_t count = entries.size();
            for (std::size_t i = 0; i < count; ++i)
                if (entries[i].id != 0) entries[i].handler(event);
            if (--publishing > 0) return;
            if (dropped) {
                std::erase_if(entries, [](const Entry& entry) { return entry.id == 0; });
                dropped = false;
            }
            for (Entry& entry : joining) entries.push_back(std::move(entry));
            joining.clear();
        }

        std::size_t count() const {
            return joining.size() + static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                                           [](const Entry& entry) { return entry.id != 0; }));
        }

    private:
        struct Entry {
            std::uint64_t id;
            Handler handler;
        };
        std::vector<Entry> entries;
        std::vector<Entry> joining;
        std::uint64_t nextId = 1;
        int publishing = 0;
        bool dropped = false;
    };

    std::shared_ptr<List> list = std::make_shared<List>();
};

}  // namespace game
