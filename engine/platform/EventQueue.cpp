// Delivery works on a copy of the queue so that callbacks can post freely.
#include "engine/platform/EventQueue.hpp"

namespace engine {

void EventQueue::deliver() {
    std::vector<std::function<void()>> now;
    now.swap(pending);
    for (const auto& event : now) event();
}

}  // namespace engine
