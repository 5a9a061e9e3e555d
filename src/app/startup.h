#pragma once
// The program's entry: the start-up chain, then the main mode loop.
#include <cstdint>
#include <string>

// Runs the program with its command line; returns the process exit code:
// 0 when the program ended normally (the exit command, the close box, the end
// of the session), StartUpFailureExitCode when start-up could not complete (too
// little memory, no language text).
int RunProgram(int argc, char** argv);

inline constexpr int StartUpFailureExitCode = 1;

// The chain of start-up steps, ending in the main mode loop, which ends only by
// the shutdown (ProgramEnd, shell/program_exit.h). Returns the failure code when
// start-up cannot complete.
int StartUp();
// The steps of RunProgram before the chain: number format, global state, language code,
// version and the command line.
void PrepareRun(int argc, char** argv);
// Every step of the chain before the main mode loop; false when the program has to end.
bool StartUpChain();

// The large step of the chain: capacities, the memory check, the program's
// folder and paths, the language index, the settings, the windows and the
// tables. Returns false when the program has to end.
bool InitApplication();

// Tells the user at once when the screen is smaller than 1024 x 768; the
// program runs on.
void CheckSmallScreen();

// The command line's argument text: the arguments after the program's name,
// joined by blanks.
std::string CommandLineText(int argc, char** argv);

// ---- The memory check of start-up ----
// Free memory that must remain once the fixed tables exist.
inline constexpr std::int64_t StartUpMemoryMargin = 3145728;
// Bytes the fixed tables need for the screen size and capacities in force.
std::int64_t StartUpMemoryNeeded();
// True when FreeMemoryEstimate less the bytes needed is at least the margin.
bool StartUpMemorySufficient();
// The check itself: when memory is short, shows the alert
// "Insufficient memory |for this configuration!" and returns false.
bool CheckStartUpMemory();
