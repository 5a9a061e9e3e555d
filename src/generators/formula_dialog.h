#pragma once
// The formula surface dialog in window 4: a calculator keypad that builds the formula key by
// key, the label that shows it, the radian and degree options, the grid fields, the fitting
// switch, Create and Close. RunFormulaDialog (generators/generator_dialogs.h) opens it.

// The dialog's label that shows the formula; 0 while the dialog is closed.
inline int FormulaDisplayLabel = 0;

// The rightmost 50 characters of the shown formula in the label, 50 spaces when it is empty.
void ShowFormula();
// The controls of the dialog.
void BuildFormulaDialog();
// The loop: the formula shown on the first turn, F1 help topic 33, the close box as Close.
void RunFormulaDialogLoop();
// One command (DialogLoopState 273, DialogCommand): the keys 0..28, 42, 43; 29 RAD, 30 DEG;
// 31 clear; the fields 32, 35, 38, 41; 44 fitting; 99 Create; 100 Close.
void HandleFormulaCommand();
