/*
 * Turns the render, effect and animation settings into key lines with values and back again.
 * Tables pair a key with a typed pointer to the global it stands for, and the writer and the
 * reader both walk them, so one entry covers both directions. Keys that need a range check,
 * several values or a display update are handled by hand and are tried before the tables. A
 * replacing read first sets defaults, because a setting that is off may leave no line in the file.
 * CheckRenderSettingsAfterRead belongs after the objects have been read, when their count is
 * known.
 */
#include "project/settings_block.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "environment/sky_values.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "project/line_layer.h"
#include "project/object_blocks.h"
#include "project/project_file.h"
#include "project/value_lines.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"
#include "tools/selection_box.h"
#include "tools/tool_combos.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"

using namespace value_lines;

namespace {

// A switch is its key line alone, written only when its setting is not 0.
template <class T>
struct Switch {
    T* value;
};
using Setting =
    std::variant<std::int16_t*, std::int32_t*, double*, std::string*, Switch<std::int16_t>, Switch<std::uint8_t>>;

// The pointer's type selects how the value is written and read. The pointer refers to a global and
// owns nothing, so a new setting needs just one entry with the matching type.
struct SettingLine {
    const char* key;
    Setting setting;
};

// The settings of plain lines, in writing order: the render settings after ">COORDMAPPING",
// the effects after the depth of field, the autostereograms, the animation values. The tables
// are made at each use: RenderFlags is a vector that start-up dimensions again.
std::vector<SettingLine> RenderLines() {
    // The photon map entries are plain values, not switches, so a 0 is written out.
    // CausticPhotonMapOn depends on that: its preset is 1, and a missing line would turn it on
    // again.
    return {
        {">SHADOW_ON", Switch<std::int16_t>{&ShadowOn}},
        {">SOFTSHADOW_ON", Switch<std::uint8_t>{&SoftShadowOn}},
        {">REFLECTION_ON", Switch<std::int16_t>{&ReflectionOn}},
        {">REFLECTION_DEPTH", &ReflectionDepth},
        {">TRANSPARENT_ON", Switch<std::int16_t>{&TransparentOn}},
        {">TRANSPARENT_DEPTH", &TransparentDepth},
        {">ANTIALIAS_ON", Switch<std::int16_t>{&AntialiasOn}},
        {">ANTIALIAS_DEPTH", &AntialiasDepth},
        {">ANTIALIAS_THRESHOLD", &AntialiasThreshold},
        {">RFIELDF", &RenderFieldsFile},
        {">RFIELDSC", &RenderFieldsScreen},
        {">FIELDDOM", &FieldDominance},
        {">ISPHOTONMAP", &PhotonMapOn},
        {">ISPHMAPSTAT", &PhotonMapStatic},
        {">PHMAPILLUM", &PhotonMapIllumination},
        {">ISPHMAPCAUSTIC", &CausticPhotonMapOn},
        {">PHMAPPOOLNO", &PhotonMapPoolNo},
        {">CPHMAPPOOLNO", &CausticPhotonMapPoolNo},
        {">VOLUMETRICSPOTLIGHT_ON", Switch<std::uint8_t>{&VolumetricSpotlightOn}},
        {">VOLUMETRICSPOTLIGHT_REFLECTION", &VolumetricSpotlightReflection},
        {">VOLUMETRICSPOTLIGHT_ITERATION", &VolumetricSpotlightIteration},
        {">DEPTH_OF_FOCUS_ON", Switch<std::int16_t>{&DepthOfFocusOn}},
    };
}

std::vector<SettingLine> EffectLines() {
    // Taking the address of RenderFlags[1] needs a vector of at least two elements, and the
    // pointer is good only until that vector is dimensioned again.
    return {
        {">SPARKLE_ON", Switch<std::int16_t>{&SparkleOn}},
        {">SPARKLE_HEIGHT", &SparkleHeight},
        {">SPARKLE_THRESHOLD", &SparkleThreshold},
        {">LENSREFLECTION_ON", Switch<std::int16_t>{&LensReflectionOn}},
        {">PARTICLESYSTEM_ON", Switch<std::int16_t>{&ParticleSystemOn}},
        {">OBINTERPOL_ON", Switch<std::int16_t>{&ObjectInterpolationOn}},
        {">OBSHINE_ON", Switch<std::int16_t>{&ObjectShineOn}},
        {">OBTEXTURE_ON", Switch<std::int16_t>{&ObjectTextureOn}},
        {">OBJECT_HALO_ON", Switch<std::int16_t>{&ObjectHaloOn}},
        {">RENDERBONE_ON", Switch<std::int16_t>{&RenderFlags[1]}},
    };
}

std::vector<SettingLine> AutostereoLines() {
    return {
        {">AUTOSTEREO_MODE", &AutostereoMode},
        {">AUTOSTEREO_TILE", Switch<std::int16_t>{&AutostereoTile}},
        {">AUTOSTEREO_TILEMODE", &AutostereoTileMode},
        {">AUTOSTEREO_PLANEDISTANCE", &AutostereoPlaneDistance},
        {">AUTOSTEREO_RESOLUTION", &AutostereoResolution},
        {">AUTOSTEREO_BITMAP", &AutostereoBitmap},
    };
}

// The animation values, written in both forms (the remembered frame by hand, only at frame 0).
std::vector<SettingLine> AnimationLines() {
    // On reading, the start and end frame do not reach this table, because ReadSpecialKey takes
    // their keys first and limits the values. Their entries here serve the writer.
    return {
        {">ANM_START_FRAME", &AnimStartFrame},          {">ANM_END_FRAME", &AnimEndFrame},
        {">ANM_FRAMESPERSECOND", &AnimFramesPerSecond}, {">ANM_MOTIONBLUR_ON", Switch<std::int16_t>{&MotionBlurOn}},
        {">ANM_MOTIONBLUR_FRAMES", &MotionBlurFrames},  {">ANM_MOTIONBLUR_INBETWEENS", &MotionBlurInbetweens},
    };
}

// Called through std::visit; the overload that fits the stored pointer picks the line format.
struct WriteSetting {
    const char* key;
    void operator()(std::int16_t* v) const { WriteIntKey(key, *v); }
    void operator()(std::int32_t* v) const { WriteIntKey(key, *v); }
    void operator()(double* v) const { WriteRealKey(key, *v); }
    void operator()(std::string* v) const {
        WriteFileLine(key);
        WriteFileLine(*v);
    }
    template <class T>
    void operator()(Switch<T> s) const {
        WriteSwitch(key, *s.value != 0);
    }
};

// The counterpart of WriteSetting, called when the key line has already been read. A switch has no
// value line, so its overload must not read one, or it would swallow the next key.
struct ReadSetting {
    void operator()(std::int16_t* v) const { *v = static_cast<std::int16_t>(ReadIntLine()); }
    void operator()(std::int32_t* v) const { *v = ReadIntLine(); }
    void operator()(double* v) const { *v = ReadRealLine(); }
    void operator()(std::string* v) const { *v = ReadFileLine(); }
    template <class T>
    void operator()(Switch<T> s) const {
        *s.value = 1;
    }
};

void WriteLines(const std::vector<SettingLine>& lines) {
    for (const SettingLine& s : lines) std::visit(WriteSetting{s.key}, s.setting);
}

// None of these lines starts with '>', so a reader looking for keys passes over them.
void WriteRule() {
    WriteFileLine("");
    WriteFileLine(std::string(41, '='));
    WriteFileLine("");
}

void WriteRenderSettings() {
    WriteIntKey(">SHADEMODE", ShadeMode);
    WriteIntKey(">SHADE_CONSTREAL", ShadeConstReal);
    WriteFileLine(">RESOLUTION");
    WriteIntPairLine(ImageWidth, ImageHeight);
}

void WriteDepthOfFieldAndEffects(int mode) {
    WriteLines(RenderLines());
    // Stored as a whole number, with halves rounded away from zero: 12.6 is written as 13 and
    // comes back as 13. The range on the next line keeps its fraction.
    WriteIntKey(">DEPTH_OF_FOCUS", static_cast<std::int32_t>(std::lround(DepthOfFocus)));
    WriteRealKey(">DEPTH_OF_FOCUS_RANGE", DepthOfFocusRange);
    // The followed object only when it is among the objects written.
    const std::int16_t followed = DepthOfFocusAnimOn ? MapObjectReference(mode, DepthOfFocusObject) : 0;
    // The switch and the object number are written together or not at all, so a file does not turn
    // on following without naming an object.
    if (followed != 0) {
        WriteFileLine(">DEPTH_OF_FOCUS_ANIM_ON");
        WriteIntKey(">DEPTH_OF_FOCUS_OBJECT", followed);
    }
    WriteLines(EffectLines());
    WriteFileLine(">EXTRUDE_BITMAP");
    // Written even when the name is empty, because the reader takes the line after the key as the
    // name whatever it holds.
    WriteFileLine(ExtrudeBitmapFile);
    WriteFileLine("");
    WriteLines(AutostereoLines());
}

// The settings a file may leave out, as a file without them means them.
void PresetRenderSettings() {
    // A switch that is off writes nothing, and reading can only turn it on, so without this reset
    // the previous scene's switches would stay on. DepthOfFocusAnimOn is not in the list;
    // ClearScene resets it outside the undo form.
    for (std::int16_t* v :
         {&ShadowOn, &ReflectionOn, &TransparentOn, &AntialiasOn, &ParticleSystemOn, &DepthOfFocusOn, &SparkleOn,
          &LensReflectionOn, &ObjectHaloOn, &RenderFlags[1], &ObjectInterpolationOn, &ObjectShineOn, &ObjectTextureOn,
          &AutostereoTile, &PhotonMapOn, &PhotonMapIllumination, &PhotonMapStatic})
        *v = 0;
    SoftShadowOn = 0;
    VolumetricSpotlightOn = 0;
    // Below this version the star field is a switch of this block, read from ">STARFIELD_ON". For
    // later files the value is left alone here.
    if (VersionHundredths() < 1003) StarFieldOn = 0;
    ReflectionDepth = TransparentDepth = AntialiasDepth = 1;
    AntialiasThreshold = 0.08;
    PhotonMapPoolNo = 400;
    CausticPhotonMapPoolNo = 120;
    CausticPhotonMapOn = 1;
}

// Runs for undo snapshots too, since they carry the animation values as well. RememberedFrame is
// not preset: its line is written only at frame 0, and ClearScene has its own starting value for
// it.
void PresetAnimationValues() {
    SavedFrameOnLoad = 0;
    AnimStartFrame = 1;
    AnimEndFrame = 1;
    AnimFramesPerSecond = 25;
    AnimFrameCount = 1;
    MotionBlurOn = 0;
    MotionBlurInbetweens = 2;
    MotionBlurFrames = 2;
}

// A key of the plain tables; false for any other key (nothing read).
bool ReadPlainSetting(const std::string& key) {
    // The tables are built anew for each key and searched in turn; the first match reads its value
    // and ends the search.
    for (const std::vector<SettingLine>& list : {RenderLines(), EffectLines(), AutostereoLines(), AnimationLines()})
        for (const SettingLine& s : list)
            if (key == s.key) {
                std::visit(ReadSetting{}, s.setting);
                return true;
            }
    return false;
}

// A frame of the animation, from `lowest` up to the last frame. A file that holds one past the
// last frame, or below 0, is damaged; the length and the range are read as at least 1 anyway.
std::int32_t ReadFrameLine(std::int32_t lowest) {
    const std::int32_t frame = ReadIntLine();
    // The damage test and the limit are separate. With a lowest frame of 1, a stored 0 becomes 1
    // without complaint, while -3 also becomes 1 but marks the file as damaged. A frame past the
    // last one is marked and cut to the last.
    if (frame < 0 || frame > LastAnimationFrame) FileDamageFound = true;
    return std::clamp(frame, lowest, LastAnimationFrame);
}

// The keys read with more than their value; false for any other key (nothing read).
bool ReadSpecialKey(const std::string& key) {
    // A branch has to read exactly the value lines its key was written with, since the caller
    // takes the next line as a new key. The final else reads nothing, so the caller can still try
    // the tables.
    if (key == ">OBJECT_GROUP") {
        ObjectGroup = std::clamp(ReadIntLine(), 1, 8);
        // Groups count from 1 and the list from 0, so group 8 selects index 7.
        if (SetCombo) plat::SetListIndex(SetCombo, ObjectGroup - 1);
    } else if (key == ">WINDOW_SCALE") {
        Zoom = ReadRealLine();
        ShowZoom();
    } else if (key == ">WINDOW_POSITION") {
        ReadRealTripleLine(ViewPanX, ViewPanY, ViewPanZ);
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        if (ToolMode == 2) ShowViewCenterCoordinates(3);
    } else if (key == ">SHADEMODE") {
        const std::int32_t mode = ReadIntLine();
        // There is no shade mode 0 after a read; a stored 0 becomes 1.
        ShadeMode = static_cast<std::int16_t>(mode == 0 ? 1 : mode);
    } else if (key == ">SHADE_CONSTREAL") {
        ShadeConstReal = static_cast<std::int16_t>(ReadIntLine());
    } else if (key == ">RESOLUTION") {
        std::int32_t w, h;
        ReadIntPairLine(w, h);
        // The output tables are made for at most MaxImageSize x MaxImageHeight pixels.
        ImageWidth = std::clamp(w, 1, MaxImageSize);
        ImageHeight = std::clamp(h, 1, MaxImageHeight);
    } else if (key == ">COORDMAPPING") {
        CoordMapping = ReadRealLine();
    } else if (key == ">DEPTH_OF_FOCUS") {
        DepthOfFocus = ReadIntLine();
    } else if (key == ">DEPTH_OF_FOCUS_RANGE") {
        DepthOfFocusRange = ReadRealLine();
    } else if (key == ">DEPTH_OF_FOCUS_ANIM_ON") {
        DepthOfFocusAnimOn = 1;
    } else if (key == ">DEPTH_OF_FOCUS_OBJECT") {
        DepthOfFocusObject =
            static_cast<std::int16_t>(ReadIntLine());  // a replacing read numbers objects in file order
    } else if (key == ">EXTRUDE_BITMAP") {
        ExtrudeBitmapFile = ReadFileLine();
    } else if (key == ">ANM_FRAME_NO") {
        AnimFrameCount = static_cast<std::int16_t>(ReadFrameLine(1));
    } else if (key == ">ANM_FRAME_POINTER") {
        // Kept aside instead of going into CurrentFrame, so reading this block does not itself
        // move the scene to that frame.
        SavedFrameOnLoad = ReadFrameLine(0);
    } else if (key == ">ANM_FRAME_ANMP") {
        RememberedFrame = ReadFrameLine(0);  // 0 stands for none; going back to the animation takes frame 1
    } else if (key == ">ANM_START_FRAME") {
        AnimStartFrame = ReadFrameLine(1);
    } else if (key == ">ANM_END_FRAME") {
        AnimEndFrame = ReadFrameLine(1);
    } else if (key == ">STARFIELD_ON") {
        StarFieldOn = 1;
        LegacyStarFieldRead = 1;  // the older star field: the background created later keeps it
    } else {
        return false;
    }
    return true;
}

}  // namespace

void WriteRenderSettingsBlock(int mode) {
    // The undo form leaves out the group, the zoom and the render settings. The reader matches
    // this by skipping PresetRenderSettings in that form, so an undo step leaves those settings as
    // they are instead of falling back to defaults.
    const bool normal = !UndoFormActive;
    WriteRule();
    WriteFileLine(">SETTING");
    WriteFileLine("");
    if (normal) {
        WriteIntKey(">OBJECT_GROUP", ObjectGroup);
        WriteRealKey(">WINDOW_SCALE", Zoom);
    }
    WriteFileLine(">WINDOW_POSITION");
    WriteRealTripleLine(ViewPanX, ViewPanY, ViewPanZ);
    if (normal) WriteRenderSettings();
    WriteRealKey(">COORDMAPPING", CoordMapping);
    if (normal) WriteDepthOfFieldAndEffects(mode);
    WriteFileLine("");
    WriteIntKey(">ANM_FRAME_NO", AnimFrameCount);
    WriteIntKey(">ANM_FRAME_POINTER", CurrentFrame);
    // At any other frame the key is missing, and the reader then leaves RememberedFrame as it
    // finds it.
    if (CurrentFrame == 0) WriteIntKey(">ANM_FRAME_ANMP", RememberedFrame);
    WriteLines(AnimationLines());
    WriteFileLine("");
    WriteFileLine(">END_SETTING");
    WriteRule();
}

void ReadRenderSettingsBlock() {
    if (ReplaceScene) {
        if (!UndoFormActive) PresetRenderSettings();
        PresetAnimationValues();
    }
    for (;;) {
        // Noted before the line is read, so that the reader can go back to its start and leave
        // ">BEGIN_OBJECT" for the code that reads objects.
        const std::int64_t lineStart = FileReadPosition();
        const std::string key = ReadFileLine();
        if (key == ">END_SETTING" || key == ">EOF" || FileEndReached) return;
        if (key == ">BEGIN_OBJECT") {
            SeekFileRead(lineStart);  // a block without its end: the object list takes the line
            return;
        }
        // Blank lines and the values of unknown keys are passed over here too, as they do not
        // begin with '>'. In a merge the loop still runs, to bring the file position past the
        // block.
        if (!ReplaceScene || key.empty() || key[0] != '>') continue;  // a merge takes no setting
        // The order matters: the hand-written branches come before the tables, and only a key that
        // neither knows is tested as a typed block, whose raw bytes must be stepped over and not
        // read as lines.
        if (!ReadSpecialKey(key) && !ReadPlainSetting(key) && TypedBlockElementSize(key) > 0) SkipTypedBlock(key);
    }
}

// The object number was taken from the file unchecked, because the objects may not have been read
// at that point. With 3 objects a stored 5 becomes 0, which stands for no object; a valid number
// is left alone.
void CheckRenderSettingsAfterRead() {
    if (DepthOfFocusObject < 0 || DepthOfFocusObject > ObjectCount) DepthOfFocusObject = 0;
}
