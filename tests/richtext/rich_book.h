// A book window and a real book file with one table of notes: two rich-text fields and one
// plain-text field, for the rich-text editor's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pump.h"
#include "rovuvo.h"
#include "temp_dir.h"
#include "test_book_window.h"

class CMrvRichEdit;

class RichBook : public testing::Test {
protected:
    enum { FIELD_RICH = 3, FIELD_PLAIN = 4, FIELD_OTHER_RICH = 5, FIELD_UNDEFINED = 40 };
    void SetUp() override;
    void TearDown() override;

    // A stored note whose field holds the bytes (none: the field left unset).
    BackRecord Note(int field = 0, const std::string& bytes = std::string());
    // The field's stored bytes, exactly as many as the store keeps.
    static std::string Stored(BackRecord record, int field);
    // A hidden editor over the record's field (none after an error).
    CMrvRichEdit* Editor(BackRecord record, int field);
    static std::string Text(CMrvRichEdit* editor);
    static void Type(CMrvRichEdit* editor, const char* text);
    // A red square device-independent bitmap on the clipboard.
    static bool PutRedPicture(HWND owner, int side = 24);
    // The record's object storage copied into a compound file on disk (its path).
    std::string ObjectStorageFile(BackRecord record);

    TesTempDir m_dir;
    TesBookWindow m_window;
    BackFile m_file = 0;
    BackTable m_table = 0;
};
