// The running program with its new book for the Find tests.
#include "find_fixture.h"

#include <deque>

#include "book/book_handlers.h"
#include "schema.h"
#include "sections/address/address.h"
#include "start_fixture.h"
#include "startup.h"
#include "test_dates.h"

namespace {

// Steps not yet run, front first. They stand at file level because a timer procedure is handed no
// pointer to the fixture. SetUp and TearDown both empty the queue, since a step may hold
// references to the locals of the test that queued it.
std::deque<std::function<void(FindInstance*)>> g_steps;
int g_unexpected = 0;
UINT_PTR g_timer = 0;

// Runs from whatever message loop is turning, so it comes in while the test is still inside Click.
// A tick that meets no waiting search does nothing.
void CALLBACK AtWait(HWND, UINT, UINT_PTR, DWORD) {
    FindInstance* instance = FindInstanceLookup();
    if (!instance || instance->request.state != FIND_STATE_WAITING) return;
    if (g_steps.empty()) {
        // Without the Close the search would go on waiting and Click would not return.
        ++g_unexpected;
        SendMessageA(GetDlgItem(instance->dialog, FIND_CLOSE), BM_CLICK, 0, 0);
        return;
    }
    // Copied and popped before it runs: a step may click Find and reach the next wait before it
    // returns, and that tick must see the following step at the front.
    auto step = g_steps.front();
    g_steps.pop_front();
    step(instance);
}

}  // namespace

void FindOnScreen::SetUp() {
    UtilClearError();
    // Wednesday 18 June 2025, mid-morning.
    m_clock = std::make_unique<TesFixedClock>(TesAt(2025, 6, 18, 10, 0));
    // The clock is fixed before the start because the new book opens on its today.
    StartProgramWithNewBook(m_dir.File("Find.TS6"), &m_window, &m_app);
    ASSERT_TRUE(m_window && m_app);
    SetWindowPos(m_window, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    // A new book opens on today's page; the searches start from the closed book (25094, the
    // turn to the front cover), so that their first pass covers every section.
    ASSERT_TRUE(BookTurnTo(m_window, 25094, nullptr, 0, 1));
    PumpPendingMessages();
    // Takes the first section of each type that is no divider and has a table; later ones of the
    // same type are passed over.
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next) {
        if (s->leafWord || s->sectionTable <= 0) continue;
        if (s->type == 256 && !m_calendar) m_calendar = s;
        if (s->type == 1024 && !m_address) m_address = s;
    }
    ASSERT_TRUE(m_calendar) << "the new book has a Calendar";
    ASSERT_TRUE(m_address) << "the new book has an Address section";
    g_steps.clear();
    g_unexpected = 0;
    // With no window the timer belongs to this thread, and its ticks come only while messages are
    // dispatched.
    g_timer = SetTimer(nullptr, 0, 30, AtWait);
}

void FindOnScreen::TearDown() {
    // TearDown also runs after a failed ASSERT in SetUp, hence the checks. The timer goes first,
    // so that no tick meets a half-closed program.
    if (g_timer) KillTimer(nullptr, g_timer);
    g_timer = 0;
    g_steps.clear();
    if (m_find && IsWindow(m_find)) DestroyWindow(m_find);
    if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
    m_clock.reset();
}

void FindOnScreen::PumpPending() { PumpPendingMessages(); }

void FindOnScreen::AddAppointment(const TesDateTime& start, const char* subject) {
    BackRecord r = BackRecCreate(m_calendar->sectionTable);
    // A failing ASSERT leaves this helper only; the calling test runs on.
    ASSERT_GT(r, 0);
    TesDateTime end = start;
    // 9:00 ends at 10:00. The day is not carried, so start no later than hour 22.
    end.hour = (BYTE)(end.hour + 1);
    EXPECT_TRUE(BackFieldSet(r, 7, &start, 1));
    EXPECT_TRUE(BackFieldSet(r, 8, &end, 1));
    EXPECT_TRUE(BackFieldSet(r, 9, subject, -1));
    EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
    BackRecClose(r, 0);
}

void FindOnScreen::AddContact(const char* last, const char* first, const char* company) {
    char alphabet[64] = "";
    ASSERT_TRUE(ConvGetLetterAlphabet(m_app->BookFile, alphabet));
    BackRecord r = BackRecCreateEntry(m_address->sectionTable);
    ASSERT_GT(r, 0);
    short selector = 0;
    // The chain's order matters: the index keys are computed from the fields just set and must be
    // in the record before it is written. The first failure skips the rest, the write included.
    EXPECT_TRUE(BackFieldSet(r, ADDR_F_LAST_NAME, last, -1) && BackFieldSet(r, ADDR_F_FIRST_NAME, first, -1) &&
                BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
                (!company || BackFieldSetText(r, ADDR_F_COMPANY, 0, company, -1)) &&
                ConvComputeAddressIndexFields(alphabet, r, 0) && BackRecWrite(r, 1))
        << UtilGetErrorCode();
    BackRecClose(r, 0);
    // The section counts its pages again.
    m_address->pageCount = -1;
    if (AddrViewState* view = AddrGetViewState(m_address)) AddrMarkTabListsStale(view);
}

HWND FindOnScreen::OpenFind() {
    SendMessageA(m_window, WM_COMMAND, 2014, 0);
    PumpPending();
    FindInstance* instance = FindInstanceLookup();
    // Null when the dialog did not open, which tests check through the return value.
    m_find = instance ? instance->dialog : nullptr;
    return m_find;
}

void FindOnScreen::Options(const char* text, bool matchCase, bool wholeWords, bool addToList) {
    SetDlgItemTextA(m_find, FIND_TEXT, text);
    CheckDlgButton(m_find, FIND_MATCH_CASE, matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_find, FIND_WHOLE_WORDS, wholeWords ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(m_find, FIND_NEW_LIST, FIND_ADD_TO_LIST, addToList ? FIND_ADD_TO_LIST : FIND_NEW_LIST);
    // Every call goes back to all sections, so a test that wants one section chooses it after
    // Options.
    CheckRadioButton(m_find, FIND_ONE_SECTION, FIND_ALL_SECTIONS, FIND_ALL_SECTIONS);
}

void FindOnScreen::Click(int id) {
    // For Find this returns only when the whole search has ended, so queue the steps with
    // AtEachWait beforehand. After a Close m_find keeps the old handle; ask IsWindow.
    SendMessageA(GetDlgItem(m_find, id), BM_CLICK, 0, 0);
    PumpPending();
}

std::vector<std::string> FindOnScreen::Column(int column) const {
    std::vector<std::string> texts;
    HWND list = GetDlgItem(m_find, FIND_RESULTS);
    const int rows = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int row = 0; row < rows; ++row) {
        // Longer texts come back cut to 1023 characters.
        char text[1024] = "";
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
        texts.push_back(text);
    }
    return texts;
}

void FindOnScreen::AtEachWait(std::vector<std::function<void(FindInstance*)>> steps) {
    // Replaces steps left over from an earlier call; the count of unexpected waits runs on.
    g_steps.assign(steps.begin(), steps.end());
}

int FindOnScreen::UnexpectedWaits() const { return g_unexpected; }

SectionInstance* FindOnScreen::TabOf(SectionInstance* section) const {
    // Begins at the section itself, so a divider is its own tab.
    for (SectionInstance* walk = section; walk; walk = walk->prev)
        if (walk->leafWord) return walk;
    return nullptr;
}

std::string FindOnScreen::SectionName(SectionInstance* section) const {
    SectionInstance* tab = TabOf(section);
    const char* name =
        tab ? (const char*)BackFieldGet(tab->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr) : nullptr;
    // An empty name stands for a missing tab as well as a missing field.
    return name ? name : "";
}
