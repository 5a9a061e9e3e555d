// Drawing objects: creation, selection, restoring, deletion and the live counts.
#include <gtest/gtest.h>

#include "platform/font/font.h"
#include "platform/gfx/dc.h"

using namespace plat;

TEST(GfxObjects, CreateSelectRestoreDeleteLeavesNothingAlive) {
    // Counts are compared with their values at the start, because other objects may be alive in
    // the process already.
    int pens = LiveGdiObjectCount(GdiKind::Pen), brushes = LiveGdiObjectCount(GdiKind::Brush);
    int dcs = LiveDcCount();
    Dc* dc = CreateMemoryDc();
    GdiHandle pen = CreatePen(PenDash, 1, Rgb(1, 2, 3));
    GdiHandle brush = CreateSolidBrush(Rgb(4, 5, 6));
    EXPECT_EQ(LiveGdiObjectCount(GdiKind::Pen), pens + 1);
    EXPECT_EQ(LiveGdiObjectCount(GdiKind::Brush), brushes + 1);
    // Select returns the object it replaces. The caller has to keep it, to put it back before
    // deleting its own.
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
    // A deleted handle is still accepted as a question and is answered with None.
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
    // DeleteObject refuses stock objects, so code that deletes one by habit does no harm to others
    // sharing it.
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
    // The last pixel of the 8 by 4 bitmap; a new one starts out as zeros.
    EXPECT_EQ(BitmapOf(bm)->At(7, 3), 0u);  // black
    GdiHandle old = a->Select(bm);
    EXPECT_NE(old, 0u);
    EXPECT_EQ(a->TargetWidth(), 8);
    EXPECT_EQ(b->Select(bm), 0u);  // refused: selected in a
    // The refused Select leaves b with the target it was created with, one pixel wide.
    EXPECT_EQ(b->TargetWidth(), 1);
    a->Select(old);
    EXPECT_NE(b->Select(bm), 0u);
    // The bitmap is still selected in b here, so without the release by DeleteDc the next line
    // would be refused.
    EXPECT_TRUE(DeleteDc(b));  // deleting the DC lets the bitmap go
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_TRUE(DeleteDc(a));
    // An empty or negative size yields no bitmap, reported by handle 0.
    EXPECT_EQ(CreateCompatibleBitmap(0, 5), 0u);
    EXPECT_EQ(CreateCompatibleBitmap(-3, 5), 0u);
}

TEST(GfxObjects, WrongHandlesChangeNothing) {
    Dc* dc = CreateMemoryDc();
    GdiHandle pen = dc->Selected(GdiKind::Pen);
    // A 0 from Select means that nothing was selected, so the result tells failure from a replaced
    // object.
    EXPECT_EQ(dc->Select(0), 0u);
    EXPECT_EQ(dc->Select(0xFFFFFFF0u), 0u);
    EXPECT_EQ(dc->Selected(GdiKind::Pen), pen);
    EXPECT_FALSE(DeleteDc(nullptr));
    // Lives on the stack and is cleaned up by its own scope, so DeleteDc must leave it alone.
    Dc local;
    EXPECT_FALSE(DeleteDc(&local));  // not made by CreateMemoryDc
    EXPECT_TRUE(DeleteDc(dc));
}

TEST(GfxObjects, SurfaceDcRefusesBitmaps) {
    Bitmap screen(4, 4);
    Dc* dc = CreateSurfaceDc(&screen);
    GdiHandle bm = CreateCompatibleBitmap(2, 2);
    // The target of a surface DC is fixed to the bitmap it was made for; the refusal also leaves
    // `bm` unselected, so it can be deleted.
    EXPECT_EQ(dc->Select(bm), 0u);
    EXPECT_EQ(dc->Target(), &screen);
    EXPECT_TRUE(DeleteObject(bm));
    DeleteDc(dc);
}

// Drawing code that changes a DC it was handed leaves it as it found it, however it leaves.
TEST(GfxObjects, SavedDrawStateRestoresTheDcOnEveryWayOut) {
    Dc* dc = CreateMemoryDc();
    GdiHandle callerPen = CreatePen(PenDot, 1, Rgb(9, 9, 9));
    GdiHandle callerBrush = CreateSolidBrush(Rgb(8, 8, 8));
    GdiHandle ownPen = CreatePen(PenSolid, 2, Rgb(1, 1, 1));
    GdiHandle ownBrush = CreateHollowBrush();
    dc->Select(callerPen);
    dc->Select(callerBrush);
    // Unusual values, so that a restore to defaults instead of the caller's state would be
    // noticed.
    dc->SetTextColor(Rgb(10, 20, 30));
    dc->SetBkColor(Rgb(40, 50, 60));
    dc->SetBkMode(BkOpaque);
    dc->SetMixMode(R2CopyPen);
    const GdiHandle callerFont = dc->Selected(GdiKind::Font);
    // Leaves at step `exitAt` (0: at once, 3: after everything), with or without a caller's clip.
    auto draw = [&](int exitAt) {
        // Declared before the first change, so its destructor runs on each return below and finds
        // the caller's state recorded.
        SavedDrawState saved(*dc);
        dc->Select(ownPen);
        dc->SetTextColor(Rgb(255, 0, 0));
        if (exitAt == 1) return;
        dc->Select(ownBrush);
        dc->SetBkMode(BkTransparent);
        dc->IntersectClipRect(Rect{2, 2, 5, 5});
        if (exitAt == 2) return;
        dc->SetBkColor(Rgb(0, 255, 0));
        dc->SetMixMode(R2Not);
        // Drops the clip altogether, so with a caller's clip the restore has to bring back a
        // region and not just widen one.
        dc->SelectClipRegion(nullptr);
    };
    // The empty optional stands for no clip, which must come back as none and not as a region
    // covering everything.
    const std::optional<Region> clips[] = {std::nullopt, Region(Rect{0, 0, 3, 7})};
    for (const auto& clip : clips) {
        dc->SelectClipRegion(clip ? &*clip : nullptr);
        for (int exitAt : {1, 2, 3}) {
            SCOPED_TRACE(exitAt);
            // The DC is not set up again between the runs, so anything left behind by one exit
            // would show in the checks after it.
            draw(exitAt);
            EXPECT_EQ(dc->Selected(GdiKind::Pen), callerPen);
            EXPECT_EQ(dc->Selected(GdiKind::Brush), callerBrush);
            EXPECT_EQ(dc->Selected(GdiKind::Font), callerFont);
            EXPECT_EQ(dc->TextColor(), Rgb(10, 20, 30));
            EXPECT_EQ(dc->BkColor(), Rgb(40, 50, 60));
            EXPECT_EQ(dc->BkMode(), BkOpaque);
            EXPECT_EQ(dc->MixMode(), R2CopyPen);
            EXPECT_EQ(dc->ClipRegion(), clip);
        }
    }
    // DeleteObject succeeds only for an unselected object, which confirms the restore once more.
    EXPECT_TRUE(DeleteObject(ownPen));  // no longer selected anywhere
    EXPECT_TRUE(DeleteObject(ownBrush));
    // The caller's pen and brush are selected again by now, so stock objects take their place
    // before the deletion.
    dc->Select(GetStockObject(StockObject::BlackPen));
    dc->Select(GetStockObject(StockObject::WhiteBrush));
    EXPECT_TRUE(DeleteObject(callerPen));
    EXPECT_TRUE(DeleteObject(callerBrush));
    DeleteDc(dc);
}

TEST(GfxObjects, ScopedSelectPutsThePreviousBackAndDeletesOnlyWhatItOwns) {
    Dc* dc = CreateMemoryDc();
    // Taken before `borrowed` is created, so that pen accounts for one and the owned pen below for
    // the second.
    const int pens = LiveGdiObjectCount(GdiKind::Pen);
    const GdiHandle before = dc->Selected(GdiKind::Pen);
    GdiHandle borrowed = CreatePen(PenSolid, 1, Rgb(1, 2, 3));
    {
        // The handle is kept nowhere else, so ScopedSelect alone has to delete the pen.
        ScopedSelect own(*dc, CreatePen(PenDash, 1, Rgb(4, 5, 6)), ScopedSelect::Owned);
        EXPECT_EQ(LiveGdiObjectCount(GdiKind::Pen), pens + 2);
        {
            ScopedSelect lent(*dc, borrowed, ScopedSelect::Borrowed);
            EXPECT_EQ(dc->Selected(GdiKind::Pen), borrowed);
        }
        // After the inner scope the owned pen is back, neither the borrowed one nor the one from
        // before.
        EXPECT_NE(dc->Selected(GdiKind::Pen), borrowed);
        EXPECT_NE(dc->Selected(GdiKind::Pen), before);
        ScopedSelect failed(*dc, 0, ScopedSelect::Owned);  // a creation that failed changes nothing
        // Owned asks for a deletion, but a stock pen survives it. The objects go in reverse order,
        // so this one puts the dashed pen back before `own` restores the first pen and deletes its
        // own.
        ScopedSelect stock(*dc, GetStockObject(StockObject::WhitePen), ScopedSelect::Owned);
    }
    EXPECT_EQ(dc->Selected(GdiKind::Pen), before);
    EXPECT_EQ(LiveGdiObjectCount(GdiKind::Pen), pens + 1);  // the borrowed pen lives on
    EXPECT_EQ(KindOf(GetStockObject(StockObject::WhitePen)), GdiKind::Pen);
    EXPECT_TRUE(DeleteObject(borrowed));
    DeleteDc(dc);
}
