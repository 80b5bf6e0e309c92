#pragma once
// The main window in the headless driver, tall enough for the whole colour column, with its session and the
// column's state at hand.
#include <gtest/gtest.h>

#include <string_view>

#include "support/main_window.hpp"

namespace vorlatine::testing {

struct ColorColumnWindow : ::testing::Test {
    MainWindow window;
    Session& session = window.session();
    ColorColumnState& state = window.editor().workspace.color_column;

    void SetUp() override {
        window.run_commands = true;  // the swap button's
        window.gui.state().window.inner_height = 1000;
        window.frame();
    }

    // The widget of that label in the last frame, none when it had none.
    const ProbedWidget* find(std::string_view label) { return window.gui.probe().find(label); }
};

}  // namespace vorlatine::testing
