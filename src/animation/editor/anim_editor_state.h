#pragma once
// The animation editor's state: its zoom and view of the time line, the clipboard and shift
// options, the anchors of Shift selections, the key whose ease the fields show, the sheet's
// frame and scroll bar, and the slots of the controls the editor changes while it is open. It
// lives as long as the program runs; the selection and the track rows are rebuilt on every
// opening (animation/editor/anim_editor_layout.h).
#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

// Zoom step 1..17; a frame column is AnimEditorZoom + 3 pixels wide (AnimEditorFramePixels).
inline int AnimEditorZoom = 2;
inline int AnimEditorFramePixels = 5;
// Frames shown in the sheet and the step of the ruler's numbers (SetDopeSheetZoom).
inline int AnimEditorVisibleFrames = 0;
inline int AnimEditorLabelStep = 10;
// Frames by which the shift command moves keys, 1..9998.
inline int KeyShiftFrames = 10;
// Repetitions of a paste, 1..100; back to 1 on every opening.
inline int PasteRepeatCount = 1;
// Clipboard options: 0 absolute, 255 relative.
inline std::uint8_t CopyPositionsRelative = 0;
inline std::uint8_t CopyRotationsRelative = 0;
// Object and track that anchor Shift selections of track rows; 0 = none.
inline int AnimAnchorObject = 0;
inline int AnimAnchorTrack = 0;

// The one selected key at CurrentFrame whose ease values fields 29 and 30 show.
struct EaseKeyRef {
    int key = 0;     // index in the track
    int object = 0;  // 0 = none
    int track = 0;
};
inline EaseKeyRef EaseKey;

// A left press in the sheet may start a key drag.
inline std::uint8_t KeyDragArmed = 0;
// Something changed: the editor's loop pushes an undo step of its own once no button is held.
inline std::uint8_t AnimEditorDirty = 0;

// Names of the seven track rows (language section 41, lines 2..8).
inline std::array<std::string, 7> AnimTrackName;

// x of the sheet's frame, right of the splitter; 0 until the editor first opens, then kept for
// the rest of the run.
inline int AnimEditorSplitX = 0;

// The sheet: its frame, its off-screen bitmap (0 = draw straight into the frame), its size in
// pixels, the frame's border width and the x at which the first frame column begins.
inline plat::WindowId AnimBoxFrame = 0;
inline std::uint32_t AnimEditorSheetBitmap = 0;
inline int AnimEditorSheetWidth = 0;
inline int AnimEditorSheetHeight = 0;
inline int AnimEditorSheetBorder = 0;
inline int AnimEditorSheetLeft = 0;
// The horizontal scroll bar of the first shown frame.
inline plat::WindowId d35h51Scroll = 0;

// Rows the tree and the sheet show while the editor is open.
inline constexpr int AnimEditorRows = 22;

// Slots of the controls that change while the editor is open (0 = not made).
struct AnimEditorControlSlots {
    int title = 0;
    int lengthLabel = 0;  // the length as five digits
    int timeLabel = 0;    // the length as time
    int cut = 0, copyDelete = 0, copy = 0, pasteReplace = 0, pasteInsert = 0;
    int setKeys = 0, shift = 0;
    int easeIn = 0, easeOut = 0;
    int startField = 0, endField = 0;
    int undo = 0, redo = 0;
    int rateField = 0, blurOn = 0, blurFrames = 0, blurInbetweens = 0;
};
inline AnimEditorControlSlots AnimEditorControls;
