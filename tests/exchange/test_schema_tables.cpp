// Table schemas: the rows every table type is defined with read back exactly from a real
// book file, before and after reopening; the dispatcher's choices and failures.
#include "schema_fixture.h"
#include "sqlite3.h"

#include <map>
#include <set>
#include <stdexcept>

namespace {

// Pins down the layout of the tables in a book: field ids, names, type words, maximum lengths,
// indexes and tie-break lists. The expected rows are plain data, and ExpectSchema holds an open
// table against one entry of them. Tables are made along two paths, by type as a file copy does
// and by the section creators as for a new book, and both are compared with the same rows.
// Reopening the book between definition and check shows that the layout was stored. Further tests
// provoke refusals and check which error is raised and that no half-made definition stays.
struct Field {
    // Ids start at 3 in these lists. The order of the rows does not matter to the checks, which
    // look fields up by id; the phone log options list 6 before 5.
    int id;
    const char* name;
    // Flags and kind in one word: 0x4000 marks an indexed field, 0x2000 a hidden one and 0x400 a
    // list, with the kind in the lowest bits. 0x6406 is thus an indexed, hidden list of kind 6.
    DWORD type;
    int maxLength;
};

// An index on the field key, with the fields that order rows of equal key, first one first. {18,
// {20, 8, 7}} sorts by field 18, then by 20, 8 and 7.
struct Index {
    int key;
    std::vector<WORD> ties;
};

struct ExpectedTable {
    DWORD type;
    // Also the name under which the table is created and opened in the book, so two entries used
    // in one book need different names.
    const char* name;
    std::vector<Field> fields;
    std::vector<Index> indexes;  // declared tie-break lists; other indexed fields have none
};

// Every program-defined table type, with the rows a book must hold for it (field 5 as the
// store's own mode gives it: the internal boolean "Invite").
const std::vector<ExpectedTable>& AllTables() {
    // Built on the first call and kept until the program ends, so references into it, such as
    // those Find returns, stay valid.
    static const std::vector<ExpectedTable> tables = {
    {0x100, "Work",
     {{3, "Categories", 0x4606, 20},
      {4, "TesReminder", 0x2005, 1},
      {5, "Invite", 0x2005, 1},
      {6, "Alternate Link Description", 0x2006, 1},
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
      {18, "TesPenciledIn", 0x0005, 1},
      {19, "TesDontDoubleBook", 0x2005, 1},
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
      {35, "SchedReserved", 0x0006, 1},},
     {{7, {}}}},
    {0x101, "CalendarOptions",
     {{3, "Calendar", 0x400e, 1},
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
      {21, "DPV Call Area Pcnt", 0x0002, 1},},
     {}},
    {0x103, "Work_DN",
     {{3, "Category", 0x0406, 1},
      {4, "HasReminder", 0x0005, 1},
      {5, "AppointmentType", 0x0003, 1},
      {6, "AlternateLinkDesc", 0x0003, 1},
      {7, "Date", 0x4008, 1},
      {8, "Notes", 0x0006, 1},
      {9, "Confidential", 0x0005, 1},},
     {}},
    {0x200, "Plans",
     {{3, "Categories", 0x4606, 20},
      {4, "TesReminder", 0x2005, 1},
      {5, "Invite", 0x2005, 1},
      {6, "Alternate Link Description", 0x2006, 1},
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
      {18, "Row", 0x2002, 1},
      {19, "KeyID", 0x0002, 1},
      {20, "ZOrder", 0x2003, 1},},
     {}},
    {0x201, "PlannerOptions",
     {{3, "Section ID", 0x400e, 1},
      {4, "View By", 0x0002, 1},
      {5, "Preferences", 0x0003, 1},
      {6, "Day Start Minutes", 0x0002, 1},
      {7, "Day End Minutes", 0x0002, 1},
      {8, "Day Start Hour", 0x0002, 1},
      {9, "Day End Hour", 0x0002, 1},
      {10, "Key Names", 0x0406, 1},
      {11, "Show Thru Color", 0x000d, 1},},
     {}},
    {0x300, "Tasks",
     {{3, "Categories", 0x4606, 20},
      {4, "TesReminder", 0x2005, 1},
      {5, "Invite", 0x2005, 1},
      {6, "Alternate Link Description", 0x2006, 1},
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
      {18, "Priority", 0x4203, 1},
      {19, "Completion", 0x4208, 1},
      {20, "Status", 0x4203, 1},},
     {{18, {20, 8, 7}}, {3, {20, 8, 18, 7}}, {20, {8, 18, 7}}, {7, {20, 8, 18}}, {8, {20, 7, 18}}, {19, {20, 8, 18}}}},
    {0x301, "TodoOptions",
     {{3, "SectionID", 0x400e, 1},
      {4, "ViewBy", 0x0003, 1},
      {5, "Display", 0x0003, 1},
      {6, "Options", 0x0003, 1},
      {7, "PriorityAs", 0x0002, 1},
      {8, "OverdueColor", 0x000d, 1},
      {9, "CurrentColor", 0x000d, 1},
      {10, "CompletedColor", 0x000d, 1},
      {11, "PlannedColor", 0x000d, 1},},
     {}},
    {0x400, "Contacts",
     {{3, "Categories", 0x4606, 20},
      {4, "TesReminder", 0x2005, 1},
      {5, "Invite", 0x2005, 1},
      {6, "Alternate Link Description", 0x2006, 1},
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
      {76, "Sort KanaDepartment", 0x3006, 128},},
     {{67, {19, 17, 73, 74}}, {68, {19, 17}}, {70, {19, 17, 73, 74}}, {72, {19, 17, 73, 74}}, {71, {17, 19, 73, 74}}, {69, {19, 17, 73, 74}}}},
    {0x401, "Address Options",
     {{3, "SectionID", 0x400e, 1},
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
      {17, "ListViewName", 0x0006, 128},},
     {}},
    {0x500, "Old Notes",
     {{3, "Categories", 0x4606, 20},
      {4, "TesReminder", 0x2005, 1},
      {5, "Invite", 0x2005, 1},
      {6, "Alternate Link Description", 0x2006, 1},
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
      {17, "File options", 0x2002, 1},},
     {}},
    {0x501, "NotepadOptions",
     {{3, "Notepad SectionID", 0x400e, 1},
      {4, "Notepad First Chapter Page", 0x0003, 1},
      {5, "Notepad Order By", 0x0002, 1},
      {6, "Notepad View", 0x0002, 1},
      {7, "Notepad Preferences", 0x0003, 1},},
     {}},
    {0x503, "Pictures",
     {{3, "Bitmap", 0x0009, 1},
      {4, "Metafile", 0x000a, 1},},
     {}},
    {0x510, "Notes",
     {{3, "Categories", 0x4606, 20},
      {4, "TesReminder", 0x2005, 1},
      {5, "Invite", 0x2005, 1},
      {6, "Alternate Link Description", 0x2006, 1},
      {7, "Page Title", 0x4206, 20},
      {8, "Page Note", 0x000c, 1},
      {9, "Sequence", 0x4203, 1},
      {10, "Page color", 0x000d, 1},
      {11, "Page style", 0x2002, 1},
      {12, "Creation Date", 0x4208, 1},
      {13, "ExcludeFromView", 0x0006, 80},
      {14, "Type", 0x0002, 1},
      {15, "UrlLastUpdate", 0x0008, 1},
      {16, "UrlName", 0x0006, 1},},
     {}},
    {0x600, "Birthdays",
     {{3, "Categories", 0x4606, 20},
      {4, "TesReminder", 0x2005, 1},
      {5, "Invite", 0x2005, 1},
      {6, "Alternate Link Description", 0x2006, 1},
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
      {18, "MonthDayRepeatYear", 0x6203, 1},
      {19, "Repeated Yearly?", 0x0005, 1},
      {20, "Zodiac Sign", 0x4202, 1},},
     {{3, {7}}, {20, {7}}}},
    {0x601, "AnniversaryOptions",
     {{3, "SectionID", 0x400e, 1},
      {4, "Order By", 0x0002, 1},
      {5, "View", 0x0003, 1},
      {6, "Preferences", 0x0003, 1},
      {7, "Color", 0x000d, 1},},
     {}},
    {0x700, "Calls",
     {{3, "Categories", 0x4606, 20},
      {4, "TesReminder", 0x2005, 1},
      {5, "Invite", 0x2005, 1},
      {6, "Alternate Link Description", 0x2006, 1},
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
      {18, "TelephoneNumber", 0x4206, 20},
      {19, "Name1", 0x4206, 20},
      {20, "Name2", 0x4206, 20},
      {21, "Company", 0x4206, 20},
      {22, "Status", 0x4206, 20},
      {23, "DialModifiers", 0x2003, 1},
      {24, "Completed", 0x4205, 1},
      {25, "Area Code", 0x0006, 20},
      {26, "Country Code", 0x0006, 20},
      {27, "Use Area and country code", 0x0005, 1},
      {28, "Extension", 0x0006, 20},},
     {{7, {24, 20, 19}}, {20, {19, 24, 7}}, {21, {20, 19, 24, 7}}, {3, {24, 8, 20, 19}}, {22, {24, 7}}, {18, {24, 7, 20, 19}}, {24, {7}}}},
    {0x701, "PhoneLogOptions",
     {{3, "SectionID", 0x400e, 1},
      {4, "Order By", 0x0003, 1},
      {6, "Preferences", 0x0003, 1},
      {5, "Show", 0x0003, 1},
      {7, "Extra Statuses", 0x0406, 1},},
     {}},
    {0x800, "ScheduleOptions",
     {{3, "Incoming Server Names", 0x0406, 1},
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
      {27, "Automatic Process", 0x0003, 1},},
     {}},
    {0x900, "Links",
     {{3, "Categories", 0x4606, 20},
      {4, "TesReminder", 0x2005, 1},
      {5, "Invite", 0x2005, 1},
      {6, "Alternate Link Description", 0x2006, 1},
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
      {44, "WebAddress Index", 0x6006, 4},},
     {{42, {12, 14, 11}}, {44, {14, 12, 11}}, {43, {12, 14, 11}}}},
    {0x901, "Url Options",
     {{3, "SectionID", 0x400e, 1},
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
      {17, "ListViewName", 0x0006, 128},},
     {}},
    {0x1000, "Handheld Map",
     {{3, "TesSequence", 0x0003, 1},
      {4, "PdaUniqId", 0x4006, 1},
      {5, "PdaSequence", 0x0006, 1},
      {6, "Flags", 0x4003, 1},},
     {{6, {4}}}},
    {0x1001, "Handheld Log",
     {{3, "PdaName", 0x4006, 1},
      {4, "PdaUserName", 0x0006, 1},
      {5, "PdaId", 0x1006, 1},
      {6, "SectionName", 0x0006, 1},
      {7, "DateTime", 0x4008, 1},
      {8, "Status", 0x0003, 1},
      {9, "Subject", 0x0006, 1},
      {10, "Body", 0x0006, 1},},
     {{7, {3, 5}}, {3, {5, 7}}}},
    {0xfeffffee, "__LISTVIEW",
     {{3, "ListViewName", 0x1006, 128},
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
      {16, "ListViewColWidthUnits", 0x0002, 1},},
     {{4, {3, 9}}}},
    {0xfefffff0, "__USERSETUP",
     {{3, "UserSetupOpenToType", 0x0001, 1},
      {4, "UserSetupOpenTo", 0x000e, 1},
      {5, "UserSetupFont", 0x0002, 1},
      {6, "UserSetupScaleCont", 0x0005, 1},
      {7, "UserSetupSectionID", 0x000e, 1},
      {8, "UserSetupRightPageNo", 0x0003, 1},
      {9, "UserSetupPreNumber", 0x0006, 1},
      {10, "UserSetupPostNumber", 0x0006, 1},
      {11, "Confidetial", 0x0005, 1},},
     {}},
    {0xfefffff1, "__FILTER",
     {{3, "FilterName", 0x4006, 60},
      {4, "FilterSection", 0x040e, 1},
      {5, "FilterField", 0x0406, 1},
      {6, "FilterTest", 0x0406, 1},
      {7, "FilterValue", 0x0406, 1},
      {8, "FilterOp", 0x0406, 1},
      {9, "FilterNumLines", 0x0002, 1},
      {10, "FilterShow", 0x0005, 1},
      {11, "FilterStringListItemPos", 0x0402, 1},},
     {}},
    {0xfefffff3, "__COSTCOST",
     {{3, "CostCost", 0x4006, 60},},
     {}},
    {0xfefffff4, "__COSTCODE",
     {{3, "CostCode", 0x4006, 60},},
     {}},
    {0xfefffff6, "__CATEGORIES",
     {{3, "CategoryName", 0x4006, 10},
      {4, "Symbol", 0x0002, 1},},
     {}},
    {0xfefffff7, "__SHOWTHRU",
     {{3, "Show into", 0x400e, 1},
      {4, "From", 0x040e, 1},},
     {}},
    {0xfefffff8, "__BOOK",
     {{3, "Binder Color", 0x000d, 1},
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
      {14, "Pocket Text Color", 0x000d, 1},},
     {}},
    {0xfefffff9, "Import_Export",
     {{3, "__MappingName", 0x4006, 33},
      {4, "__SectionsType", 0x0003, 1},
      {5, "__ImportExportFlag", 0x4005, 1},
      {6, "__MapCount", 0x0002, 1},
      {7, "__MappingSrc", 0x0402, 1},},
     {{5, {4, 3}}}},
    {0xfefffffe, "__FRONTCOVER__",
     {},
     {}},
    {0xfeffffff, "__SECTIONS",
     {{3, "Table Name", 0x0006, 1},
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
      {23, "Use Page Text Color", 0x0005, 1},},
     {}},
    };
    return tables;
}

// The meeting tables of the two oldest formats, kept only when such a book is copied.
const std::vector<ExpectedTable>& OldestFormatTables() {
    // Kept apart from AllTables because type 0x800 has two meanings: Originators in a copy of an
    // oldest-format book, the mail settings otherwise. In one list a search by type could not tell
    // them apart.
    static const std::vector<ExpectedTable> tables = {
    {0x800, "Originators",
     {{3, "Originator Name", 0x4006, 80},
      {4, "Originator Mail Address", 0x0006, 1},
      {5, "Originator State", 0x0003, 1},
      {6, "Originator Status", 0x0003, 1},
      {7, "Originator Properties", 0x0003, 1},
      {8, "Serial Sent", 0x0003, 1},
      {9, "Serial Received", 0x0003, 1},
      {10, "Original DateTime", 0x4008, 1},
      {11, "Create DateTime", 0x1008, 1},
      {12, "Originator Address Book", 0x0006, 1},},
     {{10, {11, 3}}}},
    {0x801, "Attendees",
     {{3, "Attendee Name", 0x0006, 1},
      {4, "Attendee Mail Address", 0x0006, 1},
      {5, "Attendee State", 0x0003, 1},
      {6, "Attendee Status", 0x0003, 1},
      {7, "Attendee Properties", 0x0003, 1},
      {8, "Serial Sent", 0x0003, 1},
      {9, "Serial Received", 0x0003, 1},
      {10, "Original Datetime", 0x0008, 1},
      {11, "Create DateTime", 0x0008, 1},
      {12, "Attendee Address Book", 0x0006, 1},},
     {}},
    };
    return tables;
}

// Searches AllTables alone, so 0x800 finds the mail settings and 0x801 finds nothing.
const ExpectedTable& Find(DWORD type) {
    for (const ExpectedTable& t : AllTables()) {
        if (t.type == type) return t;
    }
    // There is no entry to return a reference to, so a wrong type in a test ends that test with an
    // exception.
    throw std::runtime_error("no such table type");
}

// Reads the tie fields as a list of words closed by 0. A null list gives an empty vector too, so
// the result does not tell a missing index from one without ties; HasIndex makes that distinction.
std::vector<WORD> Ties(BackTable t, int key) {
    std::vector<WORD> out;
    for (const WORD* p = BackIndexGetTieFields(t, key); p && *p; ++p) out.push_back(*p);
    return out;
}

// Finds out whether a field is indexed by asking for its tie fields. The answer is yes when a list
// comes back and error 1 was not raised, so an index with an empty tie list still counts.
bool HasIndex(BackTable t, int key) {
    // Asking about an unindexed field is an ordinary step here, so error 1 is caught and counted
    // by the trap.
    UtilTrap trap(1);
    const WORD* ties = BackIndexGetTieFields(t, key);
    // Drops what the probe may have left, so that later checks for a pending error see their own
    // errors.
    UtilClearError();
    return ties != nullptr && trap.Hits() == 0;
}

// Compares the table in the book with the expected rows: the same ids and no others from 3
// on, each with its name, kind and list flag, hidden flag, maximum length, index and ties.
void ExpectSchema(BackTable t, const ExpectedTable& want) {
    // Two traces, table and then field, name the place of a mismatch, because the same checks run
    // for hundreds of fields.
    SCOPED_TRACE(want.name);
    EXPECT_EQ(BackTableGetType(t), want.type);
    std::set<int> ids;
    for (const Field& f : want.fields) {
        SCOPED_TRACE(f.name);
        // Remembered for the second pass, which looks for fields that should not exist.
        ids.insert(f.id);
        char name[128] = "";
        EXPECT_TRUE(BackFieldGetName(t, f.id, name, sizeof name));
        EXPECT_STREQ(name, f.name);
        // The mask keeps the low eleven bits: 0x4208 is expected as 0x208 and 0x6406 as 0x406. The
        // hidden and index bits are checked by their own calls below. Bit 0x1000 falls outside all
        // of these and is covered by the stored type words.
        EXPECT_EQ(BackFieldGetType(t, f.id), f.type & 0x7FF);
        EXPECT_EQ(BackFieldGetMaxLength(t, f.id), f.maxLength);
        // Comparing with FALSE turns a BOOL into a bool, so a nonzero answer other than 1 still
        // equals true.
        EXPECT_EQ(BackFieldIsHidden(t, f.id) != FALSE, (f.type & 0x2000) != 0);
        EXPECT_EQ(BackFieldIsList(t, f.id) != FALSE, (f.type & 0x400) != 0);
        EXPECT_EQ(HasIndex(t, f.id), (f.type & 0x4000) != 0);
    }
    // The highest id in the expected tables is 76, so a scan up to 199 leaves ample room to notice
    // a surplus field. Ids below 3 are left out because the lists do not describe them; field 0,
    // for one, holds a record's identity.
    for (int id = 3; id < 200; ++id) {
        if (ids.count(id)) continue;
        char name[128];
        EXPECT_FALSE(BackFieldGetName(t, id, name, sizeof name)) << "unexpected field " << id;
    }
    for (const Field& f : want.fields) {
        // Tie fields are asked for just where an index exists, since the question raises an error
        // elsewhere.
        if (!(f.type & 0x4000)) continue;
        // Stays empty when the table declares nothing for this index. In "Work" fields 3 and 8 are
        // indexed without an entry, so they are expected to have no ties.
        std::vector<WORD> ties;
        for (const Index& i : want.indexes) {
            if (i.key == f.id) ties = i.ties;
        }
        EXPECT_EQ(Ties(t, f.id), ties) << "tie-breaks of index " << f.id;
    }
}

// Creates the table as the store's file copy does, then lets the schema define it.
BOOL DefineByType(BackFile file, const char* name, DWORD type, ConvCopyDesc* copy) {
    // The table exists in the book from here on, even if its type is then refused, so callers need
    // a new name for each call on one book.
    EXPECT_TRUE(BackTableCreate(file, name, type));
    BackTable t = BackTableOpen(file, name);
    EXPECT_GT(t, 0);
    // The descriptor points at the caller's name and lives for this one call.
    ConvTableDesc desc = {file, t, 0, name};
    // The result is kept while the table is closed, so a refusal releases the handle as well. The
    // copy descriptor may be null, as the test of unknown types shows.
    BOOL ok = ConvDefineTableByType(nullptr, &desc, copy);
    BackTableClose(t, 0);
    return ok;
}

// Clears the descriptor and sets the two members that decide what type 0x800 means.
ConvCopyDesc CopyFrom(DWORD tag, DWORD flag) {
    ConvCopyDesc copy = {};
    copy.sourceTag = tag;
    copy.flag = flag;
    return copy;
}

// Opens the table afresh by name, so the caller should have closed its own handle when it wants to
// see what the book holds.
void ExpectBookHolds(BackFile file, const ExpectedTable& want) {
    BackTable t = BackTableOpen(file, want.name);
    // ASSERT leaves this helper only. The calling test goes on with its next table, and the
    // failure is still recorded.
    ASSERT_GT(t, 0) << want.name;
    ExpectSchema(t, want);
    BackTableClose(t, 0);
}

TEST_F(SchemaTest, NewBookKeepsSectionsAndAddressSchemaAfterReopen) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "__SECTIONS", CONV_TYPE_SECTIONS));
    BackTable sections = BackTableOpen(m_file, "__SECTIONS");
    // A plain table gets its whole layout from one definer, while the address table below goes
    // through the section creator.
    ASSERT_TRUE(ConvDefineSectionsFields(sections));
    BackTableClose(sections, 0);
    BackTable address = NewSection("Contacts", CONV_TYPE_ADDRESS, ConvCreateAddressTable);
    BackTableClose(address, 0);
    // Guards the expected data itself against a lost row: ids 3 to 23 make 21 fields.
    EXPECT_EQ(Find(CONV_TYPE_SECTIONS).fields.size(), 21u);
    // The four standard fields 3 to 6, and then 7 to 76, which are 70.
    EXPECT_EQ(Find(CONV_TYPE_ADDRESS).fields.size(), 4u + 70u);

    // Both tables are closed by now. After the reopen the layout has to come from the file and not
    // from what the creating calls left in memory.
    Reopen();
    ExpectBookHolds(m_file, Find(CONV_TYPE_SECTIONS));
    ExpectBookHolds(m_file, Find(CONV_TYPE_ADDRESS));
}

// The type words as the book file keeps them, read with plain SQLite: the bits the store's
// calls do not report (0x1000, 0x200) must survive too.
std::map<int, DWORD> StoredTypeWords(const std::string& path, const char* table) {
    // Left empty when the file cannot be opened or queried. The caller notices this because it
    // asserts that each expected field has an entry.
    std::map<int, DWORD> words;
    sqlite3* db = nullptr;
    // Opened read-only, so the look into the file cannot change a book that the test still has
    // open.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // Fields refer to their table by number, so the join on tid is what allows a search by
        // table name.
        if (sqlite3_prepare_v2(db, "SELECT f.fid, f.typeword FROM s_field f JOIN s_table t ON t.tid=f.tid WHERE t.name=?",
                               -1, &st, nullptr) == SQLITE_OK) {
            // SQLITE_TRANSIENT makes SQLite take its own copy of the name.
            sqlite3_bind_text(st, 1, table, -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) words[sqlite3_column_int(st, 0)] = (DWORD)sqlite3_column_int64(st, 1);
        }
        // Must come before the close, since sqlite3_close refuses a connection that has unfinished
        // statements. Finalizing a null statement, as after a failed prepare, does nothing.
        sqlite3_finalize(st);
    }
    // Closed after a failed open as well, because SQLite normally hands out a connection even
    // then.
    sqlite3_close(db);
    return words;
}

TEST_F(SchemaTest, EveryTableTypeReadsBackItsRowsAfterReopen) {
    NewBook();
    // The current format with the flag on makes 0x800 the mail settings, which is what AllTables
    // lists under that type.
    ConvCopyDesc copy = CopyFrom(BACK_FORMAT_CURRENT, 1);
    for (const ExpectedTable& t : AllTables()) {
        EXPECT_TRUE(DefineByType(m_file, t.name, t.type, &copy)) << t.name;
        // Checked once straight after the definition and again after the reopen, which separates a
        // wrong definition from a layout lost in storing.
        ExpectBookHolds(m_file, t);
    }
    // A single reopen after the whole list is defined, so the second pass also shows that later
    // tables left the earlier ones alone.
    Reopen();
    for (const ExpectedTable& t : AllTables()) {
        ExpectBookHolds(m_file, t);
        std::map<int, DWORD> stored = StoredTypeWords(m_path, t.name);
        for (const Field& f : t.fields) {
            // Asserted before the lookup, because operator[] on a map would insert a 0 for a
            // missing field and report it as a wrong type word.
            ASSERT_TRUE(stored.count(f.id)) << t.name << " field " << f.id;
            // Compares the word without a mask. "FirstName" must read 0x1006 here, whereas
            // ExpectSchema sees no more than its low part, 6.
            EXPECT_EQ(stored[f.id], f.type) << t.name << " " << f.name;
        }
    }
}

TEST_F(SchemaTest, SectionTablesMadeForANewBookMatchTheCopiedOnes) {
    NewBook();
    const struct {
        DWORD type;
        // The creators share one signature, which is also the one NewSection takes, so they can be
        // run from a table.
        BOOL (*create)(void*, BackFile, const char*, INT_PTR);
    } kCreators[] = {
        {CONV_TYPE_PLANNER, ConvCreatePlannerTable},   {CONV_TYPE_TODO, ConvCreateTodoTable},
        {CONV_TYPE_ADDRESS, ConvCreateAddressTable},   {CONV_TYPE_NOTEPAD, ConvCreateNotepadTable},
        {CONV_TYPE_ANNIVERSARY, ConvCreateAnniversaryTable}, {CONV_TYPE_CALLS, ConvCreateCallsTable},
        {CONV_TYPE_URL, ConvCreateUrlTable},
    };
    for (const auto& c : kCreators) {
        // The rows are those used for copied tables, so a difference between the two paths fails
        // here.
        const ExpectedTable& want = Find(c.type);
        // NewSection returns an open table. It is closed at once, and the check opens it again by
        // name.
        BackTableClose(NewSection(want.name, c.type, c.create), 0);
        ExpectBookHolds(m_file, want);
    }
    // Calendar and its day notes are finished by their definers on the open table.
    BackTable cal = ConvCreateSectionTable(m_file, "Work", CONV_TYPE_CALENDAR, "Appointment", "C", 0, 0);
    ASSERT_GT(cal, 0);
    // Fields 7 to 17 are alike in the calendar, planner, to-do, anniversary and calls tables. The
    // calendar's own rows begin at 18 and are added by the next call.
    EXPECT_TRUE(ConvDefineEntryCommonFields(cal));
    EXPECT_TRUE(ConvDefineCalendarFields(cal));
    BackTableClose(cal, 0);
    ExpectBookHolds(m_file, Find(CONV_TYPE_CALENDAR));
    // Day notes are not a section of their own kind: the table is created bare, and its id 3 is
    // "Category" instead of the standard "Categories", so the section helper is not used.
    ASSERT_TRUE(BackTableCreate(m_file, "Work_DN", CONV_TYPE_DAY_NOTES));
    BackTable dn = BackTableOpen(m_file, "Work_DN");
    EXPECT_TRUE(ConvDefineDnTableFields(dn));
    BackTableClose(dn, 0);
    ExpectBookHolds(m_file, Find(CONV_TYPE_DAY_NOTES));
}

TEST_F(SchemaTest, OnlyCopiesOfTheOldestFormatsKeepMeetingTables) {
    NewBook();
    // It takes both an oldest-format tag and a set flag to get the meeting tables. The two
    // descriptors further down each break one of these conditions.
    ConvCopyDesc oldest = CopyFrom(CONV_FORMAT_OLDEST_B, 1);
    for (const ExpectedTable& t : OldestFormatTables()) {
        EXPECT_TRUE(DefineByType(m_file, t.name, t.type, &oldest));
        ExpectBookHolds(m_file, t);
    }
    // A newer source, or the flag off, makes type 2048 the mail settings and refuses 2049.
    ConvCopyDesc newer = CopyFrom(BACK_FORMAT_CURRENT, 1);
    ConvCopyDesc unflagged = CopyFrom(CONV_FORMAT_OLDEST_A, 0);
    // A copy, so the name can be changed for two tables in the same book without touching the
    // shared list.
    ExpectedTable mail = Find(CONV_TYPE_MAIL);
    mail.name = "Mail A";
    EXPECT_TRUE(DefineByType(m_file, mail.name, CONV_TYPE_MAIL, &newer));
    ExpectBookHolds(m_file, mail);
    mail.name = "Mail B";
    EXPECT_TRUE(DefineByType(m_file, mail.name, CONV_TYPE_MAIL, &unflagged));
    ExpectBookHolds(m_file, mail);
    // The check below is about the refused type 2049 alone, so earlier errors are cleared away.
    UtilClearError();
    // The name differs from "Attendees", which the first loop has already put into this book. For
    // 2049 there is no second meaning to fall back on, so the type is refused, and quietly.
    EXPECT_FALSE(DefineByType(m_file, "Attendees B", CONV_TYPE_ATTENDEES, &newer));
    EXPECT_FALSE(UtilIsErrorPending());
}

TEST_F(SchemaTest, UnknownTypesFailWithoutRaising) {
    NewBook();
    UtilClearError();
    // Mostly gaps right beside defined types: 258 is 0x102, between 0x101 and 0x103; 1282 is
    // 0x502, between 0x501 and 0x503; and 0xfeffffef lies between the list view and user setup
    // types.
    for (DWORD type : {258u, 1282u, 0xfefffffcu, 0xfeffffefu, 0x12345678u}) {
        // The number is part of the name, so the tables do not collide in the one book.
        EXPECT_FALSE(DefineByType(m_file, ("T" + std::to_string(type)).c_str(), type, nullptr)) << type;
    }
    // One check after the loop is enough, because an error raised by an earlier type would still
    // be pending.
    EXPECT_FALSE(UtilIsErrorPending());
}

// A definer whose rows the store refuses (here: a clashing field defined first) raises its
// own error, or none for the show-through, mapping and mail tables, and answers 0.
TEST_F(SchemaTest, RefusedRowsRaiseTheDefinersError) {
    const struct {
        const char* name;
        DWORD type;
        BOOL (*define)(BackTable);
        // The number the definer is expected to raise: 86 for the sections and book tables, 1 for
        // the filter and phone log ones.
        int error;  // 0: nothing raised
    } kCases[] = {
        {"__SECTIONS", CONV_TYPE_SECTIONS, ConvDefineSectionsFields, 86},
        {"__BOOK", CONV_TYPE_BOOK, ConvDefineBookFields, 86},
        {"__FILTER", CONV_TYPE_FILTER, ConvDefineFilterFields, 1},
        {"PhoneLogOptions", CONV_TYPE_PHONELOG_OPTIONS, ConvDefinePhoneLogOptionsFields, 1},
        {"__SHOWTHRU", CONV_TYPE_SHOWTHRU, ConvDefineShowThruFields, 0},
        {"Import_Export", CONV_TYPE_IMPORT_EXPORT, ConvDefineImportExportFields, 0},
        {"ScheduleOptions", CONV_TYPE_MAIL, ConvDefineMailFields, 0},
    };
    NewBook();
    // Each table listed above has a field 4 of another name, so this one row, defined beforehand,
    // makes the definers fail.
    const BackFieldRow clash = {4, "Clash", BACK_KIND_RICHTEXT, 1};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BackTableCreate(m_file, c.name, c.type));
        BackTable t = BackTableOpen(m_file, c.name);
        // Asserts that the clash is really in place, otherwise a definer could succeed for want of
        // an obstacle.
        ASSERT_EQ(BackDefineFields(t, &clash, 1), 1);
        UtilClearError();
        if (c.error) {
            // The trap lives for this branch only and must count exactly one, so a definer that
            // raised its error twice on the way out would fail.
            UtilTrap trap(c.error);
            EXPECT_FALSE(c.define(t));
            EXPECT_EQ(trap.Hits(), 1);
        } else {
            EXPECT_FALSE(c.define(t));
            // The definer reports the refusal by its answer alone, so the caller has to look at
            // the result and cannot wait for an error.
            EXPECT_FALSE(UtilIsErrorPending());
        }
        UtilClearError();
        BackTableClose(t, 0);
    }
}

TEST_F(SchemaTest, CreatorOfAMissingTableRaisesAndLeavesTheBookAsItWas) {
    NewBook();
    UtilTrap trap(1);
    // The creator completes a table that ConvCreateSectionTable has made before. Here none was
    // made, so it has nothing to open.
    EXPECT_FALSE(ConvCreateTodoTable(nullptr, m_file, "Nowhere", 0));
    EXPECT_EQ(trap.Hits(), 1);
    UtilClearError();
    // The creator must not have made the missing table itself.
    EXPECT_EQ(BackTableOpen(m_file, "Nowhere"), 0);
}

// A failing step rolls the whole creation back: the table keeps no half definition.
TEST_F(SchemaTest, FailedCreationKeepsNoPartialDefinition) {
    NewBook();
    // Makes the table as the section code does before it calls the creator, which then adds the
    // fields.
    BackTable t = ConvCreateSectionTable(m_file, "Tasks", CONV_TYPE_TODO, "Task", "T", 0, 0);
    ASSERT_GT(t, 0);
    // Id 19 lies in the middle of the To Do rows 18, 19 and 20, so there is one field before the
    // clash and one after it to look for afterwards.
    const BackFieldRow clash = {19, "Clash", BACK_KIND_TEXT, 1};  // To Do wants 19 "Completion"
    ASSERT_EQ(BackDefineFields(t, &clash, 1), 1);
    // Closed before the creator runs, which opens the table by name itself.
    BackTableClose(t, 0);
    {
        // The inner block ends the trap before the table is opened again, so the later calls run
        // outside it.
        UtilTrap trap(1);
        EXPECT_FALSE(ConvCreateTodoTable(nullptr, m_file, "Tasks", 0));
        EXPECT_EQ(trap.Hits(), 1);
    }
    UtilClearError();
    t = BackTableOpen(m_file, "Tasks");
    char name[32];
    // Field 18 comes before the clash, so a definer that stored rows one by one without a rollback
    // would leave it behind.
    EXPECT_FALSE(BackFieldGetName(t, 18, name, sizeof name)) << "field 18 was kept from a refused definition";
    EXPECT_FALSE(BackFieldGetName(t, 20, name, sizeof name));
    BackTableClose(t, 0);
}

// Every subsystem reads the standard fields by id: a store that numbers them otherwise
// is refused.
TEST_F(SchemaTest, StandardFieldsMustGetTheIdsThreeToSix) {
    NewBook();
    // Created bare, without ConvCreateSectionTable, so that id 3 is still free for the row below.
    ASSERT_TRUE(BackTableCreate(m_file, "Shifted", CONV_TYPE_NOTEPAD));
    BackTable t = BackTableOpen(m_file, "Shifted");
    // Takes the id that "Categories" should get, so the four standard fields can no longer occupy
    // 3 to 6.
    const BackFieldRow early = {3, "Early", BACK_KIND_I32, 1};
    ASSERT_EQ(BackDefineFields(t, &early, 1), 1);
    UtilTrap trap(1);
    EXPECT_FALSE(ConvAddStandardSectionFields(t));
    EXPECT_EQ(trap.Hits(), 1);
    UtilClearError();
    BackTableClose(t, 0);
}

TEST_F(SchemaTest, SectionTableNameInUseGivesNoTable) {
    NewBook();
    // The first call succeeds and its handle is closed, so the name is in use while the table is
    // not open.
    BackTableClose(ConvCreateSectionTable(m_file, "Notes", CONV_TYPE_NOTEPAD, "", "N", 0, 0), 0);
    UtilTrap trap(87);
    // A used name gives 0 and not a handle to the existing table, so a caller cannot mistake an
    // old section for a new one.
    EXPECT_EQ(ConvCreateSectionTable(m_file, "Notes", CONV_TYPE_NOTEPAD, "", "N", 0, 0), 0);
    UtilClearError();
}

}  // namespace
