// Builders shared by the UI tests.
#include "UiFixture.hpp"

using namespace engine;

// The canvas object is a reference and has to be bound here, which needs the engine to be built
// before it.
UiFixture::UiFixture() : canvasObject(engine.scene().createObject("Canvas")) {
    engine.input().setScreenSize(1000.0f, 500.0f);
    canvasObject.addComponent<Canvas>();
}

GameObject& UiFixture::panel(const std::string& name, GameObject* parent, glm::vec2 topLeft, glm::vec2 size) {
    GameObject& object = engine.scene().createObject(name, parent ? parent : &canvasObject);
    auto& rect = object.addComponent<UiRect>();
    // Anchors and pivot all at zero make the anchored position the top-left corner itself.
    rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
    rect.pivot = {0.0f, 0.0f};
    rect.sizeDelta = size;
    rect.anchoredPosition = topLeft;
    object.addComponent<UiImage>();
    return object;
}

UiButton& UiFixture::button(const std::string& name, GameObject* parent, glm::vec2 topLeft, glm::vec2 size, int& clicks) {
    auto& b = panel(name, parent, topLeft, size).addComponent<UiButton>();
    // The counter is held by reference, so it has to outlive every click on the button.
    b.addClickAction([&clicks] { ++clicks; });
    return b;
}
