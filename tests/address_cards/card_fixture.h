// A real book file with an Address table and a book window whose object types build cards,
// with a view state set up as a section's would be, for the card view's tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "render_window.h"
#include "framework/section_instance.h"
#include "rovuvo.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "temp_dir.h"

struct TesContact {
    const char* last = "";
    const char* first = "";
    const char* title = "";
    const char* middle = "";
    const char* suffix = "";
    const char* country = "";
    const char* city = "";
    short selector = 0;
    std::vector<short> visibleTabs;  // pages 0..6; empty = none stored
    std::vector<const char*> tabNames;  // the entry's own names of pages 0..6; empty = none
    bool group = false;
    struct Item {
        int field;
        int item;
        const char* text;
    };
    std::vector<Item> items;  // texts of list fields by item number: telephones, e-mails
};

class TesCardBook {
public:
    TesCardBook(int viewMode = 1, int width = 600, int height = 400);
    ~TesCardBook();

    HWND Hwnd() const { return m_window->Hwnd(); }
    AddrViewState& View() { return m_view; }
    BackTable Table() const { return m_table; }
    PumpObject* Page() const { return m_page; }
    // A stored contact; the caller closes the handle.
    BackRecord Add(const TesContact& contact);
    // The book file on disk (a second session can open it).
    std::string Path() { return m_dir.File("Cards.TS6"); }
    // A right page beside the left one, each half the window wide, with their headwords.
    void MakeSpread();
    // Another session of the book (as another user's program) takes the entry's lock and
    // keeps it until ReleaseElsewhere.
    bool HoldElsewhere(BackRecord record);
    void ReleaseElsewhere();
    // The stored selector of the record as a fresh handle reads it.
    short StoredSelector(BackRecord record);
    PumpObject* Card(BackRecord record, BOOL useStoredPage = FALSE);
    // Objects of a type under an object, in tree order.
    std::vector<PumpObject*> OfType(PumpObject* root, UINT type);

private:
    TesTempDir m_dir;
    BackFile m_file = 0;
    BackTable m_table = 0;
    BackFile m_otherFile = 0;
    BackTable m_otherTable = 0;
    BackRecord m_otherRecord = 0;
    TesRenderWindow* m_window = nullptr;
    SectionInstance m_section = {};
    AddrViewState m_view = {};
    PumpObject* m_page = nullptr;
    char m_alphabet[64] = "";
};
