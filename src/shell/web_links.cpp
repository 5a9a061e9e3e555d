/*
 * Hands the desktop one of two page addresses, picked by LanguageCode.
 */
#include "shell/web_links.h"

#include "model/program_paths.h"
#include "platform/sys/desktop.h"

void OpenWebPage() {
    if (LanguageCode == "D")
        plat::OpenWithDesktop(WebPageGerman);
    else if (LanguageCode == "GB")
        plat::OpenWithDesktop(WebPageMain);
}
