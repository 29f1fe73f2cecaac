// The root is built inactive so that no first-activation hook sees a half-built tree.
#include "engine/core/TemplateLibrary.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

#include <algorithm>

namespace engine {

// Adding under a name already in use replaces both its tag and its builder; objects built earlier
// stay as they are.
void TemplateLibrary::add(std::string name, std::string tag, Builder builder) {
    templates[std::move(name)] = Entry{std::move(tag), std::move(builder)};
}

bool TemplateLibrary::has(std::string_view name) const { return templates.find(name) != templates.end(); }

const std::string& TemplateLibrary::tagOf(std::string_view name) const {
    // Static, because the function returns a reference and an unknown name has no entry to refer
    // to.
    static const std::string unknown;
    const auto it = templates.find(name);
    return it == templates.end() ? unknown : it->second.tag;
}

std::vector<std::string> TemplateLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(templates.size());
    for (const auto& [name, entry] : templates) out.push_back(name);
    // The hash table's order is unspecified, so sorting gives callers the same list each time.
    std::sort(out.begin(), out.end());
    return out;
}

GameObject* TemplateLibrary::instantiate(std::string_view name, GameObject* parent, bool active) {
    const auto it = templates.find(name);
    if (it == templates.end()) {
        Log::warning("no template named \"" + std::string(name) + "\"");
        return nullptr;
    }
    GameObject& root = scene.createObject(std::string(name), parent, false);
    root.setTag(it->second.tag);
    // An empty builder is allowed and leaves a bare, tagged root. Entries stay put when the table
    // grows, so a builder may add or instantiate other templates while it runs.
    if (it->second.builder) it->second.builder(root);
    if (active) root.setActive(true);
    return &root;
}

}  // namespace engine
