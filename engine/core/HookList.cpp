// Kept sorted by creation number, so joining is a binary search and one shift of the entries
// after it; most joins are copies taken out of the pool, a few hundred entries at most.
#include "engine/core/HookList.hpp"

#include <algorithm>

namespace engine {

// Room for a busy screen from the start; the list only grows past it, so a frame in play does
// not allocate.
HookList::HookList() { entries.reserve(1024); }

std::size_t HookList::find(std::uint64_t order) const {
    const auto at = std::lower_bound(entries.begin(), entries.end(), order,
                                     [](const Entry& entry, std::uint64_t value) { return entry.order < value; });
    return static_cast<std::size_t>(at - entries.begin());
}

void HookList::join(Component& component, std::uint64_t order) {
    if (entries.empty() || entries.back().order < order) {
        entries.push_back(Entry{order, &component});
        return;
    }
    const std::size_t slot = find(order);
    if (slot < entries.size() && entries[slot].order == order) {
        if (!entries[slot].component) --holes;
        entries[slot].component = &component;
        return;
    }
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(slot), Entry{order, &component});
    // Keeps the visit on the component it is calling; one made earlier waits for the next visit.
    if (visiting && slot <= cursor) ++cursor;
}

void HookList::leave(std::uint64_t order) {
    const std::size_t slot = find(order);
    if (slot == entries.size() || entries[slot].order != order || !entries[slot].component) return;
    entries[slot].component = nullptr;
    ++holes;
}

void HookList::compact() {
    if (holes == 0) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& entry) { return !entry.component; }),
                  entries.end());
    holes = 0;
}

}  // namespace engine
