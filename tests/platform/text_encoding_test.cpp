// Text read from storage becomes UTF-8; characters are counted and cut whole.
#include <gtest/gtest.h>

#include "platform/font/text_encoding.h"

using namespace plat;

namespace {

TEST(TextEncoding, StoredTextKeepsUtf8AndReadsAnythingElseAsWesternCodePage) {
    struct Case {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"plain", "plain"},
        {"Gr\xC3\xB6\xC3\x9F" "e", "Gr\xC3\xB6\xC3\x9F" "e"},      // already UTF-8
        {"Gr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e"},              // code page 1252
        {"\x80 \x84\x85\x96\x97", "\xE2\x82\xAC \xE2\x80\x9E\xE2\x80\xA6\xE2\x80\x93\xE2\x80\x94"},
        {"\x91\x92\x93\x94", "\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D"},
        // One byte that is not UTF-8 makes the whole text code page 1252.
        {"\xC3\xA4 \xE4", "\xC3\x83\xC2\xA4 \xC3\xA4"},
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},          // an overlong "/" is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor is a surrogate
        {"ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A"},  // nor a sequence cut short
    };
    for (const Case& c : cases) EXPECT_EQ(TextFromStored(c.stored), c.expected) << c.stored;
}

TEST(TextEncoding, CharactersAreCountedAndCutWhole) {
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a ä € 😀 z
    EXPECT_EQ(CharCount(text), 5u);
    const std::size_t offsets[] = {0, 1, 3, 6, 10, 11, 11};
    for (std::size_t i = 0; i < std::size(offsets); ++i) EXPECT_EQ(CharOffset(text, i), offsets[i]) << i;
    EXPECT_EQ(CharSubstr(text, 1, 2), "\xC3\xA4\xE2\x82\xAC");
    EXPECT_EQ(CharSubstr(text, 3), "\xF0\x9F\x98\x80z");
    EXPECT_EQ(DecodeText(text), std::u32string(U"a\u00E4\u20AC\U0001F600z"));
    EXPECT_EQ(EncodeText(U"a\u00E4\u20AC\U0001F600z"), text);
    // A stray byte is one character of its own.
    EXPECT_EQ(CharCount("x\xE4y"), 3u);
    EXPECT_EQ(DecodeText("x\xE4\x80"), std::u32string(U"x\u00E4\u20AC"));
}

}  // namespace
