// The number a prompt's answer stands for, as every editor reads it.

#include "brenok/shell/typed_number.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedNumber, SignThenDigitsUpToTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        int32_t want;
    };
    const Case cases[] = {
        {"0", 0},
        {"10", 10},
        {"65535", 65535},
        {"+2", 2},
        {"+7", 7},
        {"-1", -1},
        {"+", 0},
        {"-", 0},
        {"1-2", 1},
        {"--5", 0},
        {"+-5", 0},
        {"65540", 65540},
        {"999999999", 999999999},
        {"-99999999", -99999999},
        {"007", 7},
        {"5+", 5},
        {"12+", 12},
        {"", 0},
        // A prompt holds 9 characters: nothing past them counts.
        {"1234567890", 123456789},
    };
    for (const Case& c : cases)
        EXPECT_EQ(brenok::typed_number(c.text), c.want) << '"' << c.text << '"';
}

}  // namespace
