// Drawing objects: creation, selection, restoring, deletion and the live counts.
#include <gtest/gtest.h>

#include "platform/font/font.h"
#include "platform/gfx/dc.h"

using namespace plat;

TEST(GfxObjects, CreateSelectRestoreDeleteLeavesNothingAlive) {
    int pens = LiveGdiObjectCount(GdiKind::Pen), brushes = LiveGdiObjectCount(GdiKind::Brush);
    int dcs = LiveDcCount();
    Dc* dc = CreateMemoryDc();
    GdiHandle pen = CreatePen(PenDash, 1, Rgb(1, 2, 3));
    GdiHandle brush = CreateSolidBrush(Rgb(4, 5, 6));
    EXPECT_EQ(LiveGdiObjectCount(GdiKind::Pen), pens + 1);
    EXPECT_EQ(LiveGdiObjectCount(GdiKind::Brush), brushes + 1);
    GdiHandle oldPen = dc->Select(pen);
    GdiHandle oldBrush = dc->Select(brush);
    EXPECT_EQ(oldPen, GetStockObject(StockObject::BlackPen));
    EXPECT_EQ(oldBrush, GetStockObject(StockObject::WhiteBrush));
    EXPECT_EQ(dc->Selected(GdiKind::Pen), pen);
    EXPECT_FALSE(DeleteObject(pen));  // still selected
    EXPECT_EQ(dc->Select(oldPen), pen);
    EXPECT_EQ(dc->Select(oldBrush), brush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(pen));  // already gone
    EXPECT_EQ(KindOf(pen), GdiKind::None);
    EXPECT_EQ(LiveGdiObjectCount(GdiKind::Pen), pens);
    EXPECT_EQ(LiveGdiObjectCount(GdiKind::Brush), brushes);
    EXPECT_EQ(LiveDcCount(), dcs + 1);
    EXPECT_TRUE(DeleteDc(dc));
    EXPECT_EQ(LiveDcCount(), dcs);
}

TEST(GfxObjects, StockObjectsAreSharedAndNeverDeleted) {
    GdiHandle nullPen = GetStockObject(StockObject::NullPen);
    EXPECT_EQ(nullPen, GetStockObject(StockObject::NullPen));
    EXPECT_TRUE(IsStockObject(nullPen));
    EXPECT_FALSE(DeleteObject(nullPen));
    EXPECT_EQ(KindOf(GetStockObject(StockObject::SystemFont)), GdiKind::Font);
    EXPECT_NE(FontOf(GetStockObject(StockObject::SystemFont)), nullptr);
}

TEST(GfxObjects, BitmapInOneMemoryDcAtATime) {
    Dc* a = CreateMemoryDc();
    Dc* b = CreateMemoryDc();
    GdiHandle bm = CreateCompatibleBitmap(8, 4);
    ASSERT_NE(bm, 0u);
    EXPECT_EQ(BitmapOf(bm)->Width(), 8);
    EXPECT_EQ(BitmapOf(bm)->At(7, 3), 0u);  // black
    GdiHandle old = a->Select(bm);
    EXPECT_NE(old, 0u);
    EXPECT_EQ(a->TargetWidth(), 8);
    EXPECT_EQ(b->Select(bm), 0u);  // refused: selected in a
    EXPECT_EQ(b->TargetWidth(), 1);
    a->Select(old);
    EXPECT_NE(b->Select(bm), 0u);
    EXPECT_TRUE(DeleteDc(b));  // deleting the DC lets the bitmap go
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_TRUE(DeleteDc(a));
    EXPECT_EQ(CreateCompatibleBitmap(0, 5), 0u);
    EXPECT_EQ(CreateCompatibleBitmap(-3, 5), 0u);
}

TEST(GfxObjects, WrongHandlesChangeNothing) {
    Dc* dc = CreateMemoryDc();
    GdiHandle pen = dc->Selected(GdiKind::Pen);
    EXPECT_EQ(dc->Select(0), 0u);
    EXPECT_EQ(dc->Select(0xFFFFFFF0u), 0u);
    EXPECT_EQ(dc->Selected(GdiKind::Pen), pen);
    EXPECT_FALSE(DeleteDc(nullptr));
    Dc local;
    EXPECT_FALSE(DeleteDc(&local));  // not made by CreateMemoryDc
    EXPECT_TRUE(DeleteDc(dc));
}

TEST(GfxObjects, SurfaceDcRefusesBitmaps) {
    Bitmap screen(4, 4);
    Dc* dc = CreateSurfaceDc(&screen);
    GdiHandle bm = CreateCompatibleBitmap(2, 2);
    EXPECT_EQ(dc->Select(bm), 0u);
    EXPECT_EQ(dc->Target(), &screen);
    EXPECT_TRUE(DeleteObject(bm));
    DeleteDc(dc);
}
