#pragma once
// The importers and exporters of models (3DS, DXF, RAW, VRML 2.0, DirectX text), as the file
// commands reach them. Each reads or writes CurrentFilePath; an importer replaces the scene when
// ReplaceScene is set and adds to it otherwise. Exporters take 1 (all objects) or 2 (the objects
// visible in the current object group).
// RAW files: raw_import_dialog.h and raw_file.h; 3DS files: file_3ds.h; DirectX files:
// directx_file.h; VRML files: vrml_export_dialog.h; DXF files: dxf/dxf_import_dialog.h,
// dxf/dxf_import.h and dxf/dxf_export.h.
#include "exchange/directx_file.h"           // ExportDirectXFile
#include "exchange/dxf/dxf_export.h"         // ExportDxfFile
#include "exchange/dxf/dxf_import_dialog.h"  // RunDxfImportDialog
#include "exchange/file_3ds.h"               // Import3dsFile, Export3dsFile
#include "exchange/raw_file.h"               // ExportRawFile
#include "exchange/raw_import_dialog.h"      // RunRawImportDialog
#include "exchange/vrml_export_dialog.h"     // RunVrmlExportDialog
