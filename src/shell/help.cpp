/*
 * Takes every help request and returns without any action.
 */
#include "shell/help.h"

void ShowHelpTopic(int, int) {}
