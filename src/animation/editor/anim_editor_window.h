#pragma once
// The animation editor's loop and command switch. (RunAnimationEditor, which opens the editor,
// runs this loop and closes it again, is declared in animation/animation_commands.h.)

// Turns of the editor's loop until a command closes it.
void RunAnimEditorLoop();
// Carries out DialogCommand of the editor's window while a command is pending; the close and
// render commands end the loop.
void HandleAnimEditorCommand();
