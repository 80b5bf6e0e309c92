#pragma once

// Records each labelled widget of a frame with its rectangle and whether it was enabled, so that tests can
// find a widget by its label and click it.

#include <string>
#include <string_view>
#include <vector>

#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

struct ProbedWidget {
    std::string label;
    Rect rect;
    bool enabled = true;
};

class WidgetProbe {
public:
    void record(std::string_view label, const Rect& rect, bool enabled) {
        widgets_.push_back({std::string(label), rect, enabled});
    }
    void clear() { widgets_.clear(); }
    const std::vector<ProbedWidget>& widgets() const { return widgets_; }
    // The first widget of that label, none when the frame had none.
    const ProbedWidget* find(std::string_view label) const {
        for (const ProbedWidget& widget : widgets_) {
            if (widget.label == label) return &widget;
        }
        return nullptr;
    }

private:
    std::vector<ProbedWidget> widgets_;
};

}  // namespace vorlatine
