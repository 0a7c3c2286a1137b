// The settings book of these tests.
#include "settings_book.h"

#include <algorithm>

#include "app_data.h"
#include "render/settings.h"
#include "bookfile/bookfile.h"
#include "bookfile/book_record.h"
#include "bookfile/cost_codes.h"
#include "bookfile/settings_hooks.h"
#include "exchange/schema/include/schema.h"
#include "pixels.h"
#include "tsutil.h"

namespace {

// Builds a settings book on disk, opens it in a book window and lets tests write and read its
// records. The constructor puts the hooks, the store handler and the section kinds in place first,
// then has Make write and close the file, and opens it last. From then on a store request for an
// entry reaches OnStoreEntry, which logs it and answers as storeAnswer says. The reading helpers
// turn stored fields into plain strings and pairs, so that tests can compare whole lists.
const TesSettingsSection kDefaultSections[] = {
    {"Tasks", 768, 3},
    {"People", 1024, 1},
    {"Notes", 1296, 0x120},
};

// Creates the table, then opens it by name to define its fields. It succeeds only if all four
// fields are accepted, and the table is closed in either case.
bool MakeSectionTable(BackFile file, const TesSettingsSection& s) {
    static const BackFieldRow kFields[] = {
        {ENTRY_CATEGORIES, "Categories", 0x4606, 20},
        {ENTRY_COST, "TesCost", 0x2005, 1},
        {ENTRY_COST_CODE, "TesCostCode", 6, 1},
        {ENTRY_COST_RATE, "TesCostRate", 6, 1},
    };
    if (!BackTableCreate(file, s.table, s.type)) return false;
    BackTable table = BackTableOpen(file, s.table);
    if (table <= 0) return false;
    bool ok = BackDefineFields(table, kFields, 4) == 4;
    BackTableClose(table, 0);
    return ok;
}

} // namespace

// {"A", "Z"} becomes A, NUL, Z, NUL, NUL, which is 5 bytes, and no names at all give a single NUL.
// The NULs count in the string's size, so callers can pass data() and size() on.
std::string TesCategoryList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += name + '\0';
    list += '\0';
    return list;
}

std::vector<TesSettingsSection> TesSettingsBook::DefaultSections() {
    return std::vector<TesSettingsSection>(std::begin(kDefaultSections), std::end(kDefaultSections));
}

TesSettingsBook::TesSettingsBook() : TesSettingsBook(DefaultSections()) {}

TesSettingsBook::TesSettingsBook(const std::vector<TesSettingsSection>& sections, bool readOnly) {
    CatInstallSettingsHook();
    CostInstallSettingsHook();
    BookInstallRecordHook();
    // The handler gets these words back as its data and finds the book in the first, so the book
    // must stay at this address while the handler is registered.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
    EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_STORE_ENTRY, PUMP_APPEND, words, OnStoreEntry, nullptr));
    for (const TesSettingsSection& s : sections) {
        bool known = false;
        for (auto& kind : m_kinds) known = known || kind->Type() == s.type;
        // One kind serves all sections of its type. The last argument is evaluated before the push
        // and is therefore true for the first kind only.
        if (!known) m_kinds.push_back(std::make_unique<TesFakeSectionKind>(Hwnd(), s.type, s.table, m_kinds.empty()));
    }
    m_path = m_dir.File("settings.TS6");
    Make(sections);
    // The mark is set only now because Make has to write the file first.
    if (readOnly) {
        EXPECT_TRUE(SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY));
        // Has to exist while Open runs, since opening a read-only book brings up a notice.
        TesScriptedMessageBoxes notice;
        m_opened = m_window.Open(m_path) != PUMP_FAIL && Data()->BookFile;
        EXPECT_TRUE(m_opened) << "the read-only settings book did not open";
        return;
    }
    m_opened = m_window.Open(m_path) != PUMP_FAIL && Data()->BookFile;
    EXPECT_TRUE(m_opened) << "the settings book did not open";
}

TesSettingsBook::~TesSettingsBook() {
    // The body runs before the members are destroyed, so the window and the section kinds are
    // still there while the book closes.
    if (Data()->BookFile) m_window.Close(1);
    UtilClearError();
    // Windows refuses to delete a read-only file, so the mark goes before m_dir, the first member
    // and thus the last destroyed, is cleaned up.
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

void TesSettingsBook::Make(const std::vector<TesSettingsSection>& sections) {
    TesMakeNamedBook(m_path);
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    VIRTUALFILE name{};
    // A failed ASSERT leaves Make alone; the constructor goes on and reports that the book did not
    // open.
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, m_path.c_str()));
    try {
        BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
        ASSERT_GT(file, 0);
        ASSERT_TRUE(BackFileBeginWrite(file));
        // The named book already holds the records every book needs to attach.
        BackTable list = TesAddSettingsAndCovers(Hwnd(), file);
        // A section takes two numbers, its tab row and its own row, or three with a view row in
        // between. The default sections get tabs 1, 3 and 5 and rows 2, 4 and 6; a first section
        // with a view type gets 1, 2 and 3.
        int sequence = 1;
        for (const TesSettingsSection& s : sections) {
            EXPECT_TRUE(MakeSectionTable(file, s)) << s.table;
            EXPECT_TRUE(TesWriteSectionsRow(list, SECTION_TYPE_DIVIDER_LEAF, s.table, sequence, s.tabHeuristics, s.type));
            if (s.viewType) {
                EXPECT_TRUE(TesWriteSectionsRow(list, s.viewType, s.table, sequence + 1, 0, 0));
                ++sequence;
            }
            EXPECT_TRUE(TesWriteSectionsRow(list, s.type, s.table, sequence + 1, s.heuristics, 0));
            sequence += 2;
        }
        BackTableClose(list, 0);
        EXPECT_TRUE(BackFileEndWrite(file, 1));
        BackFileFlush(file);
        BackFileClose(file);
    } catch (CTesException* error) {
        ADD_FAILURE() << "making the settings book: " << error->m_text;
        UtilClearError();
    }
    AppFreeVirtualFile(&name);
}

int TesSettingsBook::OnStoreEntry(PumpMsg* msg, uintptr_t* data) {
    auto* self = (TesSettingsBook*)data[0];
    auto* words = (uintptr_t*)msg->lParam;
    // Copies the ten words before anything else, so a store that is then refused or fails is
    // logged too.
    self->stores.emplace_back(words, words + 10);
    if (self->storeAnswer == 1) {
        BackRecord entry = (BackRecord)words[0];
        // A failed write ends here with PUMP_FAIL and leaves the message's result as it was.
        if (!BackRecWrite(entry, 0)) return PUMP_FAIL;
        if (BackRecIsLocked(entry)) BackRecUnlock(entry);
    }
    msg->result = self->storeAnswer;
    return self->storeAnswer;
}

SectionInstance* TesSettingsBook::Section(const char* table) const {
    for (SectionInstance* s = Data()->SectionInstances; s; s = s->next) {
        // Instances without an open table hold 0 or -1 and have no name to ask for.
        if (!s->sectionTable || s->sectionTable == -1) continue;
        char name[64] = "";
        if (BackTableGetName(s->sectionTable, name, sizeof name) && std::string(name) == table) return s;
    }
    return nullptr;
}

BackRecord TesSettingsBook::AddEntry(const char* table, const std::string& categories, const char* code,
                                     const char* cost) {
    SectionInstance* section = Section(table);
    EXPECT_TRUE(section) << table;
    if (!section) return 0;
    BackRecord entry = BackRecCreate(section->sectionTable);
    EXPECT_GT(entry, 0);
    // An empty string leaves the field unset. A stored list without names is different:
    // TesCategoryList makes it one NUL, which is not empty and is written.
    if (!categories.empty()) {
        // The size is given because the list has NULs inside; measuring it as text would stop
        // after the first name.
        EXPECT_TRUE(BackFieldSet(entry, ENTRY_CATEGORIES, categories.data(), (int)categories.size()));
    }
    if (code) {
        EXPECT_TRUE(BackFieldSet(entry, ENTRY_COST_CODE, code, -1));
    }
    if (cost) {
        // The cost argument goes into the rate field, not into ENTRY_COST.
        EXPECT_TRUE(BackFieldSet(entry, ENTRY_COST_RATE, cost, -1));
    }
    EXPECT_TRUE(BackRecWrite(entry, 1));
    return entry;
}

std::string TesSettingsBook::Categories(BackRecord entry) {
    int size = BackFieldGetSize(entry, ENTRY_CATEGORIES);
    const char* value = (const char*)BackFieldGet(entry, ENTRY_CATEGORIES, nullptr);
    std::string names;
    // Stops at the field's size or at the closing NUL, whichever comes first. For X, NUL, B, NUL,
    // NUL the names start at 0 and 2, the NUL at 4 ends the walk, and the result is "X|B".
    for (int at = 0; value && at < size && value[at];) {
        std::string name(value + at);
        if (!names.empty() || at) names += '|';
        names += name;
        at += (int)name.size() + 1;
    }
    return names;
}

std::string TesSettingsBook::Text(BackRecord entry, int field) {
    int isDefault = 0;
    const char* value = (const char*)BackFieldGet(entry, field, &isDefault);
    // A field that was not written reads as its default and is returned as empty text.
    return value && !isDefault ? value : "";
}

std::vector<std::pair<std::string, int>> TesSettingsBook::CategoryRows() const {
    std::vector<std::pair<std::string, int>> rows;
    BackTable table = Data()->CategoriesTable;
    for (BackRecord r = BackRecOpenAt(table, 3, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, 3, BACK_POS_NEXT)) {
        int isDefault = 0;
        const WORD* symbol = (const WORD*)BackFieldGet(r, 4, &isDefault);
        // A category without a symbol comes out as 0, the same as one that stores 0. Text copies
        // the name, so the record can be closed right after.
        rows.emplace_back(Text(r, 3), symbol && !isDefault ? *symbol : 0);
        BackRecClose(r, 0);
    }
    return rows;
}

std::vector<std::string> TesSettingsBook::ListValues(BackTable table) const {
    std::vector<std::string> values;
    for (BackRecord r = BackRecOpenAt(table, 3, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, 3, BACK_POS_NEXT)) {
        values.push_back(Text(r, 3));
        BackRecClose(r, 0);
    }
    return values;
}

bool TesShowsTexture(const TesCanvas& painted, const RECT& block, UINT picture) {
    HBITMAP bitmap = UtilLoadBitmap(UtilGetResourceModule(), picture, 0);
    // A picture that cannot be loaded counts as not shown.
    if (!bitmap) return false;
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    const int w = info.bmWidth, h = info.bmHeight;
    TesCanvas tile(w, h);
    HDC mem = CreateCompatibleDC(tile.Dc());
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(tile.Dc(), 0, 0, w, h, mem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
    // Tries the w * h possible shifts of the tile until one fits the whole block. With a tile 8
    // wide and dx = 3, canvas column 118 is compared with tile column 121 % 8 = 1. The first
    // differing pixel ends a shift.
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            bool same = true;
            for (int y = block.top; same && y < block.bottom; ++y)
                for (int x = block.left; same && x < block.right; ++x)
                    same = painted.Pixel(x, y) == tile.Pixel((x + dx) % w, (y + dy) % h);
            if (same) return true;
        }
    return false;
}
