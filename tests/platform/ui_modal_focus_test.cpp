// Modal windows and their owner: every kind of modal window (message box, file, folder, colour
// and font dialog), cancelled by a key or by a click, leaves the owner enabled and active with
// the focus back on the control that had it and the owner's pixels as they were. While it runs,
// the owner is disabled and its controls keep their look.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/dialogs_color.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/dialogs_file.h"
#include "platform/ui/dialogs_font.h"
#include "platform/ui/message_box.h"
#include "ui_fixture.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

const ColorRef kFocusedInk = Rgb(200, 30, 30), kPlainInk = Rgb(30, 30, 200);

class ModalFocusTest : public uitest::ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        edit = CreateEditBox(Spec({20, 20, 220, 44}, "scene.qvo"));
        button = CreateButton(Spec({20, 60, 120, 84}, "Render"));
        // A surface the program draws itself, marking the focus as a drawn field does.
        surface = CreateFrame(Spec({20, 100, 220, 200}), Rgb(255, 255, 255));
        Bind(surface, EventKind::Paint, [this](Event&) {
            WindowDC(surface).FillRectColor(Rect{10, 10, 60, 60}, GetFocus() == surface ? kFocusedInk : kPlainInk);
        });
        for (WindowId w : {surface, edit})
            Bind(w, EventKind::GotFocus, [w](Event&) { InvalidateRect(w, nullptr, true); });
        Bind(surface, EventKind::LostFocus, [this](Event&) { InvalidateRect(surface, nullptr, true); });
        folder = fs::temp_directory_path() / ("qv_modal_focus_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The pixels of the form's window on the screen.
    std::vector<std::uint32_t> FormPixels() {
        Run();
        std::vector<std::uint32_t> px;
        Rect r = GetWindowRect(form);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) px.push_back(host.Pixel(x, y));
        return px;
    }
    // The modal window the form owns now, 0 while none runs.
    WindowId ModalWindow() {
        WindowId a = GetActiveWindow();
        return a && GetOwner(a) == form ? a : 0;
    }
    void ClickCentre(WindowId w) {
        Rect r = GetClientAreaOnScreen(w);
        host.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    WindowId edit = 0, button = 0, surface = 0;
    fs::path folder;
};

struct ModalKind {
    const char* name;
    std::function<void(WindowId owner, const std::string& folder)> open;  // runs the modal window
    std::function<WindowId()> cancelButton;
};

FileDialogSpec FileSpec(WindowId owner, const std::string& folder) {
    FileDialogSpec s;
    s.owner = owner;
    s.initialFolder = folder;
    return s;
}

WindowId CommonCancel() { return CommonDialogControl("Cancel"); }

TEST_F(ModalFocusTest, CancellingGivesTheFocusAndTheLookBack) {
    const ModalKind kinds[] = {
        {"message box",
         [](WindowId owner, const std::string&) { MessageBox(owner, "Save the scene?", "Quorvane", BoxButtons::OkCancel); },
         [] { return MessageBoxButton(1); }},
        {"open file", [](WindowId owner, const std::string& folder) { RunOpenFileDialog(FileSpec(owner, folder)); },
         CommonCancel},
        {"save file", [](WindowId owner, const std::string& folder) { RunSaveFileDialog(FileSpec(owner, folder)); },
         CommonCancel},
        {"folder", [](WindowId owner, const std::string& folder) { RunFolderDialog(owner, "", folder); }, CommonCancel},
        {"colour",
         [](WindowId owner, const std::string&) {
             ColorDialogSpec s;
             s.owner = owner;
             RunColorDialog(s);
         },
         CommonCancel},
        {"font",
         [](WindowId owner, const std::string&) {
             FontDialogSpec s;
             s.owner = owner;
             s.font.face = "DejaVu Sans";
             RunFontDialog(s);
         },
         CommonCancel},
    };
    for (const ModalKind& kind : kinds) {
        for (WindowId focused : {edit, surface}) {
            for (bool byClick : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + (focused == edit ? ", edit box" : ", drawn surface") +
                             (byClick ? ", Cancel clicked" : ", Esc"));
                SetFocus(focused);
                if (focused == edit) SetEditSelection(edit, 2, 3);
                std::vector<std::uint32_t> before = FormPixels();
                bool seen = false;
                host.SetIdleHandler([&] {
                    if (seen || !ModalWindow()) return;
                    seen = true;
                    EXPECT_FALSE(IsEnabled(form));
                    EXPECT_NE(GetParent(GetFocus()), form);
                    if (byClick) ClickCentre(kind.cancelButton());
                    else host.Key(vk::Escape);
                });
                kind.open(form, folder.string());
                host.SetIdleHandler(nullptr);
                ASSERT_TRUE(seen);
                EXPECT_EQ(ModalWindow(), 0);
                EXPECT_TRUE(IsEnabled(form));
                EXPECT_EQ(GetActiveWindow(), form);
                EXPECT_EQ(GetFocus(), focused);
                EXPECT_TRUE(FormPixels() == before) << "the form does not look as it did";
                if (focused == edit) {
                    EXPECT_EQ(GetEditSelStart(edit), 2);
                    EXPECT_EQ(GetEditSelLength(edit), 3);
                }
            }
        }
    }
}

TEST_F(ModalFocusTest, WhileABoxRunsTheOwnersControlsKeepTheirLook) {
    std::vector<std::uint32_t> before = FormPixels();
    bool checked = false;
    host.SetIdleHandler([&] {
        if (checked || !ModalWindow()) return;
        checked = true;
        // Everything of the disabled owner is painted again: no control turns grey.
        InvalidateRect(form, nullptr, true);
        for (WindowId w : {edit, button}) InvalidateRect(w, nullptr, true);
        host.SetIdleHandler(nullptr);
        Rect r = GetWindowRect(form);
        UpdateWindow(form);
        Rect b = GetClientAreaOnScreen(button);
        int changed = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                std::size_t i = static_cast<std::size_t>(y - r.top) * r.Width() + (x - r.left);
                if (host.Pixel(x, y) != before[i]) ++changed;
            }
        EXPECT_EQ(changed, 0);
        host.Key(vk::Return);
    });
    EXPECT_EQ(MessageBox(form, "Done.", "Quorvane"), kIdOk);
    EXPECT_TRUE(checked);
}

TEST_F(ModalFocusTest, BoxesOverADialogGiveTheFocusBackToTheDialogsControl) {
    // Message boxes over a running colour dialog, owned by the dialog and by the form it
    // disabled: the dialog gets its focus back, the form stays disabled until the dialog is
    // cancelled.
    WindowId dialogFocus = 0;
    int step = 0;
    host.SetIdleHandler([&] {
        WindowId dlg = ActiveCommonDialog();
        if (step == 0 && dlg && GetActiveWindow() == dlg) {
            ++step;
            SetFocus(CommonDialogControl("Basic"));
            dialogFocus = GetFocus();
            host.Key(vk::Return);  // answers the box below
            MessageBox(dlg, "Nested", "Quorvane");
            EXPECT_EQ(GetActiveWindow(), dlg);
            EXPECT_EQ(GetFocus(), dialogFocus);
            EXPECT_FALSE(IsEnabled(form));
            // A box owned by the disabled form leaves it disabled; the dialog is active again.
            host.Key(vk::Return);
            MessageBox(form, "Owner busy", "Quorvane");
            EXPECT_FALSE(IsEnabled(form));
            EXPECT_EQ(GetActiveWindow(), dlg);
            EXPECT_EQ(GetFocus(), dialogFocus);
            host.Key(vk::Escape);
        }
    });
    SetFocus(edit);
    ColorDialogSpec s;
    s.owner = form;
    EXPECT_FALSE(RunColorDialog(s).ok);
    EXPECT_EQ(step, 1);
    EXPECT_NE(dialogFocus, 0);
    EXPECT_TRUE(IsEnabled(form));
    EXPECT_EQ(GetFocus(), edit);
}

}  // namespace
