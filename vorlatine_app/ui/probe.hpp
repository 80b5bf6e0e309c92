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
    // A hover text shown in the frame.
    void record_hover_text(std::string_view text) { hover_texts_.emplace_back(text); }
    void clear() {
        widgets_.clear();
        hover_texts_.clear();
    }
    const std::vector<std::string>& hover_texts() const { return hover_texts_; }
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
    std::vector<std::string> hover_texts_;
};

}  // namespace vorlatine
