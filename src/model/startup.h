#pragma once
// The program's entry: start-up chain, then the main mode loop.

// Runs the program with its command line; returns the process exit code.
int RunProgram(int argc, char** argv);
