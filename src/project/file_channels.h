#pragma once
// The numbered file channels of the program's file readers and writers
// (channel 1 the project and library files, 6 the frame cache, ...).
// Stand-in: only the open files are kept here; opening, reading and writing
// by line belong to the project files.
#include <array>
#include <cstdio>

inline constexpr int FileChannelLast = 9;
inline std::array<std::FILE*, FileChannelLast + 1> FileChannelHandle{};  // nullptr: closed
