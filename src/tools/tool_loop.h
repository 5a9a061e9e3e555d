#pragma once
// The runners of the tool modes move, view, scale, rotate and camera: each builds its panel,
// runs its modal loop and returns when another tool mode was chosen.
// Stand-in: one shared loop without panels or viewport dragging; it keeps the runners' contract
// (tool-bar clicks, shortcut keys, menu commands, the bottom bar, F1, Del, requests, mode switch).

void RunMoveTool();    // mode 1 (MoveToolKind 2) and mode 2 (MoveToolKind 1)
void RunScaleTool();   // mode 3
void RunRotateTool();  // mode 4
void RunCameraTool();  // mode 6

// The loop the runners share: runs turns until ToolMode no longer holds `mode`. `helpTopic` is
// the context the F1 key opens.
void RunToolLoop(int mode, int helpTopic);
// One turn of it; first is true on the first turn. Returns false when the loop ends.
bool RunToolLoopTurn(int mode, int helpTopic, bool first);
