/*
 * Runs the three answer readers over in-memory input and over a named pipe. The table cases give a
 * reader one input, compare its result and output, then read one more line to show where the
 * reader left the stream. Fields start with marker values, so a field that was written can be told
 * from one left alone. The last two tests tie the input to a file stream and look at the file on
 * disk, which shows whether the prompt was flushed.
 */
#include "front/answers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_support.h"

namespace {

// A carriage return is dropped just before the line feed and kept elsewhere, as "inner\rcr" shows.
// The nul case passes its length, 9 bytes in and 8 out, because a string built from the bare
// literal would stop at the nul.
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
        // The blank-line case needs this old text: its expected answer is empty, so a reader that
        // left the field alone would be caught.
        std::string field = "old";
        EXPECT_TRUE(readLineAnswer(in, field));
        EXPECT_EQ(field, c.answer);
        std::string rest;
        readLineAnswer(in, rest);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(ReadLineAnswer, EndOfInputGivesAnEmptyAnswer) {
    std::istringstream in("last\n");
    std::string field;
    ASSERT_TRUE(readLineAnswer(in, field));
    // Refilled so that the failed read must clear the field itself; the read after it shows that
    // the end of input keeps giving false.
    field = "old";
    EXPECT_FALSE(readLineAnswer(in, field));
    EXPECT_EQ(field, "");
    EXPECT_FALSE(readLineAnswer(in, field));
}

// Whatever follows the digits is discarded with the line, so "12abc" gives 12 here, while
// readCountAnswer refuses "2cards". The lowest value is written as -2147483647 - 1 because
// 2147483648 does not fit in an int before the minus is applied.
TEST(ReadNumberAnswer, ReadsOneWholeLine) {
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
        // No case expects 99, so a field left unset fails the comparison.
        int field = 99;
        EXPECT_TRUE(readNumberAnswer(in, field));
        EXPECT_EQ(field, c.answer);
        std::string rest;
        readLineAnswer(in, rest);
        EXPECT_EQ(rest, c.rest);
    }
}

// The result is true even for a bad answer: it says that a line was taken, not that a number was
// stored. In "- 3" the sign is read, but a space follows where a digit is needed. 2147483648
// passes the limit at its last digit, and -2147483649 does so one past the negative limit.
TEST(ReadNumberAnswer, LeavesTheFieldWhenTheAnswerIsNoNumber) {
    const std::string inputs[] = {"abc\nnext\n",
                                  "- 3\nnext\n",
                                  "+\nnext\n",
                                  "x 3\nnext\n",
                                  "2147483648\nnext\n",
                                  "-2147483649\nnext\n",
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

// Blank lines are skipped until input ends, including a last one with no line feed, so these
// inputs hold no answer and give false.
TEST(ReadNumberAnswer, EndOfInputLeavesTheField) {
    for (const std::string input : {"", "\n\n", "   \n \t "}) {
        SCOPED_TRACE(input);
        std::istringstream in(input);
        int field = 7;
        EXPECT_FALSE(readNumberAnswer(in, field));
        EXPECT_EQ(field, 7);
    }
}

// The line comes back with its white space and without its final carriage return, so "\t 12 \r" is
// returned as "\t 12 ". For "+99999999999 cards" the digits overflow, but a space follows them and
// there is no minus, so it is too large; "-2147483649" overflows too, yet its minus makes it not a
// count.
TEST(ReadCountAnswer, TakesOnlyALineThatIsAWholeNumber) {
    const struct {
        std::string input;
        CountAnswer got;
        int count;         // the field afterwards (42 when left as it was)
        std::string line;  // the answer given back
        std::string rest;  // the line the next prompt reads
    } cases[] = {
        {"3\nnext\n", kCountRead, 3, "3", "next"},
        {"\n  \n\t 12 \r\nnext\n", kCountRead, 12, "\t 12 ", "next"},
        {"-4\nnext\n", kCountRead, -4, "-4", "next"},
        {"+0\n", kCountRead, 0, "+0", ""},
        {"2147483647", kCountRead, 2147483647, "2147483647", ""},
        {"ten\nnext\n", kNotACount, 42, "ten", "next"},
        {"\nabc\r\n3\n", kNotACount, 42, "abc", "3"},
        {"0x10\n", kNotACount, 42, "0x10", ""},
        {"2 cards\n", kCountRead, 2, "2 cards", ""},
        {"\n\n 3\tcards of bio\nnext\n", kCountRead, 3, " 3\tcards of bio", "next"},
        {"2cards\n", kNotACount, 42, "2cards", ""},
        {"cards 2\n", kNotACount, 42, "cards 2", ""},
        {"\xd9\xa3\n", kNotACount, 42, "\xd9\xa3", ""},
        {"2147483648\n", kCountTooLarge, 42, "2147483648", ""},
        {"+99999999999 cards\n", kCountTooLarge, 42, "+99999999999 cards", ""},
        {"-2147483649\n", kNotACount, 42, "-2147483649", ""},
        {"- 3\n", kNotACount, 42, "- 3", ""},
        {"", kCountMissing, 42, "", ""},
        {"\n \n", kCountMissing, 42, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        int field = 42;
        // On kCountMissing the line must come back empty, which this old text would reveal if it
        // were kept.
        std::string line = "old";
        EXPECT_EQ(readCountAnswer(in, field, line), c.got);
        EXPECT_EQ(field, c.count);
        EXPECT_EQ(line, c.line);
        std::string rest;
        readLineAnswer(in, rest);
        EXPECT_EQ(rest, c.rest);
    }
}

// Both readers, each giving back what it read as text.
const struct {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    std::string (*read)(std::istream& in);
} kReaders[] = {
    {"readLineAnswer",
     [](std::istream& in) {
         std::string field;
         readLineAnswer(in, field);
         return field;
     }},
    {"readNumberAnswer",
     [](std::istream& in) {
         // A failed read would give "0", which cannot pass for the 42 that the tests send.
         int field = 0;
         readNumberAnswer(in, field);
         return std::to_string(field);
     }},
};

// The console stands in as a file stream for the prompts, tied to the input
// as the console's output is, so the file shows what has been flushed.
class ReaderOnAConsole : public TempFolderTest {
protected:
    std::string screen() const {
        // Reads the file separately from the stream that writes it, so text still in that stream's
        // buffer does not appear.
        return readFile(folder() + "/screen.txt");
    }
};

TEST_F(ReaderOnAConsole, ShowsThePromptBeforeItWaitsForTheAnswer) {
    for (const auto& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        // Answers come through a named pipe: a read finds nothing there and
        // waits, as on a console, until the typist sends a line.
        const std::string pipe = folder() + "/keys";
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Opening truncates the file; otherwise the second reader's typist would see the prompt
        // left by the first.
        std::ofstream out(folder() + "/screen.txt");
        bool promptseen = false;
        // Types 42 once the prompt shows, or after five seconds all the same
        // so that a reader that never shows it does not wait for ever.
        std::thread typist([&] {
            // Opening a named pipe waits for the other end, so this must run in its own thread
            // while the test opens the reading end.
            std::ofstream keys(pipe);
            const auto giveup = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!(promptseen = screen() == "Your answer?") &&
                   std::chrono::steady_clock::now() < giveup) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            keys << "42\n";
        });
        std::ifstream in(pipe);
        in.tie(&out);
        out << "Your answer?";
        const std::string answer = reader.read(in);
        // The join must come before promptseen is read: the typist writes it without a lock, and a
        // thread still joinable when destroyed ends the program.
        typist.join();
        EXPECT_TRUE(promptseen) << "the reader waited with the prompt unseen";
        EXPECT_EQ(answer, "42");
        // The reader may untie the input while it reads, so the tie has to be back afterwards for
        // later prompts.
        EXPECT_EQ(in.tie(), &out);
        // The next round makes a pipe of the same name, and mkfifo fails if one is still there.
        std::remove(pipe.c_str());
    }
}

TEST_F(ReaderOnAConsole, TakesAnAnswerAlreadyThereWithoutFlushing) {
    for (const auto& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        // A string stream has its characters at hand from the start, which takes the reader down
        // the path that unties the output during the read.
        std::istringstream in("42\nnext\n");
        std::ofstream out(folder() + "/screen.txt");
        in.tie(&out);
        out << "Your answer?";
        EXPECT_EQ(reader.read(in), "42");
        // Answers piped in cost no write to the console each.
        EXPECT_EQ(screen(), "");
        EXPECT_EQ(in.tie(), &out);
        // The prompt is still there to be shown.
        out.flush();
        // Shows that the empty screen above meant a prompt still held in the buffer, not one that
        // was lost.
        EXPECT_EQ(screen(), "Your answer?");
    }
}

}  // namespace
