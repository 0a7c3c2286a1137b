// A real book on disk with a table of every section kind the writer meets (made by the
// schema module) and a section instance for each, as the book window would hold them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/section_instance.h"
#include "rovuvo.h"
#include "temp_dir.h"

class CalObjBook {
public:
    CalObjBook();
    ~CalObjBook();
    BackFile File() const { return m_file; }
    // The instance of a kind: 256, 512, 768, 1024, 1536 or 1792.
    SectionInstance* Section(DWORD type) { return &m_sections[type]; }
    // A new entry of the kind with no fields set yet; the caller writes it (Store) and closes it.
    BackRecord New(DWORD type);
    static void Store(BackRecord record);
    // Gives the book its mail settings record, as the scheduling options keep it, with the
    // owner's mail address.
    void SetOwnerAddress(const char* address);
    static void SetText(BackRecord record, int field, const char* text);
    static void SetItem(BackRecord record, int field, int item, const char* text);
    static void SetDate(BackRecord record, int field, const TesDateTime& date);
    static void SetInt(BackRecord record, int field, int value);

private:
    TesTempDir m_dir;
    BackFile m_file = 0;
    std::map<DWORD, SectionInstance> m_sections;
};

TesDateTime CalObjDate(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);
TesDateTime CalObjNoDate();
