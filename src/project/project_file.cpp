#include "project/project_file.h"

#include "animation/animation_commands.h"
#include "animation/animation_settings.h"
#include "animation/legacy_keys.h"
#include "animation/track_services.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "desk/tree_scroll.h"
#include "environment/background_model.h"
#include "environment/light_defaults.h"
#include "environment/light_objects.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "materials/library_settings.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_delete.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/image/imaging.h"
#include "platform/sys/paths.h"
#include "platform/ui/window.h"
#include "project/default_scene.h"
#include "project/geometry_block.h"
#include "project/line_layer.h"
#include "project/merge_dialog.h"
#include "project/object_blocks.h"
#include "project/particle_block.h"
#include "project/path_checks.h"
#include "project/project_state.h"
#include "project/scene_blocks.h"
#include "project/scene_clear.h"
#include "project/selection_snapshots.h"
#include "project/settings_block.h"
#include "project/tree_order.h"
#include "project/undo_stack.h"
#include "render/render_window.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "tools/tree_selection.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string_view>

namespace {

constexpr const char* kReadMagics[] = {"BRVK3D-QV-BIN010", "BRVK3D-QV-BINOBJ", "BRVK3D-QV-OBJECT"};

// Versions compare in hundredths: "10.05" is 1005.
int VersionHundredths(double v) { return static_cast<int>(std::lround(v * 100.0)); }
bool OlderThanNewestForm() { return VersionHundredths(FileVersion) < 1005; }

// ---- saving ----

// The rows of the objects a save takes, in tree order.
// A partial save also lists them in ObjectMark[1..CounterD], which maps references.
std::vector<int> ObjectsToWrite(int mode) {
    std::vector<int> out;
    for (int row = 1; row <= ObjectCount; ++row) {
        const int n = TreeObjectAt[row];
        if (n < 1 || n > ObjectCount) continue;
        if (mode == 2 && ObjectVisible(ObjectGroup, n) != 1) continue;
        out.push_back(n);
    }
    if (mode == 2) {
        CounterD = static_cast<std::int32_t>(out.size());
        for (std::size_t i = 0; i < out.size(); ++i) ObjectMark[i + 1] = static_cast<std::int16_t>(out[i]);
    }
    return out;
}

// The last rendered picture shrunk into the 80 x 60 thumbnail, centred on black; or the
// thumbnail of the opened file; or none.
void WriteProjectThumbnail() {
    const int iw = RenderWindowImageWidth, ih = RenderWindowImageHeight;
    if (PictureRendered && iw > 0 && ih > 0 && ImageBuffer.size() >= static_cast<std::size_t>(iw) * ih * 3) {
        const double s = std::min(60.0 / ih, 80.0 / iw);
        const int w = std::max(1, std::min(80, static_cast<int>(std::lround(iw * s))));
        const int h = std::max(1, std::min(60, static_cast<int>(std::lround(ih * s))));
        std::vector<std::uint8_t> small(static_cast<std::size_t>(w) * h * 3);
        if (!plat::ISResizeFilterImage(ImageBuffer.data(), iw, ih, small.data(), w, h, 3, 5)) {
            QueueImageLibraryMessage();
            return;
        }
        std::vector<std::uint8_t> thumb(ThumbnailFileWidth * ThumbnailFileHeight * 3, 0);
        const int x0 = (80 - w) / 2, y0 = (60 - h) / 2;  // from 0
        for (int y = 0; y < h; ++y)
            std::copy_n(&small[static_cast<std::size_t>(y) * w * 3], w * 3,
                        &thumb[(static_cast<std::size_t>(y0 + y) * ThumbnailFileWidth + x0) * 3]);
        WriteThumbnail(ThumbnailFileWidth, ThumbnailFileHeight, thumb);
    } else if (ThumbnailLoaded && ProjectThumbnail.size() == ThumbnailFileWidth * ThumbnailFileHeight * 3) {
        WriteThumbnail(ThumbnailFileWidth, ThumbnailFileHeight, ProjectThumbnail);
    }
}

void WriteHeader(std::int32_t objects, std::int32_t points, std::int32_t lights) {
    WriteFileLine(ProjectFileMagic);
    WriteFileLine("VERSION");
    WriteFileLine(ProgramVersionText.empty() ? "10.05" : ProgramVersionText);
    WriteFileLine("DATE");
    WriteFileLine(FileDateText());
    WriteFileLine("OBJECTS");
    WriteIntLine(objects);
    WriteFileLine("POINTS");
    WriteIntLine(points);
    WriteFileLine("LIGHTOBJECTS");
    WriteIntLine(lights);
}

// ---- reading ----

// What the first lines of a file say about it: a project of ours, a file of another kind, or a
// project that is damaged (empty, cut short, or its header lines spoilt).
enum class FileHead { Project, Foreign, Damaged };

// Whether the first bytes of a file too short for a whole magic begin like one of ours.
bool BeginsLikeAMagic() {
    const std::int64_t size = FileBytesLeft() + FileReadPosition();
    SeekFileRead(0);
    std::string first(static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, 16)), '\0');
    if (!ReadRawBytes(first.data(), first.size())) return false;
    return std::any_of(std::begin(kReadMagics), std::end(kReadMagics),
                       [&](const char* m) { return std::string_view(m).substr(0, first.size()) == first; });
}

FileHead ReadHeader(std::int32_t& objects) {
    const bool empty = FileBytesLeft() == 0;
    const std::string magic = ReadFileMagic(16);
    if (magic.empty()) return empty || BeginsLikeAMagic() ? FileHead::Damaged : FileHead::Foreign;
    if (std::none_of(std::begin(kReadMagics), std::end(kReadMagics), [&](const char* m) { return magic == m; }))
        return FileHead::Foreign;
    if (ReadFileLine() != "VERSION") return FileHead::Damaged;
    FileVersion = ReadRealLine();
    if (ReadFileLine() != "DATE") return FileHead::Damaged;
    ReadFileLine();
    if (ReadFileLine() != "OBJECTS") return FileHead::Damaged;
    objects = ReadIntLine();
    if (ReadFileLine() != "POINTS") return FileHead::Damaged;
    ReservePointCount = ReadIntLine();
    return !FileEndReached && objects >= 0 && ReservePointCount >= 0 ? FileHead::Project : FileHead::Damaged;
}

// A refused file names itself and says whether it is of another kind or damaged.
void RefuseFile(FileHead head, const std::string& path) {
    if (head == FileHead::Foreign)
        QueueWrongFileMessage(0, path);
    else
        QueueDamagedFileMessage(path);
    if (UndoFormActive) UndoFileFailed = 1;
}

// Deletes object n and its tree row.
void RemoveObjectAndRow(int n) {
    if (n < 1 || n > ObjectCount) return;
    RemoveTreeRow(TreeRowOfObject(n));
    DeleteObject(n);
}

int FirstAmbientLight() {
    for (int i = 1; i <= LightCount; ++i)
        if (LightKind[LightList[i]] == 0) return LightList[i];
    return 0;
}

// The room the read needs, taken from the larger of what the header says and what the
// pre-scan counted, so a damaged header cannot make the reader write past its tables. Points
// and facets are also held to what the file can carry: each takes at least one line of it, two
// bytes, so counts beyond that are damage, and a small file never takes more memory than its
// size calls for (the ranges of the objects that claim them stay inside the pools).
struct ReadReserve {
    std::int32_t objects = 0;
    std::int32_t points = 0;
    std::int32_t facets = 0;
};

ReadReserve ReserveFor(std::int32_t headerObjects) {
    ReadReserve r;
    std::int64_t objects = std::max<std::int64_t>(headerObjects, FileObjectBlockCount);
    const std::int64_t carried = (FileReadPosition() + FileBytesLeft()) / 2;
    std::int64_t points = std::min(std::max<std::int64_t>(ReservePointCount, FilePointSum), carried);
    std::int64_t facets = std::min(FileFacetTotal, carried);
    if (ReplaceScene) {
        objects += (FileHasAmbientLight ? 0 : 1) + (FileHasCamera ? 0 : 1) + (FileHasBackground ? 0 : 1);
        points += 24;
        facets += 36;
    }
    const std::int64_t steps = std::int64_t{LightGizmoSteps} + 1;
    points += FileLightCount * steps * 4;
    facets += FileLightCount * (steps * 4 - 2) * 2;
    auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); };
    r.objects = clamp(objects);
    r.points = clamp(points);
    r.facets = clamp(facets);
    return r;
}

// Grows the key tables and pools for the read. A merge that fails shrinks the key tables back.
bool GrowForRead(const ReadReserve& r) {
    const std::int32_t objectsBefore = ObjectCount;
    const std::int32_t keysBefore = KeyCapacity;
    const std::int32_t objects = ReplaceScene ? r.objects : ObjectCount + r.objects;
    if (!EnsureAnimationKeyCapacity(std::max(objects, 1), std::max<std::int32_t>(FileMaxKeyCount, 1), 1, false))
        return false;
    if (EnsureMeshCapacity(r.points, r.facets)) return true;
    if (ReplaceScene)
        EnsureAnimationKeyCapacity(50, 20, 1, true);
    else
        EnsureAnimationKeyCapacity(std::max(objectsBefore, 1), keysBefore, 1, true);
    return false;
}

void RestoreFrames(std::int32_t frame, std::int32_t remembered) {
    CurrentFrame = frame;
    RememberedFrame = remembered;
}

// After a file of the older form that kept its star field, switched on, in a block of its own,
// a background hidden in the current group is shown, with a plain black sky under the stars.
void ShowLegacyStarField() {
    if (!LegacyStarFieldRead || StarFieldOn != 1) return;
    const int n = BackgroundObject;
    if (n < 1 || n > ObjectCount || ObjectVisible(ObjectGroup, n) == 1) return;
    ObjectVisible(ObjectGroup, n) = 1;
    ResetBackgroundEffects();
}

void CreateMissingSingletons() {
    if (!AmbientLightRead) CreateLightObject(0);
    if (!CameraRead) ResetCamera();
    if (!BackgroundRead) CreateBackgroundObject();
}

// A singleton of the file that the merge does not take keeps its place in the tree for the
// sort, so that its children keep their depths relative to the rest.
void AddPlaceholderRows(bool (&added)[3]) {
    const struct {
        bool has;
        std::int16_t take;
        const SkippedTreeSlot* slot;
    } singles[3] = {{FileHasCamera != 0, MergeTakeCamera, &SkippedCameraTreeSlot},
                    {FileHasBackground != 0, MergeTakeBackground, &SkippedBackgroundTreeSlot},
                    {FileHasAmbientLight != 0, MergeTakeAmbient, &SkippedAmbientTreeSlot}};
    for (int i = 0; i < 3; ++i) {
        added[i] = singles[i].has && !singles[i].take && singles[i].slot->depth != -1;
        if (!added[i]) continue;
        ++ObjectCount;
        SetObjectTreePosition(ObjectCount, singles[i].slot->depth, singles[i].slot->key);
    }
}

void RemovePlaceholderRows(const bool (&added)[3]) {
    for (int i = 0; i < 3; ++i) {
        if (!added[i]) continue;
        RemoveTreeRow(TreeRowOfObject(ObjectCount));
        --ObjectCount;
    }
}

void DeleteMergedParallelLights(int firstNew) {
    if (MergeReplacesSingletons || MergeTakeParallelLights) return;
    for (int i = LightCount; i >= 1; --i) {
        const int n = LightList[i];
        if (n < firstNew) break;
        if (LightKind[n] == 1) RemoveObjectAndRow(n);
    }
}

void ConvertOlderFile() {
    ConvertOldFireObjects();
}

// The frame field and slider, the animation at the frame, the views and the undo step.
void RefreshAfterRead(bool frameWasZero) {
    if (FrameFieldControl) SetFieldText(FrameFieldControl, std::to_string(CurrentFrame));
    UpdateFrameSlider();
    StepFrame(0);
    if (MergeReplacesSingletons) return;
    if (frameWasZero && CurrentFrame != 0) {
        SceneReloaded = 1;
        if (UndoFormActive) SceneReloadedTool = 1;
    }
    if (!SceneReloaded) {
        ToolStateDirty = 1;
        SceneChanged = 1;
        SetAllViewportsDirty(true);
        PostPaintToDirtyViewports();
    }
    if (MainWindow) plat::InvalidateRect(MainWindow, &MainRedrawRect, false);
    if (UndoFormActive) return;
    if (ReplaceScene) {
        PushUndoStep(CommonText.size() > 78 ? CommonText[78] : std::string());
        SceneModified = 0;
    } else {
        PushUndoStep(CommonText.size() > 43 ? CommonText[43] : std::string());
    }
}

}  // namespace

std::string FileDateText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

void SaveSceneFile(int mode) {
    WrittenFileSize = 0;
    WriteFailed = 0;
    if (CurrentFrame == 0) StoreAllAnimationBases();
    const std::vector<int> objects = ObjectsToWrite(mode);
    if (objects.empty()) return;
    std::int32_t points = 0, lights = 0;
    for (int n : objects) {
        if (ObjectKind[n] < KindLight) points += ObjectPointCount[n];
        if (ObjectKind[n] == KindLight) ++lights;
    }
    if (CheckFilePath(CurrentFilePath, true, false) != 1) {
        // A snapshot that cannot be written is a failed step, never an empty entry.
        if (UndoFormActive) UndoFileFailed = 1;
        return;
    }

    SetMousePointer(2);
    const std::string projectPathBefore = ProjectFilePath;
    if (!UndoFormActive) ProjectFilePath = CurrentFilePath;
    WriteBudget = DiskWriteBudget(CurrentFilePath);
    if (OpenFileForWriting(CurrentFilePath, 1)) {
        WriteHeader(static_cast<std::int32_t>(objects.size()), points, lights);
        if (!UndoFormActive) WriteProjectThumbnail();
        GroupSaveKey = -1;
        GroupSavePreviousRow = -1;
        WriteRenderSettingsBlock(mode);
        for (int n : objects) {
            if (WriteFailed) break;
            WriteSceneObject(mode, n);
        }
        if (mode == 1) {
            for (int s = 1; s <= ParticleSystemCount && !WriteFailed; ++s) WriteParticleSystemBlock(1, s);
        }
        if (UndoFormActive) {
            WriteFileLine(">OBTREESLIDER");
            WriteIntLine(TreeScrollX);
            WriteIntLine(TreeFirstRow);
            WriteSelectionBlock();
        }
        WriteFileLine(">EOF");
    }
    CloseFileChannel(1);  // puts the file in place only when every write succeeded

    if (WriteFailed) {
        // A project that could not be written keeps its place and its changes: the file named
        // before is still the project's, and the scene is as changed as it was.
        if (UndoFormActive)
            SceneModified = 1;
        else
            ProjectFilePath = projectPathBefore;
        SceneNeedsFileName = 1;
        QueueFileWriteErrorMessage(CurrentFilePath, WriteErrorCode);
        MessageState = 0;
        UndoFileFailed = 1;
        return;
    }
    if (mode == 1 && !UndoFormActive) {
        SceneModified = 0;
        SceneNeedsFileName = 0;
    }
    WrittenFileSize = static_cast<std::int32_t>(std::min<std::int64_t>(plat::FileSize(CurrentFilePath), INT32_MAX));
}

void PreScanSceneFile() {
    FileLightCount = 0;
    FileMaxKeyCount = 0;
    FileHasAmbientLight = FileHasCamera = FileHasBackground = FileHasParallelLight = 0;
    FileObjectBlockCount = 0;
    FilePointSum = 0;
    FileFacetTotal = 0;
    if (!ReplaceScene) {
        SkippedAmbientTreeSlot = SkippedCameraTreeSlot = SkippedBackgroundTreeSlot = SkippedTreeSlot{};
        FileAmbientPosition = FileCameraPosition = FileBackgroundPosition = 0;
    }
    const std::int64_t start = FileReadPosition();
    for (;;) {
        const std::string line = ReadFileLine();
        if (line == ">EOF" || FileEndReached) break;
        if (line.empty() || line[0] != '>') continue;
        if (line == ">BEGIN_OBJECT") {
            ++FileObjectBlockCount;
        } else if (line == ">BEGIN_OBJECT_LIGHT") {
            ++FileObjectBlockCount;
            ++FileLightCount;
        } else if (line == ">LIGHT_MODE") {
            const std::int32_t kind = ReadIntLine();
            if (kind == 0) {
                FileHasAmbientLight = 1;
                FileAmbientPosition = static_cast<std::int16_t>(FileObjectBlockCount);
                --FileLightCount;
            } else if (kind == 1) {
                FileHasParallelLight = 1;
            }
        } else if (line == ">BEGIN_OBJECT_CAMERA") {
            ++FileObjectBlockCount;
            FileHasCamera = 1;
            FileCameraPosition = static_cast<std::int16_t>(FileObjectBlockCount);
        } else if (line == ">BEGIN_OBJECT_BACKGROUND") {
            ++FileObjectBlockCount;
            FileHasBackground = 1;
            FileBackgroundPosition = static_cast<std::int16_t>(FileObjectBlockCount);
        } else if (line == ">POINTS") {
            FilePointSum += std::max(ReadIntLine(), 0);
        } else if (line == ">FACETS") {
            FileFacetTotal += std::max(ReadIntLine(), 0);
        } else if (line == ">KEY_NO") {
            FileMaxKeyCount = static_cast<std::int16_t>(std::clamp<std::int32_t>(ReadIntLine(), FileMaxKeyCount, 32766));
        } else if (line == ">THUMBNAIL_RGB") {
            SkipThumbnail();
        } else if (TypedBlockElementSize(line) > 0) {
            SkipTypedBlock(line);
        }
    }
    if (OlderThanNewestForm() && FileMaxKeyCount < 32766) ++FileMaxKeyCount;
    // A file cut short stays marked so that the reader refuses it.
    if (!FileEndReached) SeekFileRead(start);
}

bool LoadSceneFile() {
    const std::int32_t savedFrame = CurrentFrame, savedRemembered = RememberedFrame;
    SelectionReadMode = 1;
    LegacyStarFieldRead = 0;
    FoldStatesRead = false;
    FrameShiftedOnLoad = 0;
    ForgetLegacyKeyFrames();
    SavedFrameOnLoad = 0;
    CurrentFrame = 0;
    RememberedFrame = 1;
    bool cleared = false;
    bool refused = true;

    // Everything up to the growth of the tables tests the file; nothing in the scene changes.
    const std::string path = CurrentFilePath;
    std::int32_t headerObjects = 0;
    ReadReserve reserve;
    const bool pathTaken = CheckFilePath(path, false, false) == 1 && plat::IsRegularFile(path);
    // A missing snapshot fails its restore like a damaged one.
    if (!pathTaken && UndoFormActive) UndoFileFailed = 1;
    if (pathTaken) {
        SetMousePointer(2);
        if (OpenFileForReading(path, 1)) {
            const FileHead head = ReadHeader(headerObjects);
            if (head != FileHead::Project) {
                RefuseFile(head, path);
            } else {
                PreScanSceneFile();
                if (FileEndReached) {
                    RefuseFile(FileHead::Damaged, path);  // cut short: no ">EOF", or a block past the end
                } else {
                    reserve = ReserveFor(headerObjects);
                    const std::int64_t total = std::int64_t{reserve.objects} + (ReplaceScene ? 0 : ObjectCount);
                    if (total > MaxObjects) {
                        QueueOutOfMemoryMessage();
                        if (UndoFormActive) UndoFileFailed = 1;
                    } else {
                        refused = false;
                    }
                }
            }
        } else if (UndoFormActive) {
            UndoFileFailed = 1;
        }
    }

    // A replacing read makes sure of its memory while the old scene still stands, so running
    // out of memory refuses the file and keeps the scene: the key tables grow at once, the
    // pools, which the clearing empties anyway, are only measured.
    if (!refused && ReplaceScene) {
        const std::int32_t objects = std::max(reserve.objects, 1);
        const bool keysFit =
            EnsureAnimationKeyCapacity(std::max<std::int32_t>(objects, ObjectCount), std::max<std::int32_t>(FileMaxKeyCount, 1), 1, false);
        if (!keysFit || !MeshGrowthFits(reserve.points, reserve.facets)) {
            QueueOutOfMemoryMessage();
            if (UndoFormActive) UndoFileFailed = 1;
            refused = true;
        } else {
            if (!UndoFormActive) ProjectFilePath = path;
            ClearScene();
            cleared = true;
            if (!GrowForRead(reserve)) {
                QueueOutOfMemoryMessage();
                CreateDefaultSceneObjects();
                if (UndoFormActive) UndoFileFailed = 1;
                refused = true;
            }
        }
    } else if (!refused) {
        if (!GrowForRead(reserve)) {
            QueueOutOfMemoryMessage();
            if (UndoFormActive) UndoFileFailed = 1;
            refused = true;
        }
    }

    bool placeholders[3] = {false, false, false};
    int firstNew = ObjectCount + 1;
    if (!refused) {
        AmbientLightRead = CameraRead = BackgroundRead = 0;
        if (!ReplaceScene) {
            MergeTreeKeyBase = NextTreeOrderKey;
            if (MergeReplacesSingletons) {
                MergeTakeAmbient = 0;
                MergeTakeCamera = 0;
                MergeTakeBackground = FileHasBackground ? 1 : 0;
                MergeTakeParallelLights = 1;
            } else {
                SetMousePointer(0);
                RunMergeDialog();
                SetMousePointer(2);
            }
            RestoreUndeformedPoints();
            if (MergeTakeCamera) RemoveObjectAndRow(CameraObject);
            if (MergeTakeAmbient) RemoveObjectAndRow(FirstAmbientLight());
            if (MergeTakeBackground) RemoveObjectAndRow(BackgroundObject);
        }
        ObjectCountBeforeRead = ObjectCount;
        firstNew = ObjectCount + 1;
        ReadObjectList();
        ForgetLegacyKeyFrames();
        if (!ReplaceScene) AddPlaceholderRows(placeholders);
        SortTreeAfterLoad();
        if (ReplaceScene) {
            CheckRenderSettingsAfterRead();
            CreateMissingSingletons();
            if (!UndoFormActive) {
                SceneNeedsFileName = 0;
                SceneModified = 0;
            }
        } else {
            RemovePlaceholderRows(placeholders);
            DeleteMergedParallelLights(firstNew);
            if (AnimEndFrame < AnimFrameCount) AnimEndFrame = AnimFrameCount;
            SceneModified = 1;
        }
        ShowLegacyStarField();
        LegacyStarFieldRead = 0;
    }
    MessageState = 0;
    const bool valuesLost = FileDamageFound;
    CloseFileChannel(1);

    if (refused) {
        RestoreFrames(savedFrame, savedRemembered);
        if (cleared) StoreAllAnimationBases();
        SelectionReadMode = 0;
        return false;
    }

    const bool frameWasZero = savedFrame == 0;
    if (OlderThanNewestForm() && !UndoFormActive) ConvertOlderFile();
    MarkSkinnedObjects();
    FixCurrentObjectsAfterLoad();
    if (ReplaceScene) {
        StoreAllAnimationBases();
        CurrentFrame = SavedFrameOnLoad;
        RememberedFrame = std::max(RememberedFrame, CurrentFrame);
        if (FrameShiftedOnLoad) {
            // The keys moved one frame later; the frames stay within the animation.
            CurrentFrame = std::min(CurrentFrame + 1, LastAnimationFrame);
            RememberedFrame = std::min(RememberedFrame + 1, LastAnimationFrame);
            AnimEndFrame = std::min(AnimEndFrame + 1, LastAnimationFrame);
        }
    } else {
        for (int row = firstNew; row <= ObjectCount; ++row) StoreAnimationBase(TreeObjectAt[row]);
        RestoreFrames(savedFrame, savedRemembered);
    }
    RefreshAfterRead(frameWasZero);
    // Once, after the open: what could be read was, but the file is damaged.
    if (valuesLost && !UndoFormActive) QueueDamagedValuesMessage(path);
    SelectionReadMode = 0;
    return true;
}

void FixCurrentObjectsAfterLoad() {
    const std::int32_t group = ObjectGroup;
    for (int g = 1; g <= 8; ++g) {
        const int n = CurrentObject[g];
        if (n >= 1 && n <= ObjectCount &&
            (ObjectKind[n] == KindBackground || (ObjectKind[n] == KindLight && LightKind[n] < 2)))
            CurrentObject[g] = 0;
        ObjectGroup = g;
        EnsureCurrentObject(CurrentObject[g]);
    }
    ObjectGroup = group;
}

void ConvertOldFireObjects() {
    for (int i = 1; i <= ObjectCount; ++i) {
        const int fire = TreeObjectAt[i];
        if (fire < 1 || fire > ObjectCount || !ObjectRecordTable[fire].IsFire || i >= ObjectCount) continue;
        const int lamp = TreeObjectAt[i + 1];
        if (lamp < 1 || lamp > ObjectCount || !ObjectRecordTable[lamp].FireChild) continue;
        for (int a = 0; a < 3; ++a) {
            const double d = ObjectFrame(lamp, 6, a) - ObjectFrame(fire, 6, a);
            for (int f = 0; f < 7; ++f) {
                ObjectFrame(fire, f, a) += d;
                ObjectReferenceFrame(fire, f, a) += d;
            }
        }
        ++i;
    }
}
