/*
 * Turns the surface, texture, bump, wave, halo and fire settings of object n into key lines with
 * their values under them, and back. Writing runs in one fixed order from WriteMaterialBlock.
 * Reading is driven by the caller: StartMaterialReading first, then ReadMaterialKey for key after
 * key, then FinishMaterialReading. Values go straight between the open data file and shared tables
 * indexed by n, so a key missing from the file leaves its field as it was. Older files are
 * converted while they are read, so VersionHundredths must be right before the first key.
 */
#include "project/material_block.h"

#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"
#include "project/material_layers.h"
#include "project/project_file.h"
#include "project/value_lines.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace value_lines;

// The two tests differ only for version 800 itself: such a file has its bump noise scales
// converted, yet its shininess and distances are taken as written.
bool Before8() { return VersionHundredths() < 800; }
bool AtMost8() { return VersionHundredths() <= 800; }

float ReadReal() { return static_cast<float>(ReadRealLine()); }
std::uint8_t ReadByte() { return static_cast<std::uint8_t>(ReadIntLine()); }

// The value lines of each pattern after ">TEXTURE_PATTERN": its columns of TextureParams.
struct PatternColumns {
    // Columns first to first + count - 1 are stored, one value line per column; a count of 0 means
    // that no values follow the pattern number directly.
    int first, count;
};

// WritePattern and ReadPattern both take their line count from here, which keeps them in step.
// Changing a count makes files already written misread: the reader would take a key line for a
// number, or a number for a key. Bricks use columns 7 to 11.
PatternColumns ColumnsOfPattern(int pattern) {
    switch (pattern) {
        case 1: return {7, 5};  // bricks
        case 2:
        case 3: return {7, 3};  // stripes, rings
        case 4: return {7, 2};  // spots
        default: return {7, 0};
    }
}

// The pattern number goes first because the reader needs it to know how many value lines follow.
// Pattern 5 has none of these; its settings go out under keys of their own, which ReadMaterialKey
// handles one by one.
void WritePattern(int n) {
    const int pattern = TexturePattern(n, 1);
    WriteIntKey(">TEXTURE_PATTERN", pattern);
    const PatternColumns c = ColumnsOfPattern(pattern);
    for (int k = 0; k < c.count; ++k) WriteRealLine(TextureParams(n, c.first + k));
    if (pattern != 5) return;
    WriteRealKey(">TEXTURE_COLMAPH", TextureParams(n, 7));
    // The column is a real but the file holds an integer, so the value is rounded: 1.6 is written
    // as 2.
    WriteIntKey(">TEXTURE_DIRECTION", static_cast<std::int32_t>(std::lround(TextureParams(n, 9))));
    WriteIntKey(">TEXTURE_COLMAPREP", SurfaceRecordTable[n].ColorMapRepeat);
    WriteFileLine(">TEXTURE_COLORMAP");
    WriteColorMapLines(TextureColorMap[n]);
}

void ReadPattern(int n) {
    const int pattern = ReadIntLine();
    // An unlisted pattern number is stored too; no value lines are read for it, and the next line
    // is then treated as a key.
    TexturePattern(n, 1) = static_cast<std::int16_t>(pattern);
    if (pattern == 1 && Before8()) {
        // Older bricks had four values, width and height the other way round.
        for (int k = 7; k <= 10; ++k) TextureParams(n, k) = ReadRealLine();
        // With old values 3 and 5 in the first two lines, column 7 ends as 5 and column 8 as 3.
        std::swap(TextureParams(n, 7), TextureParams(n, 8));
        // The old form has no fifth value; without this the column would keep what the table held
        // before.
        TextureParams(n, 11) = 0;
        return;
    }
    const PatternColumns c = ColumnsOfPattern(pattern);
    for (int k = 0; k < c.count; ++k) TextureParams(n, c.first + k) = ReadRealLine();
}

// Fire replaces the texture, bump, wave and halo values. Its frame and color map use the same keys
// as a textured material, so the reader needs no separate branch for them.
void WriteFireValues(int n) {
    const SurfaceRecord& s = SurfaceRecordTable[n];
    WriteFileLine(">TEXTURE_AXIS");
    WriteTextureFrame(n, 0);
    WriteFileLine(">TEXTURE_COLORMAP");
    WriteColorMapLines(TextureColorMap[n]);
    WriteRealKey(">FIRE_SC", s.FireScale);
    WriteRealKey(">FIRE_CLUST", s.FireCluster);
    WriteIntKey(">FIRE_IT", s.FireIterations);
    WriteRealKey(">FIRE_RND", s.FireRandom);
    WriteRealKey(">FIRE_Q", s.FireQ);
    WriteRealKey(">FIRE_TURB", s.FireTurbulence);
    WriteRealKey(">FIRE_FLICKER", s.FireFlicker);
    WriteRealKey(">FIRE_V", s.FireVelocity);
    WriteIntKey(">FIRE_SHAPE", s.FireShape);
}

// Column 1 of TexturePattern is the pattern, columns 2 and 3 are the switches of the random and
// sine parts. TextureParams holds the values of those two parts in columns 3 to 6 and the
// pattern's own from column 7 on.
void WriteTextureValues(int n) {
    const SurfaceRecord& s = SurfaceRecordTable[n];
    WriteIntKey(">TXT_SM", s.TextureSmooth);
    WriteIntKey(">TXT_SMB", s.TextureSmoothB);
    WriteSwitch(">TEXTURE_ON", TextureOn[n] == 1);
    WriteIntKey(">TEXTURE_ISMATCOL", s.TextureUsesMaterialColor);
    WritePattern(n);
    WriteIntKey(">TEXTURE_LSLAYERSON", s.LandscapeLayersOn);
    WriteLandscapeLayers(n);
    WriteRealKey(">TEXTURE_SCALE", TextureScale[n]);
    WriteSwitch(">TEXTURE_RND_ON", TexturePattern(n, 2) == 1);
    WriteSwitch(">TEXTURE_RND_B-SPLINE_ON", s.NoiseBsplineOn != 0);
    WriteRealKey(">TEXTURE_RND_SEED", TextureParams(n, 3));
    WriteRealKey(">TEXTURE_RND_SCALE", TextureParams(n, 4));
    WriteIntKey(">TEXTURE_RND_NOISEIT", s.NoiseIterations);
    WriteSwitch(">TEXTURE_SINE_ON", TexturePattern(n, 3) == 1);
    WriteRealKey(">TEXTURE_SINE_HSCALE", TextureParams(n, 5));
    WriteRealKey(">TEXTURE_SINE_VSCALE", TextureParams(n, 6));
    WriteFileLine(">TEXTURE_AXIS");
    WriteTextureFrame(n, 0);
}

void WriteBumpWavesHalo(int n) {
    const SurfaceRecord& s = SurfaceRecordTable[n];
    WriteSwitch(">BUMP_ON", s.BumpOn != 0);
    WriteIntKey(">BUMP_BSPLINE", s.BumpBspline);
    WriteIntKey(">BUMP_COLOR", s.BumpSource);
    WriteRealKey(">BUMP_DISTANCE", s.BumpDistance);
    WriteRealKey(">BUMP_SCALE", s.BumpScale);
    WriteRealKey(">BUMP_NOISE_GSC", s.BumpNoiseGlobalScale);
    WriteRealKey(">BUMP_NOISE", s.BumpNoise);
    WriteFileLine(">BUMP_NOISESCALE");
    WriteRealTripleLine(s.BumpNoiseScaleX, s.BumpNoiseScaleY, s.BumpNoiseScaleZ);
    WriteSwitch(">COLORINTERPOL_ON", s.ColorInterpolationOn == 1);
    WriteRealKey(">COLORINTERPOL_DISTANCE", s.ColorInterpolationDistance);
    const WaveRecord& w = WaveRecordTable[n];
    WriteSwitch(">WAVE_ON", w.On == 1);
    WriteSwitch(">WAVE_ANIM_ON", w.AnimOn == 1);
    WriteRealKey(">WAVE_HSCALE", w.HScale);
    WriteRealKey(">WAVE_VSCALE", w.VScale);
    WriteRealKey(">WAVE_VELOCITY", w.Velocity);
    WriteRealKey(">WAVE_DIRECTION", w.Direction);
    const HaloRecord& h = HaloRecordTable[n];
    WriteSwitch(">OB_HALO_ON", h.On != 0);
    WriteIntKey(">OB_HALO_RADIUS", h.Radius);
    WriteFileLine(">OB_HALO_COLOR");
    // The file holds halo colors on a scale of 0 to 255, the record on 0 to 1; ReadMaterialKey
    // divides by 255 on the way back.
    WriteRealTripleLine(ToByte(h.ColorR), ToByte(h.ColorG), ToByte(h.ColorB));
    WriteSwitch(">OB_HALO_OVERLAY_ON", h.Overlay != 0);
    WriteBitmapLayers(n);
}

// Old bump noise scales become a global scale and relative scales.
void ReadBumpNoiseScale(SurfaceRecord& s) {
    double x, y, z;
    ReadRealTripleLine(x, y, z);
    // Newer files carry the global scale under >BUMP_NOISE_GSC, so their three numbers are stored
    // as read.
    if (AtMost8()) ConvertOldNoiseScales(x, y, z, s.BumpNoiseGlobalScale);
    s.BumpNoiseScaleX = static_cast<float>(x);
    s.BumpNoiseScaleY = static_cast<float>(y);
    s.BumpNoiseScaleZ = static_cast<float>(z);
}

}  // namespace

// Resets the layer state shared between keys, so that nothing left by the material read before
// carries over into the next one.
void StartMaterialReading() {
    LandscapeLayerCounter = -1;
    LegacyBitmapKind = -1;
}

// Clears the gleam of an area light. It has to run after the last key, since >OB_GLEAM_ON and
// >GLEAMING would set the fields again, and the object's AreaLight flag must already be in place.
void FinishMaterialReading(int n) {
    if (!ObjectRecordTable[n].AreaLight) return;
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.GleamOn = 0;
    s.Gleaming = 0;
}

// Entry 0 has no position of its own: its Position field holds the number of entries, capped here
// at 30. The lines are the count, the first color, then a position and a color for each further
// entry. A position is stored in percent and written as a fraction, 50 as 0.5. An empty map writes
// nothing, which ReadColorMapLines recognizes.
void WriteColorMapLines(const ColorMapRecord& map) {
    const int count = std::min<int>(map.Entries[0].Position, 30);
    if (count < 1) return;
    WriteIntLine(count);
    WriteIntTripleLine(map.Entries[0].Red, map.Entries[0].Green, map.Entries[0].Blue);
    for (int i = 1; i < count; ++i) {
        const ColorMapRecord::Entry& e = map.Entries[i];
        WriteRealLine(e.Position / 100.0);
        WriteIntTripleLine(e.Red, e.Green, e.Blue);
    }
}

// Reads the count as text first, because the line may be a key instead. The end line ">EOF" also
// starts with ">", so a file ending here gives an empty map and the end is passed on to the
// caller.
void ReadColorMapLines(ColorMapRecord& map, std::string& pending) {
    const std::string countLine = ReadFileLine();
    if (!countLine.empty() && countLine[0] == '>') {
        // An empty map wrote nothing after its key: this line is the next key.
        map.Entries[0].Position = 0;
        // The line is already consumed, so it must be handed back or the caller would lose that
        // key.
        pending = countLine;
        return;
    }
    const int count = std::min(ParseIntText(countLine), 30);
    if (count < 1) return;
    ReadColorMapEntries(map, count, 0, 255);
}

// Returns false when an entry was damaged or the file ended, but still goes through the full count
// so that the read position stays in step with the file. The caller must keep count within the
// size of Entries, and both limits within 0 to 255 so that they fit the byte.
bool ReadColorMapEntries(ColorMapRecord& map, int count, int lowestPosition, int highestPosition) {
    bool whole = true;
    for (int i = 0; i < count; ++i) {
        ColorMapRecord::Entry& e = map.Entries[i];
        // The flag is cleared for the length of one entry to tell whether this entry is damaged;
        // the old state is joined in again below, so earlier damage is not forgotten.
        const bool damagedBefore = FileDamageFound;
        FileDamageFound = false;
        if (i == 0) {
            // Entry 0 carries the count, as WriteColorMapLines expects, so no position line is
            // read for it.
            e.Position = static_cast<std::uint8_t>(count);
        } else {
            double value = ReadRealLine() * 100.0;
            if (!std::isfinite(value)) value = 0;
            // Rounding matters: 0.29 times 100 comes out just under 29 and would be cut to 28. The
            // first clamp keeps the value within what lround can return; values that are not
            // finite were set to 0 before, as clamp would let a NaN through.
            const long percent = std::lround(std::clamp(value, -1e6, 1e6));
            e.Position = static_cast<std::uint8_t>(std::clamp<long>(percent, lowestPosition, highestPosition));
        }
        std::int32_t r, g, b;
        ReadIntTripleLine(r, g, b);
        // A channel outside 0..255 in the file is held at the nearest end, not wrapped.
        e.Red = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
        e.Green = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
        e.Blue = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
        if (FileDamageFound || FileEndReached) whole = false;
        FileDamageFound = FileDamageFound || damagedBefore;
    }
    return whole;
}

// Row 0 is the origin of the frame, written relative to the object's base center; rows 1 to 3 go
// out unchanged. An origin at 12 with the center at 10 is written as 2, and read into an object
// centered at 50 it becomes 52.
void WriteTextureFrame(int n, int k) {
    WriteRealTripleLine(TextureLayerFrames(k, n, 0, 0) - ObjectBaseCenter(n, 0),
                        TextureLayerFrames(k, n, 0, 1) - ObjectBaseCenter(n, 1),
                        TextureLayerFrames(k, n, 0, 2) - ObjectBaseCenter(n, 2));
    for (int row = 1; row <= 3; ++row)
        WriteRealTripleLine(TextureLayerFrames(k, n, row, 0), TextureLayerFrames(k, n, row, 1), TextureLayerFrames(k, n, row, 2));
}

// Adds the base center to the origin again, so ObjectBaseCenter of the object must be set before
// >TEXTURE_AXIS is read.
void ReadTextureFrame(int n, int k) {
    double x, y, z;
    ReadRealTripleLine(x, y, z);
    TextureLayerFrames(k, n, 0, 0) = ObjectBaseCenter(n, 0) + x;
    TextureLayerFrames(k, n, 0, 1) = ObjectBaseCenter(n, 1) + y;
    TextureLayerFrames(k, n, 0, 2) = ObjectBaseCenter(n, 2) + z;
    for (int row = 1; row <= 3; ++row)
        ReadRealTripleLine(TextureLayerFrames(k, n, row, 0), TextureLayerFrames(k, n, row, 1), TextureLayerFrames(k, n, row, 2));
}

// A helper object gets its first color and nothing else. A fire object shares the surface values
// up to >GLEAMING and then branches off to its own set.
void WriteMaterialBlock(int n) {
    const ObjectRecord& r = ObjectRecordTable[n];
    const SurfaceRecord& s = SurfaceRecordTable[n];
    WriteColorKey(">COLOR_1", MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n]);
    if (r.HelperObject) return;
    WriteColorKey(">COLOR_2", MaterialColor2R[n], MaterialColor2G[n], MaterialColor2B[n]);
    WriteColorKey(">SPECULAR_COL", s.SpecularR, s.SpecularG, s.SpecularB);
    WriteIntKey(">LSPEC2DIFF", s.SpecularToDiffuse);
    WriteSwitch(">SHADOW_OFF", s.ShadowOff != 0);
    WriteSwitch(">REFLECTION_ON", s.ReflectionOn != 0);
    WriteRealKey(">REFLECTION", s.Reflection);
    WriteRealKey(">SHININESS", s.Shininess);
    WriteSwitch(">TRANSPARENT_ON", s.TransparentOn != 0);
    WriteRealKey(">TRANSPARENCY", s.Transparency);
    WriteRealKey(">DENSITY", s.Density);
    WriteRealKey(">ROUGHNESS", s.Roughness);
    WriteSwitch(">OB_GLEAM_ON", s.GleamOn != 0);
    WriteRealKey(">GLEAMING", s.Gleaming);
    if (r.IsFire) {
        WriteFireValues(n);
        return;
    }
    WriteTextureValues(n);
    WriteBumpWavesHalo(n);
}

// Reads the values of one key into the tables. On true, an empty key asks the caller to read the
// next line, while a filled one is a key line already read and still to be handled. On false the
// key is unchanged and no branch here took it. Switch keys have no value line: their presence sets
// the field to 1 and nothing here sets it to 0, so the records must start with their switches off.
bool ReadMaterialKey(int n, std::string& key) {
    SurfaceRecord& s = SurfaceRecordTable[n];
    WaveRecord& w = WaveRecordTable[n];
    HaloRecord& h = HaloRecordTable[n];
    // A copy is needed because key is cleared next and may be refilled by a reader while k is
    // still compared.
    const std::string k = key;
    key.clear();  // the caller's next key, unless a reader hands one back
    if (k == ">COLOR_1") ReadColor(MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n]);
    else if (k == ">COLOR_2") ReadColor(MaterialColor2R[n], MaterialColor2G[n], MaterialColor2B[n]);
    else if (k == ">SPECULAR_COL") ReadColor(s.SpecularR, s.SpecularG, s.SpecularB);
    else if (k == ">LSPEC2DIFF") s.SpecularToDiffuse = ReadByte();
    else if (k == ">SHADOW_OFF") s.ShadowOff = 1;
    else if (k == ">REFLECTION_ON") s.ReflectionOn = 1;
    else if (k == ">REFLECTION") {
        s.Reflection = ReadReal();
        // Old files get a white specular color here; a >SPECULAR_COL line further on still
        // replaces it.
        if (Before8()) s.SpecularR = s.SpecularG = s.SpecularB = 1.0f;
    } else if (k == ">SHININESS") {
        const double v = ReadRealLine();
        // Old values run in whole steps, with 0 to 25 mapped onto 0.01 to 1: 10 gives 0.4 * 0.99 +
        // 0.01 = 0.406.
        s.Shininess = static_cast<float>(Before8() ? std::lround(v) / 25.0 * 0.99 + 0.01 : v);
    } else if (k == ">TRANSPARENT_ON") s.TransparentOn = 1;
    else if (k == ">TRANSPARENCY") s.Transparency = std::max(ReadReal(), 0.01f);
    else if (k == ">DENSITY") s.Density = ReadReal();
    else if (k == ">ROUGHNESS") s.Roughness = ReadReal();
    else if (k == ">OB_GLEAM_ON") s.GleamOn = 1;
    else if (k == ">GLEAMING") s.Gleaming = ReadReal();
    else if (k == ">TEXTURE_COLORMAP") ReadColorMapLines(TextureColorMap[n], key);
    else if (k == ">FIRE_SC") s.FireScale = ReadReal();
    else if (k == ">FIRE_CLUST") s.FireCluster = ReadReal();
    else if (k == ">FIRE_IT") s.FireIterations = ReadByte();
    else if (k == ">FIRE_RND") s.FireRandom = ReadReal();
    else if (k == ">FIRE_Q") s.FireQ = ReadReal();
    else if (k == ">FIRE_TURB") s.FireTurbulence = ReadReal();
    else if (k == ">FIRE_FLICKER") s.FireFlicker = ReadReal();
    else if (k == ">FIRE_V") s.FireVelocity = ReadReal();
    else if (k == ">FIRE_SHAPE") s.FireShape = ReadByte();
    else if (k == ">TXT_SM") s.TextureSmooth = ReadByte();
    else if (k == ">TXT_SMB") s.TextureSmoothB = ReadByte();
    else if (k == ">TEXTURE_ON") TextureOn[n] = 1;
    else if (k == ">TEXTURE_ISMATCOL") s.TextureUsesMaterialColor = ReadByte();
    else if (k == ">TEXTURE_PATTERN") ReadPattern(n);
    else if (k == ">TEXTURE_COLMAPH") TextureParams(n, 7) = ReadRealLine();
    else if (k == ">TEXTURE_DIRECTION") TextureParams(n, 9) = ReadIntLine();
    else if (k == ">TEXTURE_COLMAPREP") s.ColorMapRepeat = ReadByte();
    else if (k == ">TEXTURE_LSLAYERSON") s.LandscapeLayersOn = ReadByte();
    else if (k == ">TEXTURE_SCALE") TextureScale[n] = ReadRealLine();
    else if (k == ">TEXTURE_RND_ON") TexturePattern(n, 2) = 1;
    else if (k == ">TEXTURE_RND_B-SPLINE_ON") s.NoiseBsplineOn = 1;
    else if (k == ">TEXTURE_RND_SEED") TextureParams(n, 3) = ReadRealLine();
    else if (k == ">TEXTURE_RND_SCALE") TextureParams(n, 4) = std::min(ReadRealLine(), 1.0);
    else if (k == ">TEXTURE_RND_NOISEIT") s.NoiseIterations = ReadByte();
    else if (k == ">TEXTURE_SINE_ON") TexturePattern(n, 3) = 1;
    else if (k == ">TEXTURE_SINE_HSCALE" || k == ">TEXTURE_SINE_VSCALE") {
        const double v = ReadRealLine();
        // Old scales are ten times larger and held at 0.01 or more: 5 becomes 0.5 and 0 becomes
        // 0.01.
        TextureParams(n, k == ">TEXTURE_SINE_HSCALE" ? 5 : 6) = Before8() ? std::max(v * 0.1, 0.01) : v;
    } else if (k == ">TEXTURE_AXIS") ReadTextureFrame(n, 0);
    else if (k == ">BUMP_ON") s.BumpOn = 1;
    else if (k == ">BUMP_BSPLINE") s.BumpBspline = ReadByte();
    else if (k == ">BUMP_COLOR") s.BumpSource = ReadByte();
    else if (k == ">BUMP_DISTANCE") {
        const double v = ReadRealLine();
        // Old distances are whole steps of 0.02, so 50 becomes 1.
        s.BumpDistance = static_cast<float>(Before8() ? std::lround(v) * 0.02 : v);
        // Up to version 800 the noise strength follows the distance; a later >BUMP_NOISE line
        // overrides it.
        if (AtMost8()) s.BumpNoise = s.BumpDistance;
    } else if (k == ">BUMP_SCALE") s.BumpScale = std::min(ReadReal(), 1.0f);
    else if (k == ">BUMP_NOISE_GSC") s.BumpNoiseGlobalScale = ReadReal();
    else if (k == ">BUMP_NOISE") s.BumpNoise = ReadReal();
    else if (k == ">BUMP_NOISESCALE") ReadBumpNoiseScale(s);
    else if (k == ">COLORINTERPOL_ON") s.ColorInterpolationOn = 1;
    else if (k == ">COLORINTERPOL_DISTANCE") {
        const double v = ReadRealLine();
        // The same steps of 0.02 as for the bump distance: 25 becomes 0.5.
        s.ColorInterpolationDistance = static_cast<float>(Before8() ? std::lround(v) * 0.02 : v);
    } else if (k == ">WAVE_ON") w.On = 1;
    else if (k == ">WAVE_ANIM_ON") w.AnimOn = 1;
    else if (k == ">WAVE_HSCALE") w.HScale = ReadReal();
    else if (k == ">WAVE_VSCALE") w.VScale = ReadReal();
    else if (k == ">WAVE_VELOCITY") w.Velocity = ReadReal();
    else if (k == ">WAVE_DIRECTION") w.Direction = ReadReal();
    else if (k == ">OB_HALO_ON") h.On = 1;
    else if (k == ">OB_HALO_RADIUS") h.Radius = ReadByte();
    else if (k == ">OB_HALO_COLOR") {
        double r, g, b;
        ReadRealTripleLine(r, g, b);
        h.ColorR = static_cast<float>(r / 255.0);
        h.ColorG = static_cast<float>(g / 255.0);
        h.ColorB = static_cast<float>(b / 255.0);
    } else if (k == ">OB_HALO_OVERLAY_ON") h.Overlay = 1;
    else if (ReadLayerKey(n, k, key)) {
        // a landscape or bitmap layer key
    } else {
        // The key was cleared at the top, so it is put back for the caller to try elsewhere.
        key = k;
        return false;
    }
    return true;
}
