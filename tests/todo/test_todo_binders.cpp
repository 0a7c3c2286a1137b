// The To Do binders on a real book window: what each section binds lives from its start to
// its removal, what it binds on show lives until the shown sections change, and a section
// binds nothing for another kind's instance.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework_window.h"
#include "todo_fixture.h"

namespace {

bool Holds(HWND window, UINT message, SectionInstance* instance) {
    std::vector<uintptr_t> words = TesChainWords(window, TES_TABLE_MESSAGE, message);
    return std::find(words.begin(), words.end(), (uintptr_t)instance) != words.end();
}

bool First(HWND window, UINT message, SectionInstance* instance) {
    std::vector<uintptr_t> words = TesChainWords(window, TES_TABLE_MESSAGE, message);
    return !words.empty() && words.front() == (uintptr_t)instance;
}

const UINT kSectionScope[] = {PUMP_MSG_CURRENT_PAGE,   PUMP_MSG_PAGINATE,       PUMP_MSG_DAY_CHANGED,
                              PUMP_MSG_FILE_CLOSING,   PUMP_MSG_DELETE_ENTRY,   PUMP_MSG_OPEN_ENTRY,
                              PUMP_MSG_LINK_NEW_ENTRY, PUMP_MSG_LAYOUT_PREVIEW, PUMP_MSG_FRAME_STYLE_QUERY,
                              PUMP_MSG_OBJECT_TEXT,    PUMP_MSG_PAGE_COUNT,     WM_SIZE,
                              PUMP_MSG_FILE_OPENED,    PUMP_MSG_REFRESH_SECTION, PUMP_MSG_LIST_SHOW_THRU,
                              PUMP_MSG_STORE_ENTRY};
const UINT kPageScope[] = {PUMP_MSG_SECTIONS_LEAVING,  PUMP_MSG_LEFT_FOOTER_RECT, PUMP_MSG_RIGHT_FOOTER_RECT,
                           PUMP_MSG_LEFT_FOOTER_STATE, PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_MSG_BUILD_LEFT_PAGE,
                           PUMP_MSG_BUILD_RIGHT_PAGE,  PUMP_MSG_EDGE_TABS,        PUMP_MSG_TAB_CLICKED};

}  // namespace

TEST(TodoBinders, SectionScopeLivesFromTheSectionsStartUntilASectionIsRemoved) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    book.AddTodo("Errands");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    std::vector<SectionInstance*> todos = book.Todos();
    ASSERT_EQ(todos.size(), 2u);
    for (SectionInstance* todo : todos)
        for (UINT message : kSectionScope) EXPECT_TRUE(Holds(book.Hwnd(), message, todo)) << message;
    // The queued refresh is answered before the book's own refresh of the section.
    EXPECT_TRUE(First(book.Hwnd(), PUMP_MSG_REFRESH_SECTION, todos[1]));

    // The book raises 5334 when a section is removed or the file closes.
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_REMOVED, 0, 0, nullptr, nullptr);
    for (SectionInstance* todo : todos)
        for (UINT message : kSectionScope) EXPECT_FALSE(Holds(book.Hwnd(), message, todo)) << message;
}

TEST(TodoBinders, PageScopeIsBoundForTheSectionOnShowUntilTheShownSectionsChange) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    book.AddTodo("Errands");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    std::vector<SectionInstance*> todos = book.Todos();
    for (UINT message : kPageScope) EXPECT_FALSE(Holds(book.Hwnd(), message, todos[0])) << message;

    ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_CURRENT_PAGE, 0, (LPARAM)todos[0], nullptr, nullptr), 0)
        << UtilGetErrorCode();
    for (UINT message : kPageScope) {
        EXPECT_TRUE(Holds(book.Hwnd(), message, todos[0])) << message;
        EXPECT_FALSE(Holds(book.Hwnd(), message, todos[1])) << "only the section on show: " << message;
    }
    // Page builders run before anything else of their message.
    EXPECT_TRUE(First(book.Hwnd(), PUMP_MSG_BUILD_LEFT_PAGE, todos[0]));
    EXPECT_TRUE(First(book.Hwnd(), PUMP_MSG_BUILD_RIGHT_PAGE, todos[0]));
    EXPECT_TRUE(First(book.Hwnd(), PUMP_MSG_EDGE_TABS, todos[0]));

    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTIONS_LEAVING, 0, 0, nullptr, nullptr);
    for (UINT message : kPageScope) EXPECT_FALSE(Holds(book.Hwnd(), message, todos[0])) << message;
    for (UINT message : kSectionScope) EXPECT_TRUE(Holds(book.Hwnd(), message, todos[0])) << message;
}
