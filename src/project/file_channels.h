#pragma once
// The numbered file channels of the program's file readers (channel 1 the project, library
// and settings files, 6 the frame cache, ...): the open files being read. Files being written
// are kept by the line layer (project/line_layer.h).
#include <array>
#include <cstdio>

inline constexpr int FileChannelLast = 9;
inline std::array<std::FILE*, FileChannelLast + 1> FileChannelHandle{};  // nullptr: closed
