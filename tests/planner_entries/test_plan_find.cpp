// Find in a Planner: the subjects of its events in start order, the key record passed over,
// and only field 9 searched.
#include "entries_fixture.h"

#include <commctrl.h>

#include "entry/entry.h"
#include "entry/find_private.h"
#include "sections/sect_options.h"

namespace {

const int kResultList = 109;  // the Find dialog's result list
// Passed as the state of the request that PlanFindRecordStep is given below.
const int kFindAll = 203;

// A window standing in for the Find dialog: owned by the book, with its result list.
struct ResultList {
    HWND dialog = nullptr;
    // The list must be a child of the window and carry the id kResultList, because rows are
    // counted by looking that id up in the dialog.
    explicit ResultList(HWND book) {
        dialog = CreateWindowExA(0, "STATIC", "Find", WS_POPUP, 0, 0, 400, 300, book, nullptr, nullptr, nullptr);
        CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 400, 300, dialog, (HMENU)(INT_PTR)kResultList,
                        nullptr, nullptr);
    }
    // The results are cleared while the list still exists; after DestroyWindow there would be no
    // list left to clear.
    ~ResultList() {
        FindClearResults(dialog);
        DestroyWindow(dialog);
    }
    int Rows() const { return (int)SendDlgItemMessageA(dialog, kResultList, LVM_GETITEMCOUNT, 0, 0); }
};

}  // namespace

TEST_F(PlanEntries, FindSearchesTheSubjectsOfTheEventsOnly) {
    ASSERT_TRUE(PlanSaveKeyLabels(m_window, m_planner, &m_state->keys)) << "a key record to pass over";
    BackRecord events[] = {
        AddEvent(TesAt(2024, 3, 1), TesAt(2024, 3, 1, 23, 59), 1, 0, 0, "Spring fair"),
        AddEvent(TesAt(2024, 4, 1), TesAt(2024, 4, 1, 23, 59), 1, 0, 0, "Board meeting"),
        AddEvent(TesAt(2024, 5, 1), TesAt(2024, 5, 1, 23, 59), 1, 0, 0, "Fair trade day"),
    };
    // Carries the word "fair" in its categories but not in its subject. If the categories were
    // searched too, "fair" would give 3 rows and not 2.
    BackRecord tagged = AddEvent(TesAt(2024, 6, 1), TesAt(2024, 6, 1, 23, 59), 1, 0, 0, "Tagged");
    ASSERT_EQ(BackRecLock(tagged), 1);
    // The list is stored with its closing zeros: sizeof counts 4 letters, 2 written zeros and the
    // literal's own, 7 bytes in all.
    static const char categories[] = "fair\0\0";
    ASSERT_TRUE(BackFieldSet(tagged, PLAN_F_CATEGORIES, categories, sizeof categories));
    ASSERT_TRUE(BackRecWrite(tagged, 1));
    BackRecUnlock(tagged);

    struct Row {
        const char* text;
        // "fair" is expected in "Spring fair" and in "Fair trade day", so neither case nor
        // position in the subject matters.
        int rows;
    } rows[] = {{"fair", 2}, {"meeting", 1}, {"Tagged", 1}, {"nowhere", 0}};
    for (const Row& row : rows) {
        // A new list for each search, so the rows of one search do not add to the count of the
        // next.
        ResultList find(m_window);
        lstrcpynA(m_app->FindText, row.text, sizeof m_app->FindText);
        FindRequest request{};
        request.pass = 1;
        request.dialog = find.dialog;
        request.sectionFilter = (intptr_t)m_planner;
        request.startSection = m_planner;
        request.state = kFindAll;
        EXPECT_NE(Call(PlanFindRecordStep, PUMP_MSG_FIND, &request), PUMP_FAIL) << UtilGetErrorCode();
        EXPECT_EQ(find.Rows(), row.rows) << row.text;
        ASSERT_TRUE(request.fields);
        // The request comes back with the list of fields that were searched, ended by a 0: the
        // subject and nothing after it.
        EXPECT_EQ(request.fields[0], PLAN_F_SUBJECT);
        EXPECT_EQ(request.fields[1], 0);
    }
    for (BackRecord r : events) BackRecClose(r, 0);
    BackRecClose(tagged, 0);
}
