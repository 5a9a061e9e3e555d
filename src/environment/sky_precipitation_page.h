#pragma once
// Page 5 of the sky editor: rain or snow switched on, chosen between, set from three ready-made
// settings, and the number of drops or flakes with how they look and move.

// Builds the page; the language text stands at the page's first line and stays open.
void BuildPrecipitationPage();
// Removes the page's controls; false when the page is not built.
bool RemovePrecipitationPage();
