// The field editor on the pages of a whole spread: the section builds its entry blocks
// into the page bodies, and turning the page while a field is edited stores it first.
#include <gtest/gtest.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "field_edit_test.h"
#include "render/field_edit.h"
#include "render/render.h"
#include "render/render_handlers.h"
#include "spread_fixture.h"
#include "tsutil.h"

TEST(FieldEditOnPages, TurningThePageWhileEditingStoresTheFieldThroughPrepareChange) {
    const int kNextPage = 0x1000;
    TesSpreadBook book({ { "A", 4 } });
    HWND window = book.Hwnd();
    BackFile file = book.Book().File();
    ASSERT_TRUE(BackTableCreate(file, "TurnRows", TesSpreadBook::kKind));
    BackTable table = BackTableOpen(file, "TurnRows");
    ASSERT_GT(table, 0);
    static const BackFieldRow kFields[] = { { 3, "Name", BACK_KIND_TEXT, 100 } };
    ASSERT_EQ(BackDefineFields(table, kFields, 1), 1);
    BackRecord record = BackRecCreate(table);
    ASSERT_GT(record, 0);
    ASSERT_TRUE(BackFieldSet(record, 3, "Ann", -1));
    ASSERT_TRUE(BackRecWrite(record, 1));
    ElementTemplate rows[2] = {};
    rows[0].fieldId = 3;
    rows[0].subKind = 6;
    rows[0].width = 200;
    rows[0].height = 20;
    rows[0].textFormat = DT_SINGLELINE;
    rows[1].fieldId = -1;
    book.Kind().SetEntryBlocks(rows, { record }, 40);
    book.Kind().SetWritesEntries(true);
    book.LayOut();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    g_testSection = book.Pages(0);

    PumpObject* block = PumpFindObjectByEntry(window, (uintptr_t)record, PUMP_ATTR_FOCUSABLE, 0);
    ASSERT_NE(block, nullptr) << "the section built the entry into the page";
    ASSERT_TRUE(PumpSetFocusObject(window, block));
    ASSERT_EQ(RenderFieldEdit(window, block, 1), 2) << "Shift+Enter on the focused entry";
    AppData* data = book.Data();
    ASSERT_NE(data->EditedObject, nullptr);
    EXPECT_EQ(data->EditedObject->parent, block);
    SendMessageA(data->EditorWindow, EM_SETSEL, 100, 100);
    SendMessageA(data->EditorWindow, WM_CHAR, 'e', 1);
    book.Kind().ClearCalls();

    EXPECT_EQ(BookTurnTo(window, kNextPage, nullptr, 0, 1), 1);
    EXPECT_EQ(data->EditedObject, nullptr);
    EXPECT_FALSE(IsWindowVisible(data->EditorWindow));
    EXPECT_STREQ((const char*)BackFieldGet(record, 3, nullptr), "Anne");
    EXPECT_FALSE(BackRecIsModified(record)) << "the section stored it";
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_STORE_ENTRY), 1u);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_EDIT_END), 1u);

    g_testSection = nullptr;
    PumpSetFocusObject(window, nullptr);
    AppCloseModelessDialogs(window);
    BackRecClose(record, 0);
    BackTableClose(table, 0);
}
