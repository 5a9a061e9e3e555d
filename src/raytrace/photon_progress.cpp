#include "raytrace/photon_progress.h"

#include "platform/ui/events.h"

void ShowPhotonProgress(const std::string&) { plat::DoEvents(); }
void ClosePhotonProgress() {}
void SetPhotonProgressMaximum(int) {}
void SetPhotonProgressValue(int) { plat::DoEvents(); }
void SetPhotonProgressStatus(const std::string&) {}
void SetGlobalPhotonLabel(std::int32_t) {}
void SetCausticPhotonLabel(std::int32_t) {}
void SetPhotonProcessingTime(const std::string&) {}
void PhotonProgressCancel_Click() {}
