#pragma once
// The profile buffers as a caller left them, taken before a build works on them (removing
// collinear points, fixing windings, bridging, bevelling, moving axis points) and put back
// afterwards, so the caller gets its own profile back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_staging.h"

struct ProfileSnapshot {
    std::int32_t profilePoints = 0, templatePoints = 0;
    std::int16_t contours = 0, current = 0;
    std::vector<double> px, py, tx, ty;
    std::vector<std::uint8_t> pl, ps, tl, ts;
    std::vector<std::int16_t> first, last;

    void Take() {
        profilePoints = ProfilePointCount, templatePoints = TemplatePointCount;
        contours = ContourCount, current = CurrentContour;
        Copy(ProfileX, px, profilePoints), Copy(ProfileY, py, profilePoints);
        Copy(ProfileLineFlags, pl, profilePoints), Copy(ProfileSplineFlags, ps, profilePoints);
        Copy(TemplateX, tx, templatePoints), Copy(TemplateY, ty, templatePoints);
        Copy(TemplateLineFlags, tl, templatePoints), Copy(TemplateSplineFlags, ts, templatePoints);
        Copy(ContourFirstPoint, first, contours + 1), Copy(ContourLastPoint, last, contours + 1);
    }
    void Restore() const {
        ProfilePointCount = profilePoints, TemplatePointCount = templatePoints;
        ContourCount = contours, CurrentContour = current;
        Put(px, ProfileX), Put(py, ProfileY), Put(pl, ProfileLineFlags), Put(ps, ProfileSplineFlags);
        Put(tx, TemplateX), Put(ty, TemplateY), Put(tl, TemplateLineFlags), Put(ts, TemplateSplineFlags);
        Put(first, ContourFirstPoint), Put(last, ContourLastPoint);
    }

private:
    // Elements 0..last of the table (as far as it reaches).
    template <class T>
    static void Copy(const std::vector<T>& from, std::vector<T>& to, int last) {
        const std::size_t n = std::min<std::size_t>(from.size(), last < 0 ? 0 : std::size_t(last) + 1);
        to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
    }
    template <class T>
    static void Put(const std::vector<T>& from, std::vector<T>& to) {
        std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(from.size(), to.size())),
                  to.begin());
    }
};

// The profile a build starts from: the editor's builds store the mode's profile and expand its
// splines; any other caller's buffers are taken into `caller` to be given back afterwards.
inline void BeginProfileBuild(ProfileSnapshot& caller) {
    if (!ProfileEditorBuild) {
        caller.Take();
        return;
    }
    StoreModeProfile();
    ExpandProfileSplines();
}
