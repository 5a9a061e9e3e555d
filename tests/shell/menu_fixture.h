#pragma once
// A main window on a headless screen with a language text whose line n of section 1 reads
// "s1 n" and of section 2 "s2 n", so that every menu text shows where it was read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "model/program_paths.h"
#include "platform/host/headless.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "shell/main_menu.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"

namespace menu_test {

namespace fs = std::filesystem;

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        dir_ = fs::temp_directory_path() / ("qv_menu_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const fs::path text = dir_ / "lines.txt";
        {
            std::ofstream out(text);
            out << "#1\n";
            for (int n = 1; n <= 101; ++n) out << "'s1 " << n << "'\n";
            out << "#2\n";
            for (int n = 1; n <= 16; ++n) out << "'s2 " << n << "'\n";
            out << "EOF\n";
        }
        LanguageFilePath = text.string();
        BuildLanguageIndex();
        InitControlTables();
        ToolButtonCommand.assign(1120, 0);
        ToolButtonControl.assign(1120, 0);
        RecentProject.assign(10, std::string());
        RecentProjectMaxIndex = 5;
        ProgramTitle = "QV";
        ProgramTitleSuffix = " 10";
        ShowAsBox = 0;
        SaveViewports = 0;
        PrimitiveBitmaps.fill(0);
        plat::WindowParams p;
        p.rect = {0, 0, 1000, 700};
        MainWindow = plat::CreateWindow(p);
    }
    void TearDown() override {
        plat::DestroyWindow(MainWindow);
        MainWindow = 0;
        LanguageFilePath = ":gb";
        std::error_code ec;
        fs::remove_all(dir_, ec);
        host_.reset();
    }

    // The items of a pop-up: "id:text" each, "-" for a separator, ">" after an item that opens a
    // pop-up, "*" for a picture item and "^" where a new column starts; joined by "|".
    static std::string Layout(plat::MenuId menu) {
        std::string s;
        for (int i = 0; i < plat::MenuItemCount(menu); ++i) {
            const plat::MenuItem item = plat::GetMenuItemAt(menu, i);
            if (i) s += "|";
            if (item.flags & plat::kMenuSeparator) {
                s += "-";
                continue;
            }
            s += std::to_string(item.command);
            if (item.flags & plat::kMenuPicture)
                s += "*";
            else
                s += ":" + item.text;
            if (item.submenu) s += ">";
            if (item.flags & plat::kMenuColumnBreak) s += "^";
        }
        return s;
    }

    std::unique_ptr<plat::HeadlessHost> host_;
    fs::path dir_;
};

}  // namespace menu_test
