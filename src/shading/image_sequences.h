#pragma once
// Image sequences: pictures whose names end in a frame number. Two naming rules
// are understood: zero-padded numbers ("tree009", "tree010") and plain numbers
// ("tree9", "tree10").
#include <cstdint>
#include <string>

// Number of decimal digits of n (n >= 0).
int DecimalDigits(std::int32_t n);
// The file name without the part from its last "." on.
std::string NameStem(const std::string& name);
// The stem with its last `replace` characters replaced by the digits of number;
// a stem shorter than that gives the digits alone.
std::string SequenceStem(const std::string& stem, int replace, std::int32_t number);
// folder + SequenceStem(...) + "." + the last three characters of name.
std::string SequenceFramePath(const std::string& folder, const std::string& name, int replace,
                              std::int32_t number);
// Sets the sequence fields of a freshly read slot from its file name.
void FindSequenceRange(int layer, int slot, bool sequenceOn);
