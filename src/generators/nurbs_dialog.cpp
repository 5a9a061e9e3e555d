// The patch dialog in window 4.
#include "generators/nurbs_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/viewport_mouse.h"
#include "generators/builder_state.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/nurbs_patch.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/metrics.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/program_windows.h"
#include "ui/sliders.h"
#include "ui/standard_texts.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int kSection = 238;
constexpr int kPositionSlot = 50;
constexpr std::int16_t kDialogId = 50;
constexpr int kHelpTopic = 91;
constexpr int kColumns = 1, kRows = 2, kOpen = 5, kClosed = 6, kClose = 10, kCreate = 11;
constexpr int kSlider = 14, kSubdivisionField = 15;
constexpr int kMinCount = 3, kMaxCount = 20;
constexpr int kPictureSize = 50;
constexpr double kSpacing = 50, kLargestSide = 400;

// Kept at file level so that the command handler can update the controls. 0 means not built, and
// RunNurbsDialog sets them all back to 0 on closing.
int ColumnsSlot = 0, RowsSlot = 0, SliderSlot = 0, FieldSlot = 0, PointsLabel = 0, FacetsLabel = 0;
std::string PointsCaption, FacetsCaption;

// The label's own text up to and including its first ":", then a blank.
std::string CaptionHead(const std::string& line) {
    // "Points: 12" gives "Points: ", ready for a fresh number; a line without a colon is kept
    // whole.
    const std::size_t colon = line.find(':');
    return (colon == std::string::npos ? line : line.substr(0, colon + 1)) + " ";
}

void StoreCount(std::int16_t& value, int slot) {
    // Rounds first and then limits to 3 to 20, so 7.5 becomes 8, 2.4 becomes 3 and 50 becomes 20.
    // The field then shows the stored value.
    value = static_cast<std::int16_t>(std::clamp(std::floor(FieldValue + 0.5), double{kMinCount}, double{kMaxCount}));
    SetFieldText(slot, std::to_string(value));
    ShowNurbsCounts();
}

// Keeps the setting, the slider and the field at the same number. The value must already lie
// within 0 to NurbsMaxSubdivision, as it is not limited here.
void SetResolution(double value) {
    NurbsDialogResolution = static_cast<std::int16_t>(std::floor(value + 0.5));
    SetSliderValue(SliderSlot, NurbsDialogResolution);
    SetFieldText(FieldSlot, std::to_string(NurbsDialogResolution));
    ShowNurbsCounts();
}

// The points, column by column, on one flat evenly spaced grid whose longer side measures b;
// when closed the control columns stand on a circle of radius b / 4 around the y axis and the
// points between them are interpolated.
void PlacePoints(int n, const NurbsCounts& c, double b) {
    // One spacing serves both directions, set by the longer side: with 7 by 4 points and b = 300
    // it is 300 / 6 = 50, which makes a grid of 300 by 150.
    const double e = b / static_cast<double>(std::max(c.p, c.q) - 1);
    std::int64_t k = ObjectFirstPoint[n];
    for (std::int64_t i = 1; i <= c.p; ++i)
        for (std::int64_t j = 1; j <= c.q; ++j, ++k) {
            // i and j start at 1, so the grid begins one step away from the origin; CentreOnOrigin
            // takes that offset out.
            PointX[k] = e * static_cast<double>(i);
            PointY[k] = e * static_cast<double>(j);
            PointZ[k] = 0;
        }
    const NurbsRecord& r = NurbsRecordTable[n];
    if (r.Closed != 1) return;
    constexpr double kDegree = 3.14159265358979323846 / 180;
    for (int u = 1; u <= r.Columns; ++u) {
        // Dividing by Columns rather than Columns - 1 keeps the last column off the first: 4
        // columns stand at 0, 90, 180 and 270 degrees.
        const double a = (u - 1) * 360.0 / r.Columns * kDegree;
        for (int v = 1; v <= r.Rows; ++v) {
            const int32_t i = NurbsControlPointIndex(n, u, v);
            // Only x and z are replaced; the heights stay those of the flat grid.
            PointX[i] = std::cos(a) * b / 4;
            PointZ[i] = std::sin(a) * b / 4;
        }
    }
    // Until this call the points between the control points still lie on the flat grid.
    TessellateNurbsPatch(n, false);
}

// Moves the points so that their box is centred on the origin; the box accumulators follow.
void CentreOnOrigin(int n) {
    ComputeObjectBounds(n, false);
    const double cx = (BoxMinX + BoxMaxX) / 2, cy = (BoxMinY + BoxMaxY) / 2, cz = (BoxMinZ + BoxMaxZ) / 2;
    for (int32_t k = ObjectFirstPoint[n]; k <= ObjectLastPoint[n]; ++k) {
        PointX[k] -= cx;
        PointY[k] -= cy;
        PointZ[k] -= cz;
    }
    // The box is moved along with the points instead of being measured again: 10 to 310 becomes
    // -150 to 150. CreateNurbsPatch stores the object's box right after this call.
    BoxMinX -= cx, BoxMaxX -= cx;
    BoxMinY -= cy, BoxMaxY -= cy;
    BoxMinZ -= cz, BoxMaxZ -= cz;
}

}  // namespace

void CreateNurbsPatch() {
    const int U = NurbsDialogColumns, V = NurbsDialogRows, s = NurbsDialogResolution;
    const bool closed = NurbsDialogClosed == 1;
    const NurbsCounts c = NurbsMeshCounts(U, V, s, closed);
    // Both refusals come before ObjectCount is raised, so a failed creation leaves no half-made
    // object behind.
    if (ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return;
    }
    if (!EnsureMeshCapacity(static_cast<std::int32_t>(c.points), static_cast<std::int32_t>(c.facets))) {
        QueueOutOfMemoryMessage();
        MessageState = 0;
        return;
    }
    const int n = ++ObjectCount;
    ObjectTwoSided[n] = true;
    ObjectRowCount[n] = static_cast<std::int32_t>(closed ? c.p : c.p - 1);
    // The new ranges begin right after those of the object before; for the first object that means
    // entry 0 of the tables.
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectPointCount[n] = static_cast<std::int32_t>(c.points);
    ObjectLastPoint[n] = ObjectFirstPoint[n] + ObjectPointCount[n] - 1;
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    ObjectFacetCount[n] = static_cast<std::int32_t>(c.facets);
    ObjectLastFacet[n] = ObjectFirstFacet[n] + ObjectFacetCount[n] - 1;
    // PlacePoints reads the columns, rows and closed flag from this record, so it must be filled
    // in first.
    NurbsRecordTable[n] = NurbsRecord{static_cast<std::int16_t>(U), static_cast<std::int16_t>(V),
                                      static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(closed ? 1 : 0)};

    // 50 per span up to a side of 400: 6 control points give 250, 9 reach 400, and 20 are squeezed
    // into the same 400.
    const double b = std::min(kLargestSide, std::max(V - 1, U - 1) * kSpacing);
    PlacePoints(n, c, b);
    CentreOnOrigin(n);
    StoreObjectBoundingBox();
    WriteNurbsFacets(n);

    // FinishBuiltObject takes no arguments and gets the kind and the empty name through these
    // globals. Kind and build flag are reset afterwards so that they do not carry over to the next
    // object built.
    NewObjectKind = KindPatch;
    NewObjectName.clear();
    GeneratorBuild = 1;
    FinishBuiltObject();
    GeneratorBuild = 0;
    NewObjectKind = 0;
    // Set after FinishBuiltObject, so 60 stands whatever angle that call may have left.
    ObjectRecordTable[n].SmoothingAngle = 60;
}

void ShowNurbsCounts() {
    // The label doubles as the sign that the dialog is built. The counts come from the same
    // NurbsMeshCounts call that CreateNurbsPatch uses, so they agree with what would be created.
    if (!PointsLabel) return;
    const NurbsCounts c =
        NurbsMeshCounts(NurbsDialogColumns, NurbsDialogRows, NurbsDialogResolution, NurbsDialogClosed == 1);
    SetLabelText(PointsLabel, PointsCaption + std::to_string(c.points));
    SetLabelText(FacetsLabel, FacetsCaption + std::to_string(c.facets));
}

void BuildNurbsDialog() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight;
    const int rowStep = ch + 8;
    const int boxTop = ch / 2, left = 2 * cw;
    const int pictureTop = boxTop + ch;
    const int fieldsTop = pictureTop + kPictureSize + 8;
    const int labelTop = fieldsTop + 2 * rowStep;
    const int sliderTop = labelTop + ch + 2;
    const int countsTop = sliderTop + rowStep;
    // RunNurbsDialog works out this same sum to size the window before the controls exist, so a
    // change of layout has to be made in both places. With CharHeight 16 both give 196.
    const int boxBottom = countsTop + ch + ch / 2;
    CreateGroupBox(w, cw, boxTop, 34 * cw, boxBottom - boxTop, "", 0, GroupBoxFrame);
    CreatePicture(w, left, pictureTop, kPictureSize, kPictureSize, "ANURBS.BMP", "");

    const int optionX = left + kPictureSize + 2 * cw;
    const int group = NextOptionGroup(w);
    // Any value of NurbsDialogClosed other than 1 counts as open, so exactly one of the two
    // options starts switched on.
    CreateButton(w, kOpen, optionX, pictureTop + 4, 0, ch + 6, LanguageLine[7],
                 ButtonOption | (NurbsDialogClosed == 1 ? 0 : ButtonCreatedOn), group, "", "");
    CreateButton(w, kClosed, optionX, pictureTop + 4 + ch + 10, 0, ch + 6, LanguageLine[8],
                 ButtonOption | (NurbsDialogClosed == 1 ? ButtonCreatedOn : 0), group, "", "");

    const int fieldWidth = 32 * cw - left + cw;
    ColumnsSlot = CreateSpinFieldAt(w, kColumns, 0, 3, left, fieldsTop, fieldWidth, LanguageLine[2],
                                    std::to_string(NurbsDialogColumns), 1);
    RowsSlot = CreateSpinFieldAt(w, kRows, 0, 3, left, fieldsTop + rowStep, fieldWidth, LanguageLine[3],
                                 std::to_string(NurbsDialogRows), 1);

    CreateLabel(w, left, labelTop, LanguageLine[4]);
    SliderSlot =
        CreateSlider(w, kSlider, left, sliderTop, 24 * cw, ch, 0, NurbsMaxSubdivision, NurbsDialogResolution, 1, 0);
    FieldSlot = CreateEditField(w, kSubdivisionField, 0, 0, 2, 4, left + 25 * cw, 7 * cw, sliderTop - 2, "",
                                std::to_string(NurbsDialogResolution), KindNumericField, 1);

    PointsCaption = CaptionHead(LanguageLine[5]);
    FacetsCaption = CaptionHead(LanguageLine[6]);
    // The "0" is only a placeholder; ShowNurbsCounts, the loop's prepare function, writes the real
    // numbers.
    PointsLabel = CreateLabel(w, left, countsTop, PointsCaption + "0");
    FacetsLabel = CreateLabel(w, left + 16 * cw, countsTop, FacetsCaption + "0");

    const int buttonTop = boxBottom + ch / 2;
    CreateButton(w, kClose, 3 * cw, buttonTop, 14 * cw, ch + 8, LanguageLine[9], ButtonDefault, 0, "", "");
    CreateButton(w, kCreate, 19 * cw, buttonTop, 14 * cw, ch + 8, LanguageLine[10], 0, 0, "", "");
}

void HandleNurbsDialogCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    switch (DialogCommand) {
        case kColumns:
            StoreCount(NurbsDialogColumns, ColumnsSlot);
            break;
        case kRows:
            StoreCount(NurbsDialogRows, RowsSlot);
            break;
        case kOpen:
        case kClosed:
            NurbsDialogClosed = DialogCommand == kClosed ? 1 : 0;
            ShowNurbsCounts();
            break;
        case kSlider:
            if (FieldValue != NurbsDialogResolution) SetResolution(FieldValue);
            break;
        case kSubdivisionField: {
            const double v = std::clamp(FieldValue, 0.0, static_cast<double>(NurbsMaxSubdivision));
            if (v != NurbsDialogResolution) SetResolution(v);
            // Written even when the value has not changed: with the subdivision at its maximum, a
            // larger entry is clamped to that same number, SetResolution is skipped, and the field
            // would go on showing what was typed.
            SetFieldText(FieldSlot, std::to_string(NurbsDialogResolution));
            break;
        }
        case kClose:
            DialogLoopState = 0;
            break;
        case kCreate: {
            // CreateNurbsPatch returns nothing, so success is read from the object count. After a
            // refusal the dialog stays open and the settings can be changed.
            const int before = ObjectCount;
            CreateNurbsPatch();
            if (ObjectCount > before) {
                DialogLoopState = 0;
                UndoCaption = ObjectName[ObjectCount];
            }
            break;
        }
        default:
            break;
    }
}

void RunNurbsDialogLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = kHelpTopic;
    spec.closeCommand = kClose;
    spec.prepare = ShowNurbsCounts;
    spec.handler = HandleNurbsDialogCommand;
    RunDialogLoop(spec);
}

void RunNurbsDialog() {
    ReadLanguageSection(kSection, 1, 10);
    const int ch = CharHeight;
    // Picture, two fields, the subdivision label and slider, the counts and the buttons.
    const int boxBottom = ch / 2 + ch + kPictureSize + 8 + 2 * (ch + 8) + ch + 2 + ch + 8 + ch + ch / 2;
    // Leaves CharHeight / 2 above and below the button row: with CharHeight 16 that is 196 + 8 +
    // 24 + 8 = 236.
    const int clientHeight = boxBottom + ch / 2 + ch + 8 + ch / 2;
    const plat::WindowId w = OpenDialogWindow(4, LanguageLine[1], 36 * CharWidth + 6, clientHeight, kPositionSlot);
    if (w == 0) return;
    Win4DialogId = kDialogId;
    // Cleared before the loop, so the test after closing reflects this run of the dialog alone.
    DialogModified = 0;
    BuildNurbsDialog();
    DialogCloseRequested = 0;
    RunNurbsDialogLoop();
    ReleaseMainWindow();
    // The controls go while their window still exists; the window is closed next, and then the
    // slots are cleared.
    DestroyWindowControls(w);
    CloseDialogWindow(4, kPositionSlot);
    ColumnsSlot = RowsSlot = SliderSlot = FieldSlot = PointsLabel = FacetsLabel = 0;

    // The announcement waits until the dialog is gone and names the newest object, which has the
    // highest number.
    if (!DialogModified) return;
    AnnounceNewObject(ObjectName[ObjectCount]);
}
