// Shared by the tests of the running program's Web addresses section: a new book started in
// the program, cards written straight into its table, and the book turned to a card's page.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include <gtest/gtest.h>

struct AppData;
struct SectionInstance;

// The book's Web addresses section (not a leaf of another), or none.
SectionInstance* WebProgramFindWeb(AppData* app);
// The card tab the card of that title keeps in its record (-9 when there is no such card).
int16_t WebProgramStoredTab(SectionInstance* web, const char* title);

// Each test starts the program on a new book of its own; the book window goes at the end.
class WebProgramTest : public testing::Test {
protected:
    void TearDown() override;
    // Starts the program with a new book under the path; its Web addresses section.
    SectionInstance* StartNewBook(const std::string& path);
    // Writes a card as the dialog would and has the section show it. Without a tab, a card
    // that needs a login keeps its login tab, any other its first.
    void Add(SectionInstance* web, const char* title, const char* address, bool login = false, int tab = -1);
    // Turns to the page of the card with that title; the page.
    long TurnTo(SectionInstance* web, const char* title);
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};
