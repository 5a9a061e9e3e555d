#pragma once
// Parts of the light editor that are not built yet: the fire section of a fire lamp's page.

// Stand-in: never handles a command (handled false); lacks the fire section of a fire lamp.
void HandleFirePageCommand(bool& handled);
