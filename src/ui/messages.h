#pragma once
// Numbered messages: operations queue them, the next loop turn shows them one box each.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int QueuedMessageCapacity = 10;

// Waiting messages in slots 1..QueuedMessageCount, in the order raised; slot 0 unused.
inline std::vector<std::string> QueuedMessage = std::vector<std::string>(QueuedMessageCapacity + 1);
inline std::int32_t QueuedMessageCount = 0;
// Code of the last reported condition; operations set it to 0 before they start.
inline std::uint32_t MessageState = 0;
// Caption of the one button of every message box (section 130 line 1, set at start-up).
inline std::string AlertOkText = "OK";
// The program's title (section 0 line 1, set at start-up); the title of every message box.
inline std::string ProgramTitle = "Quorvane";

// Shows an alert box with the text (split into lines at every "|") and the buttons (their
// captions joined by "|"; the first is the default); waits for the user. Returns the number of
// the button pressed, from 1; Esc and the close box answer the last button.
int ShowAlertBox(const std::string& text, const std::string& button);

// Lines 1..count of a language section joined without separators, read without
// disturbing LanguageLine or an open language text.
std::string MessageSectionText(int section, int count);

// Appends a text to the queue; a message beyond the ten places is dropped. Returns false then.
bool QueueMessageText(const std::string& text);

// Shows every queued message in its own box (the mouse capture released and the arrow
// pointer set first), then empties the queue. Called at the start of every loop turn.
void ShowQueuedMessages();

// Shown at once at start-up when the screen is smaller than 1024 x 768.
void ShowSmallScreenMessage();

// The values written into a message text come from the caller.
// pointLimit: the most points one profile contour holds.
void QueueProfilePointLimitMessage(int pointLimit);
void QueueOutOfMemoryMessage();
void QueueDxfMemoryMessage();
void QueueMeshMemoryMessage();
void QueuePhotonMemoryMessage();
void QueueMessage140();
void QueueWorldLimitMessage();
void QueueWrongFileMessage(int kind);
void QueueFileErrorMessage();
// The file messages that name their file (shown with "/" as this system writes paths):
// a file of another kind than the reader expects (message 142 as above, the name before it);
void QueueWrongFileMessage(int kind, const std::string& name);
// a file that could not be written, with the reason the system gave (errno; 0 for none, which
// means the disk ran full); sets MessageState to 11 like message 143;
void QueueFileWriteErrorMessage(const std::string& name, int systemError);
// a file that was not read: it is missing, holds a value that is no finite number, or holds no
// object to read;
enum FileNotReadReason { FileNotFound = 9, FileValueNotNumber = 10, FileHoldsNoObjects = 12 };
void QueueFileNotReadMessage(const std::string& name, FileNotReadReason reason);
// a file to save whose extension names no kind of file the program writes;
void QueueUnwritableTypeMessage(const std::string& name);
// a file that is damaged (empty, or ending before its end mark) and was not read;
void QueueDamagedFileMessage(const std::string& name);
// a file that was read but held values that could not be read.
void QueueDamagedValuesMessage(const std::string& name);
void QueueFrameMemoryMessage();
void QueueFormulaErrorMessage(int k);
void QueueFormulaValueMessage();
void QueueObjectScaledMessage();
void QueueNotSelectableMessage();
void QueueNurbsFacetMessage();
void QueueMessage148Line1();
void QueueMessage148Lines2To3();
void QueueMessage148Line4();
void QueueMessage148Lines5To6();
// Message 148 line 7: the profile holds as many contours as it can.
void QueueContourLimitMessage();
void QueueMessage149();
void QueueSettingsFileMessage();
// name: the object's name; mode 0 and 1 choose the closing line.
void QueueObjectNameMessage153(const std::string& name, int mode);
void QueueImageNotFoundMessage(const std::string& name);
void QueueImageLibraryMessage();
// Message 203 with the picture file named on the line above the reason (written with "/").
void QueueImageFileMessage(const std::string& file);
void QueueMessage156();
void QueueMessage157();
void QueueFrameLimitMessage();
void QueueImageFormatMessage();
void QueueMessage170();
void QueueBinaryDxfMessage();
void QueueMessage172();
void QueueMessage173();
void QueueCannotLinkMessage();
void QueueMessage175();
void QueueRenameRefusedMessage();
void QueueMessage278();
void QueueLightNotAllowedMessage();
void QueueBackgroundNotAllowedMessage();
void QueueMessage179();
void QueueMessage181();
void QueueMessage182();
void QueueViewportLimitMessage();
void QueueLastViewportMessage();
void QueueMessage185();
void QueueNotMovableMessage(int kind);
// systemCapacity: the number of particle systems a scene may hold.
void QueueMessage187(int systemCapacity);
void QueueMessage188();
void QueueMessage189();
void QueueMessage206();
void QueueMessage231();
void QueueOpenGLErrorMessage(int errorCode);
void QueueNoPixelFormatMessage();
void QueueSetPixelFormatMessage();
void QueueMessage236();
void QueueMessage240();
void QueueMessage241();
void QueueMessage242();
void QueueReadOnlyFileMessage(const std::string& name);
void QueueBadPathMessage(const std::string& name);
void QueueBitmapLayerLimitMessage();
void QueueColorMapLimitMessage();
void QueueMessage263();
// No program was found to show the help: says so at once, in a box over the window the help
// was asked in, naming the page that would have opened (with "/").
void ShowHelpViewerMissingMessage(const std::string& page);

// Name of an OpenGL error code ("GL_INVALID_ENUM" ...); empty for an unknown code.
std::string OpenGLErrorName(int errorCode);
