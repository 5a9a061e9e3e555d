/*
 * Saves the edited profile and brings it back, through one template copy and one store for each of
 * the two editor modes, with LatheMode choosing the store. What is kept is the template with its
 * contour ranges and counts; both ways back end by reloading the work contour from the template.
 * SaveTemplateCopy packs the work contour itself, whereas StoreModeProfile takes the template as
 * it stands, so edits have to be packed before it is called. Points count from 1 and contours from
 * 0 up to and including ContourCount.
 */
#include "generators/profile_staging.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "model/table.h"

namespace {

// The store of one editor mode.
struct ModeStore {
    // References, so writing through the struct changes the mode's own tables although the struct
    // is returned by value.
    Table<double, 2>& points;
    Table<std::uint8_t, 2>& flags;
    std::vector<std::int16_t>& first;
    std::vector<std::int16_t>& last;
    ProfileModeRecord& state;
    // True where the record also carries the two bevel switches, which the lathe leaves alone.
    bool extrusion;
};

ModeStore CurrentModeStore() {
    if (LatheMode != 0)
        return {LatheModeProfile,     LatheModeProfileFlags, LatheModeContourFirst,
                LatheModeContourLast, LatheModeState,        false};
    return {ExtrudeModeProfile,     ExtrudeModeProfileFlags, ExtrudeModeContourFirst,
            ExtrudeModeContourLast, ExtrudeModeState,        true};
}

// Highest point and contour index that the template, the work contour and `points` all hold.
int PointLimit(int points) {
    // `points` is a highest index, not a size. The others give size - 1, as entry 0 is unused: a
    // table of 501 holds points 1 to 500.
    return std::min({points, static_cast<int>(TemplateX.size()) - 1, static_cast<int>(ProfileX.size()) - 1});
}
int ContourLimit(const std::vector<std::int16_t>& ranges) {
    return std::min(static_cast<int>(ranges.size()), static_cast<int>(ContourFirstPoint.size())) - 1;
}

}  // namespace

void SaveTemplateCopy() {
    PackProfileContours();
    const int t = std::min<int>(TemplatePointCount, PointLimit(static_cast<int>(TemplateCopyX.size()) - 1));
    for (int p = 1; p <= t; ++p) {
        TemplateCopyX[p] = TemplateX[p];
        TemplateCopyY[p] = TemplateY[p];
        TemplateCopyFlags(p, 0) = TemplateLineFlags[p];
        TemplateCopyFlags(p, 1) = TemplateSplineFlags[p];
    }
    const int contours = std::min<int>(ContourCount, ContourLimit(TemplateCopyContourFirst));
    for (int c = 0; c <= contours; ++c) {
        TemplateCopyContourFirst[c] = ContourFirstPoint[c];
        TemplateCopyContourLast[c] = ContourLastPoint[c];
    }
    // The clipped count t is stored, so a restore reads back no more points than were copied.
    TemplateCopyCounts = {ProfilePointCount, t, ContourCount, CurrentContour};
}

void RestoreTemplateCopy() {
    // The counts come first because the loops below run up to them.
    ProfilePointCount = TemplateCopyCounts.ProfilePointCount;
    TemplatePointCount = TemplateCopyCounts.TemplatePointCount;
    ContourCount = TemplateCopyCounts.ContourCount;
    CurrentContour = TemplateCopyCounts.CurrentContour;
    for (int p = 1; p <= TemplatePointCount; ++p) {
        TemplateX[p] = TemplateCopyX[p];
        TemplateY[p] = TemplateCopyY[p];
        TemplateLineFlags[p] = TemplateCopyFlags(p, 0);
        TemplateSplineFlags[p] = TemplateCopyFlags(p, 1);
    }
    const int contours = std::min<int>(ContourCount, ContourLimit(TemplateCopyContourFirst));
    for (int c = 0; c <= contours; ++c) {
        ContourFirstPoint[c] = TemplateCopyContourFirst[c];
        ContourLastPoint[c] = TemplateCopyContourLast[c];
    }
    // An empty work contour has nothing to load; the counts restored above already describe it.
    if (ProfilePointCount > 0) LoadWorkContour(true);
}

void StoreModeProfile() {
    const ModeStore s = CurrentModeStore();
    s.state[ModeContourOpen] = ContourOpen;
    s.state[ModeCapFront] = CapFront;
    s.state[ModeCapBack] = CapBack;
    if (s.extrusion) {
        s.state[ModeBevelFront] = ExtrudeBevelFront;
        s.state[ModeBevelBack] = ExtrudeBevelBack;
    }
    // The switches above are kept even for an empty profile. Of the rest just the point count is
    // cleared, which is enough: LoadModeProfile stops at a count of 0 and does not look at the old
    // points.
    if (TemplatePointCount < 1) {
        s.state[ModeTemplatePoints] = 0;
        return;
    }
    const int t = std::min<int>(TemplatePointCount, PointLimit(s.points.Upper(0)));
    for (int p = 1; p <= t; ++p) {
        s.points(p, 0) = TemplateX[p];
        s.points(p, 1) = TemplateY[p];
        s.flags(p, 0) = TemplateLineFlags[p];
        s.flags(p, 1) = TemplateSplineFlags[p];
    }
    const int contours = std::min<int>(ContourCount, ContourLimit(s.first));
    for (int c = 0; c <= contours; ++c) {
        s.first[c] = ContourFirstPoint[c];
        s.last[c] = ContourLastPoint[c];
    }
    s.state[ModePointCount] = static_cast<std::int16_t>(ProfilePointCount);
    s.state[ModeCurrentPoint] = static_cast<std::int16_t>(ProfileCurrentPoint);
    s.state[ModeTemplatePoints] = static_cast<std::int16_t>(t);
    s.state[ModeContourCount] = static_cast<std::int16_t>(contours);
    s.state[ModeCurrentContour] = CurrentContour;
}

void LoadModeProfile() {
    const ModeStore s = CurrentModeStore();
    ContourOpen = s.state[ModeContourOpen];
    CapFront = s.state[ModeCapFront];
    CapBack = s.state[ModeCapBack];
    if (s.extrusion) {
        ExtrudeBevelFront = s.state[ModeBevelFront];
        ExtrudeBevelBack = s.state[ModeBevelBack];
    }
    // With nothing stored, the switches are taken over but the profile buffers keep their present
    // contents; this does not empty them.
    if (s.state[ModeTemplatePoints] <= 0) return;
    ProfilePointCount = s.state[ModePointCount];
    TemplatePointCount = s.state[ModeTemplatePoints];
    ProfileCurrentPoint = s.state[ModeCurrentPoint];
    CurrentContour = s.state[ModeCurrentContour];
    ContourCount = s.state[ModeContourCount];
    for (int c = 0; c <= ContourCount; ++c) {
        ContourFirstPoint[c] = s.first[c];
        ContourLastPoint[c] = s.last[c];
    }
    for (int p = 1; p <= TemplatePointCount; ++p) {
        TemplateX[p] = s.points(p, 0);
        TemplateY[p] = s.points(p, 1);
        TemplateLineFlags[p] = s.flags(p, 0);
        TemplateSplineFlags[p] = s.flags(p, 1);
    }
    if (ProfilePointCount > 0) LoadWorkContour(true);
}

void ResetModeProfiles() {
    // The point tables are left as they are, since a template count of 0 already marks both stores
    // as empty. The extrusion then starts with both caps on, the lathe with both off.
    for (ProfileModeRecord* r : {&ExtrudeModeState, &LatheModeState}) r->assign(12, 0);
    ExtrudeModeState[ModeCapFront] = ExtrudeModeState[ModeCapBack] = 1;
}
