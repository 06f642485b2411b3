#include "makeset/makeset.h"

#include <gtest/gtest.h>

namespace {

// QUORVANE_SET_PATIENCE: a whole number of seconds from 1 to 3600 is taken;
// anything else leaves the wait at the users' 10 seconds.
TEST(SetPatience, TakesWholeSecondsWithinBoundsAndOtherwiseTheDefault) {
    const struct {
        const char* value;  // null: the variable is not set
        int seconds;
    } cases[] = {
        {nullptr, 10},  {"1", 1},     {"2", 2},      {"07", 7},
        {"3600", 3600}, {"", 10},     {"0", 10},     {"0000", 10},
        {"3601", 10},   {"9999", 10}, {"00001", 10}, {"99999999999999999999", 10},
        {"-5", 10},     {"+5", 10},   {" 5", 10},    {"5 ", 10},
        {"5s", 10},     {"1.5", 10},  {"0x10", 10},  {"ten", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "(not set)" : c.value);
        EXPECT_EQ(setPatience(c.value), c.seconds);
    }
}

}  // namespace
