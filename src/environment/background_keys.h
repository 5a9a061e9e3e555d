#pragma once
// What a key of the background's data track holds: its 36 reals by component, the colour map
// and twelve values of every cloud layer, and the cloud preset a background key starts from.
#include "model/light_records.h"

inline constexpr int BackgroundKeyComponents = 36;
inline constexpr int CloudKeyComponents = 12;

// The present value of the background value that component c of a background key animates
// (26 is PrecipitationCount); 0 for the fog colour (0..2) and fog density (9) of older files,
// which no value of the scene holds any more.
double CurrentBackgroundKeyValue(int c);
// The scene value that component c of a background key animates; none (nullptr) for the fog
// colour and fog density of older files (0..2, 9) and for PrecipitationCount (26), an integer.
double* BackgroundKeyTarget(int c);
// The cloud-layer field that component c (0..11) of a cloud key animates.
double CloudLayerRecord::*CloudKeyField(int c);
// Cloud layer 0 of background key k gets the values a key of an older file starts from.
void SetDefaultCloudKey(int k);
