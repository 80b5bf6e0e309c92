#pragma once
// A test fixture with a hidden OpenGL 3.2 core context current on the test's thread, under the X server DISPLAY
// names; the test is skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "vorlatine_app/platform/hidden_gl_context.hpp"

namespace vorlatine::testing {

class HiddenGlTest : public ::testing::Test {
protected:
    // A fixture of its own calls this first and returns when the test was skipped or failed.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "DISPLAY is not set: no X server";
        // Mesa's software driver starts a drawing thread per core, which live until the program ends. The leak
        // check of the sanitizer build stops every thread at exit and has failed to on a loaded machine; these
        // tests need no threads to draw, so the driver draws on the calling thread.
        setenv("LP_NUM_THREADS", "0", 0);
        auto context = HiddenGlContext::create();
        ASSERT_TRUE(context.has_value()) << context.error();
        context_.emplace(std::move(*context));
    }
    void TearDown() override { context_.reset(); }

    bool ready() const { return context_.has_value() && !HasFailure(); }

    std::optional<HiddenGlContext> context_;
};

}  // namespace vorlatine::testing
