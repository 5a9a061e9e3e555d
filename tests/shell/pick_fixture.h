#pragma once
// Picking as the user does it: the program started headless, a few made-up objects in front of
// an empty scene (what the start made is hidden), and clicks, bands and wheel notches at exact
// pixels of the viewport windows. Plane viewport 1 shows view 1 (x right, y up, nearer = smaller
// z) at Zoom 1 without pan; its pixel of a world point is the drawing's: the client centre plus
// the offset times Zoom, y upwards.
#include <cmath>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "desk/viewport_mouse.h"
#include "model/object_bounds.h"
#include "model/tree_rows.h"
#include "platform/sys/clock.h"
#include "tools/pick_state.h"
#include "tools/selection_box.h"
#include "tools/tool_settings.h"
#include "viewport_input_fixture.h"

namespace shell_test {

constexpr int kPlaneSlot = 1, kCameraSlot = 3;
constexpr int kShift = plat::kShiftBit, kCtrl = plat::kCtrlBit;
constexpr int kAwayNotch = 120, kTowardNotch = -120;

class PickTest : public ViewportInputTest {
protected:
    void SetUp() override {
        ViewportInputTest::SetUp();
        plat::SetTestClock(true);
        for (int n = 1; n <= ObjectCount; ++n) {
            ObjectVisible(ObjectGroup, n) = 0;
            ObjectSelected(ObjectGroup, n) = 0;
        }
        CurrentObject[static_cast<std::size_t>(ObjectGroup)] = 0;
        ViewportRecordTable[kPlaneSlot].ViewType = 1;
        Zoom = 1;
        ViewPanX = ViewPanY = ViewPanZ = 0;
        ToolMode = 1;
        MoveToolKind = 2;
        SelectionLevel = 0;
        PointSelectionActive = 1;
        TextureMode = 0;
        HasSubSelection = 0;
        NotSelectableReported = NurbsFacetReported = 0;
        LastPickedPoint = LastPickedFacet = 0;
    }
    void TearDown() override {
        plat::SetTestClock(false);
        ViewportInputTest::TearDown();
    }

    // A mesh (points given in world units, facets from 1) with its box and centre.
    static int Mesh(const std::vector<test_scene::Point>& points, const std::vector<test_scene::Facet>& facets,
                    const std::string& name = "", int kind = KindMesh) {
        const int n = test_scene::AddObject(points, facets, kind, name);
        ComputeObjectBounds(n, false);
        UpdateObjectBounds(n, false);
        return n;
    }
    // A square of side 2h around (x, y) at depth z, as two facets sharing the diagonal from its
    // lower left to its upper right corner.
    static int Square(double x, double y, double z, double h, const std::string& name = "") {
        return Mesh({{x - h, y - h, z}, {x + h, y - h, z}, {x + h, y + h, z}, {x - h, y + h, z}},
                    {{1, 2, 3}, {1, 3, 4}}, name);
    }

    // The client pixel of world (x, y) in the plane viewport.
    plat::Point PlanePixel(double x, double y) const {
        const plat::Rect c = plat::GetClientRect(ViewWindow(kPlaneSlot));
        return {static_cast<int>(std::lround(c.Width() / 2 + (x - ViewPanX) * Zoom)),
                static_cast<int>(std::lround(c.Height() / 2 - (y - ViewPanY) * Zoom))};
    }
    plat::Point CameraCentre() const {
        const plat::Rect c = plat::GetClientRect(ViewWindow(kCameraSlot));
        return {c.Width() / 2, c.Height() / 2};
    }

    // A click at a client pixel with the keys held; never a double click.
    void ClickAt(int slot, plat::Point p, int keys = 0) {
        plat::AdvanceTestClock(2000);
        Hold(keys);
        const plat::Point s = OnScreen(ViewWindow(slot), p.x, p.y);
        host_->MouseDown(plat::kLeftButton, s.x, s.y);
        host_->MouseUp(plat::kLeftButton, s.x, s.y);
        Let(keys);
        host_->RunUntilIdle();
    }
    void ClickWorld(double x, double y, int keys = 0) { ClickAt(kPlaneSlot, PlanePixel(x, y), keys); }
    // A band from one client pixel to another with the keys held: the press, moves on the way
    // and the release, handed over as the user makes them while the band runs.
    void BandAt(int slot, plat::Point from, plat::Point to, int keys) {
        plat::AdvanceTestClock(2000);
        Hold(keys);
        const plat::WindowId w = ViewWindow(slot);
        const plat::Point a = OnScreen(w, from.x, from.y), b = OnScreen(w, to.x, to.y);
        host_->MouseDown(plat::kLeftButton, a.x, a.y);
        host_->MouseMove((a.x + b.x) / 2, (a.y + b.y) / 2 + 1);
        host_->MouseMove(b.x, b.y);
        host_->MouseUp(plat::kLeftButton, b.x, b.y);
        Let(keys);
        host_->RunUntilIdle();
    }
    void BandWorld(double x1, double y1, double x2, double y2, int keys) {
        BandAt(kPlaneSlot, PlanePixel(x1, y1), PlanePixel(x2, y2), keys);
    }
    // One wheel notch with the middle button held (the pick step).
    void WheelStep(int delta) {
        const plat::Point p = OnScreen(ViewWindow(kPlaneSlot), 30, 30);
        host_->MouseDown(plat::kMiddleButton, p.x, p.y);
        host_->Wheel(delta, p.x, p.y);
        host_->MouseUp(plat::kMiddleButton, p.x, p.y);
        host_->RunUntilIdle();
    }

    static bool Selected(int n) { return ObjectSelected(ObjectGroup, n) != 0; }
    static int Current() { return CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }
    static std::vector<int> SelectedObjects() {
        std::vector<int> out;
        for (int n = 1; n <= ObjectCount; ++n)
            if (Selected(n)) out.push_back(n);
        return out;
    }
    static bool PointOn(int n, int k) {
        return (PointSelectionBits[static_cast<std::size_t>(ObjectFirstPoint[n] + k - 1)] & 1) != 0;
    }
    static bool FacetOn(int n, int k) {
        return (FacetSelectionBits[static_cast<std::size_t>(ObjectFirstFacet[n] + k - 1)] & 1) != 0;
    }
    static bool ObjectBitOn(int n) { return (ObjectSubSelectionBits[static_cast<std::size_t>(n)] & 1) != 0; }
    // Points (1-based within n) that are selected.
    static std::vector<int> SelectedPoints(int n) {
        std::vector<int> out;
        for (int k = 1; k <= ObjectPointCount[n]; ++k)
            if (PointOn(n, k)) out.push_back(k);
        return out;
    }
    static std::vector<int> SelectedFacets(int n) {
        std::vector<int> out;
        for (int k = 1; k <= ObjectFacetCount[n]; ++k)
            if (FacetOn(n, k)) out.push_back(k);
        return out;
    }
    // Selects exactly these objects, the first one current.
    static void SelectOnly(const std::vector<int>& objects) {
        for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = 0;
        for (int n : objects) ObjectSelected(ObjectGroup, n) = 1;
        CurrentObject[static_cast<std::size_t>(ObjectGroup)] = objects.empty() ? 0 : objects.front();
    }
    // The user's step at the open pop-up list: choose entry `item` (0 the header), or dismiss
    // the list with Esc for item -1.
    void AnswerList(int item) {
        Then([this, item] {
            if (plat::OpenPopupMenu() == 0) return;
            listShown_ = plat::MenuItemCount(plat::OpenPopupMenu());
            for (int i = 0; i < listShown_; ++i)
                listTexts_.push_back(plat::GetMenuItemAt(plat::OpenPopupMenu(), i).text);
            if (item < 0) {
                host_->Key(plat::vk::Escape);
            } else {
                const plat::Rect r = plat::PopupItemScreenRect(item);
                host_->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            }
        });
    }

    int listShown_ = 0;
    std::vector<std::string> listTexts_;
};

}  // namespace shell_test
