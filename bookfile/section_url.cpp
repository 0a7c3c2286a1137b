// A web-address section's rows and tables: the kind's option block "Url Options" (one per
// book), the tab row and section row at one position, and the section's table, written in one
// file write so that a book never keeps half a section; and the kind's creation handlers.
#include "url_intray_sections.h"

#include <string.h>

#include "bookfile.h"
#include "render/stock.h"
#include "schema.h"
#include "section_class.h"
#include "section_list_internal.h"
#include "tsutil.h"

namespace {

const char kUrlOptions[] = "Url Options";
const char kUrlRecordKind[] = "URL";
const COLORREF kUrlPageColour = 0x02d0ffff;  // palette entry 3, the cream page
const DWORD kUrlSectionFlags = 1;
const int kUrlTableFlag = 1;
// The count word that leads the colour table handed to the store with a new web-address
// table; the store keeps its first bytes as the table's letter code, "U".
const DWORD kUrlColourCount = 85;
const int kPaletteColours = 256;

// Closes a table handle (neither 0 nor -1) however the scope is left.
struct UrlTable {
    BackTable table;
    ~UrlTable() {
        if (table != 0 && table != -1) BackTableClose(table, 0);
    }
};

// Lets go of a new row however the scope is left.
struct UrlRow {
    BackRecord row;
    ~UrlRow() {
        if (row != 0 && row != -1) BackRecClose(row, 0);
    }
};

// The colour table of a new web-address table: the count word, then the program's palette
// as palette colour references.
struct UrlColourTable {
    DWORD count;
    COLORREF colours[kPaletteColours];
};

void UrlFillColourTable(UrlColourTable* table) {
    memset(table, 0, sizeof *table);
    table->count = kUrlColourCount;
    HDC screen = GetDC(nullptr);
    HPALETTE palette = screen ? CreateHalftonePalette(screen) : nullptr;
    if (screen) ReleaseDC(nullptr, screen);
    if (!palette) return;
    PALETTEENTRY entries[kPaletteColours] = {};
    UINT count = GetPaletteEntries(palette, 0, kPaletteColours, entries);
    for (UINT i = 0; i < count; ++i)
        table->colours[i] = PALETTERGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
    DeleteObject(palette);
}

void UrlSetNumber(BackRecord row, int field, DWORD value) {
    if (!BackFieldSet(row, field, &value, 1)) SectFail(86, "__SECTIONS");
}

void UrlSetText(BackRecord row, int field, const char* text) {
    if (!BackFieldSet(row, field, text, -1)) SectFail(86, "__SECTIONS");
}

BackRecord UrlNewRow(BackTable sections) {
    BackRecord row = BackRecCreate(sections);
    if (row == 0 || row == -1) SectFail(86, "__SECTIONS");
    return row;
}

void UrlWriteRow(BackRecord row, BYTE* id) {
    if (!BackRecWrite(row, 1)) SectFail(86, "__SECTIONS");
    if (!id) return;
    const void* value = BackFieldGet(row, SECTIONS_FIELD_ID, nullptr);
    if (!value) SectFail(86, "__SECTIONS");
    memcpy(id, value, 8);
}

// The section's table with the standard section fields, then the web-address fields.
bool UrlMakeTable(HWND window, BackFile file, const char* tableName) {
    UrlColourTable colours;
    UrlFillColourTable(&colours);
    UrlTable table{ConvCreateSectionTable(file, tableName, SECTION_TYPE_WEB, kUrlRecordKind, (const char*)&colours,
                                          kUrlTableFlag, 0)};
    if (table.table == 0 || table.table == -1) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, tableName);
        return false;
    }
    return ConvCreateUrlTable(window, file, tableName, (INT_PTR)SECTION_TYPE_WEB) != FALSE;
}

// Puts the position back unless the section it was advanced for was kept.
class UrlPositionRestore {
public:
    UrlPositionRestore(int* position, int before) : m_position(position), m_before(before) {}
    ~UrlPositionRestore() {
        if (m_position) *m_position = m_before;
    }
    void Keep() { m_position = nullptr; }
    UrlPositionRestore(const UrlPositionRestore&) = delete;
    UrlPositionRestore& operator=(const UrlPositionRestore&) = delete;

private:
    int* m_position;
    int m_before;
};

}  // namespace

BOOL SectEnsureUrlOptions(BackFile file) {
    try {
        UrlTable table{BackTableOpen(file, kUrlOptions)};
        if (table.table == -1) return FALSE;
        if (table.table != 0) return TRUE;
        if (!BackTableCreate(file, kUrlOptions, CONV_TYPE_URL_OPTIONS)) return FALSE;
        table.table = BackTableOpen(file, kUrlOptions);
        if (table.table == -1) return FALSE;
        if (table.table == 0) SectFail(1, kUrlOptions);
        return ConvDefineUrlOptionsFields(table.table);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL SectCreateUrlSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                              const char* displayName, int* position, BYTE* tabId, BYTE* sectionId) {
    try {
        if (!position || !tableName || !displayName) SectFail(1, "SectCreateUrlSectionRows");
        SectBracket write(SectBracket::FILE_WRITE, file);
        if (!write.Open()) return FALSE;
        if (!SectEnsureUrlOptions(file)) return FALSE;

        const int at = *position;
        {
            UrlRow tab{UrlNewRow(sections)};
            UrlSetText(tab.row, SECTIONS_FIELD_TABLE_NAME, displayName);
            UrlSetNumber(tab.row, SECTIONS_FIELD_PAGE_COLOUR, BookGetSectionColourSet(window, SECTION_TYPE_WEB, FALSE));
            UrlSetNumber(tab.row, SECTIONS_FIELD_TEXT_COLOUR, BookGetSectionColourSet(window, SECTION_TYPE_WEB, TRUE));
            UrlSetNumber(tab.row, SECTIONS_FIELD_TYPE, SECTION_TYPE_DIVIDER_LEAF);
            UrlSetNumber(tab.row, SECTIONS_FIELD_ASSOCIATED_TYPE, SECTION_TYPE_WEB);
            UrlSetNumber(tab.row, SECTIONS_FIELD_SEQUENCE, (DWORD)at);
            UrlWriteRow(tab.row, tabId);
        }
        {
            UrlRow section{UrlNewRow(sections)};
            UrlSetText(section.row, SECTIONS_FIELD_TABLE_NAME, tableName);
            UrlSetNumber(section.row, SECTIONS_FIELD_PAGE_COLOUR, kUrlPageColour);
            UrlSetNumber(section.row, SECTIONS_FIELD_TYPE, SECTION_TYPE_WEB);
            UrlSetNumber(section.row, SECTIONS_FIELD_SEQUENCE, (DWORD)at);
            UrlSetNumber(section.row, SECTIONS_FIELD_FLAGS, kUrlSectionFlags);
            UrlWriteRow(section.row, sectionId);
        }
        *position = at + 2;
        UrlPositionRestore restore(position, at);
        if (!UrlMakeTable(window, file, tableName)) return FALSE;
        if (!write.End(true)) return FALSE;
        restore.Keep();
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL SectCreateUrlSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                          const char* displayName, int* position, BYTE* tabId, BYTE* sectionId) {
    if (!SectEnsureUrlOptions(file)) return FALSE;
    return SectCreateUrlSectionRows(window, file, sections, tableName, displayName, position, tabId, sectionId);
}

int SectOnNewFileUrl(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    auto* newFile = (FileNewFileRecord*)msg->lParam;
    if (!record || !newFile) {
        UtilRaiseError(1, "SectOnNewFileUrl");
        return PUMP_FAIL;
    }
    // A new book's web-address section takes the kind's name for its tab and its table.
    const char* name = record->name ? record->name : "";
    SectBracket write(SectBracket::FILE_WRITE, newFile->file);
    if (!write.Open()) return PUMP_FAIL;
    BOOL made = SectCreateUrlSection(msg->window, newFile->file, newFile->sectionsTable, name, name,
                                     &newFile->sequence, nullptr, nullptr);
    return write.End(made != FALSE) ? PUMP_CONTINUE : PUMP_FAIL;
}

int SectOnAddSectionUrl(PumpMsg* msg, uintptr_t*) {
    auto* request = (SectCreateRequest*)msg->lParam;
    if (!request) {
        UtilRaiseError(1, "SectOnAddSectionUrl");
        return PUMP_FAIL;
    }
    if (request->type != SECTION_TYPE_WEB) return PUMP_CONTINUE;
    BOOL made = SectCreateUrlSectionRows(msg->window, request->file, request->sectionsTable, request->tableName,
                                         request->name, &request->sequence, nullptr, nullptr);
    return made ? PUMP_HANDLED : PUMP_FAIL;
}
