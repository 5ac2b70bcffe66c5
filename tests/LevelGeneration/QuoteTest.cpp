#include <gtest/gtest.h>

#include "LevelGeneration/Quote.h"

namespace plimsy {
namespace {

TEST(QuoteForMessage, EscapesWhatWouldBreakTheLineOrHideABadByte) {
    struct Case {
        std::string text;
        std::string expect;
    } cases[] = {
        {"cat", "\"cat\""},
        {"båt", "\"båt\""},
        {"", "\"\""},
        {"a\nb", "\"a\\nb\""},
        {"a\r\nb\tc", "\"a\\r\\nb\\tc\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x1b[31mred", "\"\\u001B[31mred\""},
        {"del\x7f", "\"del\\u007F\""},
        {"c1\xc2\x85", "\"c1\\u0085\""},
        {"ls\xe2\x80\xa8ps\xe2\x80\xa9", "\"ls\\u2028ps\\u2029\""},
        {"bad\xff", "\"bad\\xFF\""},
        {"cut\xe2\x80", "\"cut\\xE2\\x80\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteForMessage(c.text), c.expect) << c.text;
}

TEST(QuoteForMessage, LongTextIsCutAfterTheLimit) {
    EXPECT_EQ(QuoteForMessage(std::string(100000, 'a'), 5), "\"aaaaa\"...");
    EXPECT_EQ(QuoteForMessage("ååååå", 5), "\"ååååå\"");
    EXPECT_EQ(QuoteForMessage("åååååå", 5), "\"ååååå\"...");
}

}  // namespace
}  // namespace plimsy
