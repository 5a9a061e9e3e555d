// The point and contour edits of the profile editor.
#include "generators/profile_points.h"

#include <algorithm>
#include <cmath>

#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_drawing.h"
#include "generators/profile_editor.h"
#include "generators/profile_panel.h"
#include "ui/messages.h"

namespace {

// Compared with a distance in profile coordinates: a point 3 to the side is hit, one 3 to the side
// and 1 up (about 3.16) is not.
constexpr double kPickDistance = 3.1;
constexpr int kProfileView = 1;

// The first template point within the pick distance of (x, y); 0 when none is.
int PointNear(double x, double y) {
    // Searches the template and not the work contour, so the caller packs first. Where points lie
    // close together the lowest index wins.
    for (int p = 1; p <= TemplatePointCount; ++p)
        if (std::hypot(TemplateX[p] - x, TemplateY[p] - y) <= kPickDistance) return p;
    return 0;
}

// In the lathe editor a position left of the axis stands for its mirror image.
void MirrorMouseIntoRightHalf() {
    // With the axis at 200, a mouse at 150 becomes 250. MouseX itself is changed, so every
    // conversion made after this sees the mirrored position.
    if (LatheMode != 0 && MouseX < ProfileOriginX) MouseX = static_cast<std::int16_t>(2 * ProfileOriginX - MouseX);
}

// The mouse position as a profile point, snapped while snapping is on.
void MousePoint(double& x, double& y) {
    if (ProfileSnapOn)
        SnapToProfileGrid(MouseX, MouseY, x, y);
    else
        WindowToProfile(MouseX, MouseY, x, y);
}

void CopyWorkPoint(int to, int from) {
    ProfileX[to] = ProfileX[from];
    ProfileY[to] = ProfileY[from];
    ProfileLineFlags[to] = ProfileLineFlags[from];
    ProfileSplineFlags[to] = ProfileSplineFlags[from];
}

void CopyTemplatePoint(int to, int from) {
    TemplateX[to] = TemplateX[from];
    TemplateY[to] = TemplateY[from];
    TemplateLineFlags[to] = TemplateLineFlags[from];
    TemplateSplineFlags[to] = TemplateSplineFlags[from];
}

void RedrawAndShowFields() {
    DrawProfileEditor();
    ShowProfilePointFields();
}

// Contour k, now empty, leaves the template: the contours after it move down one place and
// by its former length; an empty work contour opens after the last one.
void RemoveEmptyWorkContour(int k, int formerLength) {
    // Taken before the ranges change. Example: ranges 1-4, 5-5, 6-9 with contour 1 emptied and a
    // former length of 1: points 6-9 move to 5-8, contour 1 becomes 5-8, and contour 2 opens empty
    // as 9-8. ContourCount stays the same, as the freed last place is used again.
    const int end = ContourLastPoint[ContourCount];
    for (int p = ContourFirstPoint[k] + formerLength; p <= end; ++p) CopyTemplatePoint(p - formerLength, p);
    for (int c = k; c < ContourCount; ++c) {
        ContourFirstPoint[c] = static_cast<std::int16_t>(ContourFirstPoint[c + 1] - formerLength);
        ContourLastPoint[c] = static_cast<std::int16_t>(ContourLastPoint[c + 1] - formerLength);
    }
    const int last = ContourCount;
    const int first = last == 0 ? 1 : ContourLastPoint[last - 1] + 1;
    ContourFirstPoint[last] = static_cast<std::int16_t>(first);
    ContourLastPoint[last] = static_cast<std::int16_t>(first - 1);
    CurrentContour = static_cast<std::int16_t>(last);
    ProfileCurrentPoint = 0;
}

}  // namespace

void PickProfilePoint() {
    ReadProfileWindowRect();
    MirrorMouseIntoRightHalf();
    PackProfileContours();
    double x = 0, y = 0;
    WindowToProfile(MouseX, MouseY, x, y);
    int found = PointNear(x, y);
    // A press can miss a point and still snap onto its grid place. Looking again from the snapped
    // position selects that point, where an insert would put a second one on top of it.
    if (found == 0 && ProfileSnapOn) {
        SnapToProfileGrid(MouseX, MouseY, x, y);
        found = PointNear(x, y);
    }
    if (found != 0)
        SelectProfilePoint(found);
    else
        InsertProfilePoint();
    RedrawAndShowFields();
}

// i counts through the whole template, while ProfileCurrentPoint counts within its contour: with
// ranges 1-4 and 5-9, i = 7 is point 3 of contour 1. Switching loads the work contour from the
// template, so the old one must be packed before, as PickProfilePoint does.
void SelectProfilePoint(int i) {
    int k = 0;
    for (int c = 0; c <= ContourCount; ++c)
        if (i >= ContourFirstPoint[c] && i <= ContourLastPoint[c]) {
            k = c;
            break;
        }
    if (k == CurrentContour) {
        ProfileCurrentPoint = i - ContourFirstPoint[k] + 1;
        return;
    }
    if (ProfilePointCount == 1 || ProfilePointCount == 2) {
        QueueMessage148Lines2To3();
        ObjectDragPending = 0;
        return;
    }
    ProfileCurrentPoint = i - ContourFirstPoint[k] + 1;
    // Leaving a new last contour that got no point drops it again. Once only contour 0 remains,
    // the open path becomes available.
    if (CurrentContour == ContourCount && ProfilePointCount == 0) {
        --ContourCount;
        if (ContourCount == 0) EnableProfilePanelButton(kProfileOpenPathButton, true);
    }
    // Set before the load, which fills the work contour from the contour now current and returns
    // its point count.
    CurrentContour = static_cast<std::int16_t>(k);
    ProfilePointCount = LoadWorkContour(true);
}

void InsertProfilePoint() {
    // What the new point adds to the expanded profile: 1 for a corner, its step count for a spline
    // point.
    const int added = ProfilePointKind == 1 ? ProfileSplineSteps : 1;
    if (CountProfileOutputPoints() + added > TemplateWorkPointLimit) {
        QueueProfilePointLimitMessage(TemplateWorkPointLimit);
        ObjectDragPending = 0;
        return;
    }
    double x = 0, y = 0;
    MousePoint(x, y);
    // With 4 points and point 2 current, the new one becomes 3 and the old 3 and 4 move up. The
    // loop runs from the end so that no point is overwritten before it is copied. A current point
    // of 0 inserts at the front.
    const int at = std::clamp(ProfileCurrentPoint, 0, ProfilePointCount) + 1;
    for (int p = ProfilePointCount; p >= at; --p) CopyWorkPoint(p + 1, p);
    ProfileX[at] = x;
    ProfileY[at] = y;
    ProfileLineFlags[at] = ProfilePointKind;
    ProfileSplineFlags[at] = ProfilePointKind == 1 ? ProfileSplineSteps : 0;
    ++ProfilePointCount;
    ++TemplatePointCount;
    ProfileCurrentPoint = at;
}

void DragProfilePoint() {
    ReadProfileWindowRect();
    // Clamped before the mirroring, so a drag that leaves the window holds the point at its edge.
    MouseX =
        static_cast<std::int16_t>(std::clamp<int>(MouseX, ViewRectLeft[kProfileView], ViewRectRight[kProfileView]));
    MouseY =
        static_cast<std::int16_t>(std::clamp<int>(MouseY, ViewRectTop[kProfileView], ViewRectBottom[kProfileView]));
    MirrorMouseIntoRightHalf();
    double x = 0, y = 0;
    MousePoint(x, y);
    // The template also holds the dragged point's own last place, so while snapping, mouse moves
    // within one grid step end here without a redraw.
    if (ContourOpen == 0)
        for (int p = 1; p <= TemplatePointCount; ++p)
            if (TemplateX[p] == x && TemplateY[p] == y) return;
    if (ProfileCurrentPoint < 1 || ProfileCurrentPoint > ProfilePointCount) return;
    ProfileX[ProfileCurrentPoint] = x;
    ProfileY[ProfileCurrentPoint] = y;
    RedrawAndShowFields();
}

void DeleteProfilePoint() {
    if (ProfilePointCount <= 0 || ProfileCurrentPoint < 1 || ProfileCurrentPoint > ProfilePointCount) return;
    if (ContourCount > 0 && CurrentContour == 0 && ProfilePointCount <= 3) {
        QueueMessage148Line4();
        return;
    }
    PackProfileContours();
    const int had = ProfilePointCount;
    const int gone = ProfileCurrentPoint;
    // Closes the gap in ascending order, each point taking the one after it.
    for (int p = gone; p < had; ++p) CopyWorkPoint(p, p + 1);
    --ProfilePointCount;
    --TemplatePointCount;
    // The point before the deleted one becomes current, and deleting the first wraps to the last:
    // of 5 points, removing point 1 gives 4. Of 3 points the second remaining one is taken
    // whichever was removed; removing the sole point gives 0.
    if (had == 3)
        ProfileCurrentPoint = 2;
    else if (gone > 1)
        ProfileCurrentPoint = gone - 1;
    else
        ProfileCurrentPoint = ProfilePointCount;
    // An emptied contour 0 that stands alone is kept as an empty range instead of being removed,
    // since contour 0 has to exist for the next insert.
    if (ProfilePointCount > 0 || ContourCount == 0)
        --ContourLastPoint[CurrentContour];
    else
        RemoveEmptyWorkContour(CurrentContour, had);
    RedrawAndShowFields();
}

void StepCurrentPoint(bool forward) {
    if (ProfilePointCount <= 1) return;
    if (forward)
        ProfileCurrentPoint = ProfileCurrentPoint >= ProfilePointCount ? 1 : ProfileCurrentPoint + 1;
    else
        ProfileCurrentPoint = ProfileCurrentPoint <= 1 ? ProfilePointCount : ProfileCurrentPoint - 1;
    RedrawAndShowFields();
}

void StartNewContour() {
    if (ProfilePointCount == 0) return;
    if (ProfilePointCount <= 2) {
        QueueMessage148Lines2To3();
        return;
    }
    // The contour tables end at ProfileContourLimit: a further contour would write past them.
    if (ContourCount >= ProfileContourLimit) {
        QueueContourLimitMessage();
        return;
    }
    // Packed before the new range is worked out, because that range starts right after the last
    // contour's final point.
    PackProfileContours();
    ++ContourCount;
    CurrentContour = ContourCount;
    // An empty contour is written as last = first - 1: if the points so far end at 9, the new
    // range is 10 to 9.
    const int first = ContourLastPoint[ContourCount - 1] + 1;
    ContourFirstPoint[ContourCount] = static_cast<std::int16_t>(first);
    ContourLastPoint[ContourCount] = static_cast<std::int16_t>(first - 1);
    ProfilePointCount = 0;
    ProfileCurrentPoint = 0;
    ShowProfilePointFields();
}

void ClearProfile() {
    ProfileCurrentPoint = 0;
    ProfilePointCount = 0;
    TemplatePointCount = 0;
    ContourCount = 0;
    CurrentContour = 0;
    ContourFirstPoint[0] = 1;
    ContourLastPoint[0] = 0;
    // The button states follow the mode and settings again: a path may be open in the lathe or
    // with extrusion steps above 0, and further contours need a closed one.
    EnableProfilePanelButton(kProfileOpenPathButton, ExtrudeSteps > 0 || LatheMode != 0);
    EnableProfilePanelButton(kProfileNewContourButton, ContourOpen == 0);
    RedrawAndShowFields();
}
