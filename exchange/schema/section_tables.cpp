// Field rows and indexes of the section tables (the tables that hold the entries of every
// section kind), their definers and the creators that finish a new section table.
#include "schema_private.h"

namespace schema {

namespace {

// Fields 7 to 17 of the Calendar, Planner, To Do, Anniversary and Calls tables.
const BackFieldRow kCommonRows[] = {
    {7, "StartDateTime", 0x4208, 1},
    {8, "EndDateTime", 0x4208, 1},
    {9, "Subject", 0x0006, 1},
    {10, "TesRepeat", 0x2005, 1},
    {11, "TesCost", 0x2005, 1},
    {12, "TesCostCode", 0x0006, 1},
    {13, "TesCostRate", 0x0006, 1},
    {14, "TesEntityNumber", 0x2003, 1},
    {15, "$Busy", 0x2005, 1},
    {16, "Body", 0x0006, 1},
    {17, "Reserved", 0x0006, 1},
};

// The Calendar's own fields are declared as two arrays: 18-19, then 20-35.
const BackFieldRow kCalendarRows1[] = {
    {18, "TesPenciledIn", 0x0005, 1},
    {19, "TesDontDoubleBook", 0x2005, 1},
};
// The numbers run on from 19 in kCalendarRows1, and ConvDefineCalendarFields passes this array
// second. Fields 7 to 17 are in neither array; they come from kCommonRows through
// ConvDefineEntryCommonFields.
const BackFieldRow kCalendarRows2[] = {
    {20, "OriginalDateTime", 0x2008, 1},
    {21, "TesCreateDateTime", 0x2008, 1},
    {22, "Attendees", 0x0406, 1},
    {23, "AttendeesState", 0x0403, 1},
    {24, "SequenceNum", 0x2003, 1},
    {25, "TesMailAddress", 0x0406, 1},
    {26, "TesAddressBook", 0x2406, 1},
    {27, "TesProperties", 0x0403, 1},
    {28, "CalFlag", 0x0003, 1},
    {29, "Uninvited", 0x2406, 1},
    {30, "MessageUniqueId", 0x6006, 80},
    {31, "MessageDateTime", 0x2008, 1},
    {32, "AttendeeDateTime", 0x2008, 1},
    {33, "AttendeesResponse", 0x0406, 80},
    {34, "AttendeesStatus", 0x0403, 1},
    {35, "SchedReserved", 0x0006, 1},
};

// Numbering starts at 18 because 7 to 17 belong to kCommonRows. A new planner field has to take a
// number above 20, or it collides with one of those already given out.
const BackFieldRow kPlannerRows[] = {
    {18, "Row", 0x2002, 1},
    {19, "KeyID", 0x0002, 1},
    {20, "ZOrder", 0x2003, 1},
};

const BackFieldRow kTodoRows[] = {
    {18, "Priority", 0x4203, 1},
    {19, "Completion", 0x4208, 1},
    {20, "Status", 0x4203, 1},
};

// "MonthDayRepeatYear" packs the date for ordering: month in bits 28-31, day in 20-27,
// bit 16 set for a one-off, the year in 0-15.
const BackFieldRow kAnniversaryRows[] = {
    {18, "MonthDayRepeatYear", 0x6203, 1},
    {19, "Repeated Yearly?", 0x0005, 1},
    {20, "Zodiac Sign", 0x4202, 1},
};

// Fields 25 to 28 are a separate array because the upgrade of earlier books adds them alone.
const BackFieldRow kCallsRows1[] = {
    {18, "TelephoneNumber", 0x4206, 20},
    {19, "Name1", 0x4206, 20},
    {20, "Name2", 0x4206, 20},
    {21, "Company", 0x4206, 20},
    {22, "Status", 0x4206, 20},
    {23, "DialModifiers", 0x2003, 1},
    {24, "Completed", 0x4205, 1},
};
const BackFieldRow kCallsRows2[] = {
    {25, "Area Code", 0x0006, 20},
    {26, "Country Code", 0x0006, 20},
    {27, "Use Area and country code", 0x0005, 1},
    {28, "Extension", 0x0006, 20},
};

// Fields 67 to 72 are the letter-tab index fields; 73 to 76 are derived from the first address tab.
const BackFieldRow kAddressRows[] = {
    {7, "Current Address", 0x2002, 1},
    {8, "Tab Names", 0x2406, 1000},
    {9, "Visible Tabs", 0x2402, 1},
    {10, "Visible Fields", 0x2406, 1000},
    {11, "Visible Custom", 0x3402, 1},
    {12, "Track Activities", 0x0005, 1},
    {13, "Is A Group", 0x0005, 1},
    {14, "Group Members", 0x0406, 1000},
    {15, "Track Members", 0x0005, 1},
    {16, "Title", 0x0006, 10},
    {17, "FirstName", 0x1006, 128},
    {18, "MiddleName", 0x0006, 128},
    {19, "LastName", 0x1006, 128},
    {20, "Suffix", 0x0006, 10},
    {21, "KanaName", 0x0006, 128},
    {22, "Position", 0x0406, 128},
    {23, "Company", 0x0406, 128},
    {24, "KanaCompany", 0x0406, 128},
    {25, "Department", 0x0406, 128},
    {26, "KanaDepartment", 0x0406, 128},
    {27, "Assistant", 0x0406, 128},
    {28, "Address", 0x0406, 1000},
    {29, "City", 0x0406, 128},
    {30, "State", 0x0406, 128},
    {31, "Zip", 0x0406, 128},
    {32, "Country", 0x0406, 128},
    {33, "Phone", 0x0406, 128},
    {34, "Extn", 0x0406, 128},
    {35, "E-mail", 0x0406, 128},
    {36, "Scheduling Email", 0x0002, 128},
    {37, "Url", 0x0406, 128},
    {38, "FreeTime Url", 0x0006, 128},
    {39, "Notes", 0x0006, 1000},
    {40, "Mail Merge Name", 0x0006, 128},
    {41, "Birthday", 0x0008, 1},
    {42, "Anniversary", 0x0008, 1},
    {43, "Spouse", 0x0006, 128},
    {44, "Children", 0x0006, 1000},
    {45, "Buddy Name", 0x0406, 128},
    {46, "Custom 1", 0x0006, 128},
    {47, "Custom 2", 0x0006, 128},
    {48, "Custom 3", 0x0006, 128},
    {49, "Custom 4", 0x0006, 128},
    {50, "Custom 5", 0x0006, 128},
    {51, "Custom 6", 0x0006, 128},
    {52, "Custom 7", 0x0006, 128},
    {53, "Custom 8", 0x0006, 128},
    {54, "Custom 9", 0x0006, 128},
    {55, "Custom 10", 0x0006, 128},
    {56, "Custom 11", 0x0006, 128},
    {57, "Custom 12", 0x0006, 128},
    {58, "Custom 13", 0x0006, 128},
    {59, "Custom 14", 0x0006, 128},
    {60, "Custom 15", 0x0006, 128},
    {61, "Custom 16", 0x0006, 128},
    {62, "Custom 17", 0x0006, 128},
    {63, "Custom 18", 0x0006, 128},
    {64, "Custom 19", 0x0006, 128},
    {65, "Custom 20", 0x0006, 128},
    {66, "SpareIndexData", 0x3406, 128},
    {67, "Last Name Index", 0x6006, 4},
    {68, "Company Index", 0x6406, 4},
    {69, "Spare Index", 0x6406, 4},
    {70, "Category Index", 0x6406, 1000},
    {71, "First Name Index", 0x6006, 4},
    {72, "Email Index", 0x6406, 1000},
    {73, "Sort Company", 0x3006, 128},
    {74, "Sort Department", 0x3006, 128},
    {75, "Sort KanaCompany", 0x3006, 128},
    {76, "Sort KanaDepartment", 0x3006, 128},
};

// Fields 42 to 44 are the letter-tab index fields.
const BackFieldRow kUrlRows[] = {
    {7, "Current tab", 0x2002, 1},
    {8, "Need Login", 0x0005, 1},
    {9, "Need Other", 0x0005, 1},
    {10, "Prefill Account", 0x0005, 1},
    {11, "Account Name", 0x1006, 128},
    {12, "Title", 0x1006, 128},
    {13, "Account Password", 0x0006, 128},
    {14, "Web Address", 0x4006, 128},
    {15, "Notes", 0x0006, 1000},
    {16, "Last Datetime", 0x0008, 1},
    {17, "Contact Name", 0x0006, 128},
    {18, "Custom Label 1", 0x0006, 128},
    {19, "Custom Label 2", 0x0006, 128},
    {20, "Custom Label 3", 0x0006, 128},
    {21, "Custom Label 4", 0x0006, 128},
    {22, "Custom Label 5", 0x0006, 128},
    {23, "Custom 1", 0x0006, 128},
    {24, "Custom 2", 0x0006, 128},
    {25, "Custom 3", 0x0006, 128},
    {26, "Custom 4", 0x0006, 128},
    {27, "Custom 5", 0x0006, 128},
    {28, "Other 1 Label", 0x0006, 128},
    {29, "Other 2 Label", 0x0006, 128},
    {30, "Other 3 Label", 0x0006, 128},
    {31, "Other 1", 0x0006, 128},
    {32, "Other 2", 0x0006, 128},
    {33, "Other 3", 0x0006, 128},
    {34, "Name Tag", 0x0006, 128},
    {35, "Password Tag", 0x0006, 128},
    {36, "Other1 Tag", 0x0006, 128},
    {37, "Other2 Tag", 0x0006, 128},
    {38, "Other3 Tag", 0x0006, 128},
    {39, "Show Other1", 0x0005, 1},
    {40, "Show Other2", 0x0005, 1},
    {41, "Show Other3", 0x0005, 1},
    {42, "Category Index", 0x6406, 1000},
    {43, "Title Index", 0x6006, 4},
    {44, "WebAddress Index", 0x6006, 4},
};

// These rows use 7 upwards for their own fields, so the common entry rows, which also claim 7 to
// 17, cannot go into the same table.
const BackFieldRow kNotepadRows[] = {
    {7, "Page Title", 0x4206, 20},
    {8, "Page Note", 0x000c, 1},
    {9, "Sequence", 0x4203, 1},
    {10, "Page color", 0x000d, 1},
    {11, "Page style", 0x2002, 1},
    {12, "Creation Date", 0x4208, 1},
    {13, "ExcludeFromView", 0x0006, 80},
    {14, "Type", 0x0002, 1},
    {15, "UrlLastUpdate", 0x0008, 1},
    {16, "UrlName", 0x0006, 1},
};

// Field numbers do not carry over to kNotepadRows: the page note is field 9 here and 8 there, the
// sequence 11 here and 9 there. Code that moves pages between the two layouts has to map each
// field by number.
const BackFieldRow kOldNotepadRows[] = {
    {7, "Page Title", 0x4206, 20},
    {8, "Type", 0x2002, 1},
    {9, "Page Note", 0x0006, 1},
    {10, "Alignment", 0x2003, 1},
    {11, "Sequence", 0x4203, 1},
    {12, "Page color", 0x000d, 1},
    {13, "Picture Sizing", 0x2003, 1},
    {14, "Page style", 0x2002, 1},
    {15, "DDE Link", 0x0406, 1},
    {16, "Creation Date", 0x4208, 1},
    {17, "File options", 0x2002, 1},
};

const BackFieldRow kPictureRows[] = {
    {3, "Bitmap", 0x0009, 1},
    {4, "Metafile", 0x000a, 1},
};

// The day-note table of a Calendar section, one note per date.
const BackFieldRow kDayNoteRows[] = {
    {3, "Category", 0x0406, 1},
    {4, "HasReminder", 0x0005, 1},
    {5, "AppointmentType", 0x0003, 1},
    {6, "AlternateLinkDesc", 0x0003, 1},
    {7, "Date", 0x4008, 1},
    {8, "Notes", 0x0006, 1},
    {9, "Confidential", 0x0005, 1},
};

// Index declarations in the order they are made; every other indexed field has its index
// without declared tie-breaks.
const IndexRow kTodoIndexes[] = {
    {18, {20, 8, 7, 0}},
    {3, {20, 8, 18, 7, 0}},
    {20, {8, 18, 7, 0}},
    {7, {20, 8, 18, 0}},
    {8, {20, 7, 18, 0}},
    {19, {20, 8, 18, 0}},
};

// Entries with an equal key are ordered by field 7, the start date, which comes from kCommonRows.
// The packed date in field 18 gets no tie-breaks here, although the recipe keeps that index
// current.
const IndexRow kAnniversaryIndexes[] = {
    {3, {7, 0}},
    {20, {7, 0}},
};

// The order of the ties matters, as a later one decides only when all earlier ones are equal:
// calls with the same start (7) go by Completed (24), then Name2 (20), then Name1 (19).
// BackIndexDefine receives no length, so each list needs its closing zero, which leaves room for
// at most five ties in the six-element array.
const IndexRow kCallsIndexes[] = {
    {7, {24, 20, 19, 0}},
    {20, {19, 24, 7, 0}},
    {21, {20, 19, 24, 7, 0}},
    {3, {24, 8, 20, 19, 0}},
    {22, {24, 7, 0}},
    {18, {24, 7, 20, 19, 0}},
    {24, {7, 0}},
};

// These ties also steer the letter-tab rows: ClearTieFields reads them back from the table and
// blanks them in each letter's row. For field 67 that covers 19, 17, 73 and 74, so the row for "B"
// sorts ahead of the entries filed under B. A tie added here is cleared there as well, provided
// its kind is one that ClearTieFields handles.
const IndexRow kAddressIndexes[] = {
    {67, {19, 17, 73, 74, 0}},
    {68, {19, 17, 0}},
    {70, {19, 17, 73, 74, 0}},
    {72, {19, 17, 73, 74, 0}},
    {71, {17, 19, 73, 74, 0}},
    {69, {19, 17, 73, 74, 0}},
};

const IndexRow kUrlIndexes[] = {
    {42, {12, 14, 11, 0}},
    {44, {14, 12, 11, 0}},
    {43, {12, 14, 11, 0}},
};

// How a creator finishes its table once it is open: its rows, its indexes and the one index
// kept current (0: none), and for the lettered sections the letter-tab rows.
struct SectionRecipe {
    // Required in each recipe: FinishTable declares this array without testing for null.
    const BackFieldRow* rows1;
    int count1;
    // Null when one array holds all the rows; FinishTable then skips the second declaration.
    const BackFieldRow* rows2;
    int count2;
    // May be null only together with an indexCount of 0, since DefineIndexes then never enters its
    // loop.
    const IndexRow* indexes;
    int indexCount;
    // The key field of the index, not a position in the indexes array. It may name a field that
    // the recipe itself does not declare, as the Planner's 8 does.
    int keptCurrent;
    // Null for sections without letter tabs; when set, it also makes FinishTable load the alphabet
    // of the book's language.
    BOOL (*writeTabs)(const char* alphabet, BackTable table);
};

const SectionRecipe kAddressRecipe = {kAddressRows, CONV_COUNT(kAddressRows), nullptr, 0,
                                      kAddressIndexes, CONV_COUNT(kAddressIndexes), 67, ConvWriteLetterTabRows};
const SectionRecipe kUrlRecipe = {kUrlRows, CONV_COUNT(kUrlRows), nullptr, 0,
                                  kUrlIndexes, CONV_COUNT(kUrlIndexes), 0, ConvWriteUrlLetterTabRows};
const SectionRecipe kTodoRecipe = {kTodoRows, CONV_COUNT(kTodoRows), nullptr, 0,
                                   kTodoIndexes, CONV_COUNT(kTodoIndexes), 20, nullptr};
// Field 8 is EndDateTime from kCommonRows, not a planner row, so the table must already have the
// common fields when this recipe is applied.
const SectionRecipe kPlannerRecipe = {kPlannerRows, CONV_COUNT(kPlannerRows), nullptr, 0, nullptr, 0, 8, nullptr};
// Field 18 is the packed month and day order. By the layout given at kAnniversaryRows, a one-off
// on 5 April 1990 is 0x405107C6: month 4, day 5, bit 16 set, year 0x7C6. Because the year sits in
// the lowest bits, entries fall in calendar order whatever their year.
const SectionRecipe kAnniversaryRecipe = {kAnniversaryRows, CONV_COUNT(kAnniversaryRows), nullptr, 0,
                                          kAnniversaryIndexes, CONV_COUNT(kAnniversaryIndexes), 18, nullptr};
const SectionRecipe kCallsRecipe = {kCallsRows1, CONV_COUNT(kCallsRows1), kCallsRows2, CONV_COUNT(kCallsRows2),
                                    kCallsIndexes, CONV_COUNT(kCallsIndexes), 20, nullptr};
const SectionRecipe kNotepadRecipe = {kNotepadRows, CONV_COUNT(kNotepadRows), nullptr, 0, nullptr, 0, 9, nullptr};

// The order of the steps is fixed: indexes name fields that the rows declare, and the tab writer
// asks the table for the ties of its indexes, so both must be in place before any tab row is
// written. The first failure stops the work and leaves the undoing to the write bracket in
// CreateTable.
BOOL FinishTable(BackFile file, BackTable table, const SectionRecipe& recipe) {
    if (!DefineRows(table, recipe.rows1, recipe.count1, 1)) return FALSE;
    if (recipe.rows2 && !DefineRows(table, recipe.rows2, recipe.count2, 1)) return FALSE;
    if (!DefineIndexes(table, recipe.indexes, recipe.indexCount, 1)) return FALSE;
    if (recipe.keptCurrent) BackIndexSetDeferred(table, recipe.keptCurrent, 0);
    if (!recipe.writeTabs) return TRUE;
    char alphabet[CONV_ALPHABET_SIZE];
    // With the code page check off, a Czech book on a system whose code page is not 1250 still
    // gets its table; ConvGetLetterAlphabet would raise error 128 for it.
    if (!LoadAlphabet(file, alphabet, false)) return FALSE;
    // An alphabet of "ABC" gives four linked rows: a blank one with sequence 1, then A, B and C
    // with 2 to 4.
    return recipe.writeTabs(alphabet, table);
}

// Opens the section table by name inside one file write bracket and finishes it; the bracket
// commits only when every step succeeded, so a failed table keeps no partial definition.
BOOL CreateTable(BackFile file, const char* name, const SectionRecipe& recipe) {
    // Declared before the table guard, so that any early return or exception from here on ends the
    // bracket without a commit.
    FileWriteBracket bracket(file);
    if (!bracket.IsOpen()) return FALSE;
    BOOL ok = FALSE;
    {
        // The inner block makes the guard close the table before End runs on the bracket below.
        BackTable table = BackTableOpen(file, name);
        // Zero and -1 are different failures: for 0 nothing has been reported yet, so the error is
        // raised here with the table's name, while a second message for -1 would repeat the
        // store's own.
        if (table == 0) {
            UtilRaiseError(1, name);
            return FALSE;
        }
        if (table == -1) return FALSE;  // the store has raised its own error
        TableGuard guard(table);
        ok = FinishTable(file, table, recipe);
    }
    // End runs for a failed table too and then ends the write with commit 0. It marks the bracket
    // closed first, so the destructor does not end it a second time, and it answers TRUE only when
    // both the steps and the commit succeeded.
    return bracket.End(ok);
}

}  // namespace

// A partial count is a failure: if the store takes 69 of the 70 address rows, the answer is FALSE.
// Rows already taken are not withdrawn here; that is up to the caller's write bracket.
BOOL DefineRows(BackTable table, const BackFieldRow* rows, int count, int error) {
    if (BackDefineFields(table, rows, count) == count) return TRUE;
    if (error) UtilRaiseError(error, "The store did not take every field of the table.");
    return FALSE;
}

// Stops at the first refusal, leaving the earlier indexes declared. A count of 0 succeeds without
// reading rows, which the Planner and Notepad recipes rely on.
BOOL DefineIndexes(BackTable table, const IndexRow* rows, int count, int error) {
    for (int i = 0; i < count; ++i) {
        if (!BackIndexDefine(table, rows[i].key, rows[i].ties)) {
            if (error) UtilRaiseError(error, "The store refused an index of the table.");
            return FALSE;
        }
    }
    return TRUE;
}

BOOL DefineOldNotepadFields(BackTable table) { return DefineRows(table, kOldNotepadRows, CONV_COUNT(kOldNotepadRows), 1); }

BOOL DefinePictureFields(BackTable table) { return DefineRows(table, kPictureRows, CONV_COUNT(kPictureRows), 1); }

}  // namespace schema

using namespace schema;

// Has to run before the To Do, Planner, Anniversary and Calls creators, whose recipes refer to
// field 7 or 8 without declaring it.
BOOL ConvDefineEntryCommonFields(BackTable table) { return DefineRows(table, kCommonRows, CONV_COUNT(kCommonRows), 1); }

// Unlike the creators, this works on a table the caller has already opened and starts no write
// bracket, so if the second array fails, fields 18 and 19 stay declared unless the caller undoes
// them.
BOOL ConvDefineCalendarFields(BackTable table) {
    if (!DefineRows(table, kCalendarRows1, CONV_COUNT(kCalendarRows1), 1)) return FALSE;
    if (!DefineRows(table, kCalendarRows2, CONV_COUNT(kCalendarRows2), 1)) return FALSE;
    // Field 7 is StartDateTime from the common rows, so ConvDefineEntryCommonFields must have been
    // applied to the table first.
    BackIndexSetDeferred(table, 7, 0);
    return TRUE;
}

// Day notes number their own fields from 3 to 9, which overlaps the common rows at 7, so the two
// sets cannot share a table.
BOOL ConvDefineDnTableFields(BackTable table) { return DefineRows(table, kDayNoteRows, CONV_COUNT(kDayNoteRows), 1); }

// The context and extra arguments are ignored here, as in the creators below; they keep one
// signature for all of them. The table called name must already exist in the file, because
// CreateTable only opens it.
BOOL ConvCreateAddressTable(void*, BackFile file, const char* name, INT_PTR) {
    return CreateTable(file, name, kAddressRecipe);
}

BOOL ConvCreateUrlTable(void*, BackFile file, const char* name, INT_PTR) { return CreateTable(file, name, kUrlRecipe); }

BOOL ConvCreateTodoTable(void*, BackFile file, const char* name, INT_PTR) { return CreateTable(file, name, kTodoRecipe); }

BOOL ConvCreatePlannerTable(void*, BackFile file, const char* name, INT_PTR) {
    return CreateTable(file, name, kPlannerRecipe);
}

BOOL ConvCreateAnniversaryTable(void*, BackFile file, const char* name, INT_PTR) {
    return CreateTable(file, name, kAnniversaryRecipe);
}

// A new table gets both row arrays at once, so it has fields 25 to 28 from the start.
BOOL ConvCreateCallsTable(void*, BackFile file, const char* name, INT_PTR) { return CreateTable(file, name, kCallsRecipe); }

// Lays out the newer notepad only; the old layout is declared through DefineOldNotepadFields on an
// open table.
BOOL ConvCreateNotepadTable(void*, BackFile file, const char* name, INT_PTR) {
    return CreateTable(file, name, kNotepadRecipe);
}
