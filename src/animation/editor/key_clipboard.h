#pragma once
// The key clipboard: the keys of the animation editor's selected tracks that lie in the selected
// frame range, copied into a temporary file ("QVCLP...") that lives until the next copy or the
// end of the program, and pasted into the selected objects at the current frame, inserting the
// copied span or first cutting the range, PasteRepeatCount times in a row. Positions and
// rotations can be copied as motion relative to the key before, so that a pasted step or turn
// goes on from wherever the target stands. The file is read back by this program only; a
// damaged one changes nothing outside the key tables' room and never puts a key past frame 9999.
#include <string_view>

struct KeyValues;

inline constexpr std::string_view KeyClipboardMagic = "BRVK3D-QV-ANMCLPBOARD";

// Writes the clipboard from the selection and the range; true when a file was written. With no
// selected object nothing changes. A failure leaves no clipboard: the flag is cleared and both
// paste buttons are disabled (an exhausted disk budget also queues message 143).
bool CopyKeysToClipboard();
// Pastes the clipboard into the selected objects in tree order (true: replacing the range).
void PasteKeysFromClipboard(bool replace);
// Pastes one track block of repetition r (from 1) into track t of the target, whose
// ">BEGIN_TRACK" line and number have been read, at CurrentFrame.
void PasteClipboardTrack(int r, int target, int t, int span, bool cutFirst, bool positionsRelative,
                         bool rotationsRelative);
// The payload of key k of track t of object o, as the clipboard holds it.
void WriteClipboardKeyData(int k, int o, int t);
// Stores a payload read from the clipboard into key slot k of the target, turning relative
// positions and scale ratios into the target's values.
void ReadClipboardKeyData(int k, int target, int t, bool positionsRelative, bool rotationsRelative,
                          const KeyValues& read);
// Key k's axes become those of key k - 1 turned about key k's turn axis by its angle.
void ApplyRelativeRotationKey(int o, int k);
