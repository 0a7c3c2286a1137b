// The edge tab test book: page parts laid out as the page layout leaves them, section rows
// of a fresh book, a section answering the tab request, and a turn recorder.
#include "edge_tab_fixture.h"

#include <cstring>

#include "bookfile/section_list.h"
#include "schema.h"
#include "entry/section_leaf.h"
#include "settings.h"

namespace {

const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
// The turn hook carries no caller data, so RecordTurn finds the fixture through this pointer. It
// holds a single book, which means two fixtures must not be alive at once.
TesEdgeTabBook* g_book = nullptr;

struct TypeRow {
    UINT type;
    UINT message;
    PumpObjectHandlerProc handler;
};

// As the book window's tables register them.
const TypeRow kTypeHandlers[] = {
    {12, PUMP_MSG_OBJECT_CREATED, BookInitTabSetObject},
    {12, PUMP_MSG_OBJECT_DESTROYED, BookDestroyTabSetObject},
    {12, PUMP_MSG_QUERY_CURSOR, BookTabSetCursor},
    {20, PUMP_MSG_QUERY_CURSOR, BookTabHitTest},
    {20, PUMP_MSG_BUTTON_CLICK, BookTabClick},
    {11, PUMP_MSG_BUTTON_CLICK, BookSectionTabClick},
};

} // namespace

// The time is fixed at noon, so two calls for the same day give equal values and a small shift in
// time does not move the date to another day.
TesDateTime TesDate(int year, int month, int day) {
    TesDateTime d{};
    UtilSetDateTime(&d, year, month, day, 12, 0, 0, 0);
    return d;
}

// A node without text gives an empty string instead of being skipped, so positions in the result
// match positions in the list.
std::vector<std::string> TesTexts(const EdgeTabNode* list) {
    std::vector<std::string> out;
    for (; list; list = list->next) out.push_back(list->text ? list->text : "");
    return out;
}

// The whole key table is saved and just Shift and Control are changed; 0x80 is the bit that marks
// a key as down. Both are written even when false, so a key really held during the run does not
// count. SetKeyboardState affects what GetKeyState reports to this thread, not GetAsyncKeyState.
TesKeys::TesKeys(bool shift, bool control) {
    GetKeyboardState(m_saved);
    BYTE keys[256];
    memcpy(keys, m_saved, sizeof keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(keys);
}

TesKeys::~TesKeys() { SetKeyboardState(m_saved); }

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
// After a failure the null pointer is passed on to the caller.
PumpObject* TesEdgeTabBook::Make(PumpObject* parent, UINT type, UINT id, RECT rect, DWORD flags, PumpPaintProc paint) {
    struct PumpObjectAttributes tpl{};
    tpl.type = type;
    tpl.id = id;
    tpl.rect = rect;
    tpl.flags = flags;
    PumpObject* object = PumpAppendChildObject(Hwnd(), parent, &tpl, paint, nullptr);
    EXPECT_NE(object, nullptr) << std::hex << id;
    return object;
}

TesEdgeTabBook::TesEdgeTabBook() {
    HWND window = Hwnd();
    g_book = this;
    m_oldTurn = BookSetEdgeTabTurnHook(RecordTurn);
    // The type handlers go in before any object is made: creating the two tab sets further down
    // raises the creation message for type 12, and BookInitTabSetObject would miss it if it were
    // added later.
    for (const TypeRow& row : kTypeHandlers)
        EXPECT_TRUE(PumpAddObjectTypeEvent(window, row.type, PUMP_APPEND, row.message, row.handler));
    // The first caller word carries this fixture and the rest are zero. The four static handlers
    // get it back as data[0], which is how they reach the members.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
    EXPECT_TRUE(PumpAddEventEvent(window, PUMP_MSG_EDGE_TABS, PUMP_APPEND, words, OnTabRequest, nullptr));
    EXPECT_TRUE(PumpAddEventEvent(window, PUMP_MSG_GO_TO_DATE, PUMP_APPEND, words, OnGoToDate, nullptr));
    EXPECT_TRUE(PumpAddEventEvent(window, PUMP_MSG_TAB_CLICKED, PUMP_APPEND, words, OnTabClicked, nullptr));
    EXPECT_TRUE(PumpAddEventEvent(window, PUMP_MSG_TURN_TARGET, PUMP_APPEND, words, OnTurnTarget, nullptr));

    PumpObject* root = nullptr;
    // The layout is symmetrical about x = 200: the left body spans 32 to 190 and the right one 400
    // - 190 = 210 to 400 - 32 = 368. The strips at 10 to 29 and 371 to 390 mirror each other the
    // same way, so results for the two sides can be compared.
    Make(root, 1, 0x80000222u, {32, 60, 190, 160}, 0);
    Make(root, 1, 0x80000226u, {29, 40, 190, 60}, 0);
    Make(root, 1, 0x80000229u, {32, 160, 190, 180}, 0);
    Make(root, 1, 0x80000223u, {210, 60, 368, 160}, 0);
    Make(root, 1, 0x80000228u, {210, 40, 371, 60}, 0);
    Make(root, 1, 0x8000022au, {210, 160, 368, 180}, 0);
    Data()->LeftTabSet = Make(root, 12, EDGE_LEFT_TAB_SET_ID, {10, 40, 29, 200}, 0x3000000, BookPaintTabSet);
    Data()->RightTabSet = Make(root, 12, EDGE_RIGHT_TAB_SET_ID, {371, 40, 390, 200}, 0x3000000, BookPaintTabSet);
    m_leftEdge = Make(root, 1, 0x80000230u, {0, 0, 10, 150}, 0);
    m_rightEdge = Make(root, 1, 0x80000280u, {390, 0, 400, 150}, 0);

    EXPECT_TRUE(BackInit());
    std::string path = m_dir.File("Tabs.TS6");
    VIRTUALFILE name{};
    EXPECT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    EXPECT_TRUE(BackFileCreate(nullptr, &name, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    m_file = BackFileOpenConvert(nullptr, 0, &name, kTags, 0, nullptr, 5, 66, nullptr);
    // The name's memory block belongs to the caller. It is freed once both the create and the open
    // call have used it.
    if (name.block) GlobalFree(name.block);
    EXPECT_GT(m_file, 0);
    m_sections = SectCreateSectionsRecord(m_file);
    EXPECT_GT(m_sections, 0);
}

TesEdgeTabBook::~TesEdgeTabBook() {
    // The objects go first: their destroy handlers still read the instances.
    if (PumpObject* root = PumpGetObjectFromID(Hwnd(), 0)) PumpRemoveObjectChildren(Hwnd(), root);
    // The window's list pointer is dropped before the instances themselves go, as they are members
    // and are freed after this body ends. From here on closing runs from the inside out: rows,
    // then tables, then the file, then BackTerm.
    Data()->SectionInstances = nullptr;
    for (BackRecord row : m_rows) BackRecClose(row, 0);
    if (Data()->BookSettingsRow) BackRecClose(Data()->BookSettingsRow, 0);
    Data()->BookSettingsRow = 0;
    // This table is open only if SetTabSettings was called, so the handle is tested first. The
    // other two are tested because a failed EXPECT in the constructor does not stop the fixture
    // from being built.
    if (m_book > 0) BackTableClose(m_book, 0);
    if (m_sections > 0) BackTableClose(m_sections, 0);
    if (m_file > 0) BackFileClose(m_file);
    BackTerm();
    BookSetEdgeTabTurnHook(m_oldTurn);
    g_book = nullptr;
}

RECT TesEdgeTabBook::Rect(UINT id) const {
    RECT r{};
    PumpGetObjectRectByID(Hwnd(), id, &r);
    return r;
}

// A side without a strip gives an empty list. The tabs come in sibling order, so an index here
// matches the same index in TabRects.
std::vector<PumpObject*> TesEdgeTabBook::Tabs(int side) const {
    std::vector<PumpObject*> out;
    for (PumpObject* tab = Strip(side) ? Strip(side)->firstChild : nullptr; tab; tab = tab->next) out.push_back(tab);
    return out;
}

std::vector<RECT> TesEdgeTabBook::TabRects(int side) const {
    std::vector<RECT> out;
    for (PumpObject* tab : Tabs(side)) out.push_back(PumpObjectAttributes(tab)->rect);
    return out;
}

SectionInstance* TesEdgeTabBook::Add(DWORD type, COLORREF colour, DWORD flags, const char* name) {
    BackRecord row = BackRecCreate(m_sections);
    EXPECT_GT(row, 0);
    // The sequence is the number of rows added so far, taken before this one is stored: the first
    // row gets 0 and the third 2. The values are copied into ints because the field call reads
    // them through a pointer.
    int typeValue = (int)type, flagValue = (int)flags, sequence = (int)m_rows.size();
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, name, -1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_PAGE_COLOUR, &colour, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TYPE, &typeValue, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_FLAGS, &flagValue, 1));
    EXPECT_TRUE(BackRecWrite(row, 1));
    m_rows.push_back(row);

    auto instance = std::make_unique<SectionInstance>();
    SectionInstance* s = instance.get();
    s->tag = SECTION_INSTANCE_TAG;
    s->type = type;
    s->pageCount = 2;
    s->sectionRecord = row;
    s->lastPage = -1;
    if (type == SECTION_TYPE_DIVIDER_LEAF) {
        s->leafWord = TRUE;
        // The leaf data is held through a pointer of its own, so ownerData stays valid when the
        // vector grows. The same goes for the instances, whose addresses are also kept in the
        // window's data.
        m_leaves.push_back(std::make_unique<SectionLeafData>());
        s->ownerData = m_leaves.back().get();
    }
    if (type == SECTION_TYPE_FRONT_COVER) Data()->FrontCover = s;
    if (type == SECTION_TYPE_BACK_COVER) Data()->BackCover = s;
    // The new instance is not in the vector yet, so back() is still the one before it. Storing it
    // first would link the instance to itself. The first one added becomes the head of the
    // window's list.
    if (!m_instances.empty()) {
        s->prev = m_instances.back().get();
        s->prev->next = s;
    } else {
        Data()->SectionInstances = s;
    }
    m_instances.push_back(std::move(instance));
    return s;
}

// One section takes two instances and two rows, leaf first, so it uses up two sequence numbers.
// The flags go to the leaf and the content gets 0. The leaf is returned, and the content comes
// back through the optional pointer.
SectionInstance* TesEdgeTabBook::AddSection(COLORREF colour, SectionInstance** section, DWORD flags) {
    SectionInstance* leaf = Add(SECTION_TYPE_DIVIDER_LEAF, colour, flags, "Tab");
    SectionInstance* content = Add(256, colour, 0, "Table");
    ((SectionLeafData*)leaf->ownerData)->section = content;
    if (section) *section = content;
    return leaf;
}

void TesEdgeTabBook::SetTabSettings(BOOL sizeToName, BOOL overlap, WORD overlapPercent, WORD tabWidth) {
    // The table, its fields and its one row are made on the first call, in that order since a row
    // needs its fields defined. Later calls overwrite the same row. A test that never calls this
    // runs without a settings row.
    if (!m_book) {
        ASSERT_TRUE(BackTableCreate(m_file, "__BOOK", CONV_TYPE_BOOK));
        m_book = BackTableOpen(m_file, "__BOOK");
        ASSERT_GT(m_book, 0);
        ASSERT_TRUE(ConvDefineBookFields(m_book));
        Data()->BookSettingsRow = BackRecCreate(m_book);
        ASSERT_GT(Data()->BookSettingsRow, 0);
    }
    BackRecord row = Data()->BookSettingsRow;
    EXPECT_TRUE(BackFieldSet(row, 5, &sizeToName, 1));
    EXPECT_TRUE(BackFieldSet(row, 6, &overlap, 1));
    EXPECT_TRUE(BackFieldSet(row, 7, &overlapPercent, 1));
    EXPECT_TRUE(BackFieldSet(row, 8, &tabWidth, 1));
    EXPECT_TRUE(BackRecWrite(row, 1));
}

// This just sets the window's state. It raises no message and builds no tabs, so a test has to
// start the rebuild itself afterwards.
void TesEdgeTabBook::Show(SectionInstance* left, int leftPage, SectionInstance* right, int rightPage, int mode) {
    Data()->LeftSection = left;
    Data()->LeftPage = leftPage;
    Data()->RightSection = right;
    Data()->RightPage = rightPage;
    Data()->PageMode = mode;
}

int TesEdgeTabBook::OnTabRequest(PumpMsg* msg, uintptr_t* data) {
    auto* self = (TesEdgeTabBook*)data[0];
    auto* request = (EdgeTabRequest*)msg->lParam;
    // The request is copied before anything is changed, so the record shows what was asked and not
    // what was answered.
    self->requests.push_back(*request);
    request->kind = self->answer.kind;
    // Without a range of its own the answer leaves the three dates as they came, which lets a test
    // see what the caller does with its own values.
    if (self->answer.setsRange) {
        request->firstDate = self->answer.first;
        request->lastDate = self->answer.last;
        request->baseDate = self->answer.base;
    }
    for (const std::string& text : self->answer.own) {
        // The blocks come zeroed, so the next pointer is null and the extra byte ends the text.
        // Text and date are separate copies of the same string, and the node names
        // BookFreeEdgeTabNode as the function that releases it.
        auto* node = (EdgeTabNode*)LocalAlloc(LPTR, sizeof(EdgeTabNode));
        node->text = (char*)LocalAlloc(LPTR, text.size() + 1);
        memcpy(node->text, text.c_str(), text.size());
        node->date = LocalAlloc(LPTR, text.size() + 1);
        memcpy(node->date, text.c_str(), text.size());
        node->font = 48;
        node->free = BookFreeEdgeTabNode;
        // The search for the tail gives null for an empty list and the last node otherwise.
        // Inserting after it keeps the answer's order and puts these nodes behind any the request
        // already had.
        EdgeTabNode* last = request->tabs;
        while (last && last->next) last = last->next;
        PumpListInsertAfter(&request->tabs, node, last);
    }
    return PUMP_HANDLED;
}

int TesEdgeTabBook::OnGoToDate(PumpMsg* msg, uintptr_t* data) {
    ((TesEdgeTabBook*)data[0])->dates.push_back(*(EdgeTabGoToDate*)msg->lParam);
    return PUMP_HANDLED;
}

// Only the node's address is recorded, not its content, so a test may read through it just as long
// as the tab list still exists.
int TesEdgeTabBook::OnTabClicked(PumpMsg* msg, uintptr_t* data) {
    ((TesEdgeTabBook*)data[0])->clicked.push_back((EdgeTabNode*)msg->lParam);
    return PUMP_HANDLED;
}

int TesEdgeTabBook::OnTurnTarget(PumpMsg* msg, uintptr_t* data) {
    auto* self = (TesEdgeTabBook*)data[0];
    auto* target = (EdgeTabTurnTarget*)msg->lParam;
    // With no section set, the target stays as the caller filled it, yet the message still counts
    // as handled. A test thus chooses between redirecting a turn and letting it pass.
    if (self->turnTarget.section) *target = self->turnTarget;
    return PUMP_HANDLED;
}

// The turn is written down, not carried out, and the test's chosen answer goes back to the caller.
// With no fixture alive the answer is 0.
int TesEdgeTabBook::RecordTurn(HWND, int mode, SectionInstance* target, int page, int side) {
    if (!g_book) return 0;
    g_book->turns.push_back({mode, target, page, side});
    return g_book->turnAnswer;
}
