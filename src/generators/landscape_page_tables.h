#pragma once
// The slider rows of the landscape editor's pages: each a caption (a label or a check box), a
// slider and a number field showing one parameter. The pages build them and the commands store
// their values from the same table.
#include <cstdint>
#include <string>

struct LandscapeSliderRow {
    int page;                    // 0 basic, 1 effects, 2 edit
    int slider, field;           // commands
    double* real;                // the parameter, a real ...
    std::int32_t* whole;         // ... or a whole number
    double lo, hi, step;         // range and slider step
    int line;                    // the caption's line of the page's language section
    int check;                   // the check box that stands as the caption; 0: a label
    std::int32_t* checkValue;    // its switch
    std::int32_t* regenerateIf;  // a change regenerates only while this switch is on
    bool regenerates;            // a change regenerates at all
    bool grid;                   // a change re-dimensions the grid
    bool separatorBefore;        // a separator runs across the page above the row
};

// The rows of every page, in page order and, within a page, top to bottom.
const LandscapeSliderRow* LandscapeSliderRows(int& count);
// The row whose slider or field has the command; nullptr when none.
const LandscapeSliderRow* LandscapeSliderRowOf(int command);
double LandscapeRowValue(const LandscapeSliderRow& r);
// The row's value as its number field shows it.
std::string LandscapeRowText(const LandscapeSliderRow& r);
