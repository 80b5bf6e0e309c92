/*
 * Exercises a store keyed by identifier and value type together: find yields null until a value is
 * inserted under that exact pair, get_or_insert hands back a reference into the store, and remove
 * takes out one pair only.
 */
#include "vorlatine_app/ui/id_memory.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

TEST(IdMemory, ValuesLiveUnderTheirIdentifierAndType) {
    IdMemory memory;
    EXPECT_EQ(memory.find<bool>("vorlatine-keyboard-in-page"), nullptr);
    memory.insert("vorlatine-keyboard-in-page", true);
    ASSERT_NE(memory.find<bool>("vorlatine-keyboard-in-page"), nullptr);
    EXPECT_TRUE(*memory.find<bool>("vorlatine-keyboard-in-page"));
    // The same identifier holds a value of another type apart; another identifier holds nothing.
    EXPECT_EQ(memory.find<int>("vorlatine-keyboard-in-page"), nullptr);
    EXPECT_EQ(memory.find<bool>("timeline-cels"), nullptr);
    // Nothing is stored yet, so 3 goes in; the write of 8 through the reference must be what the
    // next call returns, not its default of 0.
    int& scroll = memory.get_or_insert("timeline-cels", 3);
    scroll = 8;
    EXPECT_EQ(memory.get_or_insert("timeline-cels", 0), 8);
    memory.remove<int>("timeline-cels");
    EXPECT_EQ(memory.find<int>("timeline-cels"), nullptr);
    EXPECT_NE(memory.find<bool>("vorlatine-keyboard-in-page"), nullptr);
}

}  // namespace
}  // namespace vorlatine
