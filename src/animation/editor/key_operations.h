#pragma once
// The animation editor's key operations on the selected tracks of the selected objects (an
// object chosen in the editor, its tracks those of ShownTrackMask within the mask passed): adding
// and removing track rows, setting keys at the current frame, deleting keys of the selected
// frame range with or without closing the gap, shifting keys later and switching the spline of
// position keys; and the editor's context menu that reaches them. The range runs from the lower
// to the higher of CurrentFrame and AnimRangeAnchorFrame, both included.
#include <cstdint>

// Adds the track rows of the mask to every selected object whose kind allows them; the new rows
// hold only their rest key. Does not mark the scene changed.
void AddTracks(std::uint32_t mask);
// Removes the selected rows of the mask; each loses its keys but its rest key keeps its values.
void DeleteTracks(std::uint32_t mask);
// Keys the selected tracks of the mask at CurrentFrame, after making room for one more key.
void SetSelectedKeys(std::uint32_t mask);
// Evaluates the scene at CurrentFrame and keys the selected tracks of the mask of every
// selected object in tree order. The rotation is keyed as a forced track, the user's forced
// tracks are not keyed, and ForceTracks is the same afterwards.
void CaptureSelectedKeys(std::uint32_t mask);
// Deletes the keys of the range from track t of object o. Later on/off keys change state so the
// states keep alternating; the rotation key after a deleted one gets its turn from its new
// predecessor.
void DeleteTrackKeysInRange(int o, int t);
void DeleteKeysInRange(std::uint32_t mask);
// Deletes the keys of the range and moves the later keys back by the range's length.
void CutTrackKeysInRange(int o, int t);
void CutKeysInRange(std::uint32_t mask);
// After a cut (keepStart false: the frame before the range, at least 1) or a paste (true: the
// range's first frame) both ends of the range go to that frame; the length becomes the last key
// of the scene, at least that frame.
void SetFrameAfterCut(bool keepStart);
// Moves the keys at or after CurrentFrame later by KeyShiftFrames; refused with the frame-limit
// message when a key would pass frame 9999.
void ShiftKeys(std::uint32_t mask);
// Sets (on 1) or clears the spline flag of the position keys in the range.
void SetSplineFlag(int on);

// The context menu: full (a right press in the sheet) at the pointer with the add-track submenu
// on its first item; otherwise, for button 11, the add-track submenu alone, at the pointer when
// it lies on the button, else at the button's lower left corner. The choice comes back through
// the window's menu event to HandleAnimEditorPopup.
void ShowAnimEditorPopup(bool full, int command);
