#pragma once
// Button and title texts read from the language text at start-up.
// Stand-in until the dialog toolkit's message boxes take them over.
#include <string>

inline std::string StandardButtonText2;  // section 130, lines 2..5
inline std::string StandardButtonText3;
inline std::string StandardButtonText4;
inline std::string StandardButtonText5;
inline std::string ProgramTitleSuffix;   // a blank and section 0, line 2
