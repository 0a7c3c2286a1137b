// The running program with a new book of its standard sections, for the Address section's
// tests in the program: contacts written into the book's Address section as the schema
// module files them, the book closed and opened again, and the cards a page shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "rovuvo.h"
#include "temp_dir.h"

// A contact of these books: last and first name, and business address, telephone, e-mail
// and one category when given.
struct ProgramContact {
    const char* last;
    const char* first;
    const char* street = nullptr;
    const char* city = nullptr;
    const char* phone = nullptr;
    const char* email = nullptr;
    const char* category = nullptr;
};

class AddressProgramTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program and makes a new book named `file` in the test's folder.
    void StartWithNewBook(const char* file = "Contacts.TS6");
    // The book's first Address section with a table, or none.
    SectionInstance* Addresses() const;
    // Writes the contacts into the Address section in one write (letter keys and all).
    bool AddContacts(const std::vector<ProgramContact>& contacts);
    // Turns the book to the spread that shows the contact of that last name.
    bool TurnToEntry(const char* last);
    // File Close; true when the book went.
    bool CloseBook();
    // Opens the book as the command line names it (the program's own start path).
    bool OpenFromCommandLine();
    // Runs the window's pending messages.
    static void PumpPending();
    // Last names of the cards on the left (side 0) or right page, top down.
    std::vector<std::string> CardNames(int side) const;
    // The cards of the left (side 0) or right page, top down.
    std::vector<PumpObject*> Cards(int side) const;

    // The window's own input, as the mouse and keyboard give it: a click (or a double click)
    // at the centre of an object, and characters typed into a control.
    void ClickOn(PumpObject* object, bool twice = false);
    static void TypeInto(HWND control, const char* text);
    // The open address entry dialog, or none.
    static HWND AddressDialog();
    // The visible letter tab of the book's edge strips with this text, or none.
    PumpObject* EdgeTab(const char* text) const;
    // The spread's cards, left page first: their last names.
    std::vector<std::string> SpreadNames() const;
    // The labels of a card's page tabs, by selector ("" for a page it does not offer).
    std::vector<std::string> TabLabels(PumpObject* card) const;
    // The window's client area as it is on screen now, after a full repaint.

    TesTempDir m_dir;
    std::string m_path;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};

// A text field of a record: the whole field when item is negative, else that item of a
// list field; "" when it has none.
std::string ProgramFieldText(BackRecord record, int field, int item = -1);
