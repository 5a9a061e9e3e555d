#pragma once
// The calls that stand-ins of subsystems not built yet received, oldest first: each stand-in
// records its name (and argument) so that tests see which routine a command reached.
#include <string>
#include <vector>

inline std::vector<std::string> StandInCalls;

inline void RecordStandInCall(const std::string& name) { StandInCalls.push_back(name); }
inline void RecordStandInCall(const std::string& name, long argument) {
    StandInCalls.push_back(name + "(" + std::to_string(argument) + ")");
}
