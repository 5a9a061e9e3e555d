// Stand-in of the fire section of a fire lamp's page.
#include "environment/light_editor_stand_ins.h"

void HandleFirePageCommand(bool& handled) { handled = false; }
