// Templates: named, tagged factories that build a fresh object tree. The object pool and the
// scene builders copy objects by instantiating templates; live objects are never cloned.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Scene;

class TemplateLibrary {
public:
    // Fills a root object that the library has already created, named and tagged.
    using Builder = std::function<void(GameObject& root)>;

    explicit TemplateLibrary(Scene& scene) : scene(scene) {}

    void add(std::string name, std::string tag, Builder builder);
    bool has(std::string_view name) const;
    // The template's tag, or an empty text for an unknown name.
    const std::string& tagOf(std::string_view name) const;
    std::vector<std::string> names() const;
    void clear() { templates.clear(); }

    // Builds a fresh copy. Its hooks run only once the whole tree is built. An unknown name
    // logs a line and gives nullptr.
    GameObject* instantiate(std::string_view name, GameObject* parent = nullptr, bool active = true);

private:
    struct Entry {
        std::string tag;
        Builder builder;
    };
    // Looked up by string_view without building a key text.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    Scene& scene;
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> templates;
};

}  // namespace engine
