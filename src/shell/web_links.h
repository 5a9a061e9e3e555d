#pragma once
// The addresses the Help menu opens with the desktop's default program. Placeholders until the
// program has a home on the web.
inline constexpr const char* WebPageMain = "https://www.quorvane.example/";
inline constexpr const char* WebPageGerman = "https://www.quorvane.example/de/";
inline constexpr const char* MailLink = "mailto:info@quorvane.example";

// Opens the maker's page in the language of the program: the German page for "D", the
// international one for "GB", nothing for any other code.
void OpenWebPage();
