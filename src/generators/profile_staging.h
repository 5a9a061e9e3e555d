#pragma once
// Giving every caller its profile back: the template copy that a build saves and restores, and
// the two mode stores that keep the extrusion and the lathe editor's profiles (chosen by
// LatheMode) across builds and mode changes.
#include <cstdint>

#include "generators/profile_buffers.h"

// The counts at the time of SaveTemplateCopy.
struct TemplateCounts {
    std::int32_t ProfilePointCount = 0;
    std::int32_t TemplatePointCount = 0;
    std::int16_t ContourCount = 0;
    std::int16_t CurrentContour = 0;
};
inline TemplateCounts TemplateCopyCounts;

// Entries of a ProfileModeRecord (ExtrudeModeState, LatheModeState); 5 and 6 hold nothing.
enum ProfileModeEntry : int {
    ModePointCount = 0,  // ProfilePointCount
    ModeCurrentContour = 1,
    ModeCurrentPoint = 2,    // ProfileCurrentPoint
    ModeBevelFront = 3,      // extrusion store only
    ModeBevelBack = 4,       // extrusion store only
    ModeTemplatePoints = 7,  // TemplatePointCount; 0: no profile stored
    ModeContourCount = 8,
    ModeContourOpen = 9,
    ModeCapFront = 10,
    ModeCapBack = 11,
};

// Packs the profile, then copies the template points with their kinds and steps, the contour
// ranges and the four counts into the copy.
void SaveTemplateCopy();
// Copies all of it back; when ProfilePointCount > 0 the work contour is reloaded from contour
// CurrentContour.
void RestoreTemplateCopy();
// Writes the switches and, when there is one, the profile into the store of the current mode.
void StoreModeProfile();
// Reads the switches back from the store of the current mode and, when it holds a profile, the
// profile with its counts and the work contour.
void LoadModeProfile();
// Both stores empty, the extrusion store with its caps on and the lathe store with them off.
void ResetModeProfiles();
