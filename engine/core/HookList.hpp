// The components one frame hook (update or lateUpdate) is called on, in creation order. The
// Scene keeps one per hook and adds or drops a component as it becomes live and started or
// stops being so, so a frame visits only the components that have work to do. A component
// may join or leave while the list is being visited: one that leaves is skipped, one that
// joins after the component being called is still called in the same visit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class HookList {
public:
    HookList();

    // order is the component's creation number; lower numbers are called first.
    void join(Component& component, std::uint64_t order);
    void leave(std::uint64_t order);
    std::size_t size() const { return entries.size() - holes; }

    template <class Call>
    void visit(Call&& call) {
        compact();
        visiting = true;
        for (cursor = 0; cursor < entries.size(); ++cursor)
            if (Component* component = entries[cursor].component) call(*component);
        visiting = false;
    }

private:
    struct Entry {
        std::uint64_t order;
        Component* component;
    };

    std::size_t find(std::uint64_t order) const;
    void compact();

    // Leaving leaves a hole (its order kept, so the list stays searchable) instead of shifting
    // the list under a visit; holes go before the next visit.
    std::vector<Entry> entries;
    std::size_t holes = 0;
    std::size_t cursor = 0;
    bool visiting = false;
};

}  // namespace engine
