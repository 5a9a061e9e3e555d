#include "exchange/raw_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "animation/track_services.h"
#include "exchange/dxf/import_points.h"
#include "exchange/export_lines.h"
#include "exchange/export_planes.h"
#include "exchange/import_objects.h"
#include "exchange/import_services.h"
#include "generators/builder_state.h"
#include "model/capacity.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/font/text_encoding.h"
#include "platform/sys/paths.h"
#include "project/default_scene.h"
#include "project/file_channels.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

namespace {

constexpr std::size_t kNameLength = 255;  // characters of an object name
constexpr int kRawFileKind = 20;          // QueueWrongFileMessage: a RAW file was expected

std::string gLine;  // the line being read

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Whether a value's text starts with a number that is not finite: "nan", "inf", "infinity"
// (any case, signed), or digits too large for a real ("1e999").
bool NonFiniteText(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::string head;
    for (; i < text.size() && head.size() < 3; ++i)
        head += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (head == "nan" || head == "inf") return true;
    return !std::isfinite(ParseNumberText(text));
}

double TakeValue(std::string_view text) {
    if (NonFiniteText(text)) RawValuesFinite = false;
    return ParseNumberText(text);
}

void SplitRawValues(std::string_view rest) {
    RawTokenCount = 0;
    for (int k = 1; k <= 8; ++k) {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) return;  // a value with no blank behind it ends the line
        RawValue[static_cast<std::size_t>(k)] = TakeValue(rest.substr(0, blank));
        ++RawTokenCount;
        rest = TrimBlanks(rest.substr(blank + 1));
    }
    RawValue[9] = TakeValue(rest);
    RawTokenCount = 9;
}

// A triangle's corner k (0..2) of the last line read.
struct Corner {
    double x, y, z;
    bool operator==(const Corner&) const = default;
};
Corner CornerOf(int k) {
    return {RawValue[static_cast<std::size_t>(3 * k + 1)], RawValue[static_cast<std::size_t>(3 * k + 2)],
            RawValue[static_cast<std::size_t>(3 * k + 3)]};
}

// Whether the triangle of the last line read has three different corners; one with a corner
// twice is passed over.
bool ThreeCorners() {
    const Corner p1 = CornerOf(0), p2 = CornerOf(1), p3 = CornerOf(2);
    return !(p3 == p1 || p2 == p1 || p2 == p3);
}

// ---- the check before anything is read ----

enum class RawProblem { None, NoText, BadNumber, NoObjects };

struct RawSurvey {
    RawProblem problem = RawProblem::None;
    std::int64_t triangles = 0;  // with three different corners
};

bool ControlByte(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// Reads the whole file as the import will, and rewinds it.
RawSurvey SurveyRawFile() {
    RawSurvey s;
    do {
        ReadRawLine();
        if (std::any_of(RawLineText.begin(), RawLineText.end(),
                        [](char c) { return ControlByte(static_cast<unsigned char>(c)); })) {
            s.problem = RawProblem::NoText;
            break;
        }
        if (RawTokenCount == 9) {
            if (!RawValuesFinite) {
                s.problem = RawProblem::BadNumber;
                break;
            }
            if (ThreeCorners()) ++s.triangles;
        }
    } while (!RawEndOfFile);
    if (s.problem == RawProblem::None && s.triangles == 0) s.problem = RawProblem::NoObjects;
    if (std::FILE* f = FileChannelHandle[1]) std::rewind(f);
    return s;
}

// ---- building the objects ----

std::string ObjectNameText(std::string_view text) {
    return plat::CharSubstr(plat::TextFromStored(text), 0, kNameLength);
}

void StartRawObject(const std::string& name) {
    const int n = BeginImportedMeshObject(name);
    const std::string count = std::to_string(n - ImportBaseObjectCount);
    ShowImportStatus((LanguageCode == "D" ? "Lese Elemente für Objekt(" : "Reading Elements For Object(") + count +
                     "): " + name);
}

// The object being read is dropped when it holds fewer than two points or no facet.
void DropEmptyRawObject() {
    const int n = ObjectCount;
    if (n <= ImportBaseObjectCount) return;
    if (ObjectFirstPoint[n] < ObjectLastPoint[n] && ObjectLastFacet[n] >= ObjectFirstFacet[n]) return;
    --ObjectCount;
    --NextTreeOrderKey;
}

// The triangle of the last line read; false when there was no memory for it.
bool AddRawTriangle() {
    if (!ThreeCorners()) return true;
    const Corner p1 = CornerOf(0), p2 = CornerOf(1), p3 = CornerOf(2);
    if (!EnsureMeshCapacity(3, 1)) return false;
    const int n = ObjectCount;
    const std::int32_t start = ObjectLastPoint[n] + 1;
    CurrentFacetIndex = start;
    auto place = [](const Corner& p) {
        PointX[CurrentFacetIndex] = p.x;
        PointY[CurrentFacetIndex] = p.y;
        PointZ[CurrentFacetIndex] = p.z;
    };
    place(p1);
    const std::int32_t a = MergeImportPoint(n, 1, 0, 0);
    place(p2);
    const std::int32_t b = MergeImportPoint(n, 2, a, 0);
    place(p3);
    const std::int32_t c = MergeImportPoint(n, 3, a, b);
    ObjectLastPoint[n] += CurrentFacetIndex - start;
    ObjectPointCount[n] += CurrentFacetIndex - start;
    const std::int32_t f = ++ObjectLastFacet[n];
    ++ObjectFacetCount[n];
    FacetCornerA[f] = a;
    FacetCornerB[f] = b;
    FacetCornerC[f] = c;
    FacetEdgeFlags[f] = 0;
    FacetFlatFlag[f] = 0;
    return true;
}

// Reads the lines of the open file into objects; stops with message 137 at the object limit or
// when memory runs short, keeping what was read.
void ReadRawObjects(const std::string& path) {
    if (ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return;
    }
    StartRawObject(RawFileObjectName(path));
    do {
        ReadRawLine();
        if (RawTokenCount == 9) {
            if (!AddRawTriangle()) {
                QueueOutOfMemoryMessage();
                return;
            }
        } else if (RawTokenCount >= 0) {
            DropEmptyRawObject();
            if (ObjectCount >= MaxObjects) {
                QueueOutOfMemoryMessage();
                return;
            }
            StartRawObject(ObjectNameText(TrimBlanks(RawLineText)));
        }
    } while (!RawEndOfFile);
}

void FinishRawObjects() {
    DropEmptyRawObject();
    if (ObjectCount <= ImportBaseObjectCount) return;
    ScaleImportToWindow();
    for (int n = ImportBaseObjectCount + 1; n <= ObjectCount; ++n) {
        FinishImportedObject(n);
        ResetObjectTracks(n);
        ObjectVisible(ObjectGroup, n) = 1;
    }
}

// The name line of object n, which the import reads back as one object of that name where a
// line can hold it. The import trims the line, takes a line of eight blank runs or more for a
// triangle and refuses control bytes: a name that is empty or blank gets the program's default
// name, the blanks from the eighth run on become "_", and so do control bytes.
std::string RawNameLine(int n) {
    std::string name = ObjectName[n];
    for (char& c : name)
        if (ControlByte(static_cast<unsigned char>(c))) c = '_';
    if (TrimBlanks(name).empty()) name = DefaultObjectName(ObjectKind[n], n);
    const std::size_t first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
    int runs = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (name[i] != ' ') continue;
        if (name[i - 1] != ' ') ++runs;
        if (runs >= 8) name[i] = '_';
    }
    return name;
}

std::string FacetLine(std::int32_t f) {
    std::string line;
    for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
        for (const double v : {PointX[p], PointY[p], PointZ[p]}) {
            if (!line.empty()) line += ' ';
            line += FormatRealText(v);
        }
    return line;
}

}  // namespace

void ReadRawLine() {
    RawEndOfFile = 0;
    RawValuesFinite = true;
    gLine.clear();
    std::FILE* f = FileChannelHandle[1];
    int c = EOF;
    while (f && (c = std::getc(f)) != EOF && c != '\r' && c != '\n') gLine += static_cast<char>(c);
    if (!f || c == EOF) {
        RawEndOfFile = 1;
    } else {
        const int d = std::getc(f);
        if (d != '\r' && d != '\n' && d != EOF) std::ungetc(d, f);
    }
    RawLineText = gLine;
    const std::string_view trimmed = TrimBlanks(RawLineText);
    if (trimmed.empty()) {
        RawTokenCount = -1;
        return;
    }
    SplitRawValues(trimmed);
}

std::string RawFileObjectName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return plat::CharSubstr(name, 0, kNameLength);
}

bool ImportRawFile() {
    const bool opening = ReplaceScene % 2 == 1;
    const int frameBefore = CurrentFrame;
    const std::string path = CurrentFilePath;
    if (CheckFilePath(path, false, false) != 1) return false;
    SetMousePointer(2);
    if (!plat::IsRegularFile(path) || !OpenFileForReading(path, 1)) {
        CloseFileChannel(1);
        QueueFileNotReadMessage(path, FileNotFound);
        return false;
    }
    const RawSurvey survey = SurveyRawFile();
    if (survey.problem != RawProblem::None) {
        CloseFileChannel(1);
        if (survey.problem == RawProblem::NoText)
            QueueWrongFileMessage(kRawFileKind, path);
        else
            QueueFileNotReadMessage(path, survey.problem == RawProblem::NoObjects ? FileHoldsNoObjects
                                                                                  : FileValueNotNumber);
        return false;
    }

    CurrentFrame = 0;
    ProjectFilePath = path;
    if (opening) {
        ClearScene();
        CreateDefaultSceneObjects();
    }
    BulkCreation = 1;
    const std::int64_t t = std::min<std::int64_t>(survey.triangles, 50'000'000);
    EnsureMeshCapacity(static_cast<std::int32_t>(3 * t), static_cast<std::int32_t>(t));  // in one step where it fits
    ImportBaseObjectCount = ObjectCount;
    ResetImportPointIndex();
    ReadRawObjects(path);
    BulkCreation = 0;
    FinishRawObjects();
    ResetImportPointIndex();
    SceneModified = opening ? 0 : 255;
    CloseFileChannel(1);
    FinishImportSteps(opening, frameBefore, ImportBaseObjectCount);
    return true;
}

void ExportRawFile(int mode) {
    if (!BeginExportFile()) return;
    const ExportPlaneScope planes(mode);
    bool first = true;
    for (int n = 1; n <= ObjectCount && !WriteFailed; ++n) {
        if (ObjectKind[n] > KindLastGeometric) continue;
        if (mode == 2 && ObjectVisible(ObjectGroup, n) != 1) continue;
        if (!first) WriteExportLine("");
        first = false;
        WriteExportLine(RawNameLine(n));
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n] && !WriteFailed; ++f)
            WriteExportLine(FacetLine(f));
    }
    EndExportFile();
}
