// A book window that opens, makes and closes real books: the book file's handlers are
// registered as the program registers them, on a framework window with its own data block,
// and the store runs for real on books in a temp folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "test_book_window.h"
#include "bookfile/bookfile.h"
#include "framework_window.h"
#include "message_boxes.h"
#include "rovuvo.h"
#include "temp_dir.h"
#include "tsutil.h"

class TesFileWindow {
public:
    TesFileWindow();
    ~TesFileWindow();
    TesFileWindow(const TesFileWindow&) = delete;
    TesFileWindow& operator=(const TesFileWindow&) = delete;

    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_window.Data(); }

    // File New as the menu sends it; the handler's answer.
    int NewBook();
    // Opens a book by path as the open handler is called directly; the handler's answer.
    int Open(const std::string& path, UINT wParam = 0, const char* text = nullptr);
    // Opens through the window's pending name, as the File Open dialog leaves it.
    int OpenPending(const std::string& path);
    // Raises the close message; the answer.
    int Close(WPARAM wParam = 0);
    // The open book's path, "" when none.
    std::string BookPath() const;
    std::string PendingPath() const;

private:
    TesBookWindow m_window;
};

// A named book made by the store in a folder, with the tables a book needs to open.
std::string TesMakeNamedBook(const std::string& path);
// The text of a resource string.
std::string TesString(UINT id);
// The path of a file name object, "" when it has none.
std::string TesPathOf(const VIRTUALFILE& name);
bool TesTableExists(BackFile file, const char* name);
// Runs SQL on a book file through a connection of its own, beside the store.
bool TesRunOnBookFile(const std::string& path, const char* statement);
// The first value a query on a book file answers through a connection of its own; "" when none.
std::string TesQueryBookFile(const std::string& path, const char* query);
