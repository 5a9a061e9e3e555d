#pragma once
// The material editor and the project library as the menus reach them.
// Stand-in: each records its call (model/call_record.h); lacks the editor and the library.

void RunMaterialEditor();
void RunProjectLibrary();
