// The program itself saves its untitled book under a name through the real Save As dialog:
// the copy is reopened at the section and page on show, with its title in the caption.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

class ProgramSaveAs : public testing::Test {
protected:
    // Runs after a failed ASSERT too, when the test has not reached AppShutdown, so a book window
    // still there is destroyed before the clean-up.
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

TEST_F(ProgramSaveAs, TheUntitledBookIsSavedAndReopenedWhereItWasWithItsTitleInTheCaption) {
    TesTempDir dir;
    std::string path = dir.File("Planning.TS6");
    // In place before the start-up so that its boxes are caught as well. No answer is scripted,
    // because any box shown is reported as a failure near the end.
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app);
    // AppStartup returns before the untitled book is open, so messages are pumped until both the
    // file and the layout are ready.
    ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0 && app->LayoutEnabled; }));
    ASSERT_TRUE(app->UntitledFile);

    // Turn to the first section with pages of its own: after opening, the book would show its cover.
    SectionInstance* target = nullptr;
    // Skips dividers (leafWord set), instances without a class and both covers; the loop ends at
    // the first match.
    for (SectionInstance* s = app->SectionInstances; s && !target; s = s->next)
        if (!s->leafWord && s->sectionClass && s->type != SECTION_TYPE_FRONT_COVER && s->type != SECTION_TYPE_BACK_COVER)
            target = s;
    ASSERT_TRUE(target);
    ASSERT_EQ(BookTurnTo(window, 0x6208, target, 0, 1), 1);
    ASSERT_TRUE(app->LeftSection || app->RightSection);
    // The left side is preferred when both show a section. The same choice is made after the save,
    // so like is compared with like.
    SectionInstance* shown = app->LeftSection ? app->LeftSection : app->RightSection;
    int page = app->LeftSection ? app->LeftPage : app->RightPage;
    BYTE id[8];
    // Copied out because the book is reopened by the save: the id is compared afterwards, not the
    // old instance pointer.
    memcpy(id, shown->storedId, sizeof id);

    // Must be ready before the command is raised, as the dialog opens and is answered inside that
    // call. The callback fills in the path before OK is given.
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [path](HWND dialog) {
        SetDlgItemTextA(dialog, 1152, path.c_str());
        SetDlgItemTextA(dialog, 1148, path.c_str());
    });
    EXPECT_NE(PumpRaiseEventEvent(window, WM_COMMAND, 1004, 0, nullptr, nullptr), PUMP_FAIL);
    EXPECT_GE(dialogs.Count(), 1u);
    EXPECT_FALSE(app->UntitledFile);
    char saved[MAX_PATH + 1] = "";
    // The program keeps the name in its own form, so it is turned into a platform path before the
    // comparison.
    ASSERT_TRUE(VFToPlatformFile(&app->BookFileName, nullptr, saved));
    EXPECT_STREQ(saved, path.c_str());

    // Read afresh from the app data, since the instances from before the save may be gone.
    SectionInstance* now = app->LeftSection ? app->LeftSection : app->RightSection;
    ASSERT_TRUE(now);
    EXPECT_EQ(memcmp(now->storedId, id, sizeof id), 0) << "the same section";
    EXPECT_EQ(app->LeftSection ? app->LeftPage : app->RightPage, page);
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_NE(strstr(caption, "Planning"), nullptr) << caption;
    for (const std::string& shownBox : boxes.Shown()) ADD_FAILURE() << "shown: " << shownBox;

    AppShutdown(GetModuleHandleA(nullptr), window);
}

} // namespace
