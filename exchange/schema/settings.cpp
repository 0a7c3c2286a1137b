// Field rows of the settings records, option blocks and the remaining program-defined tables,
// and their definers. Each definer declares its rows in one call to the store.
#include "schema_private.h"

namespace schema {

namespace {

// One row per section, cover and divider of the book; "Sequence" gives the book order.
const BackFieldRow kSectionsRows[] = {
    {3, "Table Name", 0x0006, 1},
    {4, "Page Color", 0x000d, 1},
    {5, "Section Type", 0x0003, 1},
    {6, "Sequence", 0x4003, 1},
    {7, "User Name", 0x0006, 1},
    {8, "Header Color", 0x000d, 1},
    {9, "Footer Color", 0x000d, 1},
    {10, "Secondary Table", 0x0006, 1},
    {11, "Associated Type", 0x0003, 1},
    {12, "Heuristics", 0x0003, 1},
    {13, "Front Bitmap", 0x0009, 1},
    {14, "Back Bitmap", 0x0009, 1},
    {15, "Front metafile", 0x000a, 1},
    {16, "Back metafile", 0x000a, 1},
    {17, "Front details", 0x0003, 1},
    {18, "Back details", 0x0003, 1},
    {19, "Divider Text", 0x0006, 1},
    {20, "Import Record ID", 0x000e, 1},
    {21, "Export Record ID", 0x000e, 1},
    {22, "Page Text Color", 0x000d, 1},
    {23, "Use Page Text Color", 0x0005, 1},
};

// The book's appearance.
const BackFieldRow kBookRows[] = {
    {3, "Binder Color", 0x000d, 1},
    {4, "Binder Texture", 0x0002, 1},
    {5, "Tab Size To Name ?", 0x0005, 1},
    {6, "Tab Overlap ?", 0x0005, 1},
    {7, "Tab Overlap %", 0x0002, 1},
    {8, "Tab Width", 0x0002, 1},
    {9, "Control Color", 0x000d, 1},
    {10, "Day Heading Color", 0x000d, 1},
    {11, "Today Heading Color", 0x000d, 1},
    {12, "Month Heading Color", 0x000d, 1},
    {13, "Binder Color or Texture ?", 0x0005, 1},
    {14, "Pocket Text Color", 0x000d, 1},
};

// "Confidetial" is the name books already hold.
const BackFieldRow kUserSetupRows[] = {
    {3, "UserSetupOpenToType", 0x0001, 1},
    {4, "UserSetupOpenTo", 0x000e, 1},
    {5, "UserSetupFont", 0x0002, 1},
    {6, "UserSetupScaleCont", 0x0005, 1},
    {7, "UserSetupSectionID", 0x000e, 1},
    {8, "UserSetupRightPageNo", 0x0003, 1},
    {9, "UserSetupPreNumber", 0x0006, 1},
    {10, "UserSetupPostNumber", 0x0006, 1},
    {11, "Confidetial", 0x0005, 1},
};

// Ids start at 3 here, as in the other row tables of the file. SectFindByType reads a sections
// field by its id, so an id or its place in a list is not free to change.
const BackFieldRow kCategoriesRows[] = {
    {3, "CategoryName", 0x4006, 10},
    {4, "Symbol", 0x0002, 1},
};

// A single row still has to be an array, because ROWS takes the element count from it; here the
// count comes to 1.
const BackFieldRow kCostCodeRows[] = {
    {3, "CostCode", 0x4006, 60},
};

// Same type and width as CostCode, but a table of its own: AppData holds the two under separate
// handles, so each needs its own rows and recipe.
const BackFieldRow kCostCostRows[] = {
    {3, "CostCost", 0x4006, 60},
};

// Fields 4 to 8 and 11 carry the 0x0400 bit; the name, FilterNumLines and FilterShow do not. A new
// row has to choose its side deliberately, since the type goes to the store as written.
const BackFieldRow kFilterRows[] = {
    {3, "FilterName", 0x4006, 60},
    {4, "FilterSection", 0x040e, 1},
    {5, "FilterField", 0x0406, 1},
    {6, "FilterTest", 0x0406, 1},
    {7, "FilterValue", 0x0406, 1},
    {8, "FilterOp", 0x0406, 1},
    {9, "FilterNumLines", 0x0002, 1},
    {10, "FilterShow", 0x0005, 1},
    {11, "FilterStringListItemPos", 0x0402, 1},
};

// Both fields have the low byte 0x0e, but the flag bits differ: 0x4000 on "Show into", 0x0400 on
// "From". The two types are not interchangeable.
const BackFieldRow kShowThruRows[] = {
    {3, "Show into", 0x400e, 1},
    {4, "From", 0x040e, 1},
};

// ListViewSection has the low byte 0x03, like "Associated Type" in the sections rows, whereas
// FilterSection has 0x0e. A value read from one cannot be stored unchanged in the other. Fields 3,
// 4 and 9 are also named by kListViewIndexes, so renumbering them means changing that list too.
const BackFieldRow kListViewRows[] = {
    {3, "ListViewName", 0x1006, 128},
    {4, "ListViewSection", 0x4003, 1},
    {5, "ListViewDescription", 0x0006, 1000},
    {6, "ListViewShowInMenu", 0x0005, 1},
    {7, "ListViewViewOption", 0x0002, 1},
    {8, "ListViewFieldID", 0x0002, 1},
    {9, "ListViewColOrder", 0x1002, 1},
    {10, "ListViewHeading", 0x0006, 1},
    {11, "ListViewSortOrder", 0x0002, 1},
    {12, "ListViewAscending", 0x0005, 1},
    {13, "ListViewAlignment", 0x0002, 1},
    {14, "ListViewColWidthType", 0x0002, 1},
    {15, "ListViewColWidthVal", 0x0002, 1},
    {16, "ListViewColWidthUnits", 0x0002, 1},
};

// Saved import and export field mappings.
const BackFieldRow kImportExportRows[] = {
    {3, "__MappingName", 0x4006, 33},
    {4, "__SectionsType", 0x0003, 1},
    {5, "__ImportExportFlag", 0x4005, 1},
    {6, "__MapCount", 0x0002, 1},
    {7, "__MappingSrc", 0x0402, 1},
};

// Related settings are not always neighbours: the ShowThru sizes are fields 16, 18 and 19, with
// "Calendar Minimized" between them at 17. A loop over that range of ids would pick up a field of
// another type.
const BackFieldRow kCalendarOptionsRows[] = {
    {3, "Calendar", 0x400e, 1},
    {4, "Display Mode", 0x0002, 1},
    {5, "View Options", 0x0003, 1},
    {6, "Show Lines", 0x0002, 1},
    {7, "Week Start On", 0x0002, 1},
    {8, "WorkDay Start", 0x0002, 1},
    {9, "WorkDay End", 0x0002, 1},
    {10, "Time Slot", 0x0002, 1},
    {11, "Default Duration", 0x0002, 1},
    {12, "Show Icons", 0x0003, 1},
    {13, "Preferences", 0x0003, 1},
    {14, "ShowThru Before", 0x0002, 1},
    {15, "ShowThru First Line", 0x0002, 1},
    {16, "ShowThru Size", 0x0002, 1},
    {17, "Calendar Minimized", 0x0405, 1},
    {18, "ShowThru Size DPV", 0x0002, 1},
    {19, "ShowThru Size Multi", 0x0002, 1},
    {20, "DPV Task Area Pcnt", 0x0002, 1},
    {21, "DPV Call Area Pcnt", 0x0002, 1},
};

// A time of day is split over ids that do not touch: the start is fields 8 (hour) and 6 (minutes),
// the end fields 9 and 7.
const BackFieldRow kPlannerOptionsRows[] = {
    {3, "Section ID", 0x400e, 1},
    {4, "View By", 0x0002, 1},
    {5, "Preferences", 0x0003, 1},
    {6, "Day Start Minutes", 0x0002, 1},
    {7, "Day End Minutes", 0x0002, 1},
    {8, "Day Start Hour", 0x0002, 1},
    {9, "Day End Hour", 0x0002, 1},
    {10, "Key Names", 0x0406, 1},
    {11, "Show Thru Color", 0x000d, 1},
};

// In the eight option tables field 3 has the type 0x400e, but its name is spelled four ways:
// "Calendar", "Section ID", "SectionID" and "Notepad SectionID". Code that serves several of them
// can rely on the id, not on the name.
const BackFieldRow kTodoOptionsRows[] = {
    {3, "SectionID", 0x400e, 1},
    {4, "ViewBy", 0x0003, 1},
    {5, "Display", 0x0003, 1},
    {6, "Options", 0x0003, 1},
    {7, "PriorityAs", 0x0002, 1},
    {8, "OverdueColor", 0x000d, 1},
    {9, "CurrentColor", 0x000d, 1},
    {10, "CompletedColor", 0x000d, 1},
    {11, "PlannedColor", 0x000d, 1},
};

// ListViewName is 128 wide here, in the URL options and in the list view table itself. Keep the
// three equal, or a view name that fits one table may not fit another.
const BackFieldRow kAddressOptionsRows[] = {
    {3, "SectionID", 0x400e, 1},
    {4, "ViewBy", 0x0002, 1},
    {5, "Heading", 0x0002, 1},
    {6, "Display", 0x0002, 1},
    {7, "Color", 0x0002, 1},
    {8, "Headings", 0x0002, 1},
    {9, "ShowTabs", 0x0005, 1},
    {10, "ShowIndexLine", 0x0005, 1},
    {11, "ShowConfidential", 0x0005, 1},
    {12, "TurnAfterEdit", 0x0005, 1},
    {13, "FieldLabels", 0x0406, 1},
    {14, "IsTelephone", 0x0402, 1},
    {15, "CustomLabels", 0x0406, 65},
    {16, "TrackActivities", 0x0005, 1},
    {17, "ListViewName", 0x0006, 128},
};

// The same setting can have another type in another table: "Notepad View" is 0x0002, while "View"
// in the anniversary options is 0x0003.
const BackFieldRow kNotepadOptionsRows[] = {
    {3, "Notepad SectionID", 0x400e, 1},
    {4, "Notepad First Chapter Page", 0x0003, 1},
    {5, "Notepad Order By", 0x0002, 1},
    {6, "Notepad View", 0x0002, 1},
    {7, "Notepad Preferences", 0x0003, 1},
};

// "Color" is 0x000d here but 0x0002 in the address options, so the shared name does not mean a
// shared format.
const BackFieldRow kAnniversaryOptionsRows[] = {
    {3, "SectionID", 0x400e, 1},
    {4, "Order By", 0x0002, 1},
    {5, "View", 0x0003, 1},
    {6, "Preferences", 0x0003, 1},
    {7, "Color", 0x000d, 1},
};

// Field 6 is declared before field 5, as books have always held them.
const BackFieldRow kPhoneLogOptionsRows[] = {
    {3, "SectionID", 0x400e, 1},
    {4, "Order By", 0x0003, 1},
    {6, "Preferences", 0x0003, 1},
    {5, "Show", 0x0003, 1},
    {7, "Extra Statuses", 0x0406, 1},
};

// Close to the address options, but the ids part at 12: TurnAfterEdit is field 12 there and field
// 13 here, where 12 is SetAcctConfidential. Ids from one table must not be used on the other.
const BackFieldRow kUrlOptionsRows[] = {
    {3, "SectionID", 0x400e, 1},
    {4, "ViewBy", 0x0002, 1},
    {5, "Heading", 0x0002, 1},
    {6, "Display", 0x0002, 1},
    {7, "Foreground Tab", 0x0002, 1},
    {8, "Headings", 0x0002, 1},
    {9, "ShowTabs", 0x0005, 1},
    {10, "ShowIndexLine", 0x0005, 1},
    {11, "ShowConfidentialIcon", 0x0005, 1},
    {12, "SetAcctConfidential", 0x0005, 1},
    {13, "TurnAfterEdit", 0x0005, 1},
    {14, "DefaultType", 0x0002, 1},
    {15, "AccountSecurity", 0x0002, 1},
    {16, "AutoFill", 0x0005, 1},
    {17, "ListViewName", 0x0006, 128},
};

// Mail and scheduling settings ("ScheduleOptions").
const BackFieldRow kMailRows[] = {
    {3, "Incoming Server Names", 0x0406, 1},
    {4, "Outgoing Server Names", 0x0406, 1},
    {5, "Account Name", 0x0406, 1},
    {6, "Account Passwords", 0x0406, 1},
    {7, "Account types", 0x0403, 1},
    {8, "Email Client", 0x0406, 1},
    {9, "Enable Email Client", 0x0005, 1},
    {10, "Enable Scheduling", 0x0005, 1},
    {11, "Display Name", 0x0006, 80},
    {12, "Email Address", 0x0006, 1},
    {13, "Email Aliases", 0x0406, 1},
    {14, "MAPI Datetime", 0x0008, 1},
    {15, "PROT Datetime", 0x0008, 1},
    {16, "Delete Email", 0x0005, 1},
    {17, "MAPI ID LIST", 0x0406, 1},
    {18, "Publish Flag", 0x0005, 1},
    {19, "FreeTime URL", 0x0006, 1},
    {20, "FreeTime Week Number", 0x0003, 1},
    {21, "FreeTime How Often", 0x0003, 1},
    {22, "Unit For HowOften", 0x0003, 1},
    {23, "FreeTime Publish Method", 0x0003, 1},
    {24, "User Name", 0x0006, 1},
    {25, "User Password", 0x0006, 1},
    {26, "Last Published Time", 0x0008, 1},
    {27, "Automatic Process", 0x0003, 1},
};

// Meeting originators and attendees, kept only in copies of books of the two oldest formats.
const BackFieldRow kOriginatorRows[] = {
    {3, "Originator Name", 0x4006, 80},
    {4, "Originator Mail Address", 0x0006, 1},
    {5, "Originator State", 0x0003, 1},
    {6, "Originator Status", 0x0003, 1},
    {7, "Originator Properties", 0x0003, 1},
    {8, "Serial Sent", 0x0003, 1},
    {9, "Serial Received", 0x0003, 1},
    {10, "Original DateTime", 0x4008, 1},
    {11, "Create DateTime", 0x1008, 1},
    {12, "Originator Address Book", 0x0006, 1},
};

// Runs parallel to the originator rows, id by id. The types differ only in fields 3, 10 and 11,
// the ones the originator index uses; attendees have no index, and their rows lack those flag
// bits.
const BackFieldRow kAttendeeRows[] = {
    {3, "Attendee Name", 0x0006, 1},
    {4, "Attendee Mail Address", 0x0006, 1},
    {5, "Attendee State", 0x0003, 1},
    {6, "Attendee Status", 0x0003, 1},
    {7, "Attendee Properties", 0x0003, 1},
    {8, "Serial Sent", 0x0003, 1},
    {9, "Serial Received", 0x0003, 1},
    {10, "Original Datetime", 0x0008, 1},
    {11, "Create DateTime", 0x0008, 1},
    {12, "Attendee Address Book", 0x0006, 1},
};

// Handheld synchronisation map and log.
const BackFieldRow kHandheldMapRows[] = {
    {3, "TesSequence", 0x0003, 1},
    {4, "PdaUniqId", 0x4006, 1},
    {5, "PdaSequence", 0x0006, 1},
    {6, "Flags", 0x4003, 1},
};

// Fields 3, 5 and 7 serve both indexes of this table, so a change to one of them touches two
// declarations in kHandheldLogIndexes.
const BackFieldRow kHandheldLogRows[] = {
    {3, "PdaName", 0x4006, 1},
    {4, "PdaUserName", 0x0006, 1},
    {5, "PdaId", 0x1006, 1},
    {6, "SectionName", 0x0006, 1},
    {7, "DateTime", 0x4008, 1},
    {8, "Status", 0x0003, 1},
    {9, "Subject", 0x0006, 1},
    {10, "Body", 0x0006, 1},
};

// The numbers match field ids: 4 is ListViewSection, followed by 3 (name) and 9 (column order),
// and the 0 closes the list. In the index lists here the leading field is one whose row has the
// 0x4000 bit.
const IndexRow kListViewIndexes[] = {{4, {3, 9, 0}}};
// Leads with the import/export flag (5), then the sections type (4) and the mapping name (3). The
// order inside the list is not the order of the ids.
const IndexRow kImportExportIndexes[] = {{5, {4, 3, 0}}};
// Original DateTime (10) leads, then Create DateTime (11) and the originator's name (3).
const IndexRow kOriginatorIndexes[] = {{10, {11, 3, 0}}};
// The shortest list: Flags (6) leads and PdaUniqId (4) is the one field after it, so the closing 0
// comes second.
const IndexRow kHandheldMapIndexes[] = {{6, {4, 0}}};
// Two indexes over the same three fields: one leads with DateTime (7), the other with PdaName (3)
// and ends with DateTime.
const IndexRow kHandheldLogIndexes[] = {{7, {3, 5, 0}}, {3, {5, 7, 0}}};

// A definer's whole recipe: its rows, the error raised when the store refuses them
// (0: none) and its index declarations.
struct SettingsRecipe {
    // Points at one of the constant arrays above, which live as long as the program; nothing has
    // to free it.
    const BackFieldRow* rows;
    int count;
    // Handed to both steps of Define, so a refused index raises the same error as a refused row.
    int error;
    // Null, with indexCount 0, for a table without indexes.
    const IndexRow* indexes;
    int indexCount;
};

// Expands to two initialisers, pointer and count, so it fills rows and count only while those
// members stay adjacent and in this order. The argument must be the array itself: a pointer has
// lost its length.
#define ROWS(a) a, CONV_COUNT(a)
// The same text as ROWS, for the indexes and indexCount pair. Swapping the two macros' arrays does
// not compile, as the element types differ.
#define INDEXES(a) a, CONV_COUNT(a)

// The third value is the error. The sections and book tables use 86; the other recipes use 1 or 0.
const SettingsRecipe kSections = {ROWS(kSectionsRows), 86, nullptr, 0};
const SettingsRecipe kBook = {ROWS(kBookRows), 86, nullptr, 0};
const SettingsRecipe kUserSetup = {ROWS(kUserSetupRows), 1, nullptr, 0};
const SettingsRecipe kCategories = {ROWS(kCategoriesRows), 1, nullptr, 0};
const SettingsRecipe kCostCode = {ROWS(kCostCodeRows), 1, nullptr, 0};
const SettingsRecipe kCostCost = {ROWS(kCostCostRows), 1, nullptr, 0};
const SettingsRecipe kFilter = {ROWS(kFilterRows), 1, nullptr, 0};
// With error 0 the recipe names no error to raise, so the FALSE from the definer is what tells the
// caller of a failure. The import/export and mail recipes work the same way.
const SettingsRecipe kShowThru = {ROWS(kShowThruRows), 0, nullptr, 0};
const SettingsRecipe kListView = {ROWS(kListViewRows), 1, INDEXES(kListViewIndexes)};
const SettingsRecipe kImportExport = {ROWS(kImportExportRows), 0, INDEXES(kImportExportIndexes)};
const SettingsRecipe kCalendarOptions = {ROWS(kCalendarOptionsRows), 1, nullptr, 0};
const SettingsRecipe kPlannerOptions = {ROWS(kPlannerOptionsRows), 1, nullptr, 0};
const SettingsRecipe kTodoOptions = {ROWS(kTodoOptionsRows), 1, nullptr, 0};
const SettingsRecipe kAddressOptions = {ROWS(kAddressOptionsRows), 1, nullptr, 0};
const SettingsRecipe kNotepadOptions = {ROWS(kNotepadOptionsRows), 1, nullptr, 0};
const SettingsRecipe kAnniversaryOptions = {ROWS(kAnniversaryOptionsRows), 1, nullptr, 0};
const SettingsRecipe kPhoneLogOptions = {ROWS(kPhoneLogOptionsRows), 1, nullptr, 0};
const SettingsRecipe kUrlOptions = {ROWS(kUrlOptionsRows), 1, nullptr, 0};
const SettingsRecipe kMail = {ROWS(kMailRows), 0, nullptr, 0};
const SettingsRecipe kOriginators = {ROWS(kOriginatorRows), 1, INDEXES(kOriginatorIndexes)};
const SettingsRecipe kAttendees = {ROWS(kAttendeeRows), 1, nullptr, 0};
const SettingsRecipe kHandheldMap = {ROWS(kHandheldMapRows), 1, INDEXES(kHandheldMapIndexes)};
// Expands to 8 rows, error 1 and 2 indexes.
const SettingsRecipe kHandheldLog = {ROWS(kHandheldLogRows), 1, INDEXES(kHandheldLogIndexes)};

// Rows go first because the indexes refer to fields by id, and a refused row ends the work before
// any index is tried. For kListView that means 14 rows, then 1 index; for kCostCode 1 row, then a
// call with a null list and count 0, whose result is still the one returned. Define undoes nothing
// itself, so after FALSE the caller must not treat the table as defined.
BOOL Define(BackTable table, const SettingsRecipe& recipe) {
    if (!DefineRows(table, recipe.rows, recipe.count, recipe.error)) return FALSE;
    return DefineIndexes(table, recipe.indexes, recipe.indexCount, recipe.error);
}

}  // namespace

// Define and the recipes sit in an unnamed namespace and cannot be reached from other source
// files; these small functions are the way in. These four stay inside schema, the Conv ones below
// are global.
BOOL DefineOriginatorFields(BackTable table) { return Define(table, kOriginators); }
BOOL DefineAttendeeFields(BackTable table) { return Define(table, kAttendees); }
BOOL DefineHandheldMapFields(BackTable table) { return Define(table, kHandheldMap); }
BOOL DefineHandheldLogFields(BackTable table) { return Define(table, kHandheldLog); }

}  // namespace schema

using namespace schema;

// Resolves Define and kSections through the using directive above, since this function stands
// outside schema.
BOOL ConvDefineSectionsFields(BackTable table) { return Define(table, kSections); }
BOOL ConvDefineBookFields(BackTable table) { return Define(table, kBook); }
BOOL ConvDefineUserSetupFields(BackTable table) { return Define(table, kUserSetup); }
BOOL ConvDefineCategoriesFields(BackTable table) { return Define(table, kCategories); }
BOOL ConvDefineCostCodeFields(BackTable table) { return Define(table, kCostCode); }
BOOL ConvDefineCostCostFields(BackTable table) { return Define(table, kCostCost); }
BOOL ConvDefineFilterFields(BackTable table) { return Define(table, kFilter); }
BOOL ConvDefineShowThruFields(BackTable table) { return Define(table, kShowThru); }
BOOL ConvDefineListViewFields(BackTable table) { return Define(table, kListView); }
// A mapping table the store took only in part is refused too: a half-defined table
// reported as defined would lose the fields it lacks at the first save.
BOOL ConvDefineImportExportFields(BackTable table) { return Define(table, kImportExport); }
// To add a setting, extend the row array: the recipe takes the new count by itself and this
// function stays as it is.
BOOL ConvDefineCalendarOptionsFields(BackTable table) { return Define(table, kCalendarOptions); }
BOOL ConvDefinePlannerOptionsFields(BackTable table) { return Define(table, kPlannerOptions); }
BOOL ConvDefineTodoOptionsFields(BackTable table) { return Define(table, kTodoOptions); }
BOOL ConvDefineAddressOptionsFields(BackTable table) { return Define(table, kAddressOptions); }
BOOL ConvDefineNotepadOptionsFields(BackTable table) { return Define(table, kNotepadOptions); }
BOOL ConvDefineAnniversaryOptionsFields(BackTable table) { return Define(table, kAnniversaryOptions); }
BOOL ConvDefinePhoneLogOptionsFields(BackTable table) { return Define(table, kPhoneLogOptions); }
BOOL ConvDefineUrlOptionsFields(BackTable table) { return Define(table, kUrlOptions); }
// Passes 25 rows and no indexes.
BOOL ConvDefineMailFields(BackTable table) { return Define(table, kMail); }
