/*
 * Keeps a cloud of stars in a cube around the origin and draws it into the three BackgroundImage
 * planes, which the sky colouring reads. UpdateStarField creates, moves or releases the stars by
 * mode, and DrawStarField then projects them through the camera. A star's type is not stored:
 * creation and drawing walk the types and candidates in the same order with the same thinning, so
 * the running number alone tells which type a star has. The steps of drawing hand over their
 * values through shared variables: CurrentPointX to CurrentPointZ, StarDistance, StarBrightness
 * and PixelRed, PixelGreen and PixelBlue.
 */
#include "shading/star_field.h"

#include <algorithm>
#include <cmath>

#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/capacity.h"
#include "model/matrix.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/seeded_random.h"
#include "model/vector.h"
#include "raytrace/ray_state.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "shading/point_shading.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_settings.h"

namespace {

// Images with fewer pixels than this get proportionally fewer stars; see StarThinning.
constexpr double kBaseArea = 480000.0;
// Stars closer to the camera than this are not drawn.
constexpr double kNearestStar = 32000.0;

// While stars are being created this is also the next free slot in the star arrays.
std::int32_t StarCount = 0;  // stars created

bool StarFieldApplies() {
    return !RenderFlags.empty() && RenderFlags[0] == 1 && StarFieldOn == 1 &&
           (BackgroundType == 1 || BackgroundType == 2) && !(QuickRenderMode & 1) && !(AutostereoRender & 1);
}

// A damaged file may hold a negative count: it counts as none.
std::int32_t TypeCount(int type) {
    const StarTypeRecord& t = StarTypeTable[type];
    return t.On != 0 ? std::max<std::int32_t>(t.Count, 0) : 0;
}

// Takes every d-th candidate on average. With d = 4 and ten candidates, numbers 4 and 8 are taken,
// within the ceil(10 / 4) = 3 slots reserved. Because d is at least 1, the count taken never falls
// more than one behind.
bool Selected(std::int32_t candidate, double d, std::int32_t taken) {
    return std::floor(candidate / d) > taken;
}

// Each type has its own repeatable sequence: StarFieldRandom 0.5 seeds the four types with 5, 50,
// 500 and 5000. The clamp keeps the conversion to 32 bits in range.
void SeedForType(int type) {
    const double seed = std::nearbyint(StarFieldRandom * std::pow(10.0, type + 1));
    SeedRandom(static_cast<std::int32_t>(std::clamp(seed, -2147483648.0, 2147483647.0)));
}

std::int32_t CubeCoordinate() { return static_cast<std::int32_t>(std::floor((1 - 2 * RandomUnit()) * StarCubeHalf)); }

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
void ReleaseStars() {
    for (auto* v : {&StarX, &StarY, &StarZ}) std::vector<std::int32_t>().swap(*v);
    for (auto* v : {&StarRed, &StarGreen, &StarBlue}) std::vector<std::uint8_t>().swap(*v);
    BackgroundImageR.Release();
    BackgroundImageG.Release();
    BackgroundImageB.Release();
    StarCount = 0;
}

void CreateStars() {
    StarFieldTooLarge = 0;
    StarFieldBusy = 0;
    // The old stars go first, so that the memory estimate below is made without them.
    ReleaseStars();
    const std::int64_t budget = std::int64_t{FreeMemoryEstimate()} - StarFieldReserve;
    const double d = StarThinning();
    std::int64_t n = 0;
    for (int j = 0; j < 4; ++j) n += static_cast<std::int64_t>(std::ceil(TypeCount(j) / d));
    const std::int64_t w = std::max<std::int32_t>(ImageWidth, 0), h = std::max<std::int32_t>(ImageHeight, 0);
    // A star takes 15 bytes, three 4-byte coordinates and three colour bytes, and a pixel takes 3.
    // The sum is in 64 bits so that large counts cannot overflow: 1000 stars at 800 x 600 need
    // 15000 + 1440000 bytes.
    const std::int64_t needed = n * 15 + w * h * 3;
    if (needed <= 0) return;
    if (needed >= budget) {
        QueueMessage189();
        // StarFieldBusy is still 0 here, so moving and drawing do nothing after this refusal.
        StarFieldTooLarge = 255;
        return;
    }
    StarFieldBusy = 255;
    for (auto* v : {&StarX, &StarY, &StarZ}) v->assign(static_cast<std::size_t>(n), 0);
    for (auto* v : {&StarRed, &StarGreen, &StarBlue}) v->assign(static_cast<std::size_t>(n), 0);
    BackgroundImageR.Dim(ImageWidth, ImageHeight);
    BackgroundImageG.Dim(ImageWidth, ImageHeight);
    BackgroundImageB.Dim(ImageWidth, ImageHeight);
    SetMousePointer(2);
    for (int j = 0; j < 4; ++j) {
        SeedForType(j);
        const std::int32_t count = TypeCount(j);
        std::int32_t taken = 0;
        for (std::int32_t l = 1; l <= count; ++l) {
            if (!Selected(l, d, taken)) {
                // A skipped candidate uses up the six numbers a taken one would, three for its
                // place and three for its colour. Candidate l therefore gets the same place and
                // colour whatever the thinning.
                for (int k = 0; k < 6; ++k) RandomUnit();
                continue;
            }
            ++taken;
            StarX[StarCount] = CubeCoordinate();
            StarY[StarCount] = CubeCoordinate();
            StarZ[StarCount] = CubeCoordinate();
            // Leaves the colour in PixelRed, PixelGreen and PixelBlue, from where it is stored.
            StarColorVariation(j);
            StarRed[StarCount] = PixelRed;
            StarGreen[StarCount] = PixelGreen;
            StarBlue[StarCount] = PixelBlue;
            ++StarCount;
        }
    }
    SetMousePointer(0);
}

void MoveStars() {
    if (!(StarFieldBusy & 1)) return;
    double dx = ObjectFrame(CameraObject, 4, 0) - ObjectFrame(CameraObject, 5, 0);
    double dy = ObjectFrame(CameraObject, 4, 1) - ObjectFrame(CameraObject, 5, 1);
    double dz = ObjectFrame(CameraObject, 4, 2) - ObjectFrame(CameraObject, 5, 2);
    NormalizeVector(dx, dy, dz);
    double step = StarFieldVelocity * 655360;
    // One frame's travel is split over its partial images: three in-betweens make each step a
    // quarter.
    if (MotionBlurActive & 1) step /= MotionBlurInbetweens + 1;
    if (FieldRenderingActive & 1) step /= 2;
    step *= FrameRateFactor();
    for (std::int32_t k = 0; k < StarCount; ++k) {
        const double px = StarX[k] + step * dx, py = StarY[k] + step * dy, pz = StarZ[k] + step * dz;
        const double half = StarCubeHalf;
        if (std::fabs(px) > half || std::fabs(py) > half || std::fabs(pz) > half) {
            // Leaves the cube and comes back in on the opposite side.
            StarX[k] = -StarX[k];
            StarY[k] = -StarY[k];
            StarZ[k] = -StarZ[k];
            continue;
        }
        StarX[k] = static_cast<std::int32_t>(std::floor(px));
        StarY[k] = static_cast<std::int32_t>(std::floor(py));
        StarZ[k] = static_cast<std::int32_t>(std::floor(pz));
    }
}

std::uint8_t ScaledByte(std::uint8_t c, double f) {
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(c * f), 0.0, 255.0));
}

// Works on the shared colour in place, so repeated calls multiply: 0.66 twice leaves about 0.44.
void DimStarColor(double f) {
    PixelRed = ScaledByte(PixelRed, f);
    PixelGreen = ScaledByte(PixelGreen, f);
    PixelBlue = ScaledByte(PixelBlue, f);
}

struct Offset {
    signed char dx, dy;
};

void PlotOffsets(int x, int y, const Offset* first, const Offset* last) {
    for (const Offset* o = first; o != last; ++o) PlotStarPixel(x + o->dx, y + o->dy);
}

constexpr Offset kSmallCore[] = {{0, 0}, {1, 0}};
constexpr Offset kSmallRim[] = {{0, -1}, {1, -1}, {0, 1}, {1, 1}, {-1, 0}, {2, 0}};
constexpr Offset kCrossCore[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr Offset kCrossMiddle[] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
constexpr Offset kCrossOuter[] = {{-3, 0}, {3, 0}, {0, -3}, {0, 3}, {-4, 0}, {4, 0}, {0, -4}, {0, 4},
                                  {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

void DrawStarDisc(int x, int y) {
    // The size follows the depth: a focal factor of 1000 at z = 2000000 gives 32.8, rounded to 33.
    // The depth must not be 0, which the caller's clip test comes before.
    const double radius = std::nearbyint(std::min(FocalFactor * 65536 / CurrentPointZ, 80.0));
    const int r0 = static_cast<int>(radius);
    StarCoreRadius = static_cast<std::int16_t>(r0 / 3 + 1);
    const std::uint8_t c[3] = {PixelRed, PixelGreen, PixelBlue};
    const int top = std::max(y - r0, 0), bottom = std::min(y + r0, ImageHeight - 1);
    const int left = std::max(x - r0, 0), right = std::min(x + r0, ImageWidth - 1);
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            const double r = std::nearbyint(std::hypot(double(col - x), double(row - y)));
            // For r0 = 0 only the centre passes, and it keeps f = 1, so the divisions by r0 below
            // are not reached.
            if (r > r0) continue;
            double f = 1;
            // Full colour inside the core, then a linear fall to 0 at the edge, with the core's
            // border halfway between the two. For r0 = 33 the core radius is 12 and its border
            // gets (2 - 12 / 33) / 2 = 0.82.
            if (r == StarCoreRadius) f = (2 - r / r0) / 2;
            else if (r > StarCoreRadius) f = 1 - r / r0;
            PixelRed = ScaledByte(c[0], f);
            PixelGreen = ScaledByte(c[1], f);
            PixelBlue = ScaledByte(c[2], f);
            PlotStarPixel(col, row);
        }
    }
    // Each pixel was scaled from the saved colour, which is put back for the caller.
    PixelRed = c[0], PixelGreen = c[1], PixelBlue = c[2];
}

}  // namespace

// A 400 x 300 image has a quarter of the base area and gives 4, one star in four; larger images
// stay at 1.
double StarThinning() {
    const double share = std::min(double(ImageWidth) * double(ImageHeight) / kBaseArea, 1.0);
    return 1 / share;
}

void StarColorVariation(int type) {
    const StarTypeRecord& t = StarTypeTable[type];
    double c[3] = {t.ColorR, t.ColorG, t.ColorB};
    for (double& v : c) {
        // Drawn even when the deviation is 0, so that every star uses the same count of random
        // numbers; the skipping in CreateStars relies on it.
        const double r = RandomUnit();
        if (t.ColorDeviation > 0) v = std::max(std::min(v + t.ColorDeviation * (1 - 2 * r), 1.0), 0.0);
    }
    PixelRed = ScaledByte(255, c[0]);
    PixelGreen = ScaledByte(255, c[1]);
    PixelBlue = ScaledByte(255, c[2]);
}

void UpdateStarField(int mode) {
    if (!StarFieldApplies()) {
        // Only the flag is cleared here; it is what moving, drawing and the sky test before they
        // use the stars.
        StarFieldBusy = 0;
        return;
    }
    if (mode == 0) {
        CreateStars();
    } else if (mode == 1) {
        MoveStars();
    } else if (mode == 2) {
        if (StarFieldBusy & 1) ReleaseStars();
        StarFieldBusy = 0;
        StarFieldTooLarge = 0;
    }
}

void StarToCameraSpace(std::int32_t star) {
    const double px = StarX[star] - CameraPositionX;
    const double py = StarY[star] - CameraPositionY;
    const double pz = StarZ[star] - CameraPositionZ;
    CurrentPointX = RotationCache11 * px + RotationCache12 * py + RotationCache13 * pz;
    CurrentPointY = RotationCache21 * px + RotationCache22 * py + RotationCache23 * pz;
    CurrentPointZ = RotationCache31 * px + RotationCache32 * py + RotationCache33 * pz;
    StarDistance = std::sqrt(CurrentPointX * CurrentPointX + CurrentPointY * CurrentPointY +
                             CurrentPointZ * CurrentPointZ);
    // Loaded afresh for each star, because dimming the previous one changed the shared colour.
    PixelRed = StarRed[star];
    PixelGreen = StarGreen[star];
    PixelBlue = StarBlue[star];
}

void StarBrightnessByDistance() {
    // b is 1 at FarDistance and falls to 0 at StarCubeHalf. c is 0.25 at a focus of 100 and 0.5 at
    // 200, so a longer focus brightens the stars. Halfway out at focus 100 the factor is 0.75,
    // before the intensity.
    const double b = 1 - (StarDistance - FarDistance) / (double(StarCubeHalf) - FarDistance);
    const double c = (CameraFocus - 100) * 0.0025 + 0.25;
    StarBrightness = StarFieldIntensity * std::max(std::min(b + c, 1.0), 0.05);
    DimStarColor(StarBrightness);
}

void DrawStarShape(int type, int x, int y) {
    // A dim cross star is drawn in the smaller shape; this needs StarBrightness from
    // StarBrightnessByDistance.
    if (type == 2 && StarBrightness < 0.5) type = 1;
    switch (type) {
        case 0:
            PlotStarPixel(x, y);
            break;
        case 1:
            PlotOffsets(x, y, std::begin(kSmallCore), std::end(kSmallCore));
            DimStarColor(0.5);
            PlotOffsets(x, y, std::begin(kSmallRim), std::end(kSmallRim));
            break;
        case 2:
            // Drawn from the middle outwards, because each dimming applies to everything plotted
            // after it.
            PlotOffsets(x, y, std::begin(kCrossCore), std::end(kCrossCore));
            DimStarColor(0.66);
            PlotOffsets(x, y, std::begin(kCrossMiddle), std::end(kCrossMiddle));
            DimStarColor(0.66);
            PlotOffsets(x, y, std::begin(kCrossOuter), std::end(kCrossOuter));
            break;
        case 3:
            DrawStarDisc(x, y);
            break;
        default:
            break;
    }
}

// Overwrites instead of adding, so where stars overlap the one drawn last shows.
void PlotStarPixel(int x, int y) {
    if (x < 0 || x >= ImageWidth || y < 0 || y >= ImageHeight) return;
    if (x > BackgroundImageR.Upper(0) || y > BackgroundImageR.Upper(1)) return;  // a layer of another size
    BackgroundImageR(x, y) = PixelRed;
    BackgroundImageG(x, y) = PixelGreen;
    BackgroundImageB(x, y) = PixelBlue;
}

void DrawStarField() {
    if (!(StarFieldBusy & 1)) return;
    const double d = StarThinning();
    std::int32_t star = 0;
    for (int i = 0; i < 4; ++i) {
        SeedForType(i);
        const std::int32_t count = TypeCount(i);
        std::int32_t taken = 0;
        // The second condition stops the walk at the stars that exist, should the type counts have
        // grown since they were created.
        for (std::int32_t l = 1; l <= count && star < StarCount; ++l) {
            if (!Selected(l, d, taken)) continue;
            ++taken;
            // The number advances before the tests below, so a star that is not drawn still keeps
            // the later ones in step.
            StarToCameraSpace(star++);
            if (StarDistance < kNearestStar ||
                ViewClipCode(CurrentPointX, CurrentPointY, CurrentPointZ) != 0)
                continue;
            const double col = ProjCenterX + std::nearbyint(CurrentPointX * FocalFactor / CurrentPointZ);
            // Subtracted because rows count downwards while camera y points up. With the centre at
            // 300, y = 1000, focal factor 800 and z = 40000, the row is 300 - 20 = 280.
            const double row = ProjCenterY - std::nearbyint(CurrentPointY * FocalFactor / CurrentPointZ);
            StarBrightnessByDistance();
            DrawStarShape(i, static_cast<int>(std::clamp(col, 0.0, double(ImageWidth - 1))),
                          static_cast<int>(std::clamp(row, 0.0, double(ImageHeight - 1))));
        }
        UpdateRenderProgress(0);
        // Cancelling is noticed between types, so the stars plotted so far remain in the image.
        if (CancelMark == "Q") return;
    }
}
