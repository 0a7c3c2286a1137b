// Fixture of the book window tests: the "PkBook" class over the real class
// procedure, the store started once, the doubles reset and the registry and
// quit state the window leaves behind cleaned up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book_window.h"
#include "section_class.h"
#include "framework_window.h"
#include "message_boxes.h"
#include "window_doubles.h"

class BookWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A book window, with the program's menu bar when asked.
    HWND Create(bool withMenu = false);
    // Runs the deferred start-up as the posted message would.
    void RunStartup(HWND window, WPARAM show = SW_SHOWNORMAL, LPARAM commandLine = 0);
    // Whether PostQuitMessage was called since the last look; takes the quit away.
    static bool TakeQuit();
    static void SetSectionValue(const char* name, const char* value);
    static std::vector<SectionClass*> Classes(HWND window);
};
