// Writing a new section of one of the standard kinds: its tab row and the kind's rows in
// "__SECTIONS", all at one position, then the kind's entry table, inside one file write so
// that a failure leaves neither rows nor tables behind. One recipe per kind says what
// differs; the creation handlers and the kinds' start share the bodies here.
#include "sect_create.h"

#include <string.h>

#include "bookfile/bookfile.h"
#include "bookfile/section_list.h"
#include "render/stock.h"
#include "schema.h"
#include "sect_options.h"
#include "sect_private.h"
#include "section_class.h"
#include "section_instance.h"

namespace {

// The page colours of the kinds' own rows: palette entries 0, 2 and 3.
const COLORREF kWhitePage = 0x02ffffff;
const COLORREF kYellowPage = 0x02c2ffff;
const COLORREF kCreamPage = 0x02d0ffff;

// One row a recipe adds to "__SECTIONS" besides the tab row. hasHeuristics decides whether the
// flags field is written at all, so a row without heuristics leaves that field alone instead of
// storing 0 in it.
struct KindRow {
    DWORD type;
    COLORREF pageColour;
    bool hasHeuristics;
    DWORD heuristics;
    bool dayNotes;  // the row names the calendar's day-notes table
};

// How the kind's entry table is made.
enum TableWay {
    TABLE_CALENDAR,  // SectCreateCalendarTable
    TABLE_ENTRIES,   // SectCreateSectionTable (with the common entry fields), then the kind's fields
    TABLE_OWN,       // the bare section table, then the kind's fields only
};

// Defines a kind's own fields in a table that exists already. It gets the file and the table name,
// not a handle, so it can run after the creating handle is closed.
typedef BOOL (*KindFieldsProc)(void* window, BackFile file, const char* name, INT_PTR type);

// rows has room for two, so rowCount must stay at 1 or 2. The order of rows matters: the id of
// rows[0] is the one handed back as sectionId. fields may be null only with TABLE_CALENDAR,
// because MakeKindTable calls it unchecked for the two other ways.
struct KindRecipe {
    DWORD type;
    bool tabHasHeuristics;
    DWORD tabHeuristics;
    KindRow rows[2];
    int rowCount;
    TableWay tableWay;
    const char* noun;
    const char* letter;
    int flag;
    KindFieldsProc fields;
};

// With the tab row added, Calendar and Notepad write three rows to "__SECTIONS" and the other
// kinds two. For Calendar these are the tab row, a row of type 258 and then the Calendar row
// itself.
const KindRecipe kKinds[] = {
    {SECTION_TYPE_CALENDAR, true, 0x92,
     {{258, kWhitePage, false, 0, false}, {SECTION_TYPE_CALENDAR, kWhitePage, true, 0x13, true}}, 2,
     TABLE_CALENDAR, "Appointment", "C", 0, nullptr},
    {SECTION_TYPE_PLANNER, true, 0xd2, {{SECTION_TYPE_PLANNER, kWhitePage, true, 3, false}}, 1,
     TABLE_ENTRIES, "Appointment", "P", 0, ConvCreatePlannerTable},
    {SECTION_TYPE_TODO, true, 0x82, {{SECTION_TYPE_TODO, kYellowPage, true, 3, false}}, 1,
     TABLE_ENTRIES, "Task", "T", 0, ConvCreateTodoTable},
    {SECTION_TYPE_ADDRESS, false, 0, {{SECTION_TYPE_ADDRESS, kCreamPage, true, 1, false}}, 1,
     TABLE_OWN, "Address", "D", 1, ConvCreateAddressTable},
    {SECTION_TYPE_NOTEPAD, true, 0x80,
     {{1282, kCreamPage, false, 0, false}, {SECTION_TYPE_NOTEPAD, kWhitePage, true, 0x121, false}}, 2,
     TABLE_OWN, "", "N", 0, ConvCreateNotepadTable},
    {SECTION_TYPE_ANNIVERSARY, true, 0x82, {{SECTION_TYPE_ANNIVERSARY, kWhitePage, true, 3, false}}, 1,
     TABLE_ENTRIES, "Appointment", "A", 0, ConvCreateAnniversaryTable},
    {SECTION_TYPE_CALLS, true, 0x82, {{SECTION_TYPE_CALLS, kCreamPage, true, 3, false}}, 1,
     TABLE_ENTRIES, "", "H", 0, ConvCreateCallsTable},
};

// The result points into the constant table, so it stays valid and nobody frees it. A type without
// a recipe gives null, which the caller has to test.
const KindRecipe* FindKind(DWORD type) {
    for (const KindRecipe& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

// These row helpers return nothing that a caller could test; a refused field is reported only
// through UtilRaiseError.
void SetNumber(BackRecord row, int field, DWORD value) {
    if (!BackFieldSet(row, field, &value, 1)) UtilRaiseError(86, "__SECTIONS");
}

void SetText(BackRecord row, int field, const char* text) {
    if (!BackFieldSet(row, field, text, -1)) UtilRaiseError(86, "__SECTIONS");
}

// A null id means the caller did not ask for it. Otherwise the buffer must hold at least 8 bytes.
void CopyId(BackRecord row, BYTE* id) {
    if (!id) return;
    const void* value = BackFieldGet(row, SECTIONS_FIELD_ID, nullptr);
    if (!value) UtilRaiseError(86, "__SECTIONS");
    memcpy(id, value, 8);
}

BackRecord NewRow(BackTable sections) {
    BackRecord row = BackRecCreate(sections);
    if (row == 0) UtilRaiseError(86, "__SECTIONS");
    return row;
}

// The tab row is typed as a divider leaf, and the kind appears only in the associated type. Its
// colours come from the book's colour set for the kind, unlike the kind's own rows, which take a
// fixed page colour from the recipe and get no text colour.
void WriteTabRow(HWND window, BackTable sections, const KindRecipe& kind, const char* sectionName, int sequence,
                 BYTE* tabId) {
    sect::RecordHandle row(NewRow(sections));
    SetText(row.get(), SECTIONS_FIELD_TABLE_NAME, sectionName);
    SetNumber(row.get(), SECTIONS_FIELD_PAGE_COLOUR, BookGetSectionColourSet(window, kind.type, FALSE));
    SetNumber(row.get(), SECTIONS_FIELD_TEXT_COLOUR, BookGetSectionColourSet(window, kind.type, TRUE));
    SetNumber(row.get(), SECTIONS_FIELD_TYPE, SECTION_TYPE_DIVIDER_LEAF);
    SetNumber(row.get(), SECTIONS_FIELD_ASSOCIATED_TYPE, kind.type);
    SetNumber(row.get(), SECTIONS_FIELD_SEQUENCE, (DWORD)sequence);
    if (kind.tabHasHeuristics) SetNumber(row.get(), SECTIONS_FIELD_FLAGS, kind.tabHeuristics);
    if (!BackRecWrite(row.get(), 1)) UtilRaiseError(86, "__SECTIONS");
    CopyId(row.get(), tabId);
}

void WriteKindRow(BackFile file, BackTable sections, const KindRow& kindRow, const char* tableName, int sequence,
                  BYTE* rowId) {
    sect::RecordHandle row(NewRow(sections));
    SetText(row.get(), SECTIONS_FIELD_TABLE_NAME, tableName);
    SetNumber(row.get(), SECTIONS_FIELD_PAGE_COLOUR, kindRow.pageColour);
    SetNumber(row.get(), SECTIONS_FIELD_TYPE, kindRow.type);
    SetNumber(row.get(), SECTIONS_FIELD_SEQUENCE, (DWORD)sequence);
    if (kindRow.hasHeuristics) SetNumber(row.get(), SECTIONS_FIELD_FLAGS, kindRow.heuristics);
    // The day-notes table has to be made before the row is written, because making it puts the
    // table's name into a field of this same unsaved row.
    if (kindRow.dayNotes && !SectCreateDayNotesTable(file, row.get(), tableName))
        UtilRaiseError(1, "The day notes table could not be made.");
    if (!BackRecWrite(row.get(), 1)) UtilRaiseError(86, "__SECTIONS");
    CopyId(row.get(), rowId);
}

// Makes the entry table in the recipe's way. In the two ways that use kind.fields, the table must
// be made first, since the fields are added to it by name.
BOOL MakeKindTable(HWND window, BackFile file, const KindRecipe& kind, const char* tableName) {
    switch (kind.tableWay) {
        case TABLE_CALENDAR:
            return SectCreateCalendarTable(window, file, tableName);
        case TABLE_ENTRIES:
            return SectCreateSectionTable(window, file, tableName, kind.type, kind.noun, kind.letter, kind.flag) &&
                   kind.fields(window, file, tableName, (INT_PTR)kind.type);
        case TABLE_OWN: {
            sect::TableHandle table(
                ConvCreateSectionTable(file, tableName, kind.type, kind.noun, kind.letter, kind.flag, 0));
            // Both 0 and -1 mean that there is no table to work with.
            if (table.get() == 0 || table.get() == -1) {
                UtilRaiseError(1, tableName);
                return FALSE;
            }
            // The handle is given up here because kind.fields reaches the table through file and
            // name.
            table.Close();
            return kind.fields(window, file, tableName, (INT_PTR)kind.type);
        }
    }
    return FALSE;
}

// Puts a sequence number back unless the work it was advanced for was kept.
class SequenceRestore {
public:
    // The int behind sequence must outlive this object, as the destructor writes to it.
    SequenceRestore(int* sequence, int before) : m_sequence(sequence), m_before(before) {}
    ~SequenceRestore() {
        if (m_sequence) *m_sequence = m_before;
    }
    // Clearing the pointer disarms the destructor, so the advanced number stays.
    void Keep() { m_sequence = nullptr; }
    SequenceRestore(const SequenceRestore&) = delete;
    SequenceRestore& operator=(const SequenceRestore&) = delete;

private:
    int* m_sequence;
    int m_before;
};

}  // namespace

// Writes the tab row, then the kind's rows, then makes the entry table, all inside one file write.
// With *sequence at 4, every row is stored with 4 and the caller gets 6 back on success or 4 on
// failure. tabId and sectionId may be null; the other pointers may not.
BOOL SectCreateKindSectionRows(HWND window, DWORD type, BackFile file, BackTable sections, const char* tableName,
                               const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId) {
    const KindRecipe* kind = FindKind(type);
    if (!kind || !sequence || !tableName || !sectionName) {
        UtilRaiseError(1, "SectCreateKindSectionRows");
        return FALSE;
    }
    sect::FileWrite bracket(file);
    if (!bracket.IsOpen()) return FALSE;
    // Done inside the bracket, so an option table made here belongs to the same file write as the
    // rows.
    if (!SectEnsureKindOptions(file, type)) return FALSE;

    // Taken once, so that the tab row and the kind's rows share one number.
    const int position = *sequence;
    WriteTabRow(window, sections, *kind, sectionName, position, tabId);
    // Only the first row's id is reported. For Calendar that is the row of type 258 and for
    // Notepad the one of type 1282, not the row that carries the kind's own type.
    for (int i = 0; i < kind->rowCount; ++i)
        WriteKindRow(file, sections, kind->rows[i], tableName, position, i == 0 ? sectionId : nullptr);

    *sequence = position + 2;
    // Needed only from here on: a failure further up leaves before *sequence has been changed.
    SequenceRestore restore(sequence, position);
    if (!MakeKindTable(window, file, *kind, tableName)) return FALSE;
    // The number may be kept only after the file write has ended well; a failed End still has to
    // put the old one back.
    if (!bracket.End(TRUE)) return FALSE;
    restore.Keep();
    return TRUE;
}

// Makes sure of the option table before the file write for the rows opens.
// SectCreateKindSectionRows checks again and then finds the table present.
BOOL SectCreateKindSection(HWND window, DWORD type, BackFile file, BackTable sections, const char* tableName,
                           const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId) {
    if (!SectEnsureKindOptions(file, type)) return FALSE;
    return SectCreateKindSectionRows(window, type, file, sections, tableName, sectionName, sequence, tabId,
                                     sectionId);
}

// Has a file write of its own, which runs inside the caller's when MakeKindTable calls it. The
// window is not used.
BOOL SectCreateSectionTable(HWND, BackFile file, const char* name, DWORD type, const char* noun, const char* letter,
                            int flag) {
    sect::FileWrite bracket(file);
    if (!bracket.IsOpen()) return FALSE;
    sect::TableHandle table(ConvCreateSectionTable(file, name, type, noun, letter, flag, 0));
    if (table.get() == 0 || table.get() == -1) {
        UtilRaiseError(1, name);
        return FALSE;
    }
    if (!ConvDefineEntryCommonFields(table.get())) return FALSE;
    // The table is closed before the file write is ended.
    table.Close();
    return bracket.End(TRUE);
}

// newFile->sequence is passed by address, so the kinds' handlers queue up behind one another: one
// that finds 6 there leaves 8 for the next. An unnamed class record gives an empty name, not a
// null one, which SectCreateKindSectionRows would refuse.
int SectNewFileForKind(PumpMsg* msg, uintptr_t* data, DWORD type) {
    auto* record = (SectionClass*)data[0];
    auto* newFile = (FileNewFileRecord*)msg->lParam;
    if (!record || !newFile) {
        UtilRaiseError(1, "SectNewFileForKind");
        return PUMP_FAIL;
    }
    // The kind's name is both the tab's name and the table's in a new book.
    const char* name = record->name ? record->name : "";
    sect::FileWrite bracket(newFile->file);
    if (!bracket.IsOpen()) return PUMP_FAIL;
    BOOL made = SectCreateKindSection(msg->window, type, newFile->file, newFile->sectionsTable, name, name,
                                      &newFile->sequence, nullptr, nullptr);
    // The outcome goes into End, so a failed section also closes the bracket here, and the handler
    // answers from End's result.
    return bracket.End(made) ? PUMP_CONTINUE : PUMP_FAIL;
}

int SectAddSectionForKind(PumpMsg* msg, uintptr_t*, DWORD type) {
    auto* request = (SectCreateRequest*)msg->lParam;
    if (!request) {
        UtilRaiseError(1, "SectAddSectionForKind");
        return PUMP_FAIL;
    }
    // Each kind has its handler on the same message, so a request for another kind must be passed
    // on without an error.
    if (request->type != type) return PUMP_CONTINUE;
    BOOL made = SectCreateKindSectionRows(msg->window, type, request->file, request->sectionsTable,
                                          request->tableName, request->name, &request->sequence, nullptr, nullptr);
    return made ? PUMP_HANDLED : PUMP_FAIL;
}

// Only the address of record goes into the caller words, so the record must live as long as the
// two handlers stay bound.
BOOL SectStartStandardKind(HWND window, SectionClass* record, DWORD type, PumpHandlerProc onNewFile,
                           PumpHandlerProc onAddSection) {
    if (!record) return FALSE;
    record->type = type;
    // Word 0 is what SectNewFileForKind reads back as its SectionClass; the remaining words are
    // zero.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
    if (!PumpAddEventEvent(window, PUMP_MSG_NEW_FILE, PUMP_APPEND, words, onNewFile, nullptr) ||
        !PumpAddEventEvent(window, PUMP_MSG_ADD_SECTION, PUMP_APPEND, words, onAddSection, nullptr)) {
        // An error that is already pending says more about the cause, so the general text is
        // raised only when there is none.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
        return FALSE;
    }
    return TRUE;
}
