#pragma once
// Parts of the light editor that are not built yet: the fire lamp with its fire section.

// Stand-in: never handles a command (handled false); lacks the fire section of a fire lamp.
void HandleFirePageCommand(bool& handled);
// Stand-in: records its call; lacks the fire object and its lamp.
void CreateFireLamp();
