#pragma once
// A headless program window and the language text for tests that run the steps of a boolean
// operation on two meshes with their progress form.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../model/object_scene.h"
#include "meshops/boolean_classify.h"
#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "model/capacity.h"
#include "platform/host/headless.h"
#include "platform/sys/memory.h"
#include "platform/ui/window.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"

class BooleanFixture : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        plat::SetFreeMemoryOverride(1ull << 30);
        FreeMemoryCap = FreeMemoryCapDefault;
        plat::WindowParams p;
        p.rect = {0, 0, 1000, 800};
        p.title = "main";
        MainWindow = plat::CreateWindow(p);
        host_->RunUntilIdle();
        BooleanCancelRequested = 0;
        BooleanSplitDone = 0;
    }
    void TearDown() override {
        HideBooleanProgress();
        BooleanCancelRequested = 0;
        plat::SetFreeMemoryOverride(std::nullopt);
        FreeMemoryCap = FreeMemoryCapDefault;
        MainWindow = 0;
        host_.reset();
    }
    // Opens the progress form and splits and welds the pair as the boolean chain does; gives
    // whether the split found a crossing and wrote the meshes back.
    bool CutPair(int command, int a, int b) {
        for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = n == a || n == b ? 1 : 0;
        ShowBooleanProgress(command, a, b);
        SplitMeshesAlongIntersection(a, b);
        if (!BooleanSplitDone) return false;
        WeldCoincidentPoints(a, b, true);
        return true;
    }
    // Runs the steps of an operation on the pair as the boolean chain does, up to the join.
    void RunSteps(int command, int a, int b, void (*keep)(int, int)) {
        ASSERT_TRUE(CutPair(command, a, b));
        ClassifyBooleanFacets(a, b);
        keep(a, b);
        CloseBooleanProgressForm();
    }
    std::unique_ptr<plat::HeadlessHost> host_;
};

