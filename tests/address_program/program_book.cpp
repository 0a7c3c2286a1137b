// The running program's book for the Address tests in the program.
#include "program_book.h"

#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "bookfile/bookfile.h"
#include "sections/address/address_dialog_res.h"
#include "render/settings.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "start_fixture.h"
#include "startup.h"
#include "tsutil.h"

// The fixture runs the program in the test's own thread and gives the Address tests a book to work
// on. StartWithNewBook comes first: it stores the window placement, starts the program and fills
// m_window and m_app, on which the other steps depend. AddContacts writes records straight into
// the section's table, TurnToEntry brings one on show, and the reading methods walk the window's
// object tree. Methods that turn pages, click or type run the pending messages before they return,
// so a test can look at the result at once.
void AddressProgramTest::SetUp() { UtilClearError(); }

void AddressProgramTest::TearDown() {
    // A test may have closed the window itself, so the handle is checked before the shutdown.
    if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
    // This catches a book window that is still there, for example when the start failed before
    // m_window was filled.
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
}

void AddressProgramTest::StartWithNewBook(const char* file) {
    m_path = m_dir.File(file);
    // The window starts at the size these tests lay their pages out for, as the program
    // restores a saved placement: resized after it is shown, the window manager's placement
    // of the window as it was shown may arrive later still and size it back, so that pages
    // hold more cards and rows than the tests expect.
    HKEY settings = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, APP_KEY_SETTINGS, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &settings, nullptr),
              ERROR_SUCCESS);
    const DWORD restored = 0;
    const char lastPos[] = "0,0,800,600";
    LONG maximized = RegSetValueExA(settings, "Maximized", 0, REG_DWORD, (const BYTE*)&restored, sizeof restored);
    // For REG_SZ the size includes the closing zero: 11 characters and the zero make 12 bytes.
    LONG placedAt = RegSetValueExA(settings, "LastPos", 0, REG_SZ, (const BYTE*)lastPos, sizeof lastPos);
    // The key is closed before the results are asserted, because a failed assertion returns at
    // once.
    RegCloseKey(settings);
    ASSERT_EQ(maximized, ERROR_SUCCESS);
    ASSERT_EQ(placedAt, ERROR_SUCCESS);
    StartProgramWithNewBook(m_path, &m_window, &m_app);
    // A fatal failure inside the start function returns only from that function, so it is checked
    // here before m_window and m_app are used.
    ASSERT_FALSE(HasFatalFailure()) << UtilGetErrorCode();
    RECT placed = {};
    GetWindowRect(m_window, &placed);
    ASSERT_EQ(placed.right - placed.left, 800);
    ASSERT_EQ(placed.bottom - placed.top, 600);
    m_app->LayoutEnabled = TRUE;
    PumpPendingMessages();
    ASSERT_TRUE(Addresses()) << "the new book has an Address section";
}

SectionInstance* AddressProgramTest::Addresses() const {
    for (SectionInstance* s = m_app ? m_app->SectionInstances : nullptr; s; s = s->next)
        if (s->type == ADDR_TABLE_TYPE && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

bool AddressProgramTest::AddContacts(const std::vector<ProgramContact>& contacts) {
    SectionInstance* section = Addresses();
    if (!section) return false;
    char alphabet[64] = "";
    // Read before the write begins, so a failure here has no open write to end.
    if (!ConvGetLetterAlphabet(m_app->BookFile, alphabet)) return false;
    if (!BackFileBeginWrite(m_app->BookFile)) return false;
    bool ok = true;
    for (const ProgramContact& c : contacts) {
        BackRecord r = BackRecCreateEntry(section->sectionTable);
        if (r <= 0) {
            ok = false;
            break;
        }
        short selector = 0;
        // The chain stops at the first failure, and a null optional field counts as done. The
        // texts go into item 0, matching the selector 0 stored as the current address. The
        // category gets an extra zero, so its one-item list ends in two. The index fields are
        // computed after the names are set, and the write comes last.
        ok = BackFieldSet(r, ADDR_F_LAST_NAME, c.last, -1) && BackFieldSet(r, ADDR_F_FIRST_NAME, c.first, -1) &&
             BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
             (!c.street || BackFieldSetText(r, ADDR_F_ADDRESS, 0, c.street, -1)) &&
             (!c.city || BackFieldSetText(r, ADDR_F_CITY, 0, c.city, -1)) &&
             (!c.phone || BackFieldSetText(r, ADDR_F_PHONE, 0, c.phone, -1)) &&
             (!c.email || BackFieldSetText(r, ADDR_F_EMAIL, 0, c.email, -1)) &&
             (!c.category || BackFieldSet(r, ADDR_F_CATEGORIES, (std::string(c.category) + '\0').c_str(), -1)) &&
             ConvComputeAddressIndexFields(alphabet, r, 0) && BackRecWrite(r, 1);
        BackRecClose(r, 0);
        if (!ok) break;
    }
    // One write spans all contacts, and its end is told whether every one succeeded. The loop
    // breaks instead of returning so that this line is always reached.
    BackFileEndWrite(m_app->BookFile, ok ? 1 : 0);
    return ok;
}

bool AddressProgramTest::TurnToEntry(const char* last) {
    SectionInstance* section = Addresses();
    AddrViewState* view = section ? AddrGetViewState(section) : nullptr;
    // A missing section gives a null view and then record 0, so a single test covers every way of
    // not finding the entry.
    BackRecord record = view ? BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, last, 1) : 0;
    if (record <= 0) return false;
    const int page = AddrEntryPage(view, record);
    BackRecClose(record, 0);
    // Even pages are the right-hand ones: page 4 passes true, page 3 false.
    if (page < 0 || !BookTurnTo(m_window, 8, section, page, page % 2 == 0)) return false;
    PumpPending();
    return true;
}

bool AddressProgramTest::CloseBook() {
    PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr);
    PumpPending();
    // The close request's own result is not used. The book counts as closed when its file handle
    // is 0 after the pending messages have run.
    return m_app->BookFile == 0;
}

bool AddressProgramTest::OpenFromCommandLine() {
    bool opened = OpenBookFromCommandLine(m_window, m_path) != 0 && m_app->BookFile != 0;
    m_app->LayoutEnabled = TRUE;
    PumpPending();
    return opened;
}

void AddressProgramTest::PumpPending() {
    MSG msg;
    // Runs until the queue is empty and does not wait, so work on a timer that is not yet due is
    // not covered.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::vector<PumpObject*> AddressProgramTest::Cards(int side) const {
    std::vector<PumpObject*> cards;
    PumpObject* page = PumpGetObjectFromID(m_window, side ? ADDR_ID_RIGHT_PAGE : ADDR_ID_LEFT_PAGE);
    for (PumpObject* o = page ? page->firstChild : nullptr; o; o = o->next)
        if (o->attributes->type == ADDR_TYPE_CARD) cards.push_back(o);
    return cards;
}

std::vector<std::string> AddressProgramTest::CardNames(int side) const {
    std::vector<std::string> names;
    for (PumpObject* card : Cards(side)) {
        const char* last = (const char*)BackFieldGet((BackRecord)card->attributes->entry, ADDR_F_LAST_NAME, nullptr);
        // A card without a last name adds "", which keeps the indexes in step with Cards.
        names.push_back(last ? last : "");
    }
    return names;
}

void AddressProgramTest::ClickOn(PumpObject* object, bool twice) {
    const RECT& r = object->attributes->rect;
    // The centre is worked out before any message runs, so the click may destroy the object. Left
    // 100 and right 200 give x = 150.
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = at;
    ClientToScreen(m_window, &screen);
    // The messages carry client coordinates, but the real cursor is moved too, so code that asks
    // Windows for its position gets the same point.
    SetCursorPos(screen.x, screen.y);
    std::vector<UINT> messages = {WM_LBUTTONDOWN, WM_LBUTTONUP};
    // Windows reports a double click as down, up, double click, up, so the first click is always
    // delivered too.
    if (twice) messages.insert(messages.end(), {WM_LBUTTONDBLCLK, WM_LBUTTONUP});
    for (UINT message : messages) {
        PostMessageA(m_window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PumpPending();
    }
}

void AddressProgramTest::TypeInto(HWND control, const char* text) {
    SetFocus(control);
    // The cast keeps characters above 127 from being sign-extended: 0xE9 stays 0xE9 instead of
    // becoming a huge value.
    for (const char* c = text; *c; ++c) SendMessageA(control, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
    PumpPending();
}

namespace {

BOOL CALLBACK FindAddressDialog(HWND window, LPARAM out) {
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    // "#32770" is the window class Windows gives to dialogs, so the two controls are needed to
    // tell this one from the others.
    if (strcmp(cls, "#32770") == 0 && GetDlgItem(window, IDC_ADDR_TABS) && GetDlgItem(window, IDC_ADDR_LAST) &&
        IsWindowVisible(window)) {
        *(HWND*)out = window;
        // FALSE ends the enumeration at the first match, and AddressDialog returns null if there
        // was none.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND AddressProgramTest::AddressDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindAddressDialog, (LPARAM)&found);
    return found;
}

PumpObject* AddressProgramTest::EdgeTab(const char* text) const {
    for (PumpObject* strip : {m_app->LeftTabSet, m_app->RightTabSet})
        for (PumpObject* tab = strip ? strip->firstChild : nullptr; tab; tab = tab->next) {
            auto* node = (EdgeTabNode*)tab->attributes->kindWord;
            // Hidden tabs are skipped, so a letter that exists but is not on show is not found.
            if (tab->attributes->flags & PUMP_ATTR_HIDDEN) continue;
            if (node && node->text && strcmp(node->text, text) == 0) return tab;
        }
    return nullptr;
}

std::vector<std::string> AddressProgramTest::SpreadNames() const {
    std::vector<std::string> names = CardNames(0), right = CardNames(1);
    names.insert(names.end(), right.begin(), right.end());
    return names;
}

std::vector<std::string> AddressProgramTest::TabLabels(PumpObject* card) const {
    // Every selector has its slot from the start, so a page without a tab or label keeps "" and
    // the later ones do not move up.
    std::vector<std::string> labels(ADDR_PAGE_COUNT);
    for (int selector = 0; selector < ADDR_PAGE_COUNT; ++selector) {
        PumpObject* tab = AddrFindPageTab(m_window, card, selector);
        auto* record = tab ? (AddrPageTabRecord*)tab->attributes->kindData[2] : nullptr;
        if (record && record->label) labels[selector] = record->label;
    }
    return labels;
}

std::string ProgramFieldText(BackRecord record, int field, int item) {
    const char* text = item < 0 ? (const char*)BackFieldGet(record, field, nullptr) : BackFieldGetText(record, field, item);
    return text ? text : "";
}
