// A listener's hold on one handler of an EventChannel: the handler stays subscribed for as long
// as this lives. Listeners keep theirs as members, so a destroyed listener is never called, and
// a channel that went first leaves them harmless.
#pragma once

#include <cstdint>
#include <memory>

namespace game {

// What a subscription needs of its channel, whatever the channel's event type.
class SubscriberList {
public:
    virtual ~SubscriberList() = default;
    virtual void drop(std::uint64_t id) = 0;
};

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<SubscriberList> list, std::uint64_t id) : list(std::move(list)), id(id) {}
    Subscription(Subscription&& other) noexcept : list(std::move(other.list)), id(other.id) { other.id = 0; }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            list = std::move(other.list);
            id = other.id;
            other.id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (id == 0) return;
        if (const std::shared_ptr<SubscriberList> held = list.lock()) held->drop(id);
        list.reset();
        id = 0;
    }
    bool active() const { return id != 0 && !list.expired(); }

private:
    std::weak_ptr<SubscriberList> list;
    std::uint64_t id = 0;
};

}  // namespace game
