#pragma once
// DirectX files in their text form ("xof 0302txt 0064"): one Material per material owner with
// a texture Material for each of its colour bitmap layers, then one Mesh per object in tree
// order, in world coordinates, with its triangles, texture coordinates sampled by the point
// shading at the corners, normals and the list of the materials its faces use. Lines end in
// CR LF; reals are written to 6 places in their short form.
#include <string>

// Writes CurrentFilePath: scope 1 every geometric object, 2 only those visible in the current
// object group. A scope without objects writes no file.
// Ground planes go out no larger than the rest of the scene (exchange/export_planes.h).
void ExportDirectXFile(int scope);

// ExchangeObjectName of every object: its name with "_" for each character but ASCII letters,
// digits and "_" (and before a leading digit), made unique by "_c" and a number that rises
// over the whole pass; of several objects with one name the last keeps it.
void MakeExchangeObjectNames();
// Whether an object other than n has that exchange name.
bool ExchangeNameTaken(int n, const std::string& name);
// The name as the file format allows it (the first step of MakeExchangeObjectNames).
std::string DirectXNameText(const std::string& name);

void WriteDirectXMaterials(int scope);
void WriteDirectXMeshes(int scope);
