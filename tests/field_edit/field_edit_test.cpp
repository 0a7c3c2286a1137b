// The field editor fixture and the doubles of the services other parts own.
#include "field_edit_test.h"

#include "app_data.h"
#include "book/book.h"
#include "book/book_input.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"
#include "render/render.h"
#include "tsutil.h"

// SetUp points this at the fixture's own section and TearDown clears it, so a lookup between tests
// raises an error instead of reaching a dead fixture.
SectionInstance* g_testSection = nullptr;
std::vector<std::string> g_costCodes;
std::vector<std::string> g_costs;

EntrySectionView* EntryFindSectionView(HWND, BackRecord) {
    // Raising the error doesn't leave the function: the caller gets null as well.
    if (!g_testSection) UtilRaiseError(1, "No section shows the entry.");
    return (EntrySectionView*)g_testSection;
}

// The raw lock code goes to lockResult, which may be null, while the return value is true for code
// 1 alone: a code of 2 is stored as 2 and returns 0.
int BookLockEntry(HWND, INT_PTR record, int* lockResult) {
    int r = BackRecLock((BackRecord)record);
    if (lockResult) *lockResult = r;
    return r == 1;
}

BOOL CostAddCode(HWND, BackRecord, const char* text) {
    g_costCodes.push_back(text);
    return TRUE;
}

BOOL CostAddCost(HWND, BackRecord, const char* text) {
    g_costs.push_back(text);
    return TRUE;
}

// Also handles whatever the handlers post while it drains, so follow-up messages are done when it
// returns.
void TesPumpAll() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// A failed ASSERT leaves SetUp at once, but TearDown still runs, which is why it tests handles
// before using them.
void FieldEditTest::SetUp() {
    ASSERT_TRUE(m_book.Ok());
    ASSERT_NE(Hwnd(), nullptr);
    ASSERT_TRUE(BackTableCreate(m_book.File(), "EditRows", kKind));
    m_rows = BackTableOpen(m_book.File(), "EditRows");
    ASSERT_GT(m_rows, 0);
    static const BackFieldRow kFields[] = {
        { NAME, "Name", BACK_KIND_TEXT, 200 },      { FLAG, "Flag", BACK_KIND_TEXT, 10 },
        { NOTE, "Note", BACK_KIND_TEXT, 32000 },    { EXTRA, "Extra", BACK_KIND_TEXT, 200 },
        { COST_CODE, "Code", BACK_KIND_TEXT, 60 },  { COST, "Cost", BACK_KIND_TEXT, 60 },
    };
    ASSERT_EQ(BackDefineFields(m_rows, kFields, 6), 6);
    ASSERT_TRUE(BackTableCreate(m_book.File(), "EditSections", 0));
    m_sections = BackTableOpen(m_book.File(), "EditSections");
    ASSERT_GT(m_sections, 0);
    static const BackFieldRow kSectionFields[] = { { SECTIONS_FIELD_FLAGS, "Flags", BACK_KIND_I32, 1 } };
    ASSERT_EQ(BackDefineFields(m_sections, kSectionFields, 1), 1);
    m_sectionRow = BackRecCreate(m_sections);
    ASSERT_GT(m_sectionRow, 0);
    int flags = 0;
    ASSERT_TRUE(BackFieldSet(m_sectionRow, SECTIONS_FIELD_FLAGS, &flags, 1));
    // The section, the EditRows table and the fake kind must share kKind.
    m_section.type = kKind;
    m_section.sectionRecord = m_sectionRow;
    g_testSection = &m_section;
    g_costCodes.clear();
    g_costs.clear();
    if (!BookGetInputState()->iBeam) BookGetInputState()->iBeam = LoadCursor(nullptr, IDC_IBEAM);

    m_kind = std::make_unique<TesFakeSectionKind>(Hwnd(), kKind, "Fake", false);
    m_kind->SetWritesEntries(true);
    // Editing() relies on IsWindowVisible, which is false for a child of a hidden window.
    ShowWindow(Hwnd(), SW_SHOW);
    SetForegroundWindow(Hwnd());
    SetActiveWindow(Hwnd());
    TesPumpAll();
}

void FieldEditTest::TearDown() {
    // Ends an edit the test left open while its objects still exist. Data() is tested first
    // because Editing() dereferences it.
    if (Data() && Data()->EditedObject && Editing()) FieldEditTest::PostKey(VK_ESCAPE);
    if (Hwnd()) {
        PumpSetFocusObject(Hwnd(), nullptr);
        PumpRemoveObjectChildren(Hwnd(), nullptr);
        AppCloseModelessDialogs(Hwnd());
    }
    m_kind.reset();
    UtilClearError();
    g_testSection = nullptr;
    // Records are closed before the tables they came from.
    for (BackRecord r : m_records) BackRecClose(r, 0);
    m_records.clear();
    if (m_sectionRow > 0) BackRecClose(m_sectionRow, 0);
    if (m_sections > 0) BackTableClose(m_sections, 0);
    if (m_rows > 0) BackTableClose(m_rows, 0);
}

// The element id equals the field id. A single line is 20 high, a wrapping one 40, and DT_NOPREFIX
// draws an ampersand as it stands.
ElementTemplate FieldEditTest::TextRow(int fieldId, bool singleLine, int font) {
    ElementTemplate row{};
    row.fieldId = fieldId;
    row.kind = 0;
    row.subKind = 6;
    row.width = 300;
    row.height = singleLine ? 20 : 40;
    row.placeFlags = ELEM_PLACE_NEW_LINE;
    row.attributes.id = (UINT)fieldId;
    row.font = font;
    row.textFormat = DT_LEFT | DT_NOPREFIX | (singleLine ? DT_SINGLELINE : DT_WORDBREAK);
    return row;
}

// Must close each row array, since AddEntry passes on a pointer without a count.
ElementTemplate FieldEditTest::EndRow() {
    ElementTemplate end{};
    end.fieldId = -1;
    return end;
}

// Returns 0 on failure. A written record joins m_records and is closed by TearDown, so a test must
// not close it.
BackRecord FieldEditTest::AddRow(const std::vector<std::pair<int, const char*>>& fields) {
    BackRecord record = BackRecCreate(m_rows);
    if (record <= 0) return 0;
    for (auto& [id, text] : fields) BackFieldSet(record, id, text, -1);
    if (!BackRecWrite(record, 1)) return 0;
    m_records.push_back(record);
    return record;
}

PumpObject* FieldEditTest::AddEntry(const ElementTemplate* rows, BackRecord record, int n) {
    // Slots are 120 high and 130 apart: n = 0 spans 20 to 140, n = 1 spans 150 to 270.
    RECT r = { 20, 20 + 130 * n, 340, 140 + 130 * n };
    return TesFakeSectionKind::BuildEntryBlock(Hwnd(), nullptr, rows, record, r);
}

// Counts from zero; a null block or too large an n gives null.
PumpObject* FieldEditTest::Child(PumpObject* block, int n) {
    PumpObject* c = block ? block->firstChild : nullptr;
    while (c && n-- > 0) c = c->next;
    return c;
}

void FieldEditTest::Focus(PumpObject* block) { ASSERT_TRUE(PumpSetFocusObject(Hwnd(), block)); }

void FieldEditTest::Click(PumpObject* field, bool doubleClick) {
    const RECT& r = field->attributes->rect;
    POINT pt = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    PumpMsg press = PumpMsg();
    press.pt = pt;
    // The press is raised straight at the field, without hit testing; the release goes through the
    // window's queue.
    PumpEventCountedRaise(Hwnd(), PUMP_MSG_LBUTTON_FORWARD, MK_LBUTTON, MAKELPARAM(pt.x, pt.y), field, &press);
    PostMessageA(Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    if (doubleClick) PostMessageA(Hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    TesPumpAll();
}

void FieldEditTest::ClickElsewhere() {
    // x = 380 lies right of every AddEntry block, which end at 340.
    PostMessageA(Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(380, 280));
    PostMessageA(Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(380, 280));
    TesPumpAll();
}

HWND FieldEditTest::Editor() const { return Data()->EditorWindow; }

bool FieldEditTest::Editing() const {
    return Data()->EditedObject && Editor() && IsWindowVisible(Editor());
}

std::string FieldEditTest::EditorText() const {
    // The extra character holds the terminator GetWindowTextA writes; the resize drops it. "abc"
    // needs 4 and ends at 3.
    std::string text((size_t)GetWindowTextLengthA(Editor()) + 1, '\0');
    text.resize((size_t)GetWindowTextA(Editor(), &text[0], (int)text.size()));
    return text;
}

void FieldEditTest::PostKey(UINT key) {
    PostMessageA(Editor(), WM_KEYDOWN, key, 1);
    // The top two bits mark a key that was down and is now released.
    PostMessageA(Editor(), WM_KEYUP, key, 0xC0000001);
    TesPumpAll();
}

void FieldEditTest::Type(const char* text) {
    // The BYTE cast stops sign extension: 0xE9 would otherwise arrive as 0xFFFFFFE9.
    for (const char* c = text; *c; ++c) PostMessageA(Editor(), WM_CHAR, (BYTE)*c, 1);
    TesPumpAll();
}

std::string FieldEditTest::FieldText(BackRecord record, int fieldId) {
    const char* text = (const char*)BackFieldGet(record, fieldId, nullptr);
    // Keeps a missing value distinct from an empty text.
    return text ? text : "(none)";
}

// Keeps call order and repeats, so tests can compare the exact sequence without unrelated
// messages.
std::vector<UINT> FieldEditTest::EditorMessages() const {
    std::vector<UINT> out;
    for (const TesFakeCall& c : m_kind->Calls())
        if (c.message == PUMP_MSG_EDIT_BEGIN || c.message == PUMP_MSG_EDIT_END || c.message == PUMP_MSG_UNDO_BARRIER ||
            c.message == PUMP_MSG_STORE_ENTRY)
            out.push_back(c.message);
    return out;
}
