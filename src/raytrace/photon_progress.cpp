#include "raytrace/photon_progress.h"

#include "platform/ui/events.h"

void SetPhotonProgressValue(int) { plat::DoEvents(); }
