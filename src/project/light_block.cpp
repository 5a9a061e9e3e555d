// The block of a light in a project file: kind, colours, photons, place and frames, direction,
// light map, halo, stars, rings and lens-flare spots.
#include "animation/track_services.h"
#include "environment/light_objects.h"
#include "model/light_direction.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"
#include "project/object_blocks.h"
#include "project/project_file.h"
#include "project/scene_blocks.h"
#include "project/value_lines.h"
#include "raytrace/raytrace_settings.h"
#include "tools/tool_state.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace value_lines;

namespace {

// A channel of 1.0 in memory is 255 in the file. 0.5 gives 127.5 and is written as 128, which
// reads back as about 0.502, so a first save can shift a colour slightly; a second save writes 128
// again. Nothing is clamped: 2.0 travels as 510 and comes back as 2.0.
constexpr double kColorScale = 255.0;

double Rounded(double v) { return std::round(v); }
// Compares the file version in whole hundredths, so a version held as 7.9999999 counts as 8.00.
// Before(800) is true for 7.99 and false for 8.00.
bool Before(int hundredths) { return std::lround(FileVersion * 100.0) < hundredths; }

// Light colours travel as whole numbers 0..255 on a line of reals.
void WriteLightColorKey(const char* key, float r, float g, float b) {
    WriteFileLine(key);
    WriteRealTripleLine(Rounded(r * kColorScale), Rounded(g * kColorScale), Rounded(b * kColorScale));
}

// Reads the value line only; the caller has already consumed the key line. Fractions are accepted
// and no range is enforced.
void ReadColor(float& r, float& g, float& b) {
    double x, y, z;
    ReadRealTripleLine(x, y, z);
    r = static_cast<float>(x / kColorScale);
    g = static_cast<float>(y / kColorScale);
    b = static_cast<float>(z / kColorScale);
}

// A byte that the file carries in hundredths.
std::uint8_t ReadHundredths() { return static_cast<std::uint8_t>(std::clamp<long>(std::lround(ReadRealLine() * 100.0), 0, 255)); }

// Called for kinds above 0. A flag counts as on only when it is exactly 1. On the way back
// ReadLightKey takes the mere presence of a switch key as "on" and reads no value line after it,
// so a switch must never gain a value line without a change there.
void WriteLightValues(int n, const LightRecord& l) {
    WriteSwitch(">LIGHT_ISVISIBLE", l.Visible == 1);
    WriteSwitch(">LIGHT_VISIBLEBEHINDOBJECT", l.VisibleBehindObject == 1);
    // The record holds whole hundredths: 37 goes out as 0.37, and ReadHundredths rounds 0.37 * 100
    // back to 37. The star and spot random seeds, the star width and the spot intensity travel the
    // same way.
    WriteRealKey(">LIGHT_LENSFLARE_INTENSITY", l.LensFlareIntensity / 100.0);
    WriteIntKey(">LIGHT_RADIUS", l.Radius);
    WriteIntKey(">LIGHT_SHFEELER", l.ShadowFeeler);
    WriteIntKey(">HALO_RADIUS", l.HaloRadius);
    WriteLightColorKey(">HALO_COLOR", l.HaloColorR, l.HaloColorG, l.HaloColorB);
    WriteIntKey(">HALO_CTYP", l.HaloColorType);
    WriteSwitch(">LIGHT_STAR_ON", l.StarOn == 1);
    WriteIntKey(">LIGHT_STAR_NO", l.StarCount);
    WriteIntKey(">LIGHT_STAR_ITERATION", l.StarIterations);
    WriteSwitch(">LIGHT_STAR_RANDOM_ON", l.StarRandomOn == 1);
    WriteRealKey(">LIGHT_STAR_RANDOMSEED", l.StarRandomSeed / 100.0);
    WriteIntKey(">LIGHT_STAR_SIZE", l.StarSize);
    WriteIntKey(">LIGHT_STAR_ANGLE", l.StarAngle);
    WriteRealKey(">LIGHT_STAR_WIDTH", l.StarWidth / 100.0);
    WriteSwitch(">LIGHT_RING_ON", l.RingOn == 1);
    WriteIntKey(">LIGHT_RING_CTYP", l.RingColorType);
    WriteIntKey(">LIGHT_RING_RADIUS", l.RingRadius);
    WriteIntKey(">LIGHT_RING_WIDTH", l.RingWidth);
    // Some of the spot values live in the LightSpots table, not in the record: column 0 is the
    // switch, 1 the number, 2 the random seed and 3 the intensity. ReadLightKey fills the same
    // columns.
    WriteSwitch(">LIGHT_SPOTS_ON", LightSpots(n, 0) == 1);
    WriteIntKey(">LIGHT_SPOTS_TYPE", l.SpotsType);
    WriteIntKey(">LIGHT_SPOTS_NO", LightSpots(n, 1));
    WriteRealKey(">LIGHT_SPOTS_RANDOMSEED", LightSpots(n, 2) / 100.0);
    WriteIntKey(">LIGHT_SPOTS_SIZE", l.SpotsSize);
    WriteRealKey(">LIGHT_SPOTS_INTENSITY", LightSpots(n, 3) / 100.0);
    WriteRealKey(">LIGHT_GLOBALSCALE", l.GlobalScale);
}

// Kinds 0 and 2 get no map keys. The map is row n of bitmap layer 0, the same row that
// ReadLightKey fills.
void WriteLightMap(int n, int kind) {
    if (kind != 1 && kind != 3) return;
    const BitmapLayerRecord& map = BitmapLayerTable(0, n);
    WriteSwitch(">LIGHT_MAP_ON", map.On != 0);
    WriteSwitch(">LIGHT_BILINEAR_ON", map.BilinearOn != 0);
    WriteSwitch(">LIGHT_PROJECTION_ON", map.Projection == 1);
    WriteSwitch(">LIGHT_MAPTILE_ON", map.TileOn != 0);
    WriteFileLine(">LIGHT_BITMAP");
    WriteFileLine(BitmapLayerFile(0, n));
    // For a light the layer's ScaleX holds the bitmap distance, not a scale.
    if (kind == 3) WriteRealKey(">LIGHT_BITMAPDISTANCE", map.ScaleX);
}

// What the first pass learns of a block: its kind and its tree place.
struct LightBlockHead {
    // 0 is also the result for a block that has no >LIGHT_MODE line.
    int kind = 0;
    // -1 means that no >OBTREE_POSITION line was seen; ReadLightBlock then leaves the remembered
    // tree slot alone.
    std::int32_t depth = -1;
    std::int32_t key = -1;
};

// First pass over a block. The kind has to be known before the light can be created, wherever its
// key stands in the block. The pass stops behind the end key, so a caller that drops the light can
// simply return and the next block follows.
LightBlockHead ScanLightBlock() {
    LightBlockHead head;
    for (;;) {
        const std::string line = ReadFileLine();
        if (line == ">END_OBJECT_LIGHT" || line == ">EOF") break;
        if (line == ">LIGHT_MODE") {
            const std::int32_t kind = ReadIntLine();
            head.kind = kind >= 0 && kind <= 3 ? kind : 0;  // an unknown kind reads as a block without one
        } else if (line == ">OBTREE_POSITION") {
            std::int16_t d, k;
            ReadShortPairLine(d, k);
            head.depth = d;
            head.key = k;
        } else if (TypedBlockElementSize(line) > 0) {
            // Raw bytes may contain a CR or look like a key, so they are jumped over by their
            // count and never read as lines.
            SkipTypedBlock(line);
        }
    }
    return head;
}

// Old files stored a fall-off instead of the reach of the light.
std::int32_t MaxDistanceFromDecrease(double m) {
    // Versions before 3.00 used another scale: 1 becomes 0.25 and 181 becomes 11.25. A positive
    // input stays above 0.18, so the next conversion also applies to it.
    if (Before(300) && m > 0) m = (m - 1) * (11.0 / 180.0) + 0.25;
    // Before 7.00 the reach follows from the inverse square of the fall-off: 5 gives 100 / 25 = 4,
    // which the last line doubles to 8. The cap keeps a tiny fall-off from producing a huge reach;
    // 16777216 doubled still fits 32 bits.
    if (Before(700) && m > 0) m = std::min(100.0 / (m * m), 16777216.0);
    // Converting a double outside the 32-bit range to an integer is undefined, hence the clamp
    // before the cast.
    std::int32_t d = static_cast<std::int32_t>(std::floor(std::clamp(m, -2147483648.0, 2147483647.0)));
    // A value that floors to 0 becomes 8000, which includes a stored 0, since the conversions
    // above leave it alone. Other results are doubled and are at least 5: 1 gives 5 and 20 gives
    // 40.
    return d == 0 ? 8000 : std::max(d * 2, 5);
}

// The keys of the light's own values; false for any other key.
bool ReadLightKey(int n, const std::string& key) {
    // Both references stay on row n for the whole call. A key that is handled also consumes its
    // value lines here; on false nothing beyond the key has been read, so the caller can still
    // test it as a typed block.
    LightRecord& l = LightRecordTable[n];
    BitmapLayerRecord& map = BitmapLayerTable(0, n);
    if (key == ">LIGHT_MODE") {
        const std::int32_t kind = ReadIntLine();
        // The same limits as in ScanLightBlock, so the kind stored here agrees with the one the
        // light was created with.
        LightKind[n] = static_cast<std::int16_t>(kind >= 0 && kind <= 3 ? kind : 0);
        if (LightKind[n] == 0) AmbientLightRead = 1;
    } else if (key == ">LIGHT_COLOR") ReadColor(l.ColorR, l.ColorG, l.ColorB);
    else if (key == ">HALO_COLOR") ReadColor(l.HaloColorR, l.HaloColorG, l.HaloColorB);
    else if (key == ">LIGHT_ISFIRECHILD") ObjectRecordTable[n].FireChild = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LGT_NOPHMAP") l.NoPhotonMap = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LGT_PHMAPCAUST") l.CausticPhotons = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LGT_GLPHNO") l.PhotonCount = ReadIntLine();
    else if (key == ">LGT_CAUSTPHFACTOR") l.CausticPhotonFactor = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LGT_PHENERGYCOR") l.PhotonEnergyCorrection = static_cast<float>(ReadRealLine());
    else if (key == ">LGT_CPHENERGYCOR") l.CausticEnergyCorrection = static_cast<float>(ReadRealLine());
    else if (key == ">LIGHT_POSITION") {
        double x, y, z;
        ReadRealTripleLine(x, y, z);
        MoveObjectAtFrameZero(n, x, y, z);  // a new light stands at the origin
    } else if (key == ">KINEMATIC_ANGLES") ReadRealTripleLine(JointAngles(n, 0), JointAngles(n, 1), JointAngles(n, 2));
    else if (key == ">KINEMATIC_DF") {
        // Three lines, one pair of limits per axis: axis 1 fills columns 2 and 3.
        for (int a = 0; a < 3; ++a) ReadRealPairLine(JointLimits(n, 2 * a), JointLimits(n, 2 * a + 1));
    } else if (key == ">KINEMATIC_LOCK") JointLocked[n] = static_cast<std::int16_t>(ReadIntLine());
    else if (key == ">LIGHT_DIRECTION") {
        // The angles are stored first, then the direction is set from them.
        ReadRealPairLine(LightDirectionAngle1[n], LightDirectionAngle2[n]);
        SetLightDirection(n, LightDirectionAngle1[n], LightDirectionAngle2[n]);
    } else if (key == ">LIGHT_AXIS") ReadFrameLines(ObjectFrame, n);
    else if (key == ">SPOT_AXIS") {
        // A spot is saved with its frame and without a >LIGHT_DIRECTION line, so its two angles
        // have to be derived from the frame just read before the direction can be set from them.
        ReadFrameLines(ObjectFrame, n);
        DeriveLightAngles(n, 0);
        SetLightDirection(n, LightDirectionAngle1[n], LightDirectionAngle2[n]);
    } else if (key == ">LIGHT_SUPAXES") ReadFrameLines(ObjectReferenceFrame, n);
    else if (key == ">SPOT_RANGE") SpotAngle[n] = ReadRealLine();
    else if (key == ">LIGHT_SPOTINTERPOLATION") l.SpotInterpolation = static_cast<float>(ReadRealLine());
    else if (key == ">SPOT_VOLUMETRIC") l.Volumetric = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LIGHT_ISSUN_ON") l.IsSun = 1;
    else if (key == ">LIGHT_NOSHADOW_ON") l.NoShadow = 1;
    else if (key == ">LIGHT_ISVISIBLE") l.Visible = 1;
    else if (key == ">LIGHT_VISIBLEBEHINDOBJECT") l.VisibleBehindObject = 1;
    else if (key == ">LIGHT_STAR_ON") l.StarOn = 1;
    else if (key == ">LIGHT_STAR_RANDOM_ON") l.StarRandomOn = 1;
    else if (key == ">LIGHT_RING_ON") l.RingOn = 1;
    else if (key == ">LIGHT_SPOTS_ON") LightSpots(n, 0) = 1;
    else if (key == ">LIGHT_MAP_ON") map.On = 1;
    else if (key == ">LIGHT_BILINEAR_ON") map.BilinearOn = 1;
    else if (key == ">LIGHT_PROJECTION_ON") map.Projection = 1;
    else if (key == ">LIGHT_MAPTILE_ON") map.TileOn = 1;
    else if (key == ">LIGHT_BITMAP") BitmapLayerFile(0, n) = ReadFileLine();
    else if (key == ">LIGHT_BITMAPDISTANCE") map.ScaleX = ReadRealLine();
    else if (key == ">LIGHT_MAXDIST") l.MaxDistance = ReadIntLine();
    else if (key == ">LIGHT_DECREASE") l.MaxDistance = MaxDistanceFromDecrease(ReadRealLine());
    else if (key == ">LIGHT_LENSFLARE_INTENSITY") l.LensFlareIntensity = ReadHundredths();
    else if (key == ">LIGHT_STAR_RANDOMSEED") l.StarRandomSeed = ReadHundredths();
    else if (key == ">LIGHT_STAR_WIDTH") l.StarWidth = ReadHundredths();
    else if (key == ">LIGHT_SPOTS_RANDOMSEED") LightSpots(n, 2) = ReadHundredths();
    else if (key == ">LIGHT_SPOTS_INTENSITY") LightSpots(n, 3) = ReadHundredths();
    else if (key == ">LIGHT_RADIUS") l.Radius = static_cast<std::int16_t>(std::max(ReadIntLine(), 1));
    else if (key == ">HALO_RADIUS") l.HaloRadius = static_cast<std::int16_t>(std::max(ReadIntLine(), 1));
    else if (key == ">LIGHT_SHFEELER") l.ShadowFeeler = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">HALO_CTYP") l.HaloColorType = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LIGHT_STAR_NO") l.StarCount = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LIGHT_STAR_ITERATION") l.StarIterations = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LIGHT_STAR_SIZE") {
        // Sizes from before version 8.00 count double and are halved, but not below 1: 7 becomes 3
        // and 1 stays 1. Newer sizes are taken as they are.
        const std::int32_t size = ReadIntLine();
        l.StarSize = static_cast<std::int16_t>(Before(800) ? std::max(size / 2, 1) : size);
    } else if (key == ">LIGHT_STAR_ANGLE") l.StarAngle = static_cast<std::int16_t>(ReadIntLine());
    else if (key == ">LIGHT_RING_CTYP") l.RingColorType = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LIGHT_RING_RADIUS") l.RingRadius = static_cast<std::int16_t>(ReadIntLine());
    else if (key == ">LIGHT_RING_WIDTH") l.RingWidth = static_cast<std::int16_t>(ReadIntLine());
    else if (key == ">LIGHT_SPOTS_TYPE") l.SpotsType = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LIGHT_SPOTS_NO") LightSpots(n, 1) = static_cast<std::uint8_t>(ReadIntLine());
    else if (key == ">LIGHT_SPOTS_SIZE") l.SpotsSize = static_cast<std::int16_t>(ReadIntLine());
    else if (key == ">LIGHT_GLOBALSCALE") l.GlobalScale = ReadRealLine();
    else return false;
    // Reached by each branch that recognised its key.
    return true;
}

}  // namespace

// Writes the values that ReadLightKey understands, choosing the keys by kind: 0 is ambient, 1 has
// only a direction, 2 a place and 3 a place and a spot cone. The end key and the tree position are
// not written here. A new key needs its counterpart in ReadLightKey, or it is passed over on
// reading.
void WriteLightBlock(int n) {
    const LightRecord& l = LightRecordTable[n];
    const int kind = LightKind[n];
    WriteIntKey(">LIGHT_MODE", kind);
    WriteLightColorKey(">LIGHT_COLOR", l.ColorR, l.ColorG, l.ColorB);
    WriteIntKey(">LIGHT_ISFIRECHILD", ObjectRecordTable[n].FireChild);
    // An ambient light ends up with just its mode, colour and fire-child flag; this and the later
    // conditions leave out the rest.
    if (kind > 0) {
        WriteIntKey(">LGT_NOPHMAP", l.NoPhotonMap);
        WriteIntKey(">LGT_PHMAPCAUST", l.CausticPhotons);
        WriteIntKey(">LGT_GLPHNO", l.PhotonCount);
        WriteIntKey(">LGT_CAUSTPHFACTOR", l.CausticPhotonFactor);
        WriteRealKey(">LGT_PHENERGYCOR", l.PhotonEnergyCorrection);
        WriteRealKey(">LGT_CPHENERGYCOR", l.CausticEnergyCorrection);
    }
    const bool placed = kind == 2 || kind == 3;
    if (placed) {
        WriteFileLine(">LIGHT_POSITION");
        // Place and frames are saved from the base arrays, while the reader fills ObjectFrame and
        // ObjectReferenceFrame.
        WriteRealTripleLine(ObjectBaseCenter(n, 0), ObjectBaseCenter(n, 1), ObjectBaseCenter(n, 2));
        WriteFileLine(">KINEMATIC_ANGLES");
        WriteRealTripleLine(JointAngles(n, 0), JointAngles(n, 1), JointAngles(n, 2));
        WriteFileLine(">KINEMATIC_DF");
        for (int a = 0; a < 3; ++a) WriteRealPairLine(JointLimits(n, 2 * a), JointLimits(n, 2 * a + 1));
        WriteIntKey(">KINEMATIC_LOCK", JointLocked[n]);
    }
    if (kind == 1) {
        WriteFileLine(">LIGHT_DIRECTION");
        WriteRealPairLine(LightDirectionAngle1[n], LightDirectionAngle2[n]);
        WriteSwitch(">LIGHT_ISSUN_ON", l.IsSun != 0);
    }
    // Kinds 2 and 3 save the same frame under different keys; the reader derives angles and a
    // direction only for >SPOT_AXIS.
    if (kind == 2) WriteFrameLines(">LIGHT_AXIS", ObjectBaseFrame, n);
    if (kind == 3) WriteFrameLines(">SPOT_AXIS", ObjectBaseFrame, n);
    if (placed) WriteFrameLines(">LIGHT_SUPAXES", ObjectBaseReferenceFrame, n);
    if (kind == 3) {
        WriteRealKey(">SPOT_RANGE", SpotAngle[n]);
        WriteRealKey(">LIGHT_SPOTINTERPOLATION", l.SpotInterpolation);
        WriteIntKey(">SPOT_VOLUMETRIC", l.Volumetric);
    }
    WriteLightMap(n, kind);
    if (kind > 0) WriteSwitch(">LIGHT_NOSHADOW_ON", l.NoShadow == 1);
    if (placed) WriteIntKey(">LIGHT_MAXDIST", l.MaxDistance);
    if (kind > 0) WriteLightValues(n, l);
}

// Reads a block in two passes: the first finds the kind, then the light is created and the file is
// wound back so that the second can store the values in its row. The opening key must already have
// been read, because the start position is taken on entry.
void ReadLightBlock() {
    const std::int64_t start = FileReadPosition();
    const LightBlockHead head = ScanLightBlock();
    // While merging, the scene keeps its own ambient light unless MergeTakeAmbient is set. The
    // skipped light's tree place is remembered, and the scan has already moved the file past the
    // block.
    if (!ReplaceScene && head.kind == 0 && !MergeTakeAmbient) {
        if (head.depth != -1) {
            SkippedAmbientTreeSlot.depth = head.depth;
            SkippedAmbientTreeSlot.key = head.key;
        }
        return;
    }
    const int before = ObjectCount;
    // The flag is raised only around the creation call and has to be lowered before the early
    // return below.
    CreatingFromFile = 1;
    CreateLightObject(head.kind);
    CreatingFromFile = 0;
    // An unchanged count means that no light was created. Storing values now would overwrite the
    // last existing object.
    if (ObjectCount == before) return;
    const int n = ObjectCount;
    ObjectVisible(ObjectGroup, n) = 0;  // until its selection is read
    // Seeking also clears FileEndReached, which the first pass may have set in a block cut short.
    SeekFileRead(start);
    SingletonReading r{n};
    for (;;) {
        const std::string key = ReadFileLine();
        if (key == ">END_OBJECT_LIGHT" || key == ">EOF") break;
        // Lines that are not keys are passed over. The keys common to objects are tried first,
        // with r carrying their state from line to line, then the light's own.
        if (key.empty() || key[0] != '>' || ReadObjectFrameKey(r, key) || ReadLightKey(n, key)) continue;
        if (TypedBlockElementSize(key) > 0) SkipTypedBlock(key);
    }
    // A block cut short by the end of the file still gets its row and its key 0.
    FinishSingletonBlock(r);
    // Files before 8.00 take the volumetric effect from the scene-wide switch, so it is passed on
    // to each spot here, after the block's own keys.
    if (LightKind[n] == 3 && Before(800) && VolumetricSpotlightOn) LightRecordTable[n].Volumetric = 1;
    // Done last, when the halo radius and the frame have been read; kinds 0 and 1 have no place
    // and are left out.
    if (LightKind[n] >= 2) FitLightGizmoToHalo(n);
}
