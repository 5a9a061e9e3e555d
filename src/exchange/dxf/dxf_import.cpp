#include "exchange/dxf/dxf_import.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "animation/track_services.h"
#include "exchange/dxf/dxf_entities.h"
#include "exchange/dxf/dxf_entity_loop.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/dxf/import_points.h"
#include "exchange/import_objects.h"
#include "exchange/import_services.h"
#include "generators/builder_state.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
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

constexpr std::size_t kBaseNameLength = 8;  // characters of a base name without a dot

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool WholeNumber(std::string_view text, long& value) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// A plain decimal: a sign, digits with at most one point among them, nothing else.
bool PlainDecimal(std::string_view text) {
    std::size_t i = 0, digits = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
    return digits > 0 && i == text.size();
}

// Whether strtod reads the whole text (blanks around it aside) as a finite number. A plain
// decimal of up to 300 characters always is (it stays below 10^300), without the copy and
// the full conversion.
bool FiniteNumber(std::string_view text) {
    text = Trimmed(text);
    if (text.size() <= 300 && PlainDecimal(text)) return true;
    const std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(v);
}

bool RealGroup(long code) { return (code >= 10 && code <= 59) || (code >= 210 && code <= 239); }

enum class DxfProblem { None, Binary, BadValue, CutShort };

// Reads the file as the import will, up to the end of its ENTITIES section, and rewinds it;
// counts the geometry entities of the section into `entities`.
DxfProblem SurveyDxfFile(std::int64_t& entities) {
    entities = 0;
    DxfProblem problem = DxfProblem::None;
    if (ReadDxfLineView() == DxfBinarySignature) problem = DxfProblem::Binary;
    SeekDxfFile(0);
    bool inEntities = false;
    while (problem == DxfProblem::None) {
        const std::string_view codeLine = ReadDxfLineView();
        long code = 0;
        if (DxfLineAtEnd()) {
            problem = DxfProblem::CutShort;  // the file ended where a group should begin
            break;
        }
        if (!WholeNumber(codeLine, code)) {
            problem = DxfProblem::BadValue;
            break;
        }
        const std::string_view value = ReadDxfLineView();
        // The end mark is code 0 with "EOF"; a text "EOF" under another code is a value like any.
        if (DxfLineAtEnd() || (code == 0 && value == "EOF")) {
            if (inEntities) problem = DxfProblem::CutShort;
            break;
        }
        if (RealGroup(code) && !FiniteNumber(value)) {
            problem = DxfProblem::BadValue;
        } else if (code == 0 && inEntities && value == "ENDSEC") {
            break;
        } else if (code == 0 && inEntities && value == "POLYLINE") {
            ++entities;
            // A polygon mesh whose header claims vertices the file does not hold.
            const std::int64_t behind = DxfFilePosition();
            if (DxfMeshClaimsMoreThanItHolds())
                problem = DxfProblem::CutShort;
            else
                SeekDxfFile(behind);
        } else if (code == 2 && value == "ENTITIES") {
            inEntities = true;
        } else if (code == 0 && inEntities && IsDxfGeometryType(value)) {
            ++entities;
        }
    }
    SeekDxfFile(0);
    return problem;
}

// Tells the user why the file was refused.
void ReportDxfProblem(DxfProblem problem, const std::string& path) {
    switch (problem) {
        case DxfProblem::Binary:
            QueueBinaryDxfMessage();
            break;
        case DxfProblem::BadValue:
            QueueFileNotReadMessage(path, FileValueNotNumber);
            break;
        case DxfProblem::CutShort:
            QueueDamagedFileMessage(path);
            break;
        case DxfProblem::None:
            break;
    }
}

// Behind a "0 TABLE" group: reads the LAYER table, or goes back when it is another table.
void ReadDxfTable() {
    const std::int64_t position = DxfFilePosition();
    ReadDxfGroup();
    if (DxfGroupCode == 2 && DxfGroupValue == "LAYER")
        ReadDxfLayerTable();
    else
        SeekDxfFile(position);
}

// Behind a "0 SECTION" group: true when it is the ENTITIES section, whose objects were then made.
bool ReadDxfSection() {
    const std::int64_t position = DxfFilePosition();
    ReadDxfGroup();
    if (DxfGroupCode != 2 || DxfGroupValue != "ENTITIES") {
        SeekDxfFile(position);
        return false;
    }
    DxfEntitiesStart = DxfFilePosition();
    if (DxfLastLayer < 0) {
        DxfLastLayer = 0;
        ExchangeObjectName[0] = "0";
        ImportLayerColor[0] = 7;
    }
    ImportDxfObjects();
    return true;
}

}  // namespace

std::string DxfBaseNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    else if (name.size() > kBaseNameLength)
        name.resize(kBaseNameLength);
    return name;
}

void ReadDxfSections() {
    ClearDxfLayerTable();
    SeekDxfFile(0);
    for (;;) {
        ReadDxfGroup();
        if (DxfEndOfFile()) break;
        if (DxfGroupCode != 0) continue;
        if (DxfGroupValue == "TABLE")
            ReadDxfTable();
        else if (DxfGroupValue == "SECTION" && ReadDxfSection())
            break;
    }
    if (ObjectCount <= ImportBaseObjectCount) return;
    ScaleImportToWindow();
    for (int n = ImportBaseObjectCount + 1; n <= ObjectCount; ++n) {
        FinishImportedObject(n);
        ResetObjectTracks(n);
        ObjectVisible(ObjectGroup, n) = 1;
    }
}

bool ImportDxfFile() {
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
    std::int64_t entities = 0;
    const DxfProblem problem = SurveyDxfFile(entities);
    if (problem != DxfProblem::None) {
        ForgetDxfText();
        CloseFileChannel(1);
        ReportDxfProblem(problem, path);
        return false;
    }

    CurrentFrame = 0;
    ProjectFilePath = path;
    DxfFileBaseName = DxfBaseNameOf(path);
    if (opening) {
        ClearScene();
        CreateDefaultSceneObjects();
    }
    ImportBaseObjectCount = ObjectCount;
    BulkCreation = 1;
    PlanDxfRoom(entities);
    ReadDxfSections();
    PlanDxfRoom(0);
    BulkCreation = 0;
    EnsureMeshCapacity(0, 0);
    SceneModified = opening ? 0 : 255;
    ForgetDxfText();
    CloseFileChannel(1);
    FinishImportSteps(opening, frameBefore, ImportBaseObjectCount);
    return true;
}
