#pragma once
// The drawn dialog controls: 300 numbered slots over parallel tables (together the
// ControlRecord of a slot) and the registry of live controls in creation order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ColorMapRecord;  // a colour range shown by colour-map bars and buttons; owned by the caller

inline constexpr int ControlSlotLast = 300;  // slots 1..300; slot 0 is never used

// Kinds of control (ControlKind and registry column 3).
enum ControlKindValue : std::int32_t {
    KindSpinField = 0,
    KindGroupBox = 1,
    KindButton = 2,
    KindNumericField = 3,
    KindTextField = 4,
    KindLabel = 5,
    KindPicture = 6,
    KindDial = 7,
    KindColorMapBar = 8,
    KindSeparator = 9,
    KindSlider = 10,
};

// Registry columns.
enum ControlRegistryColumn : int {
    RegistrySlot = 0,
    RegistryWindow = 1,
    RegistryCommand = 2,
    RegistryKind = 3,
};

// Details used by some kinds only; fields a kind does not use keep old values.
struct ControlDetailRecord {
    double DialZeroAngle = 0;
    std::int16_t DialMode = 0;
    std::int16_t MaxLength = 0;
    std::int16_t Alignment = 0;
    std::uint32_t Tint = 0;
    std::int32_t SpinnerLeft = 0;
    std::int32_t SpinnerRight = 0;
    std::int32_t UpArrowTop = 0;
    std::int32_t UpArrowBottom = 0;
    std::int32_t DownArrowTop = 0;
    std::int32_t DownArrowBottom = 0;
    std::uint32_t BackColor = 0;   // 0xFFFFFFFF (-1) = default colours
    std::int32_t TextColor = 0;    // -1 = default colours
    const ColorMapRecord* ColorMap = nullptr;
    std::int16_t OptionGroup = 0;
    double Step = 0;
    double SliderMin = 0;
    double SliderMax = 0;
    double SliderValue = 0;
    std::int32_t TrackLength = 0;
    std::int32_t KnobX = 0;
    std::uint32_t SliderStyle = 0;
    std::uint8_t Hidden = 0;
};

// Per-slot tables, elements 0..300 once InitControlTables has run.
inline std::vector<std::uint8_t> ControlSlotUsed;
inline std::vector<std::int32_t> ControlKind;
inline std::vector<std::string> ControlCaption;
inline std::vector<std::string> ControlTooltip;
inline std::vector<std::int16_t> ControlTop;
inline std::vector<std::int16_t> ControlBottom;
inline std::vector<std::int16_t> ControlLeft;
inline std::vector<std::int16_t> ControlRight;
inline std::vector<std::uint8_t> ControlEnabled;
inline std::vector<std::int16_t> ControlCaptionLeft;
inline std::vector<std::int16_t> ControlCaptionRight;
inline std::vector<std::int16_t> ControlValueLeft;
inline std::vector<std::int16_t> ControlValueRight;
inline std::vector<std::string> ControlValueText;
inline std::vector<std::int32_t> ControlCharSet;
inline std::vector<std::int16_t> ControlValue;
inline std::vector<std::int16_t> ControlFlags;
inline std::vector<std::array<std::int32_t, 2>> ControlBitmaps;  // [slot][0] picture, [slot][1] mask
inline std::vector<ControlDetailRecord> ControlDetailTable;

// Live controls in creation order: entries 1..ControlCount, columns slot, window, command, kind.
inline std::vector<std::array<std::int32_t, 4>> ControlRegistry;
inline std::int32_t ControlCount = 0;

// Shared constants, set by InitControlTables.
inline std::array<std::int16_t, 9> ControlPartCodes{};   // 0..8
inline std::array<std::int16_t, 2> ButtonStateCodes{};   // 0 drawn pressed, 1 drawn normal
inline std::array<std::int32_t, 11> ControlKindCodes{};  // 0..10
inline std::array<std::int16_t, 11> ControlFlagBits{};   // 0, 2, 4, ..., 1024
inline std::int16_t SliderKnobWidth = 10;
inline std::vector<std::string> FieldCharSets;            // 0 and 2 empty (any character), 1 numbers

// What the control that reported this turn leaves for its dialog.
inline double FieldValue = 0;
inline std::string FieldText;
inline std::int16_t ControlCommand = 0;
inline std::int16_t ControlPartHit = 0;

// Dimensions every table for slots 0..300 and sets the constants; all slots free.
void InitControlTables();

// The creators' common first step: takes the lowest free slot, appends its registry entry
// and sets kind, enabled, not hidden and an empty tool tip. Returns the slot, or 0 when all
// 300 slots are in use (nothing is changed then). The creator fills the fields of its kind
// and then invalidates the control. The colour-map bar passes registerCommand false.
int ClaimControlSlot(std::int32_t window, std::int32_t command, std::int32_t kind,
                     bool registerCommand = true);

// Registry entry (1..ControlCount) of a slot; 0 when the slot is not registered.
int ControlRegistryEntry(int slot);

// Drops the registry entry of a slot, moving later entries down in order, and frees the slot.
// Returns false (and changes nothing) when the slot is not registered. Bitmaps and repaint
// are the caller's business.
bool ReleaseControlSlot(int slot);

// Sets the slot's rectangle, left, top, right and bottom included.
void SetControlRect(int slot, int left, int top, int right, int bottom);

// True for a slot number the tables hold (1..ControlSlotLast).
bool ValidControlSlot(int slot);

// The number a value text starts with (leading blanks skipped); 0 when it holds none.
double ValueTextNumber(const std::string& text);

// True when the character may be typed into a field with the given FieldCharSets index.
bool FieldAcceptsChar(int charSet, char32_t c);
