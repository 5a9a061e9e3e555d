#pragma once
// The material editor's commands for references: take material (command 50) from the marked
// source, unlink (command 252 of the reference page), and the reference page that stands in
// place of the material pages while the edited object refers to another object.

// Command 50: links the edited object (and with Shift its tree subtree) to MaterialSourceObject.
void TakeMaterial();
// Gives the edited object a last copy of its reference's material, clears the reference and
// shows the current material page again.
void UnlinkMaterialReference();
// The reference page: its group box, the two labels with the name box of the referenced object,
// the unlink button, and the object options block below.
void BuildMaterialReferencePage();
void DestroyMaterialReferencePage();
// The name box of the referenced object (0 while the page does not exist).
int MaterialReferenceNameBox();
// True when object n refers to another object's material.
bool IsMaterialReference(int n);
