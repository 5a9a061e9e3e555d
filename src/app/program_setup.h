#pragma once
// The one set-up every program built from the library starts through: the program itself, its
// tests, its benches and its fuzz targets.
namespace plat {
class HeadlessHost;
}

// The hook tables of the ground floors wired to the rooms that own each behaviour
// (InstallUiHooks, then InstallModelHooks). The start-up calls it first; every test program
// calls it before its first test.
void WireProgram();

// For a program that drives the library's routines without the program's loop (a fuzz target, a
// bench of one routine): the program's own start-up (PrepareRun, then the start-up chain with
// WireProgram first) on a headless screen of 1280 x 1024, so that the tables, defaults, gizmos
// and default scene are those a started program has. Runs once per process; later calls return
// the first one's result. Message boxes the start-up shows answer with their default button.
// False when the start-up could not complete.
bool StartHeadlessProgram();
// The headless screen StartHeadlessProgram runs on (made on first use): callers script input on
// it or give it an idle handler.
plat::HeadlessHost& ProgramHeadlessHost();
