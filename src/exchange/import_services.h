#pragma once
// What the scene model asks of the import dialogs.
// Stand-in: the text is kept until the import dialogs' status label exists.
#include <string>

inline std::string ImportStatusText;  // the last text shown in the import dialog's status label

void ShowImportStatus(const std::string& text);
