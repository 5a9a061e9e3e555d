#include "ui/language_text.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/font/text_encoding.h"
#include "platform/sys/resources.h"

namespace {

// The one language channel: the whole text in memory, in UTF-8, and a byte position in it.
struct LanguageChannel {
    bool open = false;
    std::string owned;         // a text read from disk, or a carried one that was converted
    std::string_view carried;  // a text carried inside the program in UTF-8, in place
    bool isOwned = false;
    std::string_view Bytes() const { return isOwned ? std::string_view(owned) : carried; }
    std::size_t pos = 0;
    bool sectionMissing = false;  // positioned at a section the text lacks: every line reads "---"
};

LanguageChannel channel;

// Texts written in code page 1252 are converted to UTF-8 here, as they are read. Every
// opening converts the same way, so the section index built at start-up fits every later read.
bool LoadLanguageBytes(const std::string& name, LanguageChannel& ch) {
    if (!name.empty() && name[0] == ':') {
        auto res = plat::FindResource(name);
        if (!res) return false;
        const std::string_view bytes(reinterpret_cast<const char*>(res->data), res->size);
        if (plat::IsValidUtf8(bytes)) {
            ch.carried = bytes;
        } else {
            ch.owned = plat::TextFromStored(bytes);
            ch.isOwned = true;
        }
        return true;
    }
    try {
        std::ifstream in(name, std::ios::binary);
        if (!in) return false;
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ch.owned = plat::TextFromStored(bytes);
        ch.isOwned = true;
        return true;
    } catch (...) {
        return false;
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

bool IsSkipped(const std::string& line) {
    return line.empty() || (line.size() >= 2 && line[0] == '/' && line[1] == '*');
}

void ResetLanguageState() {
    if (LanguageSectionOffset.size() != static_cast<std::size_t>(LanguageSectionLast + 1))
        LanguageSectionOffset.assign(LanguageSectionLast + 1, 0);
}

}  // namespace

bool OpenLanguageText() {
    channel = LanguageChannel{};
    if (!LoadLanguageBytes(LanguageFilePath, channel)) return false;
    channel.open = true;
    return true;
}

bool LanguageTextOpen() { return channel.open; }

void CloseLanguageText() { channel = LanguageChannel{}; }

void SeekLanguageSection(int section) {
    ResetLanguageState();
    channel.sectionMissing = false;
    std::int32_t offset = 0;
    if (section >= 0 && section <= LanguageSectionLast) offset = LanguageSectionOffset[section];
    // Offset 0 can only mean a section the text lacks: its lines read "---" rather than
    // the top of the text.
    if (offset <= 0 || static_cast<std::size_t>(offset) > channel.Bytes().size()) {
        channel.sectionMissing = true;
        return;
    }
    channel.pos = static_cast<std::size_t>(offset);
}

std::string ReadLanguageLine() {
    if (!channel.open) return "EOF";
    if (channel.sectionMissing) return "---";
    const std::string_view t = channel.Bytes();
    std::string line;
    for (;;) {
        // End of the text without its "EOF" line counts as "EOF".
        if (channel.pos >= t.size()) {
            line = "EOF";
        } else {
            std::string raw;
            std::size_t kept = 0;  // characters: a long line is cut between two of them
            while (channel.pos < t.size() && t[channel.pos] != '\r' && t[channel.pos] != '\n') {
                const std::size_t len = plat::CharLengthAt(t, channel.pos);
                if (kept < static_cast<std::size_t>(LanguageLineBufferSize)) {
                    raw.append(t.substr(channel.pos, len));
                    ++kept;
                }
                channel.pos += len;
            }
            const bool atLineEnd = channel.pos < t.size();
            if (atLineEnd) ++channel.pos;
            line = Trimmed(raw);
            if (line != "EOF") {
                // A two-byte line end (CR LF or LF CR) is taken whole.
                if (atLineEnd && channel.pos < t.size() && (t[channel.pos] == '\r' || t[channel.pos] == '\n'))
                    ++channel.pos;
            }
        }
        if (line == "EOF") {
            // A later read without a new positioning goes on at section 250.
            ResetLanguageState();
            const std::int32_t off250 = LanguageSectionOffset[250];
            channel.pos = off250 > 0 ? static_cast<std::size_t>(off250) : t.size();
            return line;
        }
        if (!IsSkipped(line)) return line;
    }
}

std::string LanguageLineText(const std::string& line) {
    const std::size_t first = line.find('\'');
    const std::size_t last = line.rfind('\'');
    if (first == std::string::npos || first >= last) return "---";
    return line.substr(first + 1, last - first - 1);
}

void ReadLanguageLines(int first, int last) {
    if (first < 0) first = 0;
    if (last >= static_cast<int>(LanguageLine.size())) LanguageLine.resize(static_cast<std::size_t>(last) + 1);
    for (int a = first; a <= last; ++a) {
        const std::string line = ReadLanguageLine();
        if (line == "EOF") return;
        LanguageLine[a] = LanguageLineText(line);
    }
}

void ReadLanguageSection(int section, int first, int last) {
    // A reader that holds the channel open (a dialog reading several ranges) keeps its
    // position when a message routine reads a section in between.
    LanguageChannel held = std::move(channel);
    channel = LanguageChannel{};
    struct Restore {
        LanguageChannel& held;
        ~Restore() { channel = std::move(held); }
    } restore{held};
    if (!OpenLanguageText()) {
        // The text vanished after start-up: the dialogs show "---" rather than old texts.
        if (first < 0) first = 0;
        if (last >= static_cast<int>(LanguageLine.size())) LanguageLine.resize(static_cast<std::size_t>(last) + 1);
        for (int a = first; a <= last; ++a) LanguageLine[a] = "---";
        return;
    }
    SeekLanguageSection(section);
    ReadLanguageLines(first, last);
}

std::size_t LanguageTextPosition() { return channel.open ? channel.pos : 0; }
