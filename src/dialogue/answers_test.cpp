/*
 * Runs the line reader and the number reader on string streams. Each table case makes the call
 * under test, then one more readLineAnswer on the same stream, which shows how much input the
 * first call consumed. Fields start with a marker value, so that one cleared, replaced or left
 * alone can be told apart.
 */
#include "dialogue/answers.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ReadLineAnswer, TakesTheLineExactlyAsTyped) {
    const struct {
        std::string input;
        std::string answer;
        std::string rest;  // what the next read sees
    } cases[] = {
        {"bio\nnext\n", "bio", "next"},
        {"  two  words\t\nnext\n", "  two  words\t", "next"},
        {"\nnext\n", "", "next"},
        {"saved on windows\r\nnext\r\n", "saved on windows", "next"},
        {"inner\rcr\n", "inner\rcr", ""},
        {"no line feed at the end", "no line feed at the end", ""},
        {std::string("nul\0byte\n", 9), std::string("nul\0byte", 8), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        std::string field = "old";
        EXPECT_TRUE(readLineAnswer(in, field));
        EXPECT_EQ(field, c.answer);
        std::string rest;
        // With no input left this returns false but still clears `rest`, which the cases expecting
        // "" rely on.
        readLineAnswer(in, rest);
        EXPECT_EQ(rest, c.rest);
    }
}

// The line feed ends "last" and starts no further, empty answer, so the second read already fails.
TEST(ReadLineAnswer, EndOfInputGivesAnEmptyAnswer) {
    std::istringstream in("last\n");
    std::string field;
    ASSERT_TRUE(readLineAnswer(in, field));
    field = "old";
    EXPECT_FALSE(readLineAnswer(in, field));
    EXPECT_EQ(field, "");
    EXPECT_FALSE(readLineAnswer(in, field));
}

TEST(ReadNumberAnswer, ReadsOneWholeLine) {
    // "12abc" gives 12: parsing stops at the first non-digit, but the whole line is already
    // consumed. -2147483648 fits because a negative magnitude may be one larger than a positive
    // one.
    const struct {
        std::string input;
        int answer;
        std::string rest;  // the line the next prompt reads
    } cases[] = {
        {"3\nnext\n", 3, "next"},
        {"2 cards please\nnext\n", 2, "next"},
        {"\n\n   \n\t5\nnext\n", 5, "next"},
        {"  -4\nnext\n", -4, "next"},
        {"+7\nnext\n", 7, "next"},
        {"12abc\nnext\n", 12, "next"},
        {"0\nnext\n", 0, "next"},
        {"2147483647\nnext\n", 2147483647, "next"},
        {"-2147483648\nnext\n", -2147483647 - 1, "next"},
        {"3\r\nnext\r\n", 3, "next"},
        {"8", 8, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        int field = 99;
        EXPECT_TRUE(readNumberAnswer(in, field));
        EXPECT_EQ(field, c.answer);
        std::string rest;
        readLineAnswer(in, rest);
        EXPECT_EQ(rest, c.rest);
    }
}

// The result is true because a line was consumed, number or not. The long row of nines is refused
// at its tenth digit, before the 64-bit sum could overflow.
TEST(ReadNumberAnswer, LeavesTheFieldWhenTheAnswerIsNoNumber) {
    const std::string inputs[] = {"abc\nnext\n",  "- 3\nnext\n",         "+\nnext\n",
                                  "x 3\nnext\n",  "2147483648\nnext\n",  "-2147483649\nnext\n",
                                  "99999999999999999999\nnext\n"};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        std::istringstream in(input);
        int field = 42;
        EXPECT_TRUE(readNumberAnswer(in, field));
        EXPECT_EQ(field, 42);
        std::string rest;
        readLineAnswer(in, rest);
        EXPECT_EQ(rest, "next");
    }
}

// A last line of blanks without a line feed is still read and skipped; the failed read after it
// ends the loop.
TEST(ReadNumberAnswer, EndOfInputLeavesTheField) {
    for (const std::string input : {"", "\n\n", "   \n \t "}) {
        SCOPED_TRACE(input);
        std::istringstream in(input);
        int field = 7;
        EXPECT_FALSE(readNumberAnswer(in, field));
        EXPECT_EQ(field, 7);
    }
}

}  // namespace
