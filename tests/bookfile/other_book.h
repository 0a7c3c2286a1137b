// Another book beside the test book, with a section list of its own, for the tests that
// include, copy and remove sections taken from another book.
#pragma once

#include <string>

#include "rovuvo.h"

class TesOtherBook {
public:
    explicit TesOtherBook(const std::string& path);
    ~TesOtherBook();
    TesOtherBook(const TesOtherBook&) = delete;
    TesOtherBook& operator=(const TesOtherBook&) = delete;
    void Close();
    // A Calendar table holding one entry whose text is the table's name.
    void AddTable(const char* table);
    // A To Do section as its kind writes one, whose table holds one entry with its name.
    void AddSection(const char* display, const char* table, int sequence);
    // The tab row at a position, which the caller releases.
    BackRecord TabRow(int sequence);
    // The first entry's text of a table as a book reads it; "no table" when it cannot be opened.
    static std::string FirstEntry(BackFile in, const char* table);

    VIRTUALFILE name{};
    BackFile file = 0;
    BackTable sections = 0;
};
