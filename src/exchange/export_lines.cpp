#include "exchange/export_lines.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "model/program_paths.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

namespace {

std::string gExportLine;  // the line being assembled, with its line end

}  // namespace

void WriteExportLine(std::string_view text) {
    if (WriteFailed) return;
    gExportLine.assign(text);
    gExportLine += "\r\n";
    const std::int64_t left = std::int64_t{WriteBudget} - static_cast<std::int64_t>(gExportLine.size());
    WriteBudget = static_cast<std::int32_t>(std::max<std::int64_t>(left, std::numeric_limits<std::int32_t>::min()));
    if (left > 0)
        WriteRawBytes(gExportLine.data(), gExportLine.size());
    else
        WriteFailed = 255;
}

void WriteExportIntLine(std::int16_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%6d", static_cast<int>(n));
    WriteExportLine(buf);
}

void WriteExportRealLine(double x) {
    std::string text = FormatRealText(x);
    // The point goes into the mantissa: "1e+20" becomes "1.0e+20"; "1e+20.0" is no number.
    if (text.find('.') == std::string::npos) text.insert(std::min(text.find('e'), text.size()), ".0");
    WriteExportLine(text);
}

bool BeginExportFile() {
    WriteFailed = 0;
    if (CheckFilePath(CurrentFilePath, true, false) != 1) {
        CloseFileChannel(1);
        return false;
    }
    SetMousePointer(2);
    ProjectFilePath = CurrentFilePath;
    WriteBudget = DiskWriteBudget(ProjectFilePath);
    OpenFileForWriting(CurrentFilePath, 1);  // a file that cannot be made sets WriteFailed
    return true;
}

void EndExportFile() {
    CloseFileChannel(1);  // puts the file in place only when whole
    if (!WriteFailed) return;
    QueueFileWriteErrorMessage(CurrentFilePath, WriteErrorCode);
    MessageState = 0;
}
