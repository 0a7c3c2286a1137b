// The running program with a new book of its standard sections for the menu tests: contacts
// and appointments written into the book, sections turned to, right clicks posted on their
// objects, and the context menu read (and acted on) while the system tracks it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "rovuvo.h"
#include "temp_dir.h"

// One item of a menu as it was while tracked.
struct MenuItemSeen {
    UINT id;
    std::string text;
    UINT state;
    bool separator;
    std::vector<MenuItemSeen> sub;
};

// What the script does with the tracked menu, once it is up.
struct MenuScript {
    // Reads the items; then, in order: saves the menu window's pixels, chooses the item at
    // choose (a right-button drag onto it, released), or releases the right button at once and
    // closes the menu later, or closes it at once.
    std::string screenshot;   // a BMP path, or empty
    int choose = -1;          // position to drag onto
    DWORD dragAfterMs = 300;  // how long the button is held before moving
    bool quickRelease = false;
    // Runs once while the menu is up, after its items were read.
    std::function<void()> whileShown;
};

// What came of one right click.
struct MenuResult {
    bool shown = false;
    std::vector<MenuItemSeen> items;
    bool openAfterRelease = false;  // the quick release left the menu up
    bool pixelsVaried = false;      // the saved picture is not one colour
};

class MenuProgramTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    SectionInstance* SectionOfType(DWORD type) const;
    SectionInstance* Addresses() const { return SectionOfType(1024); }
    SectionInstance* Calendar() const { return SectionOfType(256); }
    // Contacts by last name, stored; their handles stay open until tear-down.
    std::vector<BackRecord> AddContacts(const std::vector<const char*>& names);
    // An appointment of today's date, stored; open until tear-down.
    BackRecord AddAppointment(const char* subject, int hour);
    // Turns to a section through its tab, as a click does.
    void TurnTo(SectionInstance* section);
    // Turns to the spread that shows the contact's card.
    void TurnToContact(BackRecord contact);
    // Empties the window's selection, entries without objects too.
    void ClearSelection();
    // The shown objects of a type whose entry is the record.
    PumpObject* ObjectOf(UINT type, BackRecord record) const;
    // A right click posted at the object's centre (with the left button held too, when asked),
    // the script run on the menu the click opens.
    MenuResult RightClick(PumpObject* object, const MenuScript& script, bool leftHeld = false);
    // The same at a point of the window's client area.
    MenuResult RightClickAt(POINT at, const MenuScript& script, bool leftHeld = false);
    // Runs the window's pending messages.
    static void Pump();
    // The main menu's command handlers registered now.
    bool Registered(UINT command) const { return PumpIsCommandRegistered(m_window, command) != 0; }

    TesTempDir m_dir;
    TesFixedClock m_clock{TesDateTime{2025, 6, 11, 9, 30, 0, 0}};
    TesScriptedMessageBoxes m_boxes;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    std::vector<BackRecord> m_open;
};

// The items' texts and ids, for failure messages.
std::string DescribeMenu(const std::vector<MenuItemSeen>& items);
// The item with that text (without '&'), or none.
const MenuItemSeen* FindItem(const std::vector<MenuItemSeen>& items, const std::string& text);
// A string of the resource library without its '&'.
std::string ResText(UINT id);
