#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <random>
#include <vector>

#include "model/pool_column.h"
#include "platform/sys/memory.h"

namespace {

// A column must read exactly as a vector put through the same changes: what it keeps stays, what
// it gains reads zero (or the value given), also where it once held numbers and where the part
// dropped is large enough to be cleared by handing pages back.
TEST(PoolColumnTest, ReadsAsAVectorThroughEveryChangeOfLength) {
    std::mt19937 random(129);
    PoolColumn<double> column;
    std::vector<double> model;
    const std::size_t lengths[] = {0, 1, 7, 511, 512, 513, 40000, 100000, 300000};
    for (int step = 0; step < 300; ++step) {
        const std::size_t n = lengths[random() % std::size(lengths)] + random() % 3;
        switch (random() % 6) {
            case 0: column.resize(n), model.resize(n); break;
            case 1: column.resize(n, 2.5), model.resize(n, 2.5); break;
            case 2: column.assign(n, -1.0), model.assign(n, -1.0); break;
            case 3: column.reserve(n); break;
            case 4: column.shrink_to_fit(); break;
            default: column.push_back(step), model.push_back(step); break;
        }
        // Scribble over the part in use, as callers do, so that a later growth has old numbers to clear.
        for (std::size_t i = 0; i < model.size(); i += 1 + random() % 4096) column[i] = model[i] = step + 0.5;
        ASSERT_EQ(column.size(), model.size()) << "step " << step;
        ASSERT_GE(column.capacity(), column.size());
        ASSERT_TRUE(std::equal(model.begin(), model.end(), column.begin())) << "step " << step;
    }
}

TEST(PoolColumnTest, GrowingWithinItsRoomStaysAndBeyondItKeepsTheContents) {
    PoolColumn<std::int32_t> column(1000);
    for (int i = 0; i < 1000; ++i) column[i] = i;
    column.reserve(500000);
    const std::int32_t* at = column.data();
    column.resize(500000);
    EXPECT_EQ(column.data(), at);
    column.resize(4000000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(column[i], i);
    EXPECT_EQ(std::count(column.begin() + 1000, column.end(), 0), 4000000 - 1000);

    const PoolColumn<std::int32_t> copy = column;
    EXPECT_TRUE(copy == column);
    EXPECT_NE(copy.data(), column.data());
}

// A growth the system refuses throws as a vector's does and leaves the column as it was.
TEST(PoolColumnTest, RefusedGrowthLeavesTheColumnAsItWas) {
    PoolColumn<double> column(10000, 3.0);
    const double* at = column.data();
    plat::SetMappingCapOverride(100000);
    EXPECT_THROW(column.resize(20000), std::bad_alloc);
    EXPECT_THROW(column.reserve(20000), std::bad_alloc);
    EXPECT_THROW(PoolColumn<double>(20000), std::bad_alloc);
    plat::SetMappingCapOverride(std::nullopt);
    EXPECT_EQ(column.size(), 10000u);
    EXPECT_EQ(column.data(), at);
    EXPECT_EQ(std::count(column.begin(), column.end(), 3.0), 10000);
    column.resize(20000);
    EXPECT_EQ(column[19999], 0.0);
}

}  // namespace
