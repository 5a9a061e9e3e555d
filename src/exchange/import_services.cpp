#include "exchange/import_services.h"

void ShowImportStatus(const std::string& text) { ImportStatusText = text; }
