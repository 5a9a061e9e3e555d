#pragma once
// The event procedures of the render window Win_6, bound when it opens.

// The user (or menu item 9) closes the window; during a render the stop question decides, and
// cancel keeps the window.
void Win_6_Close(bool& cancel);
void Win_6_Activate();
void Win_6_Deactivate();
void Win_6_MenuEvent(int item);
void Win_6_Paint();
// A scroll box is dragged: the picture follows at once.
void Win_6_Scrolling();
// A scroll ended: the picture is drawn unless a step drew it already.
void Win_6_Scroll();
void Win_6_MouseWheel(int delta);
void Win_6_KeyDown(int key);
// Lays the picture area and the scroll bars out for the client size.
void Win_6_ReSize();
// Binds the procedures above to the open render window.
void BindRenderWindowEvents();
