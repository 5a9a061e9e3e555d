// The numbered message routines: each reads its lines from the language text, joins them
// into one message and queues it (or, for the small-screen message, shows it at once).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/image/imaging.h"
#include "platform/sys/file_write.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/mouse_state.h"

namespace {

// Lines 1..count of a message section; L[k] is line k. The caller's LanguageLine slots
// are left as they were, so a message raised while a dialog is being built spoils nothing.
struct MessageLines {
    // Has count + 1 entries, so index k matches the text's own line numbering; entry 0 stays
    // empty.
    std::vector<std::string> line;
    // Borrows slots 1..count of the shared LanguageLine, because ReadLanguageSection can deliver
    // lines only there. It saves the slots, reads, copies the lines out and puts the old texts
    // back. The section must hold at least count lines: reading does not stop at the next "#n"
    // line but runs on into the section after it.
    MessageLines(int section, int count) : line(static_cast<std::size_t>(count) + 1) {
        // Slot count must exist before the copy below, whose end iterator is begin() + 1 + count.
        if (static_cast<int>(LanguageLine.size()) <= count) LanguageLine.resize(static_cast<std::size_t>(count) + 1);
        std::vector<std::string> kept(LanguageLine.begin() + 1, LanguageLine.begin() + 1 + count);
        // Reading stops at "EOF" and leaves the later slots alone. Without this fill, a text that
        // ends early would put the caller's dialog texts into the message.
        for (int k = 1; k <= count; ++k) LanguageLine[k] = "---";
        // Sets a language text the caller holds open aside and restores it with its position, so a
        // message can be raised between two reads of a dialog.
        ReadLanguageSection(section, 1, count);
        for (int k = 1; k <= count; ++k) {
            line[k] = LanguageLine[k];
            LanguageLine[k] = kept[k - 1];
        }
    }
    const std::string& operator[](int k) const { return line[k]; }
};

std::string N(long long x) { return std::to_string(x); }

// Queues the text and clears the gesture's modifier, so that a key held when the
// operation started does not stay in force after the box.
void Raise(const std::string& text) {
    // The result is ignored: when the queue is full the text is dropped, yet the modifier below is
    // still cleared.
    QueueMessageText(text);
    SelectionModifier = 0;
}

// The same for the messages that leave the modifier as it is.
void RaiseKeepingModifier(const std::string& text) { QueueMessageText(text); }

std::string Lines(int section, int count) { return MessageSectionText(section, count); }

// A path as this system writes it, on a line of its own.
std::string NamedLine(std::string path) {
    // The path is passed by value, so the caller's name keeps its backslashes; "a\b.x" comes out
    // as "|a/b.x|", and the box turns each "|" into a line break.
    std::replace(path.begin(), path.end(), '\\', '/');
    return "|" + path + "|";
}

// Lines of section 143 beyond the first: the file messages that name their file.
enum FileErrorLine {
    kNotSaved = 2,
    kNoRoom = 3,
    kNoPermission = 4,
    kFolderMissing = 5,
    kDamaged = 6,
    kValuesLost = 7,
    kRestRead = 8,
    kUnwritableType = 11,
    kFileErrorLines = 12
};

}  // namespace

// Nothing is put between the lines, so "ab" and "cd" give "abcd"; spaces and "|" breaks must stand
// in the language text itself.
std::string MessageSectionText(int section, int count) {
    const MessageLines L(section, count);
    std::string s;
    for (int k = 1; k <= count; ++k) s += L[k];
    return s;
}

void QueueProfilePointLimitMessage(int pointLimit) {
    const MessageLines L(136, 2);
    MessageState = 1;
    Raise(L[1] + N(pointLimit) + "||");
}

void QueueOutOfMemoryMessage() {
    MessageState = 3;
    Raise(Lines(137, 1) + "|");
}

// Unlike the out-of-memory and mesh messages, this one leaves MessageState as it was, so a caller
// cannot recognise it by code 3.
void QueueDxfMemoryMessage() { Raise(Lines(138, 1) + "||"); }

void QueueMeshMemoryMessage() {
    MessageState = 3;
    Raise(Lines(139, 1) + "||");
}

void QueuePhotonMemoryMessage() {
    MessageState = 3;
    Raise(Lines(267, 1) + "| |");
}

void QueueMessage140() { Raise(Lines(140, 3) + "|"); }

void QueueWorldLimitMessage() {
    MessageState = 7;
    Raise(Lines(141, 2) + "|");
}

void QueueWrongFileMessage(int kind) {
    const MessageLines L(142, 7);
    std::string s = L[1];
    switch (kind) {
        case 0: s += L[2]; break;
        case 4: s += L[3]; break;
        case 10: s += L[4]; break;
        case 15: s += L[5]; break;
        case 20: s += L[6]; break;
        case 21: s += L[7]; break;
        default: break;
    }
    Raise(s + "|");
}

void QueueFileErrorMessage() {
    MessageState = 11;
    Raise(Lines(143, 1) + "|");
}

void QueueWrongFileMessage(int kind, const std::string& name) {
    const MessageLines L(142, 7);
    std::string s = NamedLine(name) + L[1];
    switch (kind) {
        case 0:
            s += L[2];
            break;
        case 4:
            s += L[3];
            break;
        case 10:
            s += L[4];
            break;
        case 15:
            s += L[5];
            break;
        case 20:
            s += L[6];
            break;
        case 21:
            s += L[7];
            break;
        default:
            break;
    }
    Raise(s + "|");
}

void QueueFileWriteErrorMessage(const std::string& name, int systemError) {
    const MessageLines L(143, kFileErrorLines);
    std::string reason;
    // Sorts the system's error into a line of section 143; only Other falls back to the system's
    // own wording. There is no default case, so a FileProblem value added later would leave the
    // reason empty until it gets a case here.
    switch (plat::ProblemOfError(systemError)) {
        case plat::FileProblem::None:
        case plat::FileProblem::NoRoom:
            reason = L[kNoRoom];
            break;
        case plat::FileProblem::NoPermission:
            reason = L[kNoPermission];
            break;
        case plat::FileProblem::FolderMissing:
            reason = L[kFolderMissing];
            break;
        case plat::FileProblem::Other:
            reason = plat::SystemErrorText(systemError);
            break;
    }
    MessageState = 11;
    Raise(NamedLine(name) + L[kNotSaved] + "|" + reason + "|");
}

void QueueFileNotReadMessage(const std::string& name, FileNotReadReason reason) {
    const MessageLines L(143, kFileErrorLines);
    MessageState = 11;
    Raise(NamedLine(name) + L[1] + "|" + L[reason] + "|");
}

void QueueUnwritableTypeMessage(const std::string& name) {
    const MessageLines L(143, kFileErrorLines);
    Raise(NamedLine(name) + L[kNotSaved] + "|" + L[kUnwritableType] + "|");
}

void QueueDamagedFileMessage(const std::string& name) {
    const MessageLines L(143, kFileErrorLines);
    Raise(NamedLine(name) + L[kDamaged] + "|");
}

void ShowHelpViewerMissingMessage(const std::string& page) {
    const MessageLines L(285, 2);
    // Goes straight to the box instead of the queue, so the call returns only after the user has
    // answered, and SelectionModifier is left alone.
    ShowAlertBox(L[1] + "||" + L[2] + NamedLine(page), AlertOkText);
}

void QueueDamagedValuesMessage(const std::string& name) {
    const MessageLines L(143, kFileErrorLines);
    Raise(NamedLine(name) + L[kValuesLost] + "|" + L[kRestRead] + "|");
}

void QueueFrameMemoryMessage() {
    MessageState = 12;
    Raise("|" + Lines(248, 1) + "|||");
}

void QueueFormulaErrorMessage(int k) {
    const MessageLines L(144, 3);
    // Resets the code to 0, so a condition reported earlier can no longer be read from
    // MessageState after this call.
    MessageState = 0;
    // The range test keeps the unchecked index within the three lines read; a k of 5 queues just
    // "|".
    Raise((k >= 1 && k <= 3 ? L[k] : std::string()) + "|");
}

void QueueFormulaValueMessage() { Raise(Lines(145, 5) + "|"); }
void QueueObjectScaledMessage() { Raise(Lines(146, 2) + "|"); }
void QueueNotSelectableMessage() { Raise(Lines(207, 4) + "|"); }
void QueueNurbsFacetMessage() { Raise(Lines(239, 3)); }

void QueueMessage148Line1() {
    const MessageLines L(148, 1);
    Raise(L[1] + "|");
}

void QueueMessage148Lines2To3() {
    // A section can only be read from its first line, so the routines for message 148 read up to
    // the highest line they need and use only the last ones.
    const MessageLines L(148, 3);
    Raise(L[2] + L[3] + "|");
}

void QueueMessage148Line4() {
    const MessageLines L(148, 4);
    Raise(L[4] + "|");
}

void QueueMessage148Lines5To6() {
    const MessageLines L(148, 6);
    Raise(L[5] + L[6] + "|");
}

void QueueContourLimitMessage() {
    const MessageLines L(148, 7);
    Raise(L[7] + "|");
}

void QueueMessage149() { Raise(Lines(149, 1) + "|"); }
void QueueSettingsFileMessage() { Raise(Lines(151, 2)); }

void QueueObjectNameMessage153(const std::string& name, int mode) {
    const MessageLines L(153, 4);
    std::string s = L[1] + "\"" + name + "\"" + L[2];
    if (mode == 0) s += L[3];
    if (mode == 1) s += L[4];
    Raise(s + "|");
}

void QueueImageNotFoundMessage(const std::string& name) {
    const MessageLines L(155, 3);
    Raise(L[1] + "'" + name + "'" + L[2] + L[3] + "||");
}

namespace {

// The line of message 203 for the imaging library's last error: lines 1..10 name its errors,
// line 11 stands for any other code.
std::string ImageLibraryLine() {
    constexpr int kGeneralLine = plat::kImageErrorCount;
    int k = plat::ISGetLastError();
    // Codes from 1 to kImageErrorCount - 1 have a line of their own; 0, negative and larger codes
    // all take the general line.
    if (k < 1 || k >= plat::kImageErrorCount) k = kGeneralLine;
    // Reads only as far as the chosen line, so k serves as both the count and the index.
    const MessageLines L(203, k);
    return L[k];
}

}  // namespace

void QueueImageLibraryMessage() { Raise(ImageLibraryLine() + "||"); }

void QueueImageFileMessage(const std::string& file) {
    std::string shown = file;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    // The name starts the message without a leading "|", unlike NamedLine: "dir\a.png" becomes
    // "dir/a.png|" followed by the reason.
    Raise(shown + "|" + ImageLibraryLine() + "||");
}

void QueueMessage156() { Raise(Lines(156, 1) + "|"); }
void QueueMessage157() { Raise(Lines(157, 3) + "|"); }
// The limit shown is this literal, not a value from the caller; if the frame limit changes, the
// number here has to change with it.
void QueueFrameLimitMessage() { Raise(Lines(158, 2) + N(9999) + "||"); }
void QueueImageFormatMessage() { Raise(Lines(166, 1) + "|"); }
void QueueMessage170() { Raise(Lines(170, 3) + "|"); }
void QueueBinaryDxfMessage() { Raise("|" + ProgramTitle + Lines(171, 2) + "|"); }
void QueueMessage172() { Raise(Lines(172, 3) + "|"); }
void QueueMessage173() { Raise(Lines(173, 2) + "|"); }
void QueueCannotLinkMessage() { Raise(Lines(174, 3) + "|"); }
void QueueMessage175() {
    const MessageLines L(175, 2);
    Raise(L[1] + "||");
}
void QueueRenameRefusedMessage() { RaiseKeepingModifier(Lines(201, 2)); }
void QueueMessage278() { RaiseKeepingModifier(Lines(278, 1) + "|"); }
void QueueLightNotAllowedMessage() { Raise(Lines(176, 2) + "|"); }
void QueueBackgroundNotAllowedMessage() { Raise(Lines(177, 2) + "|"); }
void QueueMessage179() { Raise(Lines(179, 4) + "|"); }

void QueueMessage181() {
    const MessageLines L(181, 4);
    Raise(L[1] + L[2] + "|");
}

void QueueMessage182() { Raise(Lines(182, 1) + "|"); }
void QueueViewportLimitMessage() { Raise(Lines(183, 1) + "| "); }
void QueueLastViewportMessage() { Raise(Lines(184, 1) + "| "); }
void QueueMessage185() { RaiseKeepingModifier(Lines(185, 1) + "|"); }

void QueueNotMovableMessage(int kind) {
    // Both lines are read whatever the kind, but a kind other than 1 or 2 queues nothing at all.
    const MessageLines L(186, 2);
    if (kind == 1) RaiseKeepingModifier(L[1] + "|");
    if (kind == 2) RaiseKeepingModifier(L[2] + "|");
}

void QueueMessage187(int systemCapacity) {
    const MessageLines L(187, 2);
    MessageState = 1;
    Raise(L[1] + L[2] + N(systemCapacity) + "||");
}

void QueueMessage188() { RaiseKeepingModifier(Lines(188, 1) + "|"); }
void QueueMessage189() { Raise(Lines(189, 1) + "|"); }
void QueueMessage206() { Raise("|" + Lines(206, 2) + "|||"); }
void QueueMessage231() { Raise("|" + Lines(231, 2) + "|||"); }

// The cases are the decimal values of the OpenGL constants 0x0500 to 0x0505. Other codes,
// including 0 for no error, give an empty name.
std::string OpenGLErrorName(int errorCode) {
    switch (errorCode) {
        case 1280: return "GL_INVALID_ENUM";
        case 1281: return "GL_INVALID_VALUE";
        case 1282: return "GL_INVALID_OPERATION";
        case 1283: return "GL_STACK_OVERFLOW";
        case 1284: return "GL_STACK_UNDERFLOW";
        case 1285: return "GL_OUT_OF_MEMORY";
        default: return std::string();
    }
}

void QueueOpenGLErrorMessage(int errorCode) {
    // The wording is fixed English and does not depend on the language text; with an unknown code
    // nothing follows the colon.
    Raise("|OpenGL application error: " + OpenGLErrorName(errorCode) + "||");
}

void QueueNoPixelFormatMessage() {
    Raise("|OpenGL application error: Failed to find acceptable pixel format.||");
}

void QueueSetPixelFormatMessage() { Raise("|OpenGL application error: Failed to set pixel format.||"); }

void QueueMessage236() { Raise(Lines(236, 1)); }
void QueueMessage240() { Raise(Lines(240, 3)); }
void QueueMessage241() { Raise(Lines(241, 3)); }
void QueueMessage242() { Raise(Lines(242, 1)); }
// The name is shown exactly as passed, with its backslashes, since it does not go through
// NamedLine.
void QueueReadOnlyFileMessage(const std::string& name) { Raise("|" + name + "|" + Lines(244, 1)); }
void QueueBadPathMessage(const std::string& name) { Raise("|" + name + "|" + Lines(245, 1)); }

void QueueBitmapLayerLimitMessage() {
    const MessageLines L(253, 2);
    Raise(L[1] + "12" + L[2]);
}

void QueueColorMapLimitMessage() {
    const MessageLines L(261, 2);
    Raise(L[1] + "30" + L[2]);
}

// Leaves SelectionModifier in force, so a key held for the gesture still counts after the message
// is queued.
void QueueMessage263() { RaiseKeepingModifier("|" + Lines(263, 2) + "||"); }
