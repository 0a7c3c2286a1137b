// A fresh book in a temp folder with one table of named rows, for tests of code that
// keeps store records (selection, focus): rows are written and come back as handles.
#pragma once

#include <string>

#include "rovuvo.h"
#include "temp_dir.h"

class TesTestBook {
public:
    // Field ids of the rows' table: a name and an order number, each with its own index.
    enum { FIELD_NAME = 3, FIELD_ORDER = 4 };

    TesTestBook();
    ~TesTestBook();
    TesTestBook(const TesTestBook&) = delete;
    TesTestBook& operator=(const TesTestBook&) = delete;

    bool Ok() const { return m_table > 0; }
    BackFile File() const { return m_file; }
    // The table of rows, or another table of the same fields made on first use.
    BackTable Table(int which = 0);
    // Writes a row and answers its handle, which the caller releases (BackRecClose).
    BackRecord Add(const char* name, int order = 0, int which = 0);
    // The row at a position of an index (0 = write order), the caller releases it.
    BackRecord At(int index, long position, int which = 0);
    // Deletes a row from the book; its handle stays valid.
    bool Delete(BackRecord record);
    static std::string Name(BackRecord record);

private:
    TesTempDir m_dir;
    BackFile m_file = 0;
    BackTable m_table = 0;
    BackTable m_other = 0;
};
