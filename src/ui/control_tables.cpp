/*
 * Holds the parallel tables behind the drawn controls and the registry that lists live controls in
 * creation order. A slot number indexes the tables directly and stays fixed while its control
 * lives, whereas registry entries run from 1 to ControlCount and move down when an earlier one
 * goes. ClaimControlSlot sets up both sides together and ReleaseControlSlot undoes it, so a slot
 * marked used has exactly one entry. The tables must be dimensioned before use; the first claim
 * does that when InitControlTables has not run.
 */
#include "ui/control_tables.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/font/text_encoding.h"

void InitControlTables() {
    const std::size_t n = ControlSlotLast + 1;
    ControlSlotUsed.assign(n, 0);
    ControlKind.assign(n, 0);
    ControlCaption.assign(n, std::string());
    ControlTooltip.assign(n, std::string());
    ControlTop.assign(n, 0);
    ControlBottom.assign(n, 0);
    ControlLeft.assign(n, 0);
    ControlRight.assign(n, 0);
    ControlEnabled.assign(n, 0);
    ControlCaptionLeft.assign(n, 0);
    ControlCaptionRight.assign(n, 0);
    ControlValueLeft.assign(n, 0);
    ControlValueRight.assign(n, 0);
    ControlValueText.assign(n, std::string());
    ControlCharSet.assign(n, 0);
    ControlValue.assign(n, 0);
    ControlFlags.assign(n, 0);
    ControlBitmaps.assign(n, {0, 0});
    ControlDetailTable.assign(n, ControlDetailRecord{});
    ControlRegistry.assign(n, {0, 0, 0, 0});
    ControlCount = 0;

    for (int i = 0; i < 9; ++i) ControlPartCodes[i] = static_cast<std::int16_t>(i);
    ButtonStateCodes = {0, 1};
    for (int i = 0; i < 11; ++i) ControlKindCodes[i] = i;
    ControlFlagBits[0] = 0;
    for (int i = 1; i < 11; ++i) ControlFlagBits[i] = static_cast<std::int16_t>(1 << i);
    SliderKnobWidth = 10;
    FieldCharSets.assign(3, std::string());
    FieldCharSets[1] = "0123456789.-+";

    FieldValue = 0;
    FieldText.clear();
    ControlCommand = 0;
    ControlPartHit = 0;
}

int ClaimControlSlot(std::int32_t window, std::int32_t command, std::int32_t kind,
                     bool registerCommand) {
    // Dimensions the tables on first use. Running InitControlTables later would reset ControlCount
    // and forget live controls, so it is skipped once the tables have full size.
    if (ControlSlotUsed.size() < static_cast<std::size_t>(ControlSlotLast + 1)) InitControlTables();
    int slot = 0;
    for (int s = 1; s <= ControlSlotLast; ++s) {
        if (ControlSlotUsed[s] == 0) {
            slot = s;
            break;
        }
    }
    // All slots in use: the control gets no slot rather than a place beyond the tables.
    if (slot == 0 || ControlCount >= ControlSlotLast) return 0;

    ControlSlotUsed[slot] = 1;
    ++ControlCount;
    // The count is raised first because entries start at 1: the first control lands in entry 1.
    auto& entry = ControlRegistry[ControlCount];
    entry[RegistrySlot] = slot;
    entry[RegistryWindow] = window;
    // The colour-map bar registers no command; clear the column so no stale number stays.
    entry[RegistryCommand] = registerCommand ? command : 0;
    entry[RegistryKind] = kind;
    ControlKind[slot] = kind;
    ControlEnabled[slot] = 1;
    ControlDetailTable[slot].Hidden = 0;
    ControlTooltip[slot].clear();
    return slot;
}

int ControlRegistryEntry(int slot) {
    for (int e = 1; e <= ControlCount; ++e)
        if (ControlRegistry[e][RegistrySlot] == slot) return e;
    return 0;
}

bool ReleaseControlSlot(int slot) {
    const int entry = slot > 0 ? ControlRegistryEntry(slot) : 0;
    if (entry == 0) return false;
    // Closes the gap while keeping creation order, which painting and hit testing follow: dropping
    // entry 2 of 4 moves 3 to 2 and 4 to 3, then clears entry 4.
    for (int e = entry; e < ControlCount; ++e) ControlRegistry[e] = ControlRegistry[e + 1];
    ControlRegistry[ControlCount] = {0, 0, 0, 0};
    --ControlCount;
    ControlSlotUsed[slot] = 0;
    return true;
}

void SetControlRect(int slot, int left, int top, int right, int bottom) {
    ControlLeft[slot] = static_cast<std::int16_t>(left);
    ControlTop[slot] = static_cast<std::int16_t>(top);
    ControlRight[slot] = static_cast<std::int16_t>(right);
    ControlBottom[slot] = static_cast<std::int16_t>(bottom);
}

bool ValidControlSlot(int slot) {
    return slot > 0 && slot <= ControlSlotLast && slot < static_cast<int>(ControlSlotUsed.size());
}

double ValueTextNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // When strtod reads nothing, end stays at begin. "12.5 mm" gives 12.5, while "abc", "inf" and
    // an overflowing "1e999" give 0.
    return (end == begin || !std::isfinite(v)) ? 0.0 : v;
}

bool FieldAcceptsChar(int charSet, char32_t c) {
    // An index outside the list restricts nothing, just like an empty set.
    if (charSet < 0 || static_cast<std::size_t>(charSet) >= FieldCharSets.size()) return true;
    const std::string& set = FieldCharSets[charSet];
    if (set.empty()) return true;
    // Decoded first so that whole characters are compared, not single bytes.
    const std::u32string codes = plat::DecodeText(set);
    return codes.find(c) != std::u32string::npos;
}
