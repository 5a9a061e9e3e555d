#pragma once
// The mouse in the animation editor: the events of the dope sheet's frame (button 1 left, 2
// right; shift as the events carry it; x, y in the frame's client pixels), the key drag, and the
// splitter between the tree and the sheet. (A press in the editor window outside its frames,
// HandleAnimEditorClick, is declared in animation/animation_commands.h.)

void AnimBoxFrame_Paint();
// Left: arms the key drag; right: the context menu at the pointer.
void AnimBoxFrame_MouseDown(int button, int shift, int x, int y);
// Left: the whole animation becomes the frame range.
void AnimBoxFrame_MouseDblClick(int button, int shift, int x, int y);
// While armed, drags the selected keys of the range with the pointer until the button is let go.
void AnimBoxFrame_MouseMove(int button, int shift, int x, int y);
// A left release that did not drag selects the track row under the name column or the frame.
void AnimBoxFrame_MouseUp(int button, int shift, int x, int y);
// Moves the splitter with the pointer until the left button is let go.
void DragAnimEditorSplitter();
// Binds the events above to the sheet's frame.
void BindAnimBoxFrameEvents();
