// The index of the language text's sections, built once at start-up, and the common texts.
#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Leading number of a text, as a line "#n" gives it: blanks skipped, optional sign,
// digits with an optional fraction; no number reads 0.
double LeadingNumber(const std::string& s) {
    std::string digits;
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) digits += s[i++];
    bool point = false, any = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
        } else if (c == '.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0;
    return std::strtod(digits.c_str(), nullptr);
}

}  // namespace

void BuildLanguageIndex() {
    LanguageSectionOffset.assign(LanguageSectionLast + 1, 0);
    if (!OpenLanguageText()) {
        // Nothing else runs yet; the program cannot go on without its texts.
        ShowAlertBox("Cannot find language file!|New installation recommend.", "   OK   ");
        std::exit(1);
    }
    for (;;) {
        const std::string line = ReadLanguageLine();
        if (line == "EOF") break;
        if (line[0] != '#') continue;
        const double n = std::round(LeadingNumber(line.substr(1, 10)));
        // Section numbers outside 0..300 are ignored.
        if (n >= 0 && n <= LanguageSectionLast)
            LanguageSectionOffset[static_cast<int>(n)] = static_cast<std::int32_t>(LanguageTextPosition());
    }
    CommonText.assign(CommonTextCount, std::string());
    if (LanguageLine.size() < static_cast<std::size_t>(LanguageLineLast + 1)) LanguageLine.resize(LanguageLineLast + 1);
    for (int k = 0; k < CommonTextCount; ++k) LanguageLine[k] = "---";
    SeekLanguageSection(CommonTextSection);
    ReadLanguageLines(0, CommonTextCount - 1);
    for (int k = 0; k < CommonTextCount; ++k) CommonText[k] = LanguageLine[k];
    CloseLanguageText();
}
