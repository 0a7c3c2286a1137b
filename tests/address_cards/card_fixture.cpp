// The card test book: an Address table made by the schema module, contacts written with
// their index keys, and a window with the framework's block events and the card types.
#include "card_fixture.h"

#include <gtest/gtest.h>

#include "book/book_handlers.h"
#include "render/elements.h"
#include "render/render_handlers.h"
#include "schema.h"
#include "sections/listview/list_view.h"
#include "tsutil.h"

namespace {

// The position in this array is the page number: the constructor stores index i as the label's
// page, so "Personal" is page 2. Reordering the names would move them to other pages.
const char* const kPageNames[7] = {"Business", "Home", "Personal", "Business 2", "Business 3", "Home 2", "Home 3"};

}  // namespace

// Failures are recorded with EXPECT and construction goes on, so the first failure reported is the
// one to look at. The later steps work on the handles and the window set up before them.
TesCardBook::TesCardBook(int viewMode, int width, int height) {
    std::string path = m_dir.File("Cards.TS6");
    VIRTUALFILE vf{};
    EXPECT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
    EXPECT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    m_file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
    GlobalFree(vf.block);
    BackTable created = ConvCreateSectionTable(m_file, "Contacts", 1024, "Address", "D", 1, 0);
    if (created > 0) BackTableClose(created, 0);
    EXPECT_TRUE(ConvCreateAddressTable(nullptr, m_file, "Contacts", 0));
    // The handle from the creation step was closed above; the table is opened afresh by name once
    // its Address fields have been made, and this handle serves until the destructor.
    m_table = BackTableOpen(m_file, "Contacts");
    EXPECT_GT(m_table, 0);
    // Add needs this alphabet to compute the index keys of each contact.
    ConvGetLetterAlphabet(m_file, m_alphabet);

    m_window = new TesRenderWindow(width, height);
    HWND w = m_window->Hwnd();
    // The handlers are registered before the first object is appended, so that the page and the
    // cards are created with them in place.
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderBuildChildrenOnCreate);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_MEASURE, RenderRelayoutChildren);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderObjectSetup);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_MEASURE, RenderTextElementPaint);
    PumpAddObjectTypeEvent(w, 22, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, BookCreateMoreBelowButton);
    EXPECT_TRUE(AddrRegisterCardTypes(w));

    m_section.type = 1024;
    m_section.sectionTable = m_table;
    m_section.bookFile = m_file;
    m_section.pageCount = -1;
    // Section and view point at each other inside this object, so a copied book would still refer
    // to the members of the first one.
    m_section.sectionData = &m_view;
    m_view.owner = &m_section;
    m_view.options = {viewMode, 0, ADDR_F_ZIP, 2, 3, 1, 1, 0, 0, 1};
    m_view.sortIndex = ADDR_F_LAST_NAME_INDEX;
    m_view.cardHeight = 300;
    m_view.pageSize = 1;
    for (int i = 0; i < 7; ++i) {
        AddrPageLabel& label = m_view.pageLabels[i];
        label.page = i;
        lstrcpyA(label.text, kPageNames[i]);
        label.width = AddrMeasureTabText(w, label.text);
        label.height = 18;
        // The sum relies on m_view starting zeroed: labels 40 and 30 wide would bring it to 70.
        m_view.pageLabelsWidth += label.width;
    }
    m_view.pageLabelsHeight = 18;

    struct PumpObjectAttributes a = {};
    a.type = 9001;
    a.id = ADDR_ID_LEFT_PAGE;
    a.rect = {0, 0, width, height};
    m_page = PumpAppendChildObject(w, nullptr, &a, nullptr, nullptr);
}

// The page and the list view go while the window still exists, and the table closes before its
// file. The checks let a book that was only partly set up be torn down too.
TesCardBook::~TesCardBook() {
    ReleaseElsewhere();
    if (m_page) PumpRemoveObject(m_window->Hwnd(), m_page);
    AddrListViewDestroy(m_view.listView);
    delete m_window;
    if (m_table > 0) BackTableClose(m_table, 0);
    if (m_file > 0) BackFileClose(m_file);
}

BackRecord TesCardBook::Add(const TesContact& c) {
    BackRecord r = BackRecCreateEntry(m_table);
    EXPECT_GT(r, 0);
    BackFieldSet(r, ADDR_F_LAST_NAME, c.last, -1);
    BackFieldSet(r, ADDR_F_FIRST_NAME, c.first, -1);
    BackFieldSet(r, ADDR_F_TITLE, c.title, -1);
    BackFieldSet(r, ADDR_F_MIDDLE_NAME, c.middle, -1);
    BackFieldSet(r, ADDR_F_SUFFIX, c.suffix, -1);
    // Names are written even when empty, but a country or city only when there is text.
    if (c.country[0]) BackFieldSetText(r, ADDR_F_COUNTRY, 0, c.country, -1);
    if (c.city[0]) BackFieldSetText(r, ADDR_F_CITY, 0, c.city, -1);
    BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &c.selector, 1);
    if (!c.visibleTabs.empty())
        BackFieldSet(r, ADDR_F_VISIBLE_TABS, c.visibleTabs.data(), (int)(c.visibleTabs.size() * sizeof(short)));
    // The item number is the page, so a list of two names fills pages 0 and 1 and leaves the
    // others without a name of their own.
    for (size_t page = 0; page < c.tabNames.size(); ++page)
        BackFieldSetText(r, ADDR_F_TAB_NAMES, (int)page, c.tabNames[page], -1);
    for (const TesContact::Item& item : c.items) BackFieldSetText(r, item.field, item.item, item.text, -1);
    int32_t group = c.group ? 1 : 0;
    BackFieldSet(r, ADDR_F_IS_GROUP, &group, 1);
    // The keys are computed from the fields, so this comes after the last field is set and before
    // the write that stores both.
    EXPECT_TRUE(ConvComputeAddressIndexFields(m_alphabet, r, 0));
    EXPECT_TRUE(BackRecWrite(r, 1));
    return r;
}

// The members keep one other session only, so call ReleaseElsewhere before holding a second entry.
// On failure the handles opened so far stay in the members, to be closed there or by the
// destructor.
bool TesCardBook::HoldElsewhere(BackRecord record) {
    VIRTUALFILE vf{};
    if (!PlatformFileToVF(&vf, nullptr, Path().c_str())) return false;
    static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    m_otherFile = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
    GlobalFree(vf.block);
    if (m_otherFile <= 0) return false;
    m_otherTable = BackTableOpen(m_otherFile, "Contacts");
    // The second session finds the entry by its place in the last name index, as this session's
    // handle reports it.
    long position = BackRecGetPos(record, ADDR_F_LAST_NAME_INDEX);
    m_otherRecord = m_otherTable > 0 ? BackRecOpenAt(m_otherTable, ADDR_F_LAST_NAME_INDEX, position) : 0;
    return m_otherRecord > 0 && BackRecLock(m_otherRecord) == 1;
}

void TesCardBook::ReleaseElsewhere() {
    if (m_otherRecord > 0) {
        BackRecUnlock(m_otherRecord);
        BackRecClose(m_otherRecord, 0);
    }
    if (m_otherTable > 0) BackTableClose(m_otherTable, 0);
    if (m_otherFile > 0) BackFileClose(m_otherFile);
    // Zeroed handles make a repeated call harmless, which matters because the destructor calls
    // this again after a test has done so.
    m_otherRecord = 0;
    m_otherTable = 0;
    m_otherFile = 0;
}

// Call this once per book: it splits the left page's present rectangle, so a second call would
// halve it again. With 800 by 400, the left page becomes 0 to 400 and the right 400 to 800, both
// from 24 down, with the headwords in the strip above.
void TesCardBook::MakeSpread() {
    HWND w = Hwnd();
    RECT all = m_page->attributes->rect;
    const int middle = (all.left + all.right) / 2, headword = 24;
    m_page->attributes->rect = {all.left, all.top + headword, middle, all.bottom};
    struct PumpObjectAttributes a = {};
    a.type = 9001;
    a.id = ADDR_ID_RIGHT_PAGE;
    a.rect = {middle, all.top + headword, all.right, all.bottom};
    EXPECT_TRUE(PumpAppendChildObject(w, nullptr, &a, nullptr, nullptr));
    a.type = 10;
    for (UINT id : {ADDR_ID_LEFT_HEADWORD, ADDR_ID_RIGHT_HEADWORD}) {
        a.id = id;
        a.rect = {id == ADDR_ID_LEFT_HEADWORD ? all.left : middle, all.top,
                  id == ADDR_ID_LEFT_HEADWORD ? middle : all.right, all.top + headword};
        EXPECT_TRUE(PumpAppendChildObject(w, nullptr, &a, nullptr, nullptr));
    }
}

// Failures give values outside the pages 0 to 6: -100 when the entry can't be opened, -101 when it
// has no selector field.
short TesCardBook::StoredSelector(BackRecord record) {
    long position = BackRecGetPos(record, ADDR_F_LAST_NAME_INDEX);
    BackRecord fresh = BackRecOpenAt(m_table, ADDR_F_LAST_NAME_INDEX, position);
    if (fresh <= 0) return -100;
    const short* s = (const short*)BackFieldGet(fresh, ADDR_F_CURRENT_ADDRESS, nullptr);
    short value = s ? *s : -101;
    BackRecClose(fresh, 0);
    return value;
}

// The card goes on the left page, 5 below its top: at 5 in a plain book, at 29 after MakeSpread.
PumpObject* TesCardBook::Card(BackRecord record, BOOL useStoredPage) {
    RECT r = m_page->attributes->rect;
    return AddrCreateCard(Hwnd(), record, BackRecGetPos(record, ADDR_F_LAST_NAME_INDEX), &m_view, m_page, &r, r.top + 5,
                          useStoredPage);
}

// The root itself is not tested. A match is added before the search goes on beneath it, so nested
// objects of the same type are found as well, after their parent.
static void Collect(PumpObject* o, UINT type, std::vector<PumpObject*>* out) {
    for (PumpObject* c = o->firstChild; c; c = c->next) {
        if (c->attributes->type == type) out->push_back(c);
        Collect(c, type, out);
    }
}

std::vector<PumpObject*> TesCardBook::OfType(PumpObject* root, UINT type) {
    std::vector<PumpObject*> found;
    Collect(root, type, &found);
    return found;
}
