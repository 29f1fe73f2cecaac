// A 1000 x 500 screen with one canvas at scale 1, and shorthands to put panels and buttons on
// it, for the UI tests.
#pragma once

#include "engine/core/Engine.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiGroup.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiText.hpp"

#include <gtest/gtest.h>

#include <string>

class UiFixture : public ::testing::Test {
public:
    UiFixture();

    engine::UiSystem& ui() { return engine.ui(); }
    // An image of the given size whose top-left corner is at topLeft in its parent.
    engine::GameObject& panel(const std::string& name, engine::GameObject* parent, glm::vec2 topLeft, glm::vec2 size);
    // A panel with a button that counts its clicks into the counter.
    engine::UiButton& button(const std::string& name, engine::GameObject* parent, glm::vec2 topLeft, glm::vec2 size,
                             int& clicks);

    engine::Engine engine;
    engine::GameObject& canvasObject;
};
