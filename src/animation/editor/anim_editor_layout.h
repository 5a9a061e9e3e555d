#pragma once
// The animation editor's window in Win_4: its size, the three panels (title and ruler bar, tree
// and sheet, splitter), the tree's frame, the sheet's frame and both scroll bars, and the groups
// of controls right of and below them; the selection and track rows prepared on opening, the
// zoom and horizontal range of the sheet, the length display and the enabling of the key
// buttons.
#include <string>

// Outer width and client height of the editor's window for the present CharWidth and
// CharHeight.
int AnimEditorWindowWidth();
int AnimEditorClientHeight();

// On opening, in this order, once Win_4 exists: the objects selected in the editor (the scene's
// selection and the children of selected parents), the track rows of every object (bits are
// only added), and the frames, bars and controls of the window with the language text at
// section 41 (read here, then closed).
void InitAnimEditorSelection();
void InitAnimEditorTracks();
void BuildAnimEditorLayout();
// Removes the frames, the sheet's bitmap and the scroll bars that BuildAnimEditorLayout made and
// forgets the slots of its controls (the controls go with DestroyWindowControls).
void DestroyAnimEditorFrames();

// Pixels per frame, ruler step and visible frames from AnimEditorZoom, then the scroll range.
void SetDopeSheetZoom();
// The horizontal bar's range 1..9999 - visible frames; AnimEditorFirstFrame is limited to
// 10000 - visible frames and becomes the bar's value.
void SetTrackViewScrollRange();
// setEnd 1: the end frame becomes the length (a later start follows it). Shows the length as
// five digits and as time, and the start and end frames.
void ShowAnimationLength(int setEnd);
// The length as time: minutes and seconds of two digits and the tenths, "mm:ss.t".
std::string AnimationLengthTime(int frames, int framesPerSecond);
// Enables the buttons and ease fields that depend on the selection, the frame range and the
// keys; a control changes only when its state does.
void UpdateKeyButtons();
