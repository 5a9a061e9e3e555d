#pragma once
// The progress form of the photon pass: caption, status line, a bar, both photon counts, the
// elapsed time and a Cancel button that asks whether to stop.
#include <cstdint>
#include <string>

// Opens the form with the caption, 4 character widths and heights from the render window's
// top-left corner; clears the status and count labels, shows "00:00:00", pumps events once.
void ShowPhotonProgress(const std::string& caption);
// Closes the form (nothing when it is not open).
void ClosePhotonProgress();
// Sets the bar's maximum (at least 1) and its value to 0.
void SetPhotonProgressMaximum(int maximum);
// Shows value on the bar and lets pending events (Cancel, a stop request) through.
void SetPhotonProgressValue(int value);
// The status line (PhotonProgressLabel).
void SetPhotonProgressStatus(const std::string& text);
// The count labels (LblGlobalPhotons, LblCausticPhotons).
void SetGlobalPhotonLabel(std::int32_t count);
void SetCausticPhotonLabel(std::int32_t count);
// The elapsed-time label (LblPhotonProcessingTime), as given.
void SetPhotonProcessingTime(const std::string& text);
// The Cancel button: asks the stop question (section 247, second button default); confirmed,
// sets CancelMark "Q" and redraws an editor preview that is running.
void PhotonProgressCancel_Click();
