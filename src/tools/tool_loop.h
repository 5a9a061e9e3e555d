#pragma once
// The loop every tool mode runs until another mode is chosen: the queued messages, waiting or
// polling, the render window's turn, the panel's controls, F1, Del and the shortcut keys, the
// pending undo step, the tool-bar and menu commands and the flags the dispatcher leaves, and the
// tool's own command handler. What differs by tool stands in its ToolLoopSpec.
#include <cstdint>
#include <functional>

// The loop's event code (273: a command waits in ToolLoopCommand; 0: none). A handler that sets
// it to 0 ends the loop.
inline std::int16_t ToolLoopEvent = 0;
inline std::int16_t ToolLoopCommand = 0;

struct ToolLoopSpec {
    int helpTopic = 0;
    int endCommand = 111;                // synthesised when another tool mode was chosen
    bool dragGate = true;                // a running viewport drag leaves the turn to the mouse procedures
    bool plusMinus = true;               // "+" and "-" act as wheel notches with the middle button
    bool opensPendingFile = false;       // the first turn opens the file named on the command line
    bool texturePanel = false;           // refreshes when the texture layers changed while in texture mode
    bool undoBeforeRender = false;       // undo and redo are served before a render request
    std::function<bool()> crossPointer;  // the cross over the viewports while this holds
    std::function<void()> firstTurn;     // refreshes the fields and buttons
    std::function<void()> release;       // the pending change once no mouse button is down
    std::function<void()> refresh;       // after outside changes
    std::function<void(int)> handler;    // the command switch
};

// Runs turns until the handler ends the loop.
void RunToolLoop(const ToolLoopSpec& spec);
// One turn; first is true on the first turn. False when the handler ended the loop.
bool RunToolLoopTurn(const ToolLoopSpec& spec, bool first);

void RunMoveTool();      // mode 1 (MoveToolKind 2) and mode 2 (MoveToolKind 1)
void RunMoveToolLoop();  // the loop of both faces, until HandleMoveToolCommand ends it
void RunScaleTool();     // mode 3 (tools/scale_tool.cpp)
void RunRotateTool();    // mode 4 (tools/rotate_tool.cpp)
void RunCameraTool();    // mode 6 (tools/camera_tool.cpp)

// Shows the pointer (a SetMousePointer code) while the cursor is over a viewport window, the
// arrow elsewhere; changes it only when it crosses.
void SetViewCursor(int pointer);
