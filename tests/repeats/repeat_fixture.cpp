// The repeat tests' book window and the helpers that work dialog controls.
#include "repeat_fixture.h"

// Hour and minute default to 0 in the header, so TesDay(2026, 3, 4) means midnight on that day.
TesDateTime TesDay(int year, int month, int day, int hour, int minute) {
    TesDateTime d{};
    UtilSetDateTime(&d, year, month, day, hour, minute, 0, 0);
    return d;
}

// The tests use this to match a 14:30 value against midnight of the same date, so they rely on
// UtilCompareDates ignoring the time of day.
bool TesSameDay(const TesDateTime& a, const TesDateTime& b) { return UtilCompareDates(&a, &b) == 0; }

// Each step needs the one before it: controls, window with its book, tables, then fields. A failed
// ASSERT leaves at once, but googletest still runs TearDown, which is why the handles start at 0
// and are tested there.
void RepeatBookTest::SetUp() {
    ASSERT_TRUE(UtilControlsInit());
    std::string path = TesMakeNamedBook(m_dir.File("Repeats.TS6"));
    ASSERT_EQ(m_window.Open(path), PUMP_CONTINUE);
    BackFile file = m_window.Data()->BookFile;
    // NewEntry and WriteInstance address these fields by the bare numbers 5, 7, 8 and 10, so a
    // number changed here must change there as well.
    static const BackFieldRow kDated[] = {{5, "Kind", BACK_KIND_TEXT, 8},
                                          {7, "Start", BACK_KIND_DATE, 1},
                                          {8, "End", BACK_KIND_DATE, 1},
                                          {10, "TesRepeat", BACK_KIND_BOOL, 1}};
    static const BackFieldRow kRows[] = {{12, "Heuristics", BACK_KIND_I32, 1}};
    // ShowTableInSection gives its section class and instance the same 0x100, which ties them to
    // this table.
    ASSERT_TRUE(BackTableCreate(file, "Diary", 0x100));
    ASSERT_TRUE(BackTableCreate(file, "Rows", 0x101));
    m_diary = BackTableOpen(file, "Diary");
    m_rows = BackTableOpen(file, "Rows");
    ASSERT_GT(m_diary, 0);
    ASSERT_GT(m_rows, 0);
    // The last argument is the number of rows in the array and must follow any row added above.
    ASSERT_TRUE(BackDefineFields(m_diary, kDated, 4));
    ASSERT_TRUE(BackDefineFields(m_rows, kRows, 1));
}

// Takes things down in reverse order of dependence: the list link, the row record, the tables,
// then the window with its book.
void RepeatBookTest::TearDown() {
    AppData* app = m_window.Data();
    // m_instance lives inside this fixture. The old list head must be back before the window
    // closes, or the window's list would still lead to an object about to be destroyed.
    if (m_shown && app) app->SectionInstances = m_firstInstance;
    if (m_row) BackRecClose(m_row, 0);
    if (m_diary > 0) BackTableClose(m_diary, 0);
    if (m_rows > 0) BackTableClose(m_rows, 0);
    m_window.Close(1);
}

// The caller owns the returned record and closes it. EXPECT is used because ASSERT cannot leave a
// function that returns a value. The chain stops at the first field that fails.
BackRecord RepeatBookTest::NewEntry(const TesDateTime& start, bool repeats) {
    BackRecord entry = BackRecCreate(m_diary);
    int32_t on = repeats ? 1 : 0;
    EXPECT_TRUE(BackFieldSet(entry, 5, "0", -1) && BackFieldSet(entry, 7, &start, 1) &&
                BackFieldSet(entry, 8, &start, 1) && BackFieldSet(entry, 10, &on, 1));
    return entry;
}

// Action 1 deletes the record and action 2 makes a copy carrying the new start and end. Any other
// action writes the record as it stands. Delete and write answer the record itself on success and
// -1 on failure. The context must point to a BackTable, which is why callers pass &m_diary.
INT_PTR RepeatBookTest::WriteInstance(int action, int, HWND, const TesDateTime* start, const TesDateTime* end,
                                      INT_PTR record, INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR) {
    if (action == 1) return BackRecDelete(record) ? record : -1;
    if (action == 2) {
        INT_PTR copy = BackRecCopy(*static_cast<BackTable*>(context), record, 0);
        BackFieldSet(copy, 7, start, 1);
        BackFieldSet(copy, 8, end, 1);
        return copy;
    }
    return BackRecWrite(record, 0) ? record : -1;
}

// A failed ASSERT here ends only this helper; the calling test carries on with its next line.
void RepeatBookTest::StoreSeries(BackRecord entry, INT_PTR* rule, const TesDateTime& start) {
    ASSERT_EQ(RepeatCreateInstances(Hwnd(), entry, rule, "Appointment", WriteInstance, &m_diary, 101, &start), 1);
    ASSERT_TRUE(BackRecIsStored(entry));
}

// May be called again within a test to change the heuristics. The same row record is reused and
// the instance is linked only once.
void RepeatBookTest::ShowTableInSection(DWORD heuristics) {
    AppData* app = m_window.Data();
    ASSERT_NE(app, nullptr);
    if (!m_row) m_row = BackRecCreate(m_rows);
    ASSERT_TRUE(BackFieldSet(m_row, 12, &heuristics, 1));
    m_class.tag = SECTION_CLASS_TAG;
    m_class.type = 0x100;
    m_class.kindText = "Appointment";
    m_instance.tag = SECTION_INSTANCE_TAG;
    m_instance.type = 0x100;
    m_instance.sectionRecord = m_row;
    m_instance.sectionClass = &m_class;
    m_instance.sectionTable = m_diary;
    m_instance.lastPage = -1;
    m_instance.showThruRow = -1;
    // Linking a second time would save &m_instance as the old head and then set its next to
    // itself, so a walk of the list would never end.
    if (!m_shown) {
        m_firstInstance = app->SectionInstances;
        m_instance.next = m_firstInstance;
        app->SectionInstances = &m_instance;
        m_shown = true;
    }
}

void TesChooseCombo(HWND dialog, int id, int index) {
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, (WPARAM)index, 0);
    // CB_SETCURSEL changes the choice without notifying the parent, so the notice a user's choice
    // would cause is sent by hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, id));
}

void TesSetListSel(HWND dialog, int id, int index, bool on) {
    // LB_SETSEL, which works only on multiple-selection lists, sends no notice either. It takes
    // the flag first and the index second, and an index of -1 means every item.
    SendDlgItemMessageA(dialog, id, LB_SETSEL, on, index);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, id));
}

std::vector<int> TesListSelection(HWND dialog, int id) {
    int count = (int)SendDlgItemMessageA(dialog, id, LB_GETSELCOUNT, 0, 0);
    // A single-selection list answers LB_GETSELCOUNT with LB_ERR, which is -1. That becomes an
    // empty vector instead of a huge size.
    std::vector<int> at(count > 0 ? count : 0);
    if (count > 0) SendDlgItemMessageA(dialog, id, LB_GETSELITEMS, (WPARAM)count, (LPARAM)at.data());
    return at;
}

// Sends the notice straight to the dialog, not to the button. The dialog's handler runs, but an
// automatic check box does not change its own mark.
void TesClick(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

TesDateTime TesFieldDate(HWND dialog, int id) {
    // The date is held by a window inside the field, so the outer control is first asked for that
    // window's handle.
    HWND inner = (HWND)SendDlgItemMessageA(dialog, id, UTIL_FIELD_INNER, 0, 0);
    TesDateTime d{};
    SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&d);
    return d;
}

void TesSetFieldDate(HWND dialog, int id, const TesDateTime& date) {
    HWND inner = (HWND)SendDlgItemMessageA(dialog, id, UTIL_FIELD_INNER, 0, 0);
    SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&date);
    SendDlgItemMessageA(dialog, id, UTIL_FIELD_REFRESH, 0, 0);
}

int TesComboSel(HWND dialog, int id) { return (int)SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0); }

bool TesChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

bool TesEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

std::string TesComboText(HWND dialog, int id) {
    int at = TesComboSel(dialog, id);
    // With nothing chosen CB_GETCURSEL gives CB_ERR, -1, which is no valid index to fetch text
    // for.
    if (at < 0) return "";
    // CB_GETLBTEXT is not told the buffer's size, so item texts must stay under 256 characters.
    char text[256] = "";
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text);
    return text;
}
