// Profile template files: writing the profile, and reading a file whole into a checked template
// before it replaces the profile.
#include "generators/template_file.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_drawing.h"
#include "generators/profile_panel.h"
#include "generators/profile_snapshot.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

// Saves the edited profile as a keyed text file and loads such a file in two stages.
// TemplateReader first fills and checks a separate ProfileTemplateData, then ApplyTemplateData
// copies it into the profile tables and takes it back if the expanded profile is too large. File
// end, damage and write failure are shared flags of the line layer, so the code tests them after
// reading or writing instead of getting them as results. File and reader data count points from 0,
// the profile tables from 1.
constexpr int kProfileEditorWindow = 3;
constexpr int kSaveTitleSection = 98;
constexpr int kLoadTitleSection = 99;
constexpr int kTemplateMessageKind = 4;  // message 142's template line

// The file's title line from its language section.
std::string DialogTitle(int section) {
    ReadLanguageSection(section, 1, 1);
    return LanguageLine[1];
}

// The parts of a template file in the order its reader meets them.
class TemplateReader {
public:
    // Keeps a reference, so the data must outlive the reader. After a failed Read it may be partly
    // filled and must not be used.
    explicit TemplateReader(ProfileTemplateData& out) : out_(out) {}

    // Checks a fixed header, then takes keys until the end mark. The version and date texts are
    // read just to move past them; their content is not examined.
    bool Read() {
        if (ReadFileMagic(std::string_view(TemplateFileMagic).size()) != TemplateFileMagic) return false;
        if (ReadFileLine() != "VERSION") return false;
        ReadFileLine();
        if (ReadFileLine() != "DATE") return false;
        ReadFileLine();
        if (FileEndReached) return false;
        while (true) {
            const std::string key = ReadFileLine();
            // A bad layer number gets through ReadKey and is stopped here: Integer gave -1 and
            // raised FileDamageFound, and Complete refuses a layer below 1.
            if (key == ">EOF") return !FileEndReached && !FileDamageFound && Complete();
            if (FileEndReached) return false;  // cut short before its end mark
            // Skipping lines without '>' is what passes over the values of an unknown key, as
            // ReadKey consumes nothing for it.
            if (key.empty() || key[0] != '>') continue;
            if (!ReadKey(key)) return false;
        }
    }

private:
    // Order matters where a list needs its count: >TMP_POINTS must come before the point, kind and
    // step lists, and >TMP_POLYNO before >TMP_POLYPOINTS. A list that comes too early fails the
    // file.
    bool ReadKey(const std::string& key) {
        if (key == ">TMP_POINTS") return ReadPointCount();
        if (key == ">TMP_POINTSTART") return ReadPoints();
        if (key == ">TMP_LINEFLAGSTART") return ReadBytes(out_.kinds, 1);
        if (key == ">TMP_BSPLINENOSTART") return ReadBytes(out_.steps, 255);
        if (key == ">TMP_POLYNO") return ReadContourCount();
        if (key == ">TMP_LAYER") {
            // Stored unchecked, because the contour count it is measured against is settled only
            // in Complete.
            layer_ = Integer();
            return !FileEndReached;
        }
        if (key == ">TMP_POLYPOINTS") return ReadContourSizes();
        return true;  // a key of another version: its lines are passed over
    }

    // An integer line; a line that is no whole number marks the file damaged.
    std::int64_t Integer() {
        const std::string line = ReadFileLine();
        if (!IsNumberText(line)) {
            FileDamageFound = true;
            return -1;
        }
        const double v = ParseNumberText(line);
        // The text is parsed as a real, so 12 passes and 12.5 marks damage. The 1e9 bound keeps
        // the cast in range. Returning -1 works as an error value because the callers accept no
        // negative number.
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e9) {
            FileDamageFound = true;
            return -1;
        }
        return static_cast<std::int64_t>(v);
    }

    bool ReadPointCount() {
        const std::int64_t n = Integer();
        if (FileEndReached || n < 0 || n > ProfileTableLast()) return false;
        // Sizes all four lists, which the later readers index without growing them. Kinds and
        // steps start at 0, so a file without those two lists loads as plain corners.
        points_ = static_cast<int>(n);
        out_.x.assign(points_, 0.0);
        out_.y.assign(points_, 0.0);
        out_.kinds.assign(points_, 0);
        out_.steps.assign(points_, 0);
        return true;
    }

    bool ReadPoints() {
        if (points_ < 0) return false;
        for (int i = 0; i < points_; ++i) {
            ReadRealPairLine(out_.x[i], out_.y[i]);
            if (FileEndReached || FileDamageFound || !std::isfinite(out_.x[i]) || !std::isfinite(out_.y[i]))
                return false;
        }
        pointsRead_ = true;
        return true;
    }

    // Fills the kinds or the steps, one line per point; points_ is still -1 when no count came
    // first. The limit must not exceed 255, since values are stored as bytes.
    bool ReadBytes(std::vector<std::uint8_t>& into, int highest) {
        if (points_ < 0) return false;
        for (int i = 0; i < points_; ++i) {
            const std::int64_t v = Integer();
            if (FileEndReached || v < 0 || v > highest) return false;
            into[i] = static_cast<std::uint8_t>(v);
        }
        return true;
    }

    bool ReadContourCount() {
        const std::int64_t c = Integer();
        // The file holds a number of contours, while ContourCount in the tables is the last
        // contour's index, hence the limit plus one.
        if (FileEndReached || c < 1 || c > ProfileContourLimit + 1) return false;
        contours_ = static_cast<int>(c);
        layer_ = c;  // the last contour, unless a layer follows
        // Sizes read earlier belonged to another contour count and must be given again.
        sizesRead_ = false;
        return true;
    }

    bool ReadContourSizes() {
        if (contours_ < 1) return false;
        out_.counts.assign(contours_, 0);
        for (int c = 0; c < contours_; ++c) {
            const std::int64_t n = Integer();
            if (FileEndReached || n < 0 || n > ProfileTableLast()) return false;
            out_.counts[c] = static_cast<std::int32_t>(n);
        }
        sizesRead_ = true;
        return true;
    }

    // Whether what was read makes one whole profile.
    bool Complete() {
        // With 0 points the point list may be missing; a missing count (-1) fails.
        if (points_ < 0 || (points_ > 0 && !pointsRead_)) return false;
        const int contours = contours_ < 1 ? 1 : contours_;
        if (sizesRead_) {
            // The contours must use up the points exactly: sizes 4 and 3 need a count of 7. The
            // sum is 64 bits wide, so many large sizes cannot overflow it.
            std::int64_t sum = 0;
            for (std::int32_t n : out_.counts) sum += n;
            if (sum != points_) return false;
        } else if (contours > 1) {
            // Several contours without sizes cannot be told apart, whereas a single one simply
            // takes all points below.
            return false;
        } else {
            out_.counts.assign(1, points_);
        }
        // With neither contour count nor layer in the file, layer_ is still 0 and stands for the
        // first contour. Layers count from 1 in the file and from 0 in the data, so 3 becomes 2.
        const std::int64_t layer = contours_ < 1 && layer_ == 0 ? 1 : layer_;
        if (layer < 1 || layer > contours) return false;
        out_.layer = static_cast<std::int32_t>(layer - 1);
        return true;
    }

    ProfileTemplateData& out_;
    int points_ = -1;
    bool pointsRead_ = false;
    int contours_ = 0;
    bool sizesRead_ = false;
    std::int64_t layer_ = 0;
};

// The panel after a profile of several contours closed an open path.
void ShowSeveralContoursClosed(bool wasOpen) {
    EnableProfilePanelButton(kProfileOpenPathButton, false);
    if (!wasOpen) return;
    SetProfilePanelCheck(kProfileOpenPathButton, false);
    EnableProfilePanelButton(kProfileNewContourButton, true);
}

}  // namespace

void TemplateFileCommand(int which) {
    if (which == 1) {
        if (ProfilePointCount > 2)
            SaveTemplateFile();
        else
            QueueMessage148Line1();
    } else if (which == 2) {
        if (ProfilePointCount > 0)
            QueueMessage149();
        else
            LoadTemplateFile();
    }
}

void WriteTemplateLines() {
    PackProfileContours();
    // Read after packing, which brings the template arrays up to date with the work contour.
    const int n = TemplatePointCount;
    WriteFileLine(TemplateFileMagic);
    WriteFileLine("VERSION");
    // The reader skips this line, so the fallback text does not affect loading.
    WriteFileLine(ProgramVersionText.empty() ? "10.05" : ProgramVersionText);
    WriteFileLine("DATE");
    WriteFileLine(FileDateText());
    WriteFileLine(">TMP_POINTS");
    WriteIntLine(n);
    WriteFileLine(">TMP_POINTSTART");
    for (int p = 1; p <= n; ++p) WriteRealPairLine(TemplateX[p], TemplateY[p]);
    WriteFileLine(">TMP_LINEFLAGSTART");
    for (int p = 1; p <= n; ++p) WriteIntLine(TemplateLineFlags[p]);
    WriteFileLine(">TMP_BSPLINENOSTART");
    for (int p = 1; p <= n; ++p) WriteIntLine(TemplateSplineFlags[p]);
    WriteFileLine(">TMP_POLYNO");
    WriteIntLine(ContourCount + 1);
    // Must follow >TMP_POLYNO: reading that key resets the layer to the last contour, so a layer
    // written earlier would be lost.
    WriteFileLine(">TMP_LAYER");
    WriteIntLine(CurrentContour + 1);
    WriteFileLine(">TMP_POLYPOINTS");
    // A contour from 5 to 8 gives 4; an empty one, whose last point is one below its first, gives
    // 0.
    for (int c = 0; c <= ContourCount; ++c) WriteIntLine(ContourLastPoint[c] - ContourFirstPoint[c] + 1);
    WriteFileLine(">EOF");
}

void SaveTemplateFile() {
    WriteFailed = 0;
    ChooseLibraryFile(kProfileEditorWindow, 1, "TMP", DialogTitle(kSaveTitleSection));
    const std::string path = CurrentFilePath;
    // The file is checked without being made: a save that fails leaves no empty file behind.
    if (path.empty() || CheckFilePath(path, true, false) != 1) return;
    ProjectFilePath = path;
    SetMousePointer(2);
    WriteBudget = DiskWriteBudget(path);
    if (OpenFileForWriting(path, 1)) WriteTemplateLines();
    CloseFileChannel(1);  // the file replaces an old one only when every line was written
    // Tested after the close, so a failure noted while closing is reported too.
    if (!WriteFailed) return;
    QueueFileWriteErrorMessage(path, WriteErrorCode);
    MessageState = 0;
}

bool ReadTemplateData(const std::string& path, ProfileTemplateData& out) {
    out = ProfileTemplateData{};
    if (!OpenFileForReading(path, 1)) return false;
    TemplateReader reader(out);
    // The result is held so that the channel is closed for a rejected file as well.
    const bool sound = reader.Read();
    CloseFileChannel(1);
    return sound;
}

bool ApplyTemplateData(const ProfileTemplateData& data) {
    ProfileSnapshot before;
    // Taken before the first table is changed, because the size test further down needs the new
    // profile in place and may have to undo it.
    before.Take();
    const std::int16_t wasOpen = ContourOpen;
    const int n = static_cast<int>(data.x.size());
    // Needs at least one entry in counts, which TemplateReader ensures by giving a file without
    // contour keys a single contour.
    ContourCount = static_cast<std::int16_t>(data.counts.size() - 1);
    CurrentContour = static_cast<std::int16_t>(data.layer);
    TemplatePointCount = n;
    // Clears the whole tables, so flags of a longer previous profile do not remain behind the new
    // points.
    std::fill(TemplateLineFlags.begin(), TemplateLineFlags.end(), std::uint8_t{0});
    std::fill(TemplateSplineFlags.begin(), TemplateSplineFlags.end(), std::uint8_t{0});
    for (int p = 1; p <= n; ++p) {
        TemplateX[p] = data.x[p - 1];
        TemplateY[p] = data.y[p - 1];
        TemplateLineFlags[p] = data.kinds[p - 1];
        TemplateSplineFlags[p] = data.steps[p - 1];
    }
    // Lays the contours end to end: counts 4 and 3 become 1..4 and 5..7. A count of 0 gives a last
    // point one below the first, which WriteTemplateLines turns back into 0.
    int first = 1;
    for (int c = 0; c <= ContourCount; ++c) {
        ContourFirstPoint[c] = static_cast<std::int16_t>(first);
        ContourLastPoint[c] = static_cast<std::int16_t>(first + data.counts[c] - 1);
        first += data.counts[c];
    }
    // Relies on the ranges and CurrentContour set above.
    ProfilePointCount = LoadWorkContour(true);
    // A profile of several contours is closed; one contour keeps the switches it had.
    if (ContourCount > 0) ContourOpen = 0;
    if (CountProfileOutputPoints() > TemplateWorkPointLimit) {
        before.Restore();
        // Put back by hand from the value saved at the start, beside the snapshot's own restore.
        ContourOpen = wasOpen;
        QueueProfilePointLimitMessage(TemplateWorkPointLimit);
        return false;
    }
    ProfileCurrentPoint = ProfilePointCount;
    if (ContourCount > 0) ShowSeveralContoursClosed(wasOpen != 0);
    return true;
}

void LoadTemplateFile() {
    ChooseLibraryFile(kProfileEditorWindow, 0, "TMP", DialogTitle(kLoadTitleSection));
    const std::string path = CurrentFilePath;
    if (path.empty() || CheckFilePath(path, false, false) != 1 || !plat::IsRegularFile(path)) return;
    SetMousePointer(2);
    ProjectFilePath = path;
    ProfileTemplateData data;
    if (!ReadTemplateData(path, data)) {
        QueueWrongFileMessage(kTemplateMessageKind, path);
        MessageState = 0;
        SetMousePointer(0);
        return;
    }
    const bool applied = ApplyTemplateData(data);
    SetMousePointer(0);
    // ApplyTemplateData has queued its message and restored the profile, so there is nothing to
    // redraw.
    if (!applied) return;
    DrawProfileEditor();
    ShowProfilePointFields();
}
