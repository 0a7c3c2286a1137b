// The store in one process across whole runs of the program: books opened before the
// program starts, held while it runs and opened after it shuts down all work.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app_data.h"
#include "message_boxes.h"
#include "start_fixture.h"
#include "startup.h"
#include "test_book.h"
#include "tsutil.h"

namespace {

class StoreAfterRun : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

void ExpectBookWorks(const std::string& what) {
    SCOPED_TRACE(what);
    TesTestBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord r = book.Add("Anna", 3);
    ASSERT_GT(r, 0);
    EXPECT_EQ(TesTestBook::Name(r), "Anna");
    BackRecClose(r, 0);
}

struct RunRow {
    const char* name;
    bool holdBook;     // a book of the test's own stays open through the run
    bool waitForBook;  // the run gets as far as its own new book before it ends
};

const RunRow kRuns[] = {
    { "a run to its book", false, true },
    { "a run ended at once", false, false },
    { "a run to its book beside a held book", true, true },
    { "a run ended at once beside a held book", true, false },
};

}  // namespace

TEST_F(StoreAfterRun, BooksOpenBeforeAndAfterWholeRunsOfTheProgram) {
    for (const RunRow& row : kRuns) {
        SCOPED_TRACE(row.name);
        ExpectBookWorks("before the run");
        std::unique_ptr<TesTestBook> held;
        if (row.holdBook) {
            held = std::make_unique<TesTestBook>();
            ASSERT_TRUE(held->Ok());
        }
        {
            TesScriptedMessageBoxes boxes;
            HWND window = nullptr;
            ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
            AppData* app = AppGetData(window);
            ASSERT_TRUE(app);
            if (row.waitForBook) {
                ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0; }));
            }
            AppShutdown(GetModuleHandleA(nullptr), window);
        }
        if (held) {
            BackRecord r = held->Add("Bert", 1);
            EXPECT_GT(r, 0) << "the held book still writes";
            if (r > 0) BackRecClose(r, 0);
        }
        held.reset();
        ExpectBookWorks("after the run");
        ExpectBookWorks("a second time after the run");
        StartCleanUp();
    }
}
