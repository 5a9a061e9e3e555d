#pragma once
// Page 6 of the sky editor: the star field switched on, its four kinds of stars (each on or off,
// with its number of stars, colour and colour deviation), brightness, movement and seed, and a
// button that turns the sky into a plain black background for the stars.

// Builds the page; the language text stands at the page's first line and stays open.
void BuildStarFieldPage();
// Removes the page's controls; false when the page is not built.
bool RemoveStarFieldPage();
