// The address book of these tests.
#include "address_book.h"

#include <string.h>

#include "app_data.h"
#include "bookfile/settings_hooks.h"
#include "book/book_handlers.h"
#include "exchange/schema/include/schema.h"
#include "render/settings.h"
#include "sections/sect_create.h"
#include "sections/sect_options.h"
#include "sections/address/address_dialog.h"
#include "sections/anniversary/anniversary.h"
#include "section_class.h"
#include "section_registration.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_tabs.h"

namespace {

// Packs count consecutive string resources, from id first on, into one block: each text with its
// zero, then one more zero to end the list. "A" and "B" give A 0 B 0 0, five bytes. A string that
// fails to load adds just its zero, because text starts out empty.
HGLOBAL ListOfStrings(UINT first, int count) {
    std::string packed;
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        LoadStringA(UtilGetResourceModule(), first + i, text, sizeof text);
        packed += text;
        packed.push_back('\0');
    }
    packed.push_back('\0');
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, packed.size());
    memcpy(GlobalLock(block), packed.data(), packed.size());
    return block;  // stays locked, as the section keeps its lists
}

// data[0] is the address of m_stores, which the constructor puts in the first caller word. The
// count goes up before refuse is looked at, so refused stores are counted too.
int WatchStore(PumpMsg*, uintptr_t* data) {
    auto* watch = (AddrTestBook::StoreWatch*)data[0];
    ++watch->asked;
    return watch->refuse ? PUMP_HANDLED : PUMP_CONTINUE;
}

// Undoes the lock that ListOfStrings leaves on, then frees the block. Nulling the handle lets
// Detach run twice, as it does when Reopen fails and the destructor follows.
void FreeList(HGLOBAL* list) {
    if (!*list) return;
    GlobalUnlock(*list);
    GlobalFree(*list);
    *list = nullptr;
}

}  // namespace

// The section kinds and the store watch are set up before the book is made and opened. The checks
// are EXPECT because ASSERT returns from the function, which a constructor does not allow;
// m_opened records the outcome instead, and Attach runs only when it is true.
AddrTestBook::AddrTestBook(bool withAnniversaries) {
    UtilControlsInit();
    m_addressKind = std::make_unique<TesFakeSectionKind>(Hwnd(), ADDR_TABLE_TYPE, "Addresses", true);
    EXPECT_TRUE(AppRegisterSection(Hwnd(), AnnSectionStart, "Anniversaries", nullptr));
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&m_stores};
    m_storeNode = PumpAddEventEvent(Hwnd(), PUMP_MSG_STORE_ENTRY, PUMP_FRONT, words, WatchStore, nullptr);
    EXPECT_TRUE(m_storeNode);
    m_path = m_dir.File("Contacts.TS6");
    Make(withAnniversaries);
    m_opened = m_window.Open(m_path) != PUMP_FAIL && Data()->BookFile;
    EXPECT_TRUE(m_opened) << "the address book did not open";
    if (m_opened) Attach();
}

// Detach comes first, since the section still points at m_view, a member of this object. The
// pending error is cleared so that it does not carry over into the next test.
AddrTestBook::~AddrTestBook() {
    Detach();
    if (Data()->BookFile) m_window.Close(1);
    UtilClearError();
}

void AddrTestBook::Attach() {
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section) << "no Address instance";
    // This reset drops the label handles without freeing them, so Detach must have run before
    // Attach is called again.
    m_view = AddrViewState{};
    m_view.owner = section;
    m_view.options = AddrOptions{2, 0, 31, 0, 3, 1, 1, 0, 0, 1};  // a section without an options record
    m_view.sortIndex = ADDR_F_LAST_NAME_INDEX;
    // The ids of the last four lists follow on from each other: 1841 plus 20 is 1861, where the
    // e-mail labels start, then 1867 and 1873. A wrong count would take in labels of the next
    // list.
    m_view.fieldLabels = ListOfStrings(1610, 27);
    m_view.phoneLabels = ListOfStrings(1841, 20);
    m_view.emailLabels = ListOfStrings(1861, 6);
    m_view.urlLabels = ListOfStrings(1867, 6);
    m_view.customLabels = ListOfStrings(1873, 20);
    m_view.lastLeftPage = -1;
    m_view.nameIndex = 67;
    m_view.companyIndex = 68;
    section->sectionData = &m_view;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
    m_openNode = PumpAddEventEvent(Hwnd(), PUMP_MSG_OPEN_ENTRY, PUMP_FRONT, words, AddrEntryDialogOpen, nullptr);
    ASSERT_TRUE(m_openNode);
}

// Takes Attach back: an open dialog is destroyed while the view and its label lists still exist,
// then the handler and the section's pointer go, and the lists are freed last. Each step is
// skipped when there is nothing to undo.
void AddrTestBook::Detach() {
    if (HWND dialog = Dialog()) DestroyWindow(dialog);
    if (m_openNode) PumpRemoveEventEvent(Hwnd(), PUMP_MSG_OPEN_ENTRY, m_openNode);
    m_openNode = nullptr;
    if (SectionInstance* section = Addresses()) section->sectionData = nullptr;
    for (HGLOBAL* list : {&m_view.fieldLabels, &m_view.phoneLabels, &m_view.emailLabels, &m_view.urlLabels,
                          &m_view.customLabels, &m_view.pendingFieldLabels, &m_view.pendingCustomLabels})
        FreeList(list);
}

// Closes the book and opens the same file again, so a test can read back what was stored. Attach
// looks the section up anew; section pointers and records from before must not be used afterwards.
void AddrTestBook::Reopen() {
    Detach();
    m_window.Close(1);
    m_opened = m_window.Open(m_path) != PUMP_FAIL && Data()->BookFile;
    ASSERT_TRUE(m_opened);
    Attach();
}

void AddrTestBook::Make(bool withAnniversaries) {
    TesMakeNamedBook(m_path);
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, m_path.c_str()));
    try {
        BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
        ASSERT_GT(file, 0);
        ASSERT_TRUE(BackFileBeginWrite(file));
        BackTable list = TesAddSettingsAndCovers(Hwnd(), file);
        BackTable addresses = ConvCreateSectionTable(file, "Addresses", ADDR_TABLE_TYPE, "Address", "D", 1, 0);
        EXPECT_GT(addresses, 0);
        if (addresses > 0) BackTableClose(addresses, 0);
        EXPECT_TRUE(ConvCreateAddressTable(nullptr, file, "Addresses", 0));
        EXPECT_TRUE(SectEnsureAddressOptions(file));
        // A section takes two rows, its divider leaf and then the section itself. The numbers run
        // on through the book: 1 and 2 here, 3 and 4 for the anniversaries.
        EXPECT_TRUE(TesWriteSectionsRow(list, SECTION_TYPE_DIVIDER_LEAF, "Addresses", 1, 0x80, ADDR_TABLE_TYPE));
        EXPECT_TRUE(TesWriteSectionsRow(list, ADDR_TABLE_TYPE, "Addresses", 2, 1, 0));
        if (withAnniversaries) {
            EXPECT_TRUE(SectCreateSectionTable(nullptr, file, "Anniversaries", 1536, "Appointment", "A", 0));
            EXPECT_TRUE(ConvCreateAnniversaryTable(nullptr, file, "Anniversaries", 0));
            EXPECT_TRUE(TesWriteSectionsRow(list, SECTION_TYPE_DIVIDER_LEAF, "Anniversaries", 3, 0x80, 1536));
            EXPECT_TRUE(TesWriteSectionsRow(list, 1536, "Anniversaries", 4, 1, 0));
        }
        BackTableClose(list, 0);
        EXPECT_TRUE(BackFileEndWrite(file, 1));
        BackFileFlush(file);
        BackFileClose(file);
    } catch (CTesException* error) {
        // Make runs inside the constructor, so an exception is turned into a recorded failure with
        // its text rather than passed on.
        ADD_FAILURE() << "making the address book: " << error->m_text;
        UtilClearError();
    }
    AppFreeVirtualFile(&name);
}

// Finds an instance by the name of its table, compared exactly. Instances whose table is 0 or -1,
// or whose leafWord is set, are passed over before a name is asked for. The first match is
// returned, or null.
SectionInstance* AddrTestBook::Section(const char* table) const {
    for (SectionInstance* s = Data()->SectionInstances; s; s = s->next) {
        if (!s->sectionTable || s->sectionTable == -1 || s->leafWord) continue;
        char name[64] = "";
        if (BackTableGetName(s->sectionTable, name, sizeof name) && std::string(name) == table) return s;
    }
    return nullptr;
}

// Raises the open-entry event that Attach hooked to AddrEntryDialogOpen. request.modal works both
// ways: it carries the caller's wish in and is copied to modalResult afterwards. A PUMP_FAIL with
// no pending error is only returned, not recorded as a failure.
int AddrTestBook::Open(BackRecord record, int modal, int* modalResult) {
    SectionOpenEntryRequest request = {};
    request.section = Addresses();
    request.entry = (uintptr_t)record;
    request.modal = modal;
    int answer = PumpRaiseEventEvent(Hwnd(), PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    if (answer == PUMP_FAIL && UtilIsErrorPending()) {
        ADD_FAILURE() << "opening the address dialog: " << UtilGetError()->m_text;
        UtilClearError();
    }
    if (modalResult) *modalResult = request.modal;
    return answer;
}

namespace {

BOOL CALLBACK FindAddressDialog(HWND window, LPARAM out) {
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    // The class name is shared by all standard dialogs, so the two control ids tell this one
    // apart. Returning FALSE ends the enumeration at the first match.
    if (strcmp(cls, "#32770") == 0 && GetDlgItem(window, 1801) && GetDlgItem(window, 3) && IsWindowVisible(window)) {
        *(HWND*)out = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND AddrTestBook::Dialog() const {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindAddressDialog, (LPARAM)&found);
    return found;
}

namespace {

// The records are returned open and the caller must close them, for instance with
// AddrReleaseRecords. A table of 0 or less, as when the section is not found, gives an empty list.
std::vector<BackRecord> RowsOf(BackTable table, bool skipTabs) {
    std::vector<BackRecord> rows;
    if (table <= 0) return rows;
    for (BackRecord r = BackRecOpenAt(table, 0, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, 0, BACK_POS_NEXT)) {
        // Rows holding -1 here are not handed on, so they are closed at once. Short gives 0 for a
        // missing value, which keeps such a row in the list.
        if (skipTabs && AddrTestBook::Short(r, ADDR_F_CURRENT_ADDRESS) == -1) {
            BackRecClose(r, 0);
            continue;
        }
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

std::vector<BackRecord> AddrTestBook::Contacts() const {
    SectionInstance* s = Addresses();
    return RowsOf(s ? s->sectionTable : 0, true);
}

std::vector<BackRecord> AddrTestBook::AnniversaryEntries() const {
    SectionInstance* s = Anniversaries();
    return RowsOf(s ? s->sectionTable : 0, false);
}

// A negative item reads the field as one text, otherwise the numbered item is read. A null result
// becomes an empty string, so a test cannot tell the two apart.
std::string AddrTestBook::Text(BackRecord record, int field, int item) {
    if (item >= 0) {
        const char* text = BackFieldGetText(record, field, item);
        return text ? text : "";
    }
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    return text ? text : "";
}

// Reads the field as an array of two-byte values. Item 2 starts at byte 4 and needs a size of at
// least 6; a missing or shorter field gives 0.
int AddrTestBook::Short(BackRecord record, int field, int item) {
    const BYTE* value = (const BYTE*)BackFieldGet(record, field, nullptr);
    if (!value || BackFieldGetSize(record, field) < 2 * (item + 1)) return 0;
    short v;
    memcpy(&v, value + 2 * item, sizeof v);
    return v;
}

HWND AddrItem(HWND dialog, int id) { return UtilGetTabItem(dialog, id); }

void AddrClick(HWND dialog, int id) {
    HWND control = AddrItem(dialog, id);
    // The command goes to the control's own parent, which need not be the dialog when the control
    // sits on a tab page. SendMessageA returns only after the click is handled.
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)control);
}

void AddrType(HWND dialog, int id, const char* text) {
    HWND control = AddrItem(dialog, id);
    SetWindowTextA(control, text);  // an edit tells its parent of the change itself
}

void AddrReleaseRecords(std::vector<BackRecord>& records) {
    for (BackRecord r : records) BackRecClose(r, 0);
    // Emptying the list keeps closed records from being used or closed a second time.
    records.clear();
}
