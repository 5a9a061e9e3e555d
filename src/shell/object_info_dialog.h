#pragma once
// The object information dialog: name, kind, centre and counts of the current object, and its
// settings as a joint: the lock, the joint angles with their reset, and the rotation limits.
#include <string>

// Opens the dialog for the current object in window 8, runs it and closes it; records one undo
// step when something changed.
void ShowObjectInfo();
void BuildObjectInfoControls();
void RunObjectInfoLoop();
void HandleObjectInfoCommand();

// The line of language section 252 that names an object's kind (lights by their light kind).
int ObjectKindTextLine(int kind, int lightKind);
