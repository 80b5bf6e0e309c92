// The Something went wrong dialog: one row per line, rows wrapped within the window, and OK or Return.
#include "vorlatine_app/dialogs/message.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/dialog_layer.hpp"

namespace vorlatine {
namespace {

using testing::DialogLayer;

// The probe finds widgets by label, so finding each line by itself shows that the text was split.
// The rising lower edges give the order, and the equal left edges show that the rows are aligned.
TEST(MessageDialog, EachLineOfTheTextIsARowOfItsOwn) {
    DialogLayer layer(Modal::Message{"first line\nsecond line\nthird"});
    const ProbedWidget* first = layer.gui.probe().find("first line");
    const ProbedWidget* second = layer.gui.probe().find("second line");
    const ProbedWidget* third = layer.gui.probe().find("third");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_LT(first->rect.max.y, second->rect.max.y);
    EXPECT_LT(second->rect.max.y, third->rect.max.y);
    EXPECT_FLOAT_EQ(first->rect.min.x, second->rect.min.x);
}

TEST(MessageDialog, ALongPathWrapsAndOkStaysInTheWindow) {
    std::string path = "/home/someone";
    while (path.size() < 600) path += "/a-rather-long-folder-name";
    const std::string text = path + "/cat.vorlatine: line 3: bad cell";
    // The row may take 0.8 of the window's width plus a point for rounding: 705 points at 880 and
    // 993 at 1240.
    for (const int width : {880, 1240}) {
        DialogLayer layer(Modal::Message{text}, width, 560);
        // Looking the row up by the full text also shows that nothing was cut from it.
        const ProbedWidget* row = layer.gui.probe().find(text);
        const ProbedWidget* ok = layer.gui.probe().find("OK");
        ASSERT_NE(row, nullptr);
        ASSERT_NE(ok, nullptr);
        EXPECT_LE(row->rect.width(), 0.8f * float(width) + 1) << width;
        EXPECT_GT(row->rect.height(), 3 * 14.0f) << "the text is on a few rows, not one";
        EXPECT_GE(ok->rect.min.x, 0);
        EXPECT_LE(ok->rect.max.x, float(width));
        EXPECT_LE(ok->rect.max.y, 560.0f);
    }
}

// The texts overflow in different ways: a token with no place to break, words that wrap, 3000
// short lines, and 18000 characters of three bytes, 54000 bytes in all. Each is tried in a low and
// a high window, and OK must stay inside both.
TEST(MessageDialog, AnyTextIsCutToTheRowsThatFitTheWindowWithOkInside) {
    std::string words;
    while (words.size() < 18000) words += "word ";
    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += "a line\n";
    std::string wide;  // the widest glyphs a row takes, in characters of three bytes
    for (int i = 0; i < 18000; ++i) wide += "\u2588";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"one token", "cat.vorlatine: line 27: bad cell `" + std::string(18000, '1') + "`"},
        {"many words", words},
        {"many lines", lines},
        {"wide characters", wide},
    };
    for (const Case& c : cases) {
        for (const int height : {560, 1000}) {
            SCOPED_TRACE(::testing::Message() << c.what << " in a window " << height << " high");
            DialogLayer layer(Modal::Message{c.text}, 1240, height);
            const ProbedWidget* ok = layer.gui.probe().find("OK");
            ASSERT_NE(ok, nullptr);
            EXPECT_LE(ok->rect.max.y, float(height));
            std::size_t shown = 0;
            const ProbedWidget* last = nullptr;
            // Adds up the label bytes of the text rows, passing over OK and anything that starts
            // above the window. A sum below the text's size means that it was cut, and the
            // ellipsis on the last row tells the reader so.
            for (const ProbedWidget& widget : layer.gui.probe().widgets()) {
                if (widget.rect.min.y < 0 || widget.label == "OK") continue;
                EXPECT_LE(widget.rect.max.y, ok->rect.min.y) << "no text below OK";
                shown += widget.label.size();
                last = &widget;
            }
            ASSERT_NE(last, nullptr);
            EXPECT_TRUE(last->label.ends_with("\u2026")) << last->label.substr(0, 40);
            EXPECT_LT(shown, c.text.size());
            // However much text was cut, the dialog must still take its answer.
            layer.key(Key::Enter);
            EXPECT_TRUE(layer.dismissed());
        }
    }
}

TEST(MessageDialog, ReturnAnswersLikeOk) {
    DialogLayer layer(Modal::Message{"broken"});
    layer.key(Key::Enter);
    EXPECT_TRUE(layer.dismissed());
}

// Only a fresh, plain press of Return may answer. A key still held from before the dialog opened
// arrives as repeats, and these must not dismiss a message before it is read.
TEST(MessageDialog, ReturnWithAModifierOrARepeatOrInAManyButtonDialogIsNoAnswer) {
    {
        DialogLayer layer(Modal::Message{"broken"});
        Modifiers shift;
        shift.shift = true;
        layer.key(Key::Enter, shift);
        layer.frame({KeyEvent{Key::Enter, true, true, {}}});
        EXPECT_FALSE(layer.answer);
    }
    {
        // This dialog offers several choices, so Return must not pick one for the user.
        DialogLayer layer(Modal::UnsavedChanges{"cat", PendingAction::Quit{}});
        layer.key(Key::Enter);
        EXPECT_FALSE(layer.answer) << "Return picks none of several buttons";
    }
}

}  // namespace
}  // namespace vorlatine
