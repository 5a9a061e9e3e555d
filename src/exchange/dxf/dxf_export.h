#pragma once
// The DXF export: the scene's geometric objects written as a release-12 text DXF file
// ("AC1009") of 3DFACE entities, each object on a layer of its own named after it and coloured
// with the colour index nearest its material colour, through the export line writers
// (exchange/export_lines.h). z changes its sign, as the DXF reader changes it back.
#include <string>

// Writes CurrentFilePath: form 1 every geometric object, 2 only those visible in the current
// object group. DXF reals of 1e15 and more keep their exponent behind the point ("1.0e+20").
// Ground planes go out no larger than the rest of the scene (exchange/export_planes.h).
void ExportDxfFile(int form);

// Fills ExchangeObjectName[1..ObjectCount] with the objects' layer names: the first 25
// characters of the name in upper case, every character but A..Z, 0..9, "$", "-" and "_" turned
// into "_"; a name equal to a later object's is filled up with "_" to 25 characters and
// followed by its object number.
void MakeDxfLayerNames();
// The entry 1..255 of IndexedColor nearest the colour (the lowest of equally near ones).
int NearestColorIndex(double r, double g, double b);
