#pragma once
// Values of the interactive tools that start-up sets.
#include <cstdint>
#include <vector>

#include "model/table.h"

inline std::int16_t MoveToolKind = 0;  // 2 move tool, 1 view tool
inline std::int16_t PickViewType = 0;
inline double ScaleFactorX = 0, ScaleFactorY = 0, ScaleFactorZ = 0;
inline double CoordMapping = 0;
inline double ViewPanX = 0, ViewPanY = 0, ViewPanZ = 0;
inline double Zoom = 0;
inline double FocalWheelStep = 0;

// The inverse kinematics' turns of one drag step: IkStackCount entries of 16 doubles (the
// matrix row by row, the pivot, the three angles, the joint); grows, never shrinks.
inline std::vector<double> IkStack;
inline std::int32_t IkStackCount = 0;
