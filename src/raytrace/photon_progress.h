#pragma once
// The progress form of the photon pass.
// Stand-in: the form itself is not built yet; the progress value only pumps events.

// Shows value on the form's progress bar and lets pending events (a stop request) through.
void SetPhotonProgressValue(int value);
