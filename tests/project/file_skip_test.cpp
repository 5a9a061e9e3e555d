/*
 * Checks that SkipFileBytes moves a channel's read position forward: after '0' is read, a skip of
 * 4 lands on '5'. A zero skip succeeds without moving, and a channel without a stream gives false.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "project/file_channels.h"
#include "project/file_skip.h"

namespace {

TEST(SkipFileBytesTest, MovesTheReadPositionForward) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789", f);
    std::rewind(f);
    FileChannelHandle[1] = f;
    EXPECT_EQ(std::fgetc(f), '0');
    EXPECT_TRUE(SkipFileBytes(1, 0));
    EXPECT_EQ(std::ftell(f), 1);
    EXPECT_TRUE(SkipFileBytes(1, 4));
    EXPECT_EQ(std::fgetc(f), '5');
    FileChannelHandle[1] = nullptr;
    std::fclose(f);
    EXPECT_FALSE(SkipFileBytes(1, 3));  // closed channel
    EXPECT_FALSE(SkipFileBytes(42, 3));
}

}  // namespace
