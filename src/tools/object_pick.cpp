/*
 * Turns a click or a rubber band in a viewport into a change of the current group's selection.
 * Candidates are gathered by facets and then boxes in a plane view, or by a ray or projected
 * centres in the camera view, and filtered by the keys held. If a click leaves several, a menu
 * asks for one; the chosen objects are then applied in turn. The hit tests rely on the shared view
 * type, camera matrix and drawing area that FindCandidates sets up first. When the selected count
 * or the current object has changed, the views are redrawn and an undo step is recorded.
 */
#include "tools/object_pick.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desk/desk_hooks.h"
#include "desk/tool_mode.h"
#include "desk/tree_frame.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "model/matrix.h"  // RotateVectorByCache
#include "model/object_columns.h"
#include "model/program_paths.h"  // LanguageCode
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "model/vector.h"
#include "platform/ui/events.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "raytrace/bound_tests.h"
#include "raytrace/ray_state.h"
#include "shading/shading_state.h"  // ScratchX, ScratchY, ScratchZ
#include "tools/camera_matrix.h"
#include "tools/rubber_band.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "tools/view_plane.h"
#include "ui/language_text.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kSelectionStepText = 77;

int Group() { return ObjectGroup; }
bool IsSelected(int n) { return ObjectSelected(Group(), n) != 0; }
// Only bit 0 counts: a value of 2 is not visible.
bool IsVisible(int n) { return (ObjectVisible(Group(), n) & 1) != 0; }
int Current() { return CurrentObject[static_cast<std::size_t>(Group())]; }
const ObjectRecord& Record(int n) { return ObjectRecordTable[static_cast<std::size_t>(n)]; }
bool IsDimLight(int n) { return ObjectKind[n] == KindLight && LightKind[static_cast<std::size_t>(n)] < 2; }

int SelectedCount() {
    int count = 0;
    for (int n = 1; n <= ObjectCount; ++n) count += IsSelected(n) ? 1 : 0;
    return count;
}

// The candidate list, ordered by ascending key on a click (equal keys keep object order).
struct Candidate {
    int object;
    // Smaller is nearer to the viewer; it stays 0 for the candidates of a band.
    double key;
};

void Insert(std::vector<Candidate>& list, int n, double key, bool ordered) {
    auto at = list.end();
    // The comparison is strict, so a new key 5 goes behind the 5s already there and before the
    // first larger key.
    if (ordered) at = std::find_if(list.begin(), list.end(), [key](const Candidate& c) { return c.key > key; });
    list.insert(at, {n, key});
}

// Whether n is a candidate by the keys held: any hit without a key or with both, with Shift only
// a selected one, with Ctrl only an unselected one.
bool CandidateByModifier(int n) {
    switch (SelectionModifier) {
        case 0:
        case 2:
            return true;
        case 1:
            return IsSelected(n);
        case 4:
            return !IsSelected(n);
        default:
            return false;
    }
}

// Objects that a pick considers at all in the viewport of this slot.
bool TakesPart(int n, int slot) {
    const ObjectRecord& r = Record(n);
    // Fire lamps are not picked themselves, since FireLampFollows gives them the state of their
    // fire object.
    if (!IsVisible(n) || r.FireChild != 0 || ObjectKind[n] == KindBackground || IsDimLight(n)) return false;
    if (ToolMode == 10 && r.BoneKind == 0 && r.CarriesBones == 0) return false;
    const ViewportRecord& v = ViewportRecordTable[static_cast<std::size_t>(slot)];
    if (r.BoneKind != 0 && v.BonesHidden != 0) return false;
    return !(r.CarriesBones != 0 && v.SkinHidden != 0);
}

// The camera area's projection constants for the window's drawing area.
void PrepareCameraArea(plat::WindowId window) {
    const plat::Rect c = plat::GetClientRect(window);
    // The right and bottom limits are inclusive: a client area from 0 to 640 gives 639, and the
    // centre becomes (639 - 0 + 1) / 2 = 320. UpdateProjectionConstants has to come after these
    // values.
    ViewRectLeft[0] = c.left, ViewRectTop[0] = c.top, ViewRectRight[0] = c.right - 1, ViewRectBottom[0] = c.bottom - 1;
    ViewCenterX[0] = (ViewRectRight[0] - ViewRectLeft[0] + 1) / 2;
    ViewCenterY[0] = (ViewRectBottom[0] - ViewRectTop[0] + 1) / 2;
    UpdateProjectionConstants();
}

// A world point into camera space (camera matrix in the rotation cache).
void ToCameraSpace(double& x, double& y, double& z) {
    x -= CameraPositionX, y -= CameraPositionY, z -= CameraPositionZ;
    RotateVectorByCache(x, y, z);
}

// n's box in camera space into ObjectBoxCorners, made now the way the camera view's pass makes
// it: meshes, patch surfaces and lights from their axis-aligned box widened by 1 (by the point
// sphere radius + 1 when drawn as spheres), planes stretched, the other kinds from their own
// oriented box.
void BuildCameraSpaceBox(int n) {
    const int kind = ObjectKind[n];
    double rows[4][3];
    if (kind == KindMesh || kind == KindPatch || kind == KindLight) {
        const ObjectRecord& r = Record(n);
        const double m = r.PointsAsSpheres ? r.PointSphereRadius + 1.0 : 1.0;
        const double x0 = ObjectBox(0, n) - m, x1 = ObjectBox(1, n) + m, y0 = ObjectBox(2, n) - m,
                     y1 = ObjectBox(3, n) + m, z0 = ObjectBox(4, n) - m, z1 = ObjectBox(5, n) + m;
        // Row 0 is a corner and rows 1 to 3 are the edges leaving it. As the corner lies at y1,
        // the y edge is negative; with x from 0 to 10 and a margin of 1, the x edge runs from -1
        // over a length of 12.
        const double box[4][3] = {{x0, y1, z0}, {0, y0 - y1, 0}, {x1 - x0, 0, 0}, {0, 0, z1 - z0}};
        std::copy(&box[0][0], &box[0][0] + 12, &rows[0][0]);
    } else {
        if (kind == KindPlane) TransformObjectPoints(n, 0);
        // For a plane the box has to be read between the two TransformObjectPoints calls, while
        // the stretch is in force.
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a) rows[k][a] = ObjectOrientedBox(n, k, a);
        if (kind == KindPlane) TransformObjectPoints(n, 1);
    }
    // The corner is a point and is moved and turned; the edges are directions, so they are turned
    // only.
    ToCameraSpace(rows[0][0], rows[0][1], rows[0][2]);
    for (int k = 1; k < 4; ++k) RotateVectorByCache(rows[k][0], rows[k][1], rows[k][2]);
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) ObjectBoxCorners(n, k, a) = rows[k][a];
}

// Plane view, no facet hit: the cursor's (u, v) inside the closed projection of n's box; the key
// from the box's depth bound nearer to the viewer.
bool HitObjectBox(int n, const double* cursor, double& key) {
    const PlaneViewAxes a = ViewAxesOf(PickViewType);
    const double u = cursor[a.u], v = cursor[a.v];
    // Each axis has its low bound at twice its index and its high bound one further, so axis 2
    // uses entries 4 and 5.
    if (u < ObjectBox(2 * a.u, n) || u > ObjectBox(2 * a.u + 1, n)) return false;
    if (v < ObjectBox(2 * a.v, n) || v > ObjectBox(2 * a.v + 1, n)) return false;
    const int s = ViewDepthSign(PickViewType);
    // With s = -1 and depths 20 to 50 the nearer bound is 20 and the key 20; with s = 1 it is 50
    // and the key -50. Either way an object closer to the viewer gets the smaller key.
    const double nearer = s < 0 ? ObjectBox(2 * a.depth, n) : ObjectBox(2 * a.depth + 1, n);
    key = -(s * nearer);
    return true;
}

// Only the centre counts, band edges included: a large object with its centre outside is not
// taken, however much of it the band covers.
bool CentreInPlaneBand(int n) {
    const PlaneViewAxes a = ViewAxesOf(PickViewType);
    const double u = ObjectCenter(n, a.u), v = ObjectCenter(n, a.v);
    return u >= PickRectUMin && u <= PickRectUMax && v >= PickRectVMin && v <= PickRectVMax;
}

// Two candidates under a plain click: the one to keep, so that repeated clicks on two
// overlapping objects alternate between them.
Candidate KeepOneOfTwo(const Candidate& first, const Candidate& second) {
    // If only a is selected and current, b is kept, and if only b is, a is kept, which makes the
    // clicks alternate. A sole selected object that is not current is kept, and with both selected
    // the one that is not current wins. Otherwise the smaller key decides, with equal keys giving
    // the second.
    const int a = first.object, b = second.object;
    const bool sa = IsSelected(a), sb = IsSelected(b), ca = Current() == a, cb = Current() == b;
    if (sa && !ca && !sb) return first;
    if (!sa && sb && !cb) return second;
    if (sa && ca && !sb) return second;
    if (!sa && sb && cb) return first;
    if (sa && ca && sb) return second;
    if (sa && sb && cb) return first;
    return first.key < second.key ? first : second;
}

// Each fire lamp right below its fire object follows the fire object's selection.
void FireLampFollows(int n) {
    if (Record(n).IsFire == 0) return;
    const int r = TreeRowOfObject(n);
    // This leaves when n has no row or sits on the last one, since the lines below read row r + 1.
    if (r < 1 || r >= ObjectCount) return;
    const int lamp = TreeObjectAt[static_cast<std::size_t>(r + 1)];
    // Only a direct child is one level deeper; a sibling or a row of another branch ends the
    // search.
    if (TreeRowState[static_cast<std::size_t>(r + 1)].depth != TreeRowState[static_cast<std::size_t>(r)].depth + 1)
        return;
    if (lamp >= 1 && Record(lamp).FireChild != 0) ObjectSelected(Group(), lamp) = ObjectSelected(Group(), n);
}

// Only adds to the selection and leaves n itself to the caller. A hidden object is skipped, but
// the visible ones below it are still selected.
void SelectVisibleSubtree(int n) {
    const int r = TreeRowOfObject(n);
    if (r < 1) return;
    for (int j = r + 1; j <= LastRowOfSubtree(r); ++j) {
        const int c = TreeObjectAt[static_cast<std::size_t>(j)];
        if (IsVisible(c) && ObjectKind[c] != KindBackground && !IsDimLight(c)) ObjectSelected(Group(), c) = 1;
    }
}

// Steps 3 to 6: the candidates of the click or band, or none.
std::vector<Candidate> FindCandidates(plat::WindowId window, int slot, bool band, int& bones, int& carriers) {
    const bool plane = IsPlaneView(slot);
    double cursor[3] = {0, 0, 0};
    if (band) {
        if (ToolMode == 1 || ToolMode == 3 || ToolMode == 4 || ToolMode == 9) {
            // The plane views are redrawn once without the overlay before the band is dragged. The
            // flag is cleared at once, so that the next redraw shows it again.
            SuppressViewOverlay = 255;
            RedrawPlaneViewports();
            SuppressViewOverlay = 0;
        }
        if (plane) {
            PickViewType = ViewportRecordTable[static_cast<std::size_t>(slot)].ViewType;
            DragSelectionRect(window, 0);
        } else {
            // ObjectCenterInCameraBand later uses both the matrix and the area, so they are made
            // before the band is dragged.
            BuildCameraMatrix();
            PrepareCameraArea(window);
            DragCameraRubberBand(window);
        }
    } else if (plane) {
        std::int16_t viewType = 0;
        MouseToViewPlane(window, 0, viewType, cursor[0], cursor[1], cursor[2]);
        PickViewType = viewType;
    } else {
        BuildCameraMatrix();
        PrepareCameraArea(window);
    }
    std::vector<Candidate> list;
    auto consider = [&](int n, double key) {
        if (!CandidateByModifier(n)) return;
        Insert(list, n, key, !band);
        // In mode 10 TakesPart lets through only bones and carriers, so whatever is not a bone
        // counts as a carrier.
        if (ToolMode == 10) (Record(n).BoneKind != 0 ? bones : carriers) += 1;
    };
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!TakesPart(n, slot)) continue;
        double key = 0;
        bool hit = false;
        if (plane)
            hit = band ? CentreInPlaneBand(n) : HitObjectFacets(n, cursor[0], cursor[1], cursor[2], key);
        else if (n != CameraObject)
            hit = band ? ObjectCenterInCameraBand(slot, n) : PickObjectByRay(slot, n, key);
        if (hit) consider(n, key);
    }
    // The boxes are tried only when the facets gave no candidate, so a click beside the facets but
    // within the box still finds the object. The list is also empty when the keys held ruled out
    // every facet hit; a Shift click on an unselected object can thus reach the box of a selected
    // one.
    if (list.empty() && plane && !band) {
        for (int n = 1; n <= ObjectCount; ++n) {
            double key = 0;
            if (TakesPart(n, slot) && HitObjectBox(n, cursor, key)) consider(n, key);
        }
    }
    return list;
}

// Step 7.4: one chosen object by the keys held; true when it was acted on.
void ActOn(int n) {
    // The state is tested again because an earlier object of the same band can have changed it:
    // adding a parent also selects its visible children, which then need no pick of their own.
    switch (SelectionModifier) {
        case 0:
            ApplyObjectPick(0, n);
            break;
        case 1:
            if (IsSelected(n)) ApplyObjectPick(2, n);
            break;
        case 4:
            if (!IsSelected(n)) ApplyObjectPick(1, n);
            break;
        case 2:
            CallDeskHook(DeskHooks.SelectHierarchy, 1, 2, n);
            FireLampFollows(n);
            break;
        default:
            break;
    }
}

void FinishChangedSelection() {
    if (ToolMode == 2 || ToolMode == 6) ClearSubSelections(true);
    SetAllViewportsDirty(true);
    // Set before the panel refresh, as UpdateMoveTool returns at once while this is 0.
    ToolStateDirty = 255;
    UpdateSubSelectionFlag();
    RefreshToolPanel();
    RedrawAllViewports();
    // A text table too short for the entry gives the step an empty caption instead of a read past
    // its end.
    PushUndoStep(CommonText.size() > kSelectionStepText ? CommonText[kSelectionStepText] : std::string());
}

}  // namespace

void PickObjectsAtCursor(plat::WindowId window) {
    const int slot = ViewportIndexOfWindow(window);
    if (slot < 1) return;
    const int previousCurrent = Current();
    // Without a current object the old count is taken as 0, so any selection left after the pick
    // counts as a change.
    const int previousCount = previousCurrent != 0 ? SelectedCount() : 0;
    // A drag makes a band only with Shift or Ctrl alone; with no key or both it is handled as a
    // click.
    const bool band = DragInProgress != 0 && (SelectionModifier == 1 || SelectionModifier == 4);
    if (band && ToolMode == 10) return;
    int bones = 0, carriers = 0;
    std::vector<Candidate> list = FindCandidates(window, slot, band, bones, carriers);
    bool acted = false;
    if (!list.empty()) {
        // Where bones and their carriers lie under one click, the carriers give way, so a bone can
        // be picked through the object around it.
        if (ToolMode == 10 && bones > 0 && carriers > 0 && list.size() > 1)
            std::erase_if(list, [](const Candidate& c) { return Record(c.object).CarriesBones != 0; });
        // Two objects under a plain click are settled here without a menu; three or more, or two
        // with a key held, go on to the menu.
        if (!band && list.size() == 2 && SelectionModifier == 0) list = {KeepOneOfTwo(list[0], list[1])};
        // The range counts from 1 and covers the whole list at first. The menu narrows it to one
        // entry, say 2 to 2 for the second, or to 1 to 0 when nothing is chosen, which skips the
        // loop and leaves acted false.
        int first = 1, last = static_cast<int>(list.size());
        if (!band && list.size() > 1) {
            std::vector<int> objects;
            for (const Candidate& c : list) objects.push_back(c.object);
            ShowDepthSortedMenu(window, objects, first, last);
        }
        for (int i = first; i <= last; ++i) ActOn(list[static_cast<std::size_t>(i - 1)].object);
        acted = first <= last;
    }
    if (acted) {
        // Deselecting can have set the current object to 0, so it is settled again before the
        // comparison.
        EnsureCurrentObject(previousCurrent);
        if (SelectedCount() != previousCount || Current() != previousCurrent) FinishChangedSelection();
    } else if (band && (ToolMode == 1 || ToolMode == 3 || ToolMode == 4 || ToolMode == 9)) {
        // Brings back the overlay that FindCandidates removed for the band.
        RedrawPlaneViewports();
    }
}

bool HitObjectFacets(int n, double x, double y, double z, double& key) {
    const double world[3] = {x, y, z};
    const PlaneViewAxes a = ViewAxesOf(PickViewType);
    const double u = world[a.u], v = world[a.v];
    const int s = ViewDepthSign(PickViewType);
    // Without a hit the key comes out as 1e8 and means nothing; only the return value tells.
    double best = -1e8;
    bool hit = false;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const std::int32_t corners[3] = {FacetCornerA[static_cast<std::size_t>(f)],
                                         FacetCornerB[static_cast<std::size_t>(f)],
                                         FacetCornerC[static_cast<std::size_t>(f)]};
        double pu[3], pv[3], depth = 0;
        for (int k = 0; k < 3; ++k) {
            // Each call overwrites the scratch values, so they are copied before the next corner.
            ProjectedPointCoords(corners[k]);
            pu[k] = ScratchX, pv[k] = ScratchY;
            depth += ScratchZ;
        }
        if (!InsideTriangle(pu, pv, u, v)) continue;
        // The mean corner depth stands for the facet: depths 10, 20 and 30 with s = 1 give 20 and
        // the key -20. A further hit facet with mean 50 would win with -50.
        best = std::max(best, s * depth / 3);
        hit = true;
    }
    key = -best;
    return hit;
}

bool PickObjectByRay(int slot, int n, double& key) {
    (void)slot;
    // Screen y grows downwards and camera y upwards, hence the swapped difference: with the centre
    // at (320, 240), a cursor at (330, 230) gives 10 and 10.
    double dx = MouseX - ViewCenterX[0], dy = ViewCenterY[0] - MouseY, dz = FocalFactor;
    NormalizeVector(dx, dy, dz);
    const std::int16_t hitMode = NearestHitMode;
    NearestHitMode = 1;
    // The object's centre is replaced by its camera-space position for the test, as the ray is in
    // camera space too. There must be no return before it is put back, or the object would stay
    // displaced.
    const double saved[3] = {ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)};
    double c[3] = {saved[0], saved[1], saved[2]};
    ToCameraSpace(c[0], c[1], c[2]);
    for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = c[a];
    BuildCameraSpaceBox(n);
    ComputeObjectBoundingSphere(n, c[0], c[1], c[2]);
    // The ray starts at the origin, which is the camera's place in camera space.
    CurrentPointX = CurrentPointY = CurrentPointZ = 0;
    bool passes = true;
    if (ObjectKind[n] == KindPlane) {
        IntersectFlagB = 255;  // from both sides: every face counts
    } else {
        RayHitsBoundingSphere(n, dx, dy, dz);
        passes = BoundSphereHit == 1;
    }
    // Cleared even if the sphere was missed, so that the result of an earlier ray is not returned
    // for this object.
    IntersectFlagA = 0;
    if (passes) {
        IntersectFlagC = 0;
        MeshSectorsOn = 0;
        IntersectMeshFacets(n, dx, dy, dz);
        MeshSectorsOn = 255;
    }
    for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = saved[a];
    NearestHitMode = hitMode;
    // Valid only when the function returns true.
    key = RayParam;
    return IntersectFlagA == 1;
}

bool ObjectCenterInCameraBand(int slot, int n) {
    (void)slot;
    double x = ObjectCenter(n, 0), y = ObjectCenter(n, 1), z = ObjectCenter(n, 2);
    ToCameraSpace(x, y, z);
    // Tested before the division by z below, so points behind or close to the camera never reach
    // it.
    if (!(z > 1) || ViewClipCode(x, y, z) != 0) return false;
    // With a FocalFactor of 500, x = 2 and z = 10 give an offset of 100 pixels, so a centre at 320
    // leads to 420.
    const double px = ViewCenterX[0] + std::nearbyint(x * FocalFactor / z);
    const double py = ViewCenterY[0] - std::nearbyint(y * FocalFactor / z);
    return px >= WorkRectLeft && px <= WorkRectRight && py >= WorkRectTop && py <= WorkRectBottom;
}

void ShowDepthSortedMenu(plat::WindowId window, const std::vector<int>& objects, int& first, int& last) {
    // An empty range, kept unless an entry is chosen.
    first = 1, last = 0;
    const plat::MenuId menu = plat::CreatePopupMenu();
    plat::AppendMenuItem(menu, plat::kMenuDisabled, 0,
                         LanguageCode == "D" ? "---- Sortiert nach Tiefe ---" : "----  Depth Sorted  ---");
    // Each entry is its own item, so a name with any character in it shows as it is.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        std::string name = ObjectName[static_cast<std::size_t>(objects[i])];
        // A single ampersand would mark a shortcut letter, so each is doubled, and the search goes
        // on behind the pair: A&B becomes A&&B.
        for (std::size_t at = name.find('&'); at != std::string::npos; at = name.find('&', at + 2))
            name.insert(at, 1, '&');
        // Entry numbers start at 1, which keeps them apart from the heading's 0.
        plat::AppendMenuItem(menu, 0, static_cast<int>(i + 1), std::to_string(i + 1) + ": " + name);
    }
    const plat::Point at = plat::CursorPos();
    const int chosen = plat::TrackPopupMenu(menu, at.x, at.y, window);
    plat::DestroyMenu(menu);
    if (chosen >= 1 && chosen <= static_cast<int>(objects.size())) first = last = chosen;
}

void ApplyObjectPick(int mode, int n) {
    if (mode == 0) {
        CallDeskHook(DeskHooks.SelectHierarchy, 2, 0, n);
        SelectVisibleSubtree(n);
        return;
    }
    if (mode == 1) {
        ObjectSelected(Group(), n) = 1;
        SelectVisibleSubtree(n);
    } else if (mode == 2) {
        // Deselecting goes up through the parents, so no parent stays selected above a deselected
        // child; the other children of those parents keep their state.
        for (int o = n; o != 0; o = ParentObjectOf(o)) {
            ObjectSelected(Group(), o) = 0;
            if (Current() == o) CurrentObject[static_cast<std::size_t>(Group())] = 0;
        }
    }
    // Runs last because it copies the state that n has just been given.
    FireLampFollows(n);
}
