#pragma once
// The payloads of the data track (3: area light, light, camera, background) and of the
// material track (6) inside an object's animation block.
#include <string>

// The key being read: object n, key k of the data or material track, and the cloud layer that
// the background's cloud keys fill (-1 before the key's first layer line).
struct PayloadReading {
    int n = 0;
    int k = -1;
    int cloudLayer = -1;
};

void WriteDataKeyPayload(int n, int k);
void WriteMaterialKeyPayload(int n, int k);
// What a new key of the data track holds before its lines are read.
void PresetDataKey(PayloadReading& s);
// Reads the value lines of a data or material key line into the key; false when `key` is
// neither (nothing read). `key` may come back holding a key line read ahead (after an empty
// key colour map), which the caller takes as its next line.
bool ReadPayloadKey(PayloadReading& s, std::string& key);
