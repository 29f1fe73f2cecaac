// The UI work of a frame in a menu the size of a full store list: 3 canvases, a scroll view with
// 60 rows of 5 widgets each (400 objects, 700 UI elements). Measures building the draw list the
// window walks each frame and one hit test (what a tap and the swipe check cost), with the
// heap allocations each makes once warmed up.
#include "bench/support/CountingAllocator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiListLayout.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiText.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds one fixed menu and times a single UI query on it, either the draw list or a hit test.
// Both benchmarks hand their query to measure, which makes the engine, fills it through buildMenu,
// warms up, and then counts time and allocations. The engine is never stepped here, so the figures
// hold the query alone and no other frame work.
void buildMenu(engine::Engine& engine) {
    using namespace engine;
    // The same 1080 by 1920 that each canvas is given below; the hit test's point is chosen within
    // it.
    engine.input().setScreenSize(1080.0f, 1920.0f);
    for (int c = 0; c < 3; ++c) {
        GameObject& canvas = engine.scene().createObject("Canvas" + std::to_string(c));
        canvas.addComponent<Canvas>(1080.0f, 1920.0f, 0.5f, c);
        GameObject& bar = engine.scene().createObject("Bar", &canvas);
        bar.addComponent<UiRect>().place({0.5f, 0.0f}, {1080.0f, 160.0f}, {0.0f, 80.0f});
        bar.addComponent<UiImage>("bar");
        bar.addComponent<UiText>("1234<sprite=0>");
    }
    // Looks its parent up by name, so the canvas loop must run first and must keep the name
    // "Canvas0".
    GameObject& scroll = engine.scene().createObject("Store", engine.scene().find("Canvas0"));
    scroll.addComponent<UiRect>().stretch({0.0f, 200.0f}, {0.0f, 200.0f});
    scroll.addComponent<UiImage>();
    scroll.addComponent<UiScrollView>();
    GameObject& content = engine.scene().createObject("Content", &scroll);
    auto& contentRect = content.addComponent<UiRect>();
    // The anchors span the parent's width and meet at y = 0, so with a zero sizeDelta the content
    // starts as wide as the scroll view and with no height of its own.
    contentRect.anchorMin = {0.0f, 0.0f};
    contentRect.anchorMax = {1.0f, 0.0f};
    contentRect.pivot = {0.5f, 0.0f};
    contentRect.sizeDelta = {0.0f, 0.0f};
    content.addComponent<UiListLayout>(ListAxis::Vertical, 10.0f, 10.0f);
    for (int i = 0; i < 60; ++i) {
        GameObject& row = engine.scene().createObject("Row", &content);
        row.addComponent<UiRect>().place({0.5f, 0.0f}, {1000.0f, 200.0f});
        row.addComponent<UiImage>("row");
        // No click is ever sent, so the action can be empty; the button is there to give each row
        // a control.
        row.addComponent<UiButton>().addClickAction([] {});
        GameObject& icon = engine.scene().createObject("Icon", &row);
        icon.addComponent<UiRect>().place({0.0f, 0.5f}, {160.0f, 160.0f}, {100.0f, 0.0f});
        icon.addComponent<UiImage>("board");
        GameObject& price = engine.scene().createObject("Price", &row);
        price.addComponent<UiRect>().place({1.0f, 0.5f}, {300.0f, 100.0f}, {-200.0f, 0.0f});
        price.addComponent<UiText>("500<sprite=0>");
        GameObject& label = engine.scene().createObject("Label", &row);
        label.addComponent<UiRect>().place({0.5f, 0.5f}, {300.0f, 100.0f});
        // Arabic letters, so the menu holds right-to-left text beside the digits and sprite tags.
        label.addComponent<UiText>("\u0628\u0633\u0627\u0637");
        // The flag is true for even rows, 30 of the 60, so the queries meet both cases.
        GameObject& owned = engine.scene().createObject("Owned", &row, i % 2 == 0);
        owned.addComponent<UiRect>().stretch();
        owned.addComponent<UiImage>("owned");
    }
}

// The work is called during warm-up as well as in the timed loop, so it must be repeatable and
// leave the menu as it found it.
template <class Work>
void measure(benchmark::State& state, Work&& work) {
    engine::Engine engine;
    buildMenu(engine);
    // Keeps the cost of the first calls out of the allocation count.
    for (int i = 0; i < 3; ++i) work(engine);
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t rounds = 0;
    for (auto _ : state) {
        work(engine);
        ++rounds;
    }
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(rounds));
    state.counters["elements"] = static_cast<double>(engine.ui().liveElementCount());
}

void BM_UiDrawList(benchmark::State& state) {
    // Passing the size on keeps the compiler from dropping the call as unused.
    measure(state, [](engine::Engine& engine) { benchmark::DoNotOptimize(engine.ui().drawList().size()); });
}
BENCHMARK(BM_UiDrawList);

void BM_UiHitTest(benchmark::State& state) {
    // The point is at half the width, where the 1000-wide rows are centred, and 900 lies between
    // 200 and 1720, the band left to the store by its 200 insets.
    measure(state, [](engine::Engine& engine) { benchmark::DoNotOptimize(engine.ui().pointerOverControl({540.0f, 900.0f})); });
}
BENCHMARK(BM_UiHitTest);

}  // namespace

BENCHMARK_MAIN();
