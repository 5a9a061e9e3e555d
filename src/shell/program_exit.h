#pragma once
// File > New, the exit command and the end of the program.
#include <string>

// Thrown by ShutDownProgram once everything is given back; RunProgram catches it and returns
// ExitCode. Nothing else catches it, so every loop that was running is left at once.
struct ProgramEnd {
    int ExitCode = 0;
};

// File > New: asks about unsaved changes, then makes the scene start-up makes.
void NewProject();
// The exit command: asks about unsaved changes, then ShutDownProgram.
void ExitProgram();
// Deletes the temporary files the program keeps while it runs: the undo steps, the landscape
// editor's steps and the key clipboard. The end of the program calls it, and so does the end of
// every test program, which ends without going through ShutDownProgram.
void DeleteTemporaryFiles();
// Gives back everything the program holds, writes the layout when asked to, closes the main
// window and ends the program (throws ProgramEnd; never returns).
[[noreturn]] void ShutDownProgram();
