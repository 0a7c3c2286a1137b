// A book window for the table tests: a real framework window with a main selection and a
// zero-filled AppData behind its second extra word, and a fresh book in a temp folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "test_book_window.h"
#include "rovuvo.h"
#include "temp_dir.h"
#include "tsutil.h"

// A book with one table whose fields 7 and 8 are dates (7 indexed), opened for writing.
class TesBook {
public:
    TesBook();
    ~TesBook();
    BackFile File() const { return m_file; }
    BackTable Table() const { return m_table; }
    // Stores a record with the two dates and a name; the handle stays open.
    BackRecord Add(const TesDateTime& first, const TesDateTime& second, const char* name = "entry");
    // The name of a record; "-1" for a removed place.
    static std::string Name(BackRecord record);
    // How many records the table holds.
    long Count() const;

private:
    TesTempDir m_dir;
    BackFile m_file = 0;
    BackTable m_table = 0;
    std::vector<BackRecord> m_records;
};

inline TesDateTime TesDate(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return TesDateTime{ (uint16_t)y, (uint8_t)m, (uint8_t)d, (uint8_t)h, (uint8_t)min, (uint8_t)s, 0 };
}
