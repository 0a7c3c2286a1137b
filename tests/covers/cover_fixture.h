// A book file with a section list of the fields the covers read, and a book window with
// the two pages and their bodies, for building and painting faces on real objects.
#pragma once

#include <windows.h>

#include <string>

#include "framework/section_instance.h"
#include "rovuvo.h"
#include "temp_dir.h"
#include "test_book_window.h"

#define COVER_LEFT_PAGE 0x80000210u
#define COVER_RIGHT_PAGE 0x80000220u
#define COVER_LEFT_BODY 0x80000222u
#define COVER_RIGHT_BODY 0x80000223u
#define COVER_FACE 0x80000500u
#define COVER_NOTE 0x80000501u

class CoverBook {
public:
    CoverBook();
    ~CoverBook();
    CoverBook(const CoverBook&) = delete;
    CoverBook& operator=(const CoverBook&) = delete;

    bool Ok() const { return m_table > 0; }
    const std::string& Path() const { return m_path; }
    BackFile File() const { return m_file; }
    BackTable Table() const { return m_table; }
    // A stored row of the section list (the caller closes it): its kind and its details words.
    BackRecord AddRow(DWORD type, DWORD frontDetails, DWORD backDetails, const char* note = "");
    // Closes the file, marks it read-only on disk and opens it again.
    bool ReopenReadOnly();
    // The first row of the reopened file (the caller closes it).
    BackRecord FirstRow();

private:
    bool Open(int access);
    TesTempDir m_dir;
    std::string m_path;
    BackFile m_file = 0;
    BackTable m_table = 0;
};

// A book window with left and right pages and their bodies.
class CoverWindow {
public:
    CoverWindow();
    HWND Hwnd() const { return m_book.Hwnd(); }
    AppData* Data() const { return m_book.Data(); }
    PumpObject* Object(UINT id) const { return PumpGetObjectFromID(m_book.Hwnd(), id); }
    // The face object on a page, or none.
    PumpObject* Face(UINT pageId) const;

private:
    TesBookWindow m_book;
};

// A section instance of a row, as the book window keeps it.
SectionInstance CoverInstance(DWORD type, BackRecord row, BackFile file);

// A device-independent bitmap of w x h in one colour, in its stored form.
std::string StoredDib(int w, int h, COLORREF colour);
