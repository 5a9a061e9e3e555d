#pragma once
// The importers and exporters of models (3DS, DXF, RAW, VRML 2.0, DirectX text), as the file
// commands reach them. Each reads or writes CurrentFilePath; an importer replaces the scene when
// ReplaceScene is set and adds to it otherwise. Exporters take 1 (all objects) or 2 (the objects
// visible in the current object group).
// Stand-in: each records its call (model/call_record.h; an importer with ReplaceScene); lacks
// the readers and writers.

void RunDxfImportDialog();
void RunRawImportDialog();
void Import3dsFile();
void ExportDxfFile(int which);
void ExportRawFile(int which);
void Export3dsFile(int which);
void ExportDirectXFile(int which);
void RunVrmlExportDialog();
