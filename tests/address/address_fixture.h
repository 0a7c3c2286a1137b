// A real book with Address sections for the Address tests: the section tables made as a new
// book makes them, their rows in "__SECTIONS", section instances with their view states on a
// real book window, and contacts written through the section's own save.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string.h>
#include <string>
#include <vector>

#include "entry/entry_handlers.h"
#include "rovuvo.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/address/address_handlers.h"
#include "book/edge_tabs.h"
#include "section_instance.h"
#include "temp_dir.h"
#include "test_book_window.h"
#include "tsutil.h"

// What a test contact holds; empty members are left out of the record.
struct TesContact {
    std::string last, first;
    std::vector<std::string> company, kana, categories, email, zip;
    // One 16-bit value per tab. MakeContact takes the stored length from the vector's size, so
    // these seven make 14 bytes.
    std::vector<short> visibleTabs = {1, 1, 0, 0, 0, 0, 1};
    bool group = false;
};

// A test gets an empty book from SetUp, adds sections with AddSection and fills them with
// AddContact, which makes the section's view state through View when it is first needed. The
// fixture owns the instances, their tables and their rows in the sections table; Reopen swaps the
// handles for new ones while the instances stay where they are. Handles are closed from the inside
// out: view, row, section table, sections table, file.
class AddressBookTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BackInit());
        // Saved before NewBook, which returns to this locale after creating the book.
        m_locale = GetThreadLocale();
        NewBook(0x0409);
    }
    // The tests for values above 0 let this run after a SetUp that stopped half way.
    void TearDown() override {
        for (auto& s : m_sections) {
            if (AddrViewState* view = AddrGetViewState(s.get())) AddrFreeViewState(view);
            s->sectionData = nullptr;
            if (s->sectionRecord > 0) BackRecClose(s->sectionRecord, 0);
            if (s->sectionTable > 0) BackTableClose(s->sectionTable, 0);
        }
        m_sections.clear();
        if (m_sectionsTable > 0) BackTableClose(m_sectionsTable, 0);
        if (m_file > 0) BackFileClose(m_file);
        // Also covers a NewBook whose assertion left the function with the book's locale still
        // set.
        SetThreadLocale(m_locale);
        BackTerm();
        // Keeps an error raised in one test from being pending in the next.
        UtilClearError();
    }

    void NewBook(LCID lcid, const char* name = "Book.TS6") {
        m_path = m_dir.File(name);
        VIRTUALFILE vf{};
        ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, m_path.c_str()));
        // The locale is switched only around the creation, so that the book is made under lcid
        // while the test itself runs under the locale it started with.
        SetThreadLocale(lcid);
        ASSERT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
        SetThreadLocale(m_locale);
        m_file = BackFileOpenConvert(nullptr, 0, &vf, Tags(), 0, nullptr, 5, 66, nullptr);
        // Freed before the assertion, which would leave the function on a failed open and skip it.
        if (vf.block) GlobalFree(vf.block);
        ASSERT_GT(m_file, 0);
        ASSERT_TRUE(BackTableCreate(m_file, "__SECTIONS", CONV_TYPE_SECTIONS));
        m_sectionsTable = BackTableOpen(m_file, "__SECTIONS");
        ASSERT_GT(m_sectionsTable, 0);
        ASSERT_TRUE(ConvDefineSectionsFields(m_sectionsTable));
    }

    // The book closed and opened again, every section instance with it; read-only when the
    // access asks for no writing (66 reads and writes, 64 only reads).
    void Reopen(int access = 66) {
        // The names have to be read while the rows are still open; they are the keys by which
        // tables and rows are found again below.
        std::vector<std::pair<std::string, DWORD>> names;
        for (auto& s : m_sections) names.push_back({Name(s.get()), Flags(s.get())});
        std::vector<std::array<BYTE, 16>> ids;
        for (auto& s : m_sections) {
            std::array<BYTE, 16> id;
            memcpy(id.data(), s->storedId, 16);
            ids.push_back(id);
        }
        for (auto& s : m_sections) {
            if (AddrViewState* view = AddrGetViewState(s.get())) AddrFreeViewState(view);
            // Makes the next call of View build a new state on the reopened table instead of
            // returning the freed one.
            s->sectionData = nullptr;
            if (s->sectionRecord > 0) BackRecClose(s->sectionRecord, 0);
            if (s->sectionTable > 0) BackTableClose(s->sectionTable, 0);
            s->sectionRecord = s->sectionTable = 0;
        }
        BackTableClose(m_sectionsTable, 0);
        BackFileClose(m_file);
        VIRTUALFILE vf{};
        ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, m_path.c_str()));
        m_file = BackFileOpenConvert(nullptr, 0, &vf, Tags(), 0, nullptr, 5, access, nullptr);
        if (vf.block) GlobalFree(vf.block);
        ASSERT_GT(m_file, 0);
        m_sectionsTable = BackTableOpen(m_file, "__SECTIONS");
        // Pointers that a test got from AddSection stay good, since only the handles inside the
        // instances are replaced.
        for (size_t i = 0; i < m_sections.size(); ++i) {
            SectionInstance* s = m_sections[i].get();
            s->bookFile = m_file;
            s->sectionTable = BackTableOpen(m_file, names[i].first.c_str());
            s->sectionRecord = BackRecFind(m_sectionsTable, SECTIONS_FIELD_TABLE_NAME, names[i].first.c_str(), 1);
            s->pageCount = -1;
        }
    }

    // An Address section named `name`: its table with the letter tabs of the book's language
    // (or none when told), its row, and an instance without a view yet.
    SectionInstance* AddSection(const char* name, bool tabs = true, DWORD flags = 0) {
        BackTable t = ConvCreateSectionTable(m_file, name, CONV_TYPE_ADDRESS, "", "", 0, 0);
        EXPECT_GT(t, 0);
        // This handle is not kept: the next call works on the table by name, and the instance
        // opens its own below.
        if (t > 0) BackTableClose(t, 0);
        EXPECT_TRUE(ConvCreateAddressTable(nullptr, m_file, name, 0));
        auto s = std::make_unique<SectionInstance>();
        s->tag = SECTION_INSTANCE_TAG;
        s->type = ADDR_TABLE_TYPE;
        s->pageCount = -1;
        s->lastPage = -1;
        s->bookFile = m_file;
        s->sectionTable = BackTableOpen(m_file, name);
        // Gives each section its own id: the first starts with 01 5a, the second with 02 5a, and
        // the other bytes stay zero.
        s->storedId[0] = (BYTE)(m_sections.size() + 1);
        s->storedId[1] = 0x5a;
        BackRecord row = BackRecCreate(m_sectionsTable);
        const DWORD type = CONV_TYPE_ADDRESS;
        EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, name, -1));
        EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TYPE, &type, 1));
        EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_FLAGS, &flags, 1));
        EXPECT_TRUE(BackRecWrite(row, 1));
        // The row stays open as long as the instance, because Name and Flags read from it.
        s->sectionRecord = row;
        if (!tabs) RemoveTabRecords(s->sectionTable);
        m_sections.push_back(std::move(s));
        return m_sections.back().get();
    }

    // Makes the state on the first call and returns the same one afterwards, until Reopen drops
    // it.
    AddrViewState* View(SectionInstance* s) {
        if (!s->sectionData) s->sectionData = AddrCreateViewState(m_window.Hwnd(), s);
        return (AddrViewState*)s->sectionData;
    }

    // Deletes the first record of the last name index until that record is no longer a tab. It
    // stops at the first contact, so it belongs before any contact is added, as AddSection calls
    // it.
    static void RemoveTabRecords(BackTable table) {
        for (;;) {
            BackRecord r = BackRecOpenAt(table, ADDR_F_LAST_NAME_INDEX, BACK_POS_FIRST);
            if (r <= 0) break;
            if (!AddrIsTabRecord(r)) {
                BackRecClose(r, 0);
                break;
            }
            // The lock has to be held before the record can be deleted.
            ASSERT_EQ(BackRecLock(r), 1);
            ASSERT_TRUE(BackRecDelete(r));
            BackRecClose(r, 0);
        }
    }

    // A contact's record with its fields set, not stored yet.
    static BackRecord MakeContact(BackTable table, const TesContact& c) {
        BackRecord r = BackRecCreate(table);
        EXPECT_GT(r, 0);
        const short selector = 0;
        // Written for every contact, even one that leaves all other members empty.
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1));
        if (!c.last.empty()) {
            EXPECT_TRUE(BackFieldSet(r, ADDR_F_LAST_NAME, c.last.c_str(), -1));
        }
        if (!c.first.empty()) {
            EXPECT_TRUE(BackFieldSet(r, ADDR_F_FIRST_NAME, c.first.c_str(), -1));
        }
        SetItems(r, ADDR_F_COMPANY, c.company);
        SetItems(r, ADDR_F_KANA_COMPANY, c.kana);
        SetItems(r, ADDR_F_EMAIL, c.email);
        SetItems(r, ADDR_F_ZIP, c.zip);
        if (!c.categories.empty()) {
            EXPECT_TRUE(BackFieldSet(r, ADDR_F_CATEGORIES, Packed(c.categories).data(), -1));
        }
        // The length is given in bytes, two for each value.
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_VISIBLE_TABS, c.visibleTabs.data(), (int)(2 * c.visibleTabs.size())));
        // The field is left out, not set to 0, when the contact is no group.
        if (c.group) {
            const int one = 1;
            EXPECT_TRUE(BackFieldSet(r, ADDR_F_IS_GROUP, &one, 1));
        }
        return r;
    }

    // A contact saved with its derived fields; the caller releases the handle.
    BackRecord AddContact(SectionInstance* s, const TesContact& c) {
        BackRecord r = MakeContact(s->sectionTable, c);
        // Has to follow the setting of the plain fields and precede the write, so that the stored
        // record holds the derived values too.
        EXPECT_TRUE(AddrComputeDerivedFields(View(s), r));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }

    // The place in the vector is the item number in the field. An empty vector sets nothing, which
    // leaves the field out of the record.
    static void SetItems(BackRecord r, int field, const std::vector<std::string>& items) {
        for (size_t i = 0; i < items.size(); ++i) EXPECT_TRUE(BackFieldSetText(r, field, (int)i, items[i].c_str(), -1));
    }
    // Each item gets its terminator and the list one more: "a" and "bc" become six characters, a,
    // 0, b, c, 0, 0. An empty vector gives a single zero.
    static std::string Packed(const std::vector<std::string>& items) {
        std::string out;
        for (const auto& s : items) out += s + '\0';
        return out + '\0';
    }
    // Undoes Packed: for the six characters above it reads at 0 and at 2 and stops at the zero at
    // 5. The size bounds the walk if the closing zero is missing, and an empty item ends the list.
    static std::vector<std::string> List(BackRecord r, int field) {
        std::vector<std::string> items;
        const char* p = (const char*)BackFieldGet(r, field, nullptr);
        int size = p ? BackFieldGetSize(r, field) : 0;
        for (int at = 0; at < size && p[at];) {
            items.emplace_back(p + at);
            at += (int)items.back().size() + 1;
        }
        return items;
    }
    // A missing field and an empty text both read as "", so a test cannot tell them apart by this.
    static std::string Text(BackRecord r, int field) {
        const char* p = (const char*)BackFieldGet(r, field, nullptr);
        return p ? p : "";
    }
    static std::string Name(SectionInstance* s) { return Text(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME); }
    // A row without the field counts as having no flags.
    static DWORD Flags(SectionInstance* s) {
        const DWORD* p = (const DWORD*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
        return p ? *p : 0;
    }
    // The count of the tab whose text is `letter` in a slot's list.
    static long TabCount(AddrViewState* view, int slot, const char* letter) {
        // Compares exactly, case included, and reads the list as it stands without recounting it.
        // The -1 below tells a missing tab from one with no cards.
        for (AddrTabNode* n = view->tabLists[slot]; n; n = n->next)
            if (strcmp(n->text, letter) == 0) return n->count;
        return -1;
    }

    // Raises a message on the book window the way the book does.
    int Raise(UINT message, LPARAM lParam, WPARAM wParam = 0, PumpMsg* out = nullptr) {
        // lParam comes first here because most messages need only that one; the pump call takes
        // the two the other way round.
        return PumpRaiseEventEvent(m_window.Hwnd(), message, wParam, lParam, nullptr, out);
    }

    static const DWORD* Tags() {
        // Static, so that the pointer handed to BackFileOpenConvert outlives this call.
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        return tags;
    }

    // Declared first and so destroyed last, after the window and the section instances.
    TesTempDir m_dir;
    std::string m_path;
    LCID m_locale = 0;
    BackFile m_file = 0;
    BackTable m_sectionsTable = 0;
    TesBookWindow m_window;
    // Held by pointer so that an instance does not move when the vector grows; tests and view
    // states keep its address.
    std::vector<std::unique_ptr<SectionInstance>> m_sections;
};
