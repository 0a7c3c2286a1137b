// Makes a book for a look at the running program, which opens again where it was made:
// the program's own window makes the new book, the book is set to open at the section and
// page on show when it closed, the section is filled and turned to, and File Close keeps
// that page.
//   week:  the Calendar with appointments on the days of the current week, on that week
//   tasks: the To Do list with tasks of every status, on its first pages
//   dropped: this week's events of a calendar file and the people of a card file, dropped
//            on the book as another program drops them, on the Calendar's week
//   grid:  the same week on the Calendar's time grid, with appointments that overlap
//   year:  the Calendar's year view of this year, chosen with its View command as a user does
//   alarm: the week, with an appointment whose alarm is due at the start of the second minute
//          after this program started, so that a program opened soon after shows its pop-up
//   calls: a Calls section added to the book, with 300 calls of 40 contacts, on its first spread
//   list:  200 contacts in the Address section, shown as its column list (its view command, as a
//          user chooses it), all on the list's one page
//   group: four contacts and a group of them saved by the group dialog (New Group on the selected
//          cards, its name typed, OK), on the group's page
//   contact: a contact shown in the one-card view, its calls listed in the right page's link pane
//   web:   the Web addresses section with 24 sites over the alphabet, a few with logins, contacts
//          and categories, shown as cards under their letter tabs
//   notepad: a Notepad of pages in chapters, on its last contents page beside its first page
//   make_sample_book.exe week|tasks|dropped|grid|year|alarm|calls|list|group|contact|web|notepad <book path>   then   TES_BOOK=<book path> ./tess run
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/customize.h"
#include "framework/section_instance.h"
#include "bookfile/section_list.h"
#include "bookfile/user_setup.h"
#include "entry/entry_dragdrop.h"
#include "render/settings.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/address/address_group_res.h"
#include "sections/address/address_handlers.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/calls/calls.h"
#include "sections/notepad/note_contents.h"
#include "sections/notepad/note_private.h"
#include "sections/planner/planner.h"
#include "sections/sect_options.h"
#include "sections/todo/todo.h"
#include "sections/web/web_private.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kTurnToPage = 4104;
const BYTE kOpenToLastSection = 1;

// What a week of appointments looks like: day from Monday, start and end in minutes.
const struct {
    int day;
    int start, end;
    const char* subject;
} kWeek[] = {
    {0, 9 * 60, 10 * 60, "Team meeting"},
    {0, 13 * 60, 13 * 60 + 45, "Lunch with Anna"},
    {1, 8 * 60 + 30, 9 * 60, "Dentist"},
    {2, 11 * 60, 12 * 60 + 30, "Budget review"},
    {3, 10 * 60, 11 * 60, "Call the plumber"},
    {3, 15 * 60, 16 * 60, "Interview"},
    {4, 9 * 60, 17 * 60, "Training day"},
    {5, 10 * 60, 12 * 60, "Market"},
    {6, 18 * 60, 20 * 60, "Dinner at home"},
};

// What the time grid adds to the week: appointments that share their time with another.
const struct {
    int day;
    int start, end;
    const char* subject;
} kOverlapping[] = {
    {0, 9 * 60 + 30, 11 * 60, "Design review"},
    {2, 11 * 60 + 30, 12 * 60, "Quick sync"},
    {3, 10 * 60 + 30, 12 * 60, "Supplier call"},
    {3, 10 * 60 + 45, 11 * 60 + 30, "Coffee with Tom"},
};

void Pump(DWORD ms) {
    DWORD until = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    } while ((int)(until - GetTickCount()) > 0);
}

SectionInstance* FirstOfType(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

// Tasks by days from today: start, due (kNoDay: no dates), priority, done.
const int kNoDay = 1000;
const struct {
    int start, due, priority;
    bool done;
    const char* text;
} kTasks[] = {
    {-6, -2, 0, false, "Send the insurance claim"},
    {-5, 1, 1, false, "Renew the library books"},
    {0, 4, 0, false, "Prepare the quarterly report"},
    {0, 0, 2, false, "Book the car service"},
    {3, 8, 1, false, "Order the garden furniture"},
    {10, 20, 2, false, "Plan the summer holiday"},
    {-4, -1, 1, true, "Pay the electricity bill"},
    {kNoDay, kNoDay, 3, false, "Sort the photo albums"},
};

TesDateTime At(const TesDateTime& monday, int day, int minute) {
    TesDateTime d = monday;
    UtilAddDays(&d, day);
    UtilAddToDateTime(&d, 0, 0, 0, 0, minute, 0, 0);
    return d;
}

// What the Customize dialog's OK stores for "open at the last section".
bool OpenToLastSection(HWND window, AppData* app) {
    BackRecord row = CustTakeUserSetup(window);
    if (row <= 0) return false;
    app->OpenToMode = kOpenToLastSection;
    memset(app->UserSetupField4, 0, sizeof app->UserSetupField4);
    CustWriteUserSetupRow(window, row);
    BackRecUnlock(row);
    BackRecClose(row, 0);
    return true;
}

bool AddAppointment(SectionInstance* calendar, const TesDateTime& monday, int day, int from, int to,
                    const char* subject) {
    TesDateTime start = At(monday, day, from), end = At(monday, day, to);
    BackRecord r = BackRecCreate(calendar->sectionTable);
    bool ok = r > 0 && BackFieldSet(r, 7, &start, 1) && BackFieldSet(r, 8, &end, 1) &&
              BackFieldSet(r, 9, subject, -1) && BackRecWrite(r, 1);
    if (r > 0) BackRecClose(r, 0);
    return ok;
}

bool FillWeek(SectionInstance* calendar, const TesDateTime& monday) {
    for (const auto& a : kWeek)
        if (!AddAppointment(calendar, monday, a.day, a.start, a.end, a.subject)) return false;
    return true;
}

bool FillTasks(SectionInstance* todo, const TesDateTime& today) {
    for (const auto& t : kTasks) {
        BackRecord r = BackRecCreate(todo->sectionTable);
        bool ok = r > 0 && BackFieldSet(r, TODO_FIELD_SUBJECT, t.text, -1);
        TesDateTime start = today, due = today;
        if (t.start == kNoDay) {
            UtilSetToday(&start);  // the floating today marker of an undated task
            due = start;
        } else {
            UtilAddDays(&start, t.start);
            UtilAddDays(&due, t.due);
        }
        const int32_t priority = t.priority;
        ok = ok && BackFieldSet(r, TODO_FIELD_START, &start, 1) && BackFieldSet(r, TODO_FIELD_DUE, &due, 1) &&
             BackFieldSet(r, TODO_FIELD_PRIORITY, &priority, 1);
        int32_t status = ok ? (t.done ? TODO_STATUS_COMPLETED : TodoComputeStatus(r)) : 0;
        ok = ok && BackFieldSet(r, TODO_FIELD_STATUS, &status, 1);
        if (t.done) ok = ok && BackFieldSet(r, TODO_FIELD_COMPLETION, &due, 1);
        ok = ok && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
        if (!ok) return false;
    }
    return true;
}

// The events of a calendar file as another program drops them: day from Monday, start and
// end in minutes, summary, place.
const struct {
    int day;
    int start, end;
    const char* summary;
    const char* location;
} kDroppedEvents[] = {
    {0, 9 * 60 + 30, 10 * 60 + 30, "Project kick-off", "Room 4"},
    {1, 14 * 60, 15 * 60, "Caf\xC3\xA9 with Jos\xC3\xA9", "Corner caf\xC3\xA9"},
    {2, 8 * 60, 9 * 60, "Site visit", "North depot"},
    {3, 12 * 60, 13 * 60 + 30, "Board lunch", nullptr},
    {4, 16 * 60, 17 * 60, "Release review", "Room 2"},
};

const char kDroppedCards[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada\r\nFN:Ada Lovelace\r\nORG:Analytical Engines\r\n"
    "TEL;TYPE=WORK:555 0100\r\nEMAIL;TYPE=INTERNET:ada@example.org\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Babbage;Charles\r\nFN:Charles Babbage\r\n"
    "TEL;TYPE=HOME:555 0199\r\nADR;TYPE=HOME:;;1 Dorset Street;London;;W1;England\r\nEND:VCARD\r\n";

std::string Stamp(const TesDateTime& d) {
    char text[32];
    snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00", d.year, d.month, d.day, d.hour, d.minute);
    return text;
}

std::string DroppedCalendar(const TesDateTime& monday) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sample//Dropped//EN\r\n";
    int n = 0;
    for (const auto& e : kDroppedEvents) {
        text += "BEGIN:VEVENT\r\nUID:sample-" + std::to_string(++n) + "\r\nDTSTART:" +
                Stamp(At(monday, e.day, e.start)) + "\r\nDTEND:" + Stamp(At(monday, e.day, e.end)) +
                "\r\nSUMMARY:" + e.summary + "\r\n";
        if (e.location) text += std::string("LOCATION:") + e.location + "\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Hands the text to the book window as a drop of another program hands it on.
bool DropText(HWND window, const std::string& text, const char* formatName) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block) return false;
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    EntryDropRequest drop = {nullptr, TYMED_HGLOBAL, block, nullptr, {0, 0}, RegisterClipboardFormatA(formatName)};
    int answer = PumpRaiseEventEvent(window, PUMP_MSG_DROP_URL, 0, (LPARAM)&drop, nullptr, nullptr);
    GlobalFree(block);
    return answer != PUMP_FAIL;
}

TesDateTime Today() {
    TesDateTime today{};
    UtilGetNow(&today);
    today.hour = today.minute = today.second = today.hundredths = 0;
    return today;
}

TesDateTime MondayOf(const TesDateTime& day) {
    TesDateTime monday = day;
    UtilAddDays(&monday, -CalMondayColumn(&day));
    return monday;
}

// The Calendar shown as a week over two pages, turned to this week.
bool TurnToThisWeek(HWND window, SectionInstance* calendar, CalendarState* state, TesDateTime today) {
    state->options.displayMode = CAL_VIEW_WEEK_SPREAD;
    int index = 0;
    if (!CalSetPageCount(calendar) || !CalPeriodIndexOfDate(calendar, &today, &index)) return false;
    return BookTurnTo(window, kTurnToPage, calendar, index, index % 2 != 0 ? 0 : 1) != 0;
}

bool MakeWeek(HWND window, AppData* app) {
    SectionInstance* calendar = FirstOfType(app, CAL_SECTION_TYPE);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state) return false;
    TesDateTime today = Today();
    return FillWeek(calendar, MondayOf(today)) && TurnToThisWeek(window, calendar, state, today);
}

// The week on the time grid, kept as the calendar's view so that the book opens on it; the
// appointments go on the week the grid shows.
bool MakeGrid(HWND window, AppData* app) {
    SectionInstance* calendar = FirstOfType(app, CAL_SECTION_TYPE);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state) return false;
    TesDateTime today = Today();
    state->options.displayMode = CAL_VIEW_WEEK_GRID;
    if (!SectSaveCalendarOptions(calendar, &state->options) || !CalSetPageCount(calendar)) return false;
    CalGoToDateRequest request = {calendar, today, 1};
    if (PumpRaiseEventEvent(window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr) == PUMP_FAIL)
        return false;
    bool left = app->LeftPageBody && app->LeftPageBody->firstChild &&
                app->LeftPageBody->firstChild->attributes->type == CAL_CLASS_GRID_CONTAINER;
    TesDateTime monday = left ? state->leftDate : state->rightDate;
    if (!UtilIsValidDate(&monday)) monday = MondayOf(today);
    if (!FillWeek(calendar, monday)) return false;
    for (const auto& a : kOverlapping)
        if (!AddAppointment(calendar, monday, a.day, a.start, a.end, a.subject)) return false;
    return true;
}

// Today over two pages with its panes: this week's appointments on the left page, the day's
// tasks in the To Do pane on the right; kept as the calendar's view so that the book opens on it.
bool MakeDay(HWND window, AppData* app) {
    SectionInstance* calendar = FirstOfType(app, CAL_SECTION_TYPE);
    SectionInstance* todo = FirstOfType(app, TODO_SECTION_TYPE);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !todo || !state) return false;
    TesDateTime today = Today();
    if (!FillWeek(calendar, MondayOf(today)) || !FillTasks(todo, today)) return false;
    state->options.displayMode = CAL_VIEW_DAY_SPREAD;
    if (!SectSaveCalendarOptions(calendar, &state->options) || !CalSetPageCount(calendar)) return false;
    CalGoToDateRequest request = {calendar, today, 1};
    return PumpRaiseEventEvent(window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr) != PUMP_FAIL;
}

// This week's appointments, then the Calendar's Year command: the book keeps the year view
// as the calendar's format and opens on it.
bool MakeYear(HWND window, AppData* app) {
    if (!MakeWeek(window, app)) return false;
    SectionInstance* calendar = FirstOfType(app, CAL_SECTION_TYPE);
    SendMessageA(window, WM_COMMAND, 3057, 0);
    return CalGetViewFormat(calendar) == CAL_VIEW_YEAR;
}

bool MakeDropped(HWND window, AppData* app) {
    SectionInstance* calendar = FirstOfType(app, CAL_SECTION_TYPE);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state) return false;
    TesDateTime today = Today();
    return DropText(window, DroppedCalendar(MondayOf(today)), "-//IETF//NONSGML iCalendar version 2.0//EN") &&
           DropText(window, kDroppedCards, "-//IETF//NONSGML vCard version 3.0//EN") &&
           TurnToThisWeek(window, calendar, state, today);
}

bool MakeTasks(HWND window, AppData* app) {
    SectionInstance* todo = FirstOfType(app, TODO_SECTION_TYPE);
    if (!todo) return false;
    TesDateTime today = Today();
    if (!FillTasks(todo, today)) return false;
    // Every group on the same pages, completed tasks too, so that one spread shows them all.
    TodoState* state = TodoGetState(todo);
    if (!state) return false;
    state->options.options =
        (state->options.options & ~TODO_OPTION_BREAK_MASK) | TODO_OPTION_SHOW_COMPLETED | TODO_OPTION_BREAK_NONE;
    if (!TodoWriteOptions(todo)) return false;
    return BookTurnTo(window, kTurnToPage, todo, 0, 1) != 0;
}

// Calls of 40 contacts, a few a day over the last weeks, every third one completed.
bool FillCalls(SectionInstance* calls, const TesDateTime& today) {
    static const char* const kFirst[] = {"Ann", "Ben", "Cora", "Dev", "Eli", "Faye", "Gus", "Hana"};
    static const char* const kLast[] = {"Abbott", "Baker", "Chen", "Dalton", "Evans", "Fischer", "Garcia", "Hughes"};
    static const char* const kNotes[] = {"About the order", "Wants a quote for the spring catalogue",
                                         "Call back after the meeting", "Invoice 2231 is paid"};
    BackTable table = calls->sectionTable;
    if (!BackTableBeginWrite(table)) return false;
    bool ok = true;
    for (int i = 0; i < 300 && ok; ++i) {
        const int contact = i % 40;
        TesDateTime start = today;
        UtilAddToDateTime(&start, 0, 0, -(i / 10), 0, 0, 0, 0);
        start.hour = (uint8_t)(9 + i % 8);
        start.minute = (uint8_t)(i * 7 % 60);
        TesDateTime end = start;
        UtilAddToDateTime(&end, 0, 0, 0, 0, 5 + i % 25, 0, 0);
        const int32_t completed = i % 3 == 0;
        // Five families of eight surnames: Abbott, Abbottb, ... so that forty contacts differ.
        const char suffix[2] = {contact >= 8 ? (char)('a' + contact / 8) : '\0', '\0'};
        char last[32], number[32];
        wsprintfA(last, "%s%s", kLast[contact % 8], suffix);
        wsprintfA(number, "7946 %04d", 1000 + contact * 37);
        BackRecord r = BackRecCreate(table);
        ok = r > 0 && BackFieldSet(r, CALL_FIELD_START, &start, 1) && BackFieldSet(r, CALL_FIELD_END, &end, 1) &&
             BackFieldSet(r, CALL_FIELD_COMPLETED, &completed, 1) &&
             BackFieldSet(r, CALL_FIELD_FIRST_NAME, kFirst[contact % 8], -1) &&
             BackFieldSet(r, CALL_FIELD_LAST_NAME, last, -1) && BackFieldSet(r, CALL_FIELD_COMPANY, "Northwind", -1) &&
             BackFieldSet(r, CALL_FIELD_NUMBER, number, -1) && BackFieldSet(r, CALL_FIELD_NOTE, kNotes[i % 4], -1) &&
             BackFieldSet(r, CALL_FIELD_STATUS, i % 2 ? "Outgoing" : "Left Message", -1) && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
    }
    return BackTableEndWrite(table, ok ? 1 : 0) && ok;
}

bool MakeCalls(HWND window, AppData* app) {
    // A new book may already hold a Calls section: fill that one rather than ask for a second of the name.
    SectionInstance* calls = FirstOfType(app, CALL_SECTION_TYPE);
    if (!calls) {
        if (!SectAddSection(window, "Phone Log", CALL_SECTION_TYPE, SectNewSectionPosition(window, nullptr)) ||
            !SectRebuildBookView(window))
            return false;
        Pump(200);
        calls = FirstOfType(app, CALL_SECTION_TYPE);
    }
    CallViewState* state = CallGetState(calls);
    if (!calls || !state || !FillCalls(calls, Today())) return false;
    // Contacts run on from page to page, so that the spread shows several groups.
    state->layout = (state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_NONE;
    if (!CallWriteOptions(calls) || !CallFreePageTable(state)) return false;
    calls->pageCount = -1;
    return BookTurnTo(window, kTurnToPage, calls, 1, 0) != 0;
}

// 200 contacts: names over the whole alphabet, a title, a suffix and a company for some.
bool FillContacts(AppData* app, SectionInstance* address) {
    static const char* const kFirst[] = {"Ann", "Ben", "Cora", "Dev", "Eli", "Faye", "Gus", "Hana", "Ivo", "Jill"};
    static const char* const kLast[] = {"Abbott", "Baker",  "Chen",   "Dalton", "Evans",  "Fischer", "Garcia",
                                        "Hughes", "Ito",    "Jansen", "Klein",  "Lopez",  "Moreau",  "Novak",
                                        "Olsen",  "Patel",  "Quinn",  "Rossi",  "Sato",   "Tanaka",  "Umar",
                                        "Vogel",  "Walsh",  "Xu",     "Young"};
    static const char* const kTitle[] = {"", "Dr.", "", "Ms.", "", "Mr."};
    static const char* const kSuffix[] = {"", "", "Jr.", "", "", "", "III", ""};
    static const char* const kCompany[] = {"Northwind", "", "Acme Tools", "Blue Harbour", "", "Contoso"};
    char alphabet[64] = "";
    if (!ConvGetLetterAlphabet(app->BookFile, alphabet)) return false;
    if (!BackFileBeginWrite(app->BookFile)) return false;
    bool ok = true;
    for (int i = 0; i < 200 && ok; ++i) {
        const int last = i % 25, round = i / 25;
        // Eight rounds of the 25 surnames: Abbott, Abbottb, ... so that every contact differs.
        char name[32];
        wsprintfA(name, "%s%s", kLast[last], round ? std::string(1, (char)('a' + round)).c_str() : "");
        BackRecord r = BackRecCreateEntry(address->sectionTable);
        short selector = 0;
        ok = r > 0 && BackFieldSet(r, ADDR_F_LAST_NAME, name, -1) &&
             BackFieldSet(r, ADDR_F_FIRST_NAME, kFirst[(i * 7) % 10], -1) &&
             BackFieldSet(r, ADDR_F_TITLE, kTitle[i % 6], -1) && BackFieldSet(r, ADDR_F_SUFFIX, kSuffix[i % 8], -1) &&
             BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
             (!*kCompany[i % 6] || BackFieldSetText(r, ADDR_F_COMPANY, 0, kCompany[i % 6], -1)) &&
             ConvComputeAddressIndexFields(alphabet, r, 0) && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
    }
    BackFileEndWrite(app->BookFile, ok ? 1 : 0);
    return ok;
}

bool MakeList(HWND window, AppData* app) {
    SectionInstance* address = FirstOfType(app, ADDR_TABLE_TYPE);
    if (!address || !FillContacts(app, address)) return false;
    address->pageCount = -1;
    // The contacts run on from letter to letter, so that a page is full.
    AddrViewState* options = AddrGetViewState(address);
    if (!options) return false;
    options->options.tabPageMode = 0;
    if (!AddrWriteViewOptions(window, options)) return false;
    AddrFreeTabLists(options);
    if (!BookTurnTo(window, kTurnToPage, address, 0, 1)) return false;
    Pump(200);
    SendMessageA(window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    Pump(200);
    AddrViewState* view = AddrGetViewState(address);
    if (!view || view->options.viewMode != 5) return false;
    // The default view lists every contact on the section's first page.
    address->pageCount = -1;
    return BookTurnTo(window, kTurnToPage, address, 0, 1) != 0;
}

BOOL CALLBACK FindGroupDialog(HWND window, LPARAM out) {
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (strcmp(cls, "#32770") == 0 && GetDlgItem(window, IDC_GROUP_MEMBERS) && GetDlgItem(window, IDC_GROUP_TYPED)) {
        *(HWND*)out = window;
        return FALSE;
    }
    return TRUE;
}

// The people of the group and the group's name.
const struct {
    const char* first;
    const char* last;
} kChoir[] = {{"Ann", "Abbott"}, {"Ben", "Baker"}, {"Cora", "Chen"}, {"Dev", "Dalton"}};
const char kChoirName[] = "Choir";

bool MakeGroup(HWND window, AppData* app) {
    SectionInstance* address = FirstOfType(app, ADDR_TABLE_TYPE);
    AddrViewState* view = address ? AddrGetViewState(address) : nullptr;
    char alphabet[64] = "";
    if (!view || !ConvGetLetterAlphabet(app->BookFile, alphabet) || !BackFileBeginWrite(app->BookFile)) return false;
    bool ok = true;
    for (const auto& person : kChoir) {
        BackRecord r = BackRecCreateEntry(address->sectionTable);
        short selector = 0;
        ok = ok && r > 0 && BackFieldSet(r, ADDR_F_LAST_NAME, person.last, -1) &&
             BackFieldSet(r, ADDR_F_FIRST_NAME, person.first, -1) && BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
             ConvComputeAddressIndexFields(alphabet, r, 0) && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
    }
    BackFileEndWrite(app->BookFile, ok ? 1 : 0);
    if (!ok) return false;
    address->pageCount = -1;
    AddrMarkTabListsStale(view);
    if (!BookTurnTo(window, kTurnToPage, address, 0, 1)) return false;
    Pump(200);
    // The user's way: the people selected, New Group, the name typed and OK.
    for (const auto& person : kChoir) {
        BackRecord r = BackRecFind(address->sectionTable, ADDR_F_LAST_NAME, person.last, 1);
        ok = ok && r > 0 && SelAddEntry(window, (uintptr_t)r, 0);
        if (r > 0) BackRecClose(r, 0);
    }
    if (!ok) return false;
    SendMessageA(window, WM_COMMAND, ADDR_CMD_NEW_GROUP, 0);
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindGroupDialog, (LPARAM)&dialog);
    if (!dialog) return false;
    SetDlgItemTextA(dialog, IDC_GROUP_NAME, kChoirName);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GROUP_NAME, EN_CHANGE), (LPARAM)GetDlgItem(dialog, IDC_GROUP_NAME));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
    Pump(200);
    if (IsWindow(dialog)) return false;
    SelClear(window, nullptr);
    BackRecord group = BackRecFind(address->sectionTable, ADDR_F_LAST_NAME, kChoirName, 1);
    if (group <= 0) return false;
    ok = AddrIsGroup(group) != FALSE;
    address->pageCount = -1;
    AddrMarkTabListsStale(view);
    const int page = ok ? AddrEntryPage(view, group) : -1;
    BackRecClose(group, 0);
    return page >= 0 && BookTurnTo(window, kTurnToPage, address, page, page % 2 == 0) != 0;
}

// A contact shown in the one-card view, its calls listed in the link pane of the right page.
const struct {
    int dayOffset;
    int hour;
    const char* note;
    bool done;
} kContactCalls[] = {
    {-40, 9, "Asked about the spring catalogue", true},  {-21, 14, "Left a message about the invoice", true},
    {-14, 11, "Agreed the delivery dates", true},        {-7, 16, "Called back about the samples", true},
    {-2, 10, "Confirmed the order of twelve chairs", false}, {0, 15, "Rang to move the meeting", false},
    {3, 9, "Follow up on the quote", false},
};

bool MakeContact(HWND window, AppData* app) {
    SectionInstance* address = FirstOfType(app, ADDR_TABLE_TYPE);
    SectionInstance* calls = FirstOfType(app, CALL_SECTION_TYPE);
    if (!calls) {
        if (!SectAddSection(window, "Phone Log", CALL_SECTION_TYPE, SectNewSectionPosition(window, nullptr)) ||
            !SectRebuildBookView(window))
            return false;
        Pump(200);
        calls = FirstOfType(app, CALL_SECTION_TYPE);
        address = FirstOfType(app, ADDR_TABLE_TYPE);
    }
    AddrViewState* view = address ? AddrGetViewState(address) : nullptr;
    char alphabet[64] = "";
    if (!view || !calls || !ConvGetLetterAlphabet(app->BookFile, alphabet) || !BackFileBeginWrite(app->BookFile))
        return false;
    BackRecord contact = BackRecCreateEntry(address->sectionTable);
    short selector = 0;
    bool ok = contact > 0 && BackFieldSet(contact, ADDR_F_LAST_NAME, "Moreau", -1) &&
              BackFieldSet(contact, ADDR_F_FIRST_NAME, "Claire", -1) &&
              BackFieldSet(contact, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
              BackFieldSetText(contact, ADDR_F_COMPANY, 0, "Blue Harbour", -1) &&
              BackFieldSetText(contact, ADDR_F_PHONE, 0, "+33 (1) 4567 8900", -1) &&
              ConvComputeAddressIndexFields(alphabet, contact, 0) && BackRecWrite(contact, 1);
    const TesDateTime today = Today();
    for (const auto& c : kContactCalls) {
        if (!ok) break;
        TesDateTime start = today, end;
        UtilAddDays(&start, c.dayOffset);
        start.hour = (uint8_t)c.hour;
        end = start;
        end.minute = 20;
        const int32_t done = c.done ? 1 : 0;
        BackRecord call = BackRecCreate(calls->sectionTable);
        ok = call > 0 && BackFieldSet(call, CALL_FIELD_START, &start, 1) && BackFieldSet(call, CALL_FIELD_END, &end, 1) &&
             BackFieldSet(call, CALL_FIELD_NOTE, c.note, -1) && BackFieldSet(call, CALL_FIELD_FIRST_NAME, "Claire", -1) &&
             BackFieldSet(call, CALL_FIELD_LAST_NAME, "Moreau", -1) &&
             BackFieldSet(call, CALL_FIELD_COMPANY, "Blue Harbour", -1) &&
             BackFieldSet(call, CALL_FIELD_NUMBER, "4567 8900", -1) && BackFieldSet(call, CALL_FIELD_COMPLETED, &done, 1) &&
             BackRecWrite(call, 1) && BackLinkCreate(contact, call, 1, 1);
        if (call > 0) BackRecClose(call, 0);
    }
    ok = ok && BackRecWrite(contact, 1);
    if (contact > 0) BackRecClose(contact, 0);
    BackFileEndWrite(app->BookFile, ok ? 1 : 0);
    if (!ok) return false;
    address->pageCount = -1;
    AddrMarkTabListsStale(view);
    if (!BookTurnTo(window, kTurnToPage, address, 0, 1)) return false;
    Pump(200);
    SendMessageA(window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 0, 0);
    Pump(200);
    view = AddrGetViewState(address);
    if (!view || view->options.viewMode != 0) return false;
    BackRecord shown = BackRecFind(address->sectionTable, ADDR_F_LAST_NAME, "Moreau", 1);
    if (shown <= 0) return false;
    address->pageCount = -1;
    const int page = AddrEntryPage(view, shown);
    BackRecClose(shown, 0);
    return page >= 0 && BookTurnTo(window, kTurnToPage, address, page, page % 2 == 0) != 0;
}

// When this program started: the alarm kind's alarm is timed from it, not from the end of
// the making, which takes longer on a busy machine.
TesDateTime g_started;

const int kAlarmMinutesAfterStart = 2;
const int kAlarmLeadMinutes = 15;
const int kAlarmAppointmentMinutes = 30;

// A fixed-time alarm of the stored appointment that shows its pop-up (lead 0 is a fixed
// time); the appointment carries the alarm mark already.
bool AddAlarm(AppData* app, BackRecord entry, const TesDateTime& when, const char* message) {
    BackTable table = app->ReminderTable;
    if (table <= 0) return false;
    BackRecord alarm = BackAlarmCreate(table, entry);
    if (alarm <= 0) return false;
    const int off = 0, popup = 1, before = 1;
    const WORD lead = 0, unit = 0;
    bool ok = BackAlarmFieldSet(table, alarm, 3, &when, 1) && BackAlarmFieldSet(table, alarm, 4, &off, 1) &&
              BackAlarmFieldSet(table, alarm, 5, &lead, 1) && BackAlarmFieldSet(table, alarm, 6, &before, 1) &&
              BackAlarmFieldSet(table, alarm, 12, &unit, 1) && BackAlarmFieldSet(table, alarm, 7, "", -1) &&
              BackAlarmFieldSet(table, alarm, 8, message, -1) && BackAlarmFieldSet(table, alarm, 10, &popup, 1) &&
              BackAlarmCommit(table, alarm) && BackRecWrite(alarm, 1) && BackLinkCreate(alarm, entry, 32, 32);
    BackRecClose(alarm, 0);
    return ok;
}

// The week, and an appointment a quarter of an hour after its alarm, which is due at the
// start of the second minute after this program started.
bool MakeAlarm(HWND window, AppData* app) {
    SectionInstance* calendar = FirstOfType(app, CAL_SECTION_TYPE);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state) return false;
    TesDateTime today = Today();
    if (!FillWeek(calendar, MondayOf(today))) return false;
    TesDateTime alarm = g_started;
    alarm.second = alarm.hundredths = 0;
    UtilAddToDateTime(&alarm, 0, 0, 0, 0, kAlarmMinutesAfterStart, 0, 0);
    TesDateTime start = alarm, end = alarm;
    UtilAddToDateTime(&start, 0, 0, 0, 0, kAlarmLeadMinutes, 0, 0);
    UtilAddToDateTime(&end, 0, 0, 0, 0, kAlarmLeadMinutes + kAlarmAppointmentMinutes, 0, 0);
    const int marked = 1;
    BackRecord r = BackRecCreate(calendar->sectionTable);
    bool ok = r > 0 && BackFieldSet(r, 7, &start, 1) && BackFieldSet(r, 8, &end, 1) &&
              BackFieldSet(r, 9, "Train to the coast", -1) && BackFieldSet(r, 4, &marked, 1) && BackRecWrite(r, 1) &&
              AddAlarm(app, r, alarm, "Leave for the station");
    if (r > 0) BackRecClose(r, 0);
    return ok && TurnToThisWeek(window, calendar, state, today);
}

// This quarter in the Planner: events of several kinds and rows, some over a month's end,
// two that overlap in one row; the quarter view kept in the section's options.
bool MakePlanner(HWND window, AppData* app) {
    SectionInstance* planner = FirstOfType(app, PLAN_SECTION_TYPE);
    PlanSectionState* state = PlanGetState(planner);
    if (!planner || !state) return false;
    state->view = PLAN_VIEW_QUARTER;
    state->preferences |= PLAN_PREF_KEY_BOX;
    planner->pageCount = PlanPageCount(state);
    if (!PlanWriteOptions(planner)) return false;
    TesDateTime today{};
    UtilGetNow(&today);
    const int page = PlanDateToPage(&today, state);
    TesDateTime first{}, last{};
    PlanPageSpan(state, page, &first, &last);
    static const struct {
        int day, days, row, kind;
        const char* subject;
    } kEvents[] = {
        {2, 4, 1, 0, "Trade fair"}, {5, 9, 3, 2, "Project Atlas"}, {12, 2, 1, 3, "Workshop"},
        {20, 18, 5, 1, "Holiday"},  {33, 5, 2, 4, "Audit"},        {35, 4, 2, 6, "Review"},
        {50, 12, 7, 8, "Build"},    {61, 3, 4, 10, "Launch"},      {70, 10, 6, 11, "Training"},
    };
    BackTable table = planner->sectionTable;
    if (!BackTableBeginWrite(table)) return false;
    bool ok = true;
    int order = 1;
    for (const auto& e : kEvents) {
        TesDateTime start = first, end = first;
        UtilAddDays(&start, e.day);
        UtilAddDays(&end, e.day + e.days - 1);
        start.hour = 9;
        end.hour = 17;
        const int16_t row = (int16_t)e.row, kind = (int16_t)e.kind;
        const int32_t z = order++, repeat = 0;
        BackRecord r = BackRecCreate(table);
        ok = ok && r > 0 && BackFieldSet(r, PLAN_F_START, &start, 1) && BackFieldSet(r, PLAN_F_END, &end, 1) &&
             BackFieldSet(r, PLAN_F_ROW, &row, 1) && BackFieldSet(r, PLAN_F_KEY_ID, &kind, 1) &&
             BackFieldSet(r, PLAN_F_ZORDER, &z, 1) && BackFieldSet(r, PLAN_F_REPEAT, &repeat, 1) &&
             BackFieldSetText(r, PLAN_F_SUBJECT, 0, e.subject, -1) && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
    }
    BackTableEndWrite(table, ok ? 1 : 0);
    return ok && BookTurnTo(window, kTurnToPage, planner, page, 1) != 0;
}

// Sites over the alphabet: title, address, categories (a list ended by an empty one), login.
const struct {
    const char* title;
    const char* address;
    const char* categories;
    const char* contact;
    bool login;
} kSites[] = {
    {"Acme Tools", "http://www.acme-tools.example/", "Shopping\0", "", false},
    {"Airline bookings", "https://book.skyway.example/", "Travel\0", "Rosa Lind", true},
    {"Bank of the Harbour", "https://online.harbourbank.example/", "Finance\0", "", true},
    {"Bicycle club", "http://www.riverside-cycling.example/", "Sport\0Friends\0", "Ivo Novak", false},
    {"City library", "http://library.city.example/catalogue", "Reading\0", "", true},
    {"Cooking notes", "http://www.kitchen-notes.example/recipes", "Home\0", "", false},
    {"Dentist", "http://www.smile-dental.example/", "Health\0", "Dr. Chen", false},
    {"Electricity supplier", "https://my.brightpower.example/", "Home\0Finance\0", "", true},
    {"Football results", "http://www.league-table.example/", "Sport\0", "", false},
    {"Garden centre", "http://www.green-thumb.example/", "Home\0Shopping\0", "", false},
    {"Hotel by the lake", "https://www.lakeside-hotel.example/", "Travel\0", "", false},
    {"Insurance", "https://portal.safeguard.example/", "Finance\0", "Hana Ito", true},
    {"Jazz festival", "http://www.summer-jazz.example/", "Music\0Travel\0", "", false},
    {"Kayak rental", "http://www.paddle.example/", "Sport\0Travel\0", "", false},
    {"Local news", "http://news.town.example/", "Reading\0", "", false},
    {"Maps", "https://maps.example/", "Travel\0", "", false},
    {"Museum tickets", "http://tickets.museum.example/", "Friends\0", "", false},
    {"Nursery school", "http://www.little-steps.example/", "Family\0", "Faye Olsen", false},
    {"Online shop", "https://shop.example/", "Shopping\0", "", true},
    {"Photo albums", "https://photos.example/family", "Family\0Friends\0", "", true},
    {"Recipes", "http://www.recipe-box.example/", "Home\0", "", false},
    {"Swimming pool", "http://www.aqua-centre.example/timetable", "Sport\0Family\0", "", false},
    {"Train times", "https://rail.example/journey", "Travel\0", "", false},
    {"Weather", "http://weather.example/forecast", "", "", false},
};

bool MakeWeb(HWND window, AppData* app) {
    SectionInstance* web = nullptr;
    for (SectionInstance* s = app->SectionInstances; s && !web; s = s->next)
        if (s->type == URL_TABLE_TYPE && !s->leafWord && s->sectionTable > 0) web = s;
    UrlSectionState* state = web ? UrlGetState(web) : nullptr;
    if (!state) return false;
    BackTable table = web->sectionTable;
    if (!BackTableBeginWrite(table)) return false;
    bool ok = true;
    for (const auto& site : kSites) {
        BackRecord card = BackRecCreate(table);
        if (card <= 0) {
            ok = false;
            break;
        }
        const int16_t tab = site.login ? 1 : 0;
        const DWORD login = site.login ? 1 : 0;
        size_t size = 0;
        while (site.categories[size]) size += strlen(site.categories + size) + 1;
        ok = BackFieldSet(card, URL_F_CURRENT_TAB, &tab, 1) && BackFieldSet(card, URL_F_NEED_LOGIN, &login, 1) &&
             BackFieldSetText(card, URL_F_TITLE, 0, site.title, -1) &&
             BackFieldSetText(card, URL_F_ADDRESS, 0, site.address, -1) &&
             BackFieldSetText(card, URL_F_CONTACT_NAME, 0, site.contact, -1) &&
             (!site.login || BackFieldSetText(card, URL_F_ACCOUNT, 0, "kelva", -1)) &&
             (!size || BackFieldSet(card, URL_F_CATEGORIES, site.categories, (int)size + 1)) &&
             UrlSetIndexKeys(state, card) && BackRecWrite(card, 1);
        BackRecClose(card, 0);
        if (!ok) break;
    }
    BackTableEndWrite(table, ok ? 1 : 0);
    if (!ok) return false;
    // Several cards to a page, so that the spread shows cards under their letter tabs.
    state->options.viewMode = URL_VIEW_CARDS;
    if (!UrlWriteOptions(window, web, FALSE)) return false;
    PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)web, nullptr, nullptr);
    web->pageCount = -1;
    if (!BookTurnTo(window, kTurnToPage, web, 0, 1)) return false;
    Pump(200);
    // The spread of the first site's page.
    if (!state->cardsPerPage && !UrlMeasureLayout(window, state)) return false;
    UrlRefreshTabs(window, state);
    BackRecord first = BackRecFind(table, URL_F_TITLE, kSites[0].title, 1);
    if (first <= 0) return false;
    const long page = UrlPageOfRecord(state, first);
    BackRecClose(first, 0);
    return page >= 0 && BookTurnTo(window, kTurnToPage, web, (int)page, page % 2 == 0 ? 1 : 0) != 0;
}

// Notepad pages n from ... to, a chapter starting every tenth; the first page tinted.
bool AddNotepadPages(HWND window, SectionInstance* pages, int from, int to) {
    static const char* const kTopics[] = {"Garden plan", "Reading list", "Recipes to try", "Trip ideas",
                                          "Meeting notes", "Gift ideas",   "Bird sightings", "Book club"};
    BackTable table = pages->sectionTable;
    if (!BackTableBeginWrite(table)) return false;
    bool ok = true;
    for (int i = from; i <= to && ok; ++i) {
        BackRecord page = BackRecCreate(table);
        if (page <= 0) {
            ok = false;
            break;
        }
        char title[64];
        const char* topic = kTopics[((i - 1) / 10) % 8];
        wsprintfA(title, i % 10 == 1 ? "%s" : "%s, part %d", topic, (i - 1) % 10 + 1);
        const int32_t sequence = i;
        const WORD style = i % 10 == 1 ? NOTE_STYLE_BREAK : 0, type = 0;
        const DWORD colour = i == 1 ? 0x02E0F0FFu : NOTE_DEFAULT_PAGE_COLOUR;
        ok = BackFieldSetText(page, NOTE_F_TITLE, 0, title, -1) && BackFieldSet(page, NOTE_F_SEQUENCE, &sequence, 1) &&
             BackFieldSet(page, NOTE_F_COLOUR, &colour, 1) && BackFieldSet(page, NOTE_F_STYLE, &style, 1) &&
             BackFieldSet(page, NOTE_F_TYPE, &type, 1) && NoteEnsurePageFields(window, pages, page) &&
             BackRecWrite(page, 1);
        BackRecClose(page, 0);
    }
    return BackTableEndWrite(table, ok ? 1 : 0) && ok;
}

// A Notepad of pages in chapters, on its last contents page with its first page beside it: pages
// are added until the last contents page, a left page, holds lines.
bool MakeNotepad(HWND window, AppData* app) {
    if (!SectAddSection(window, "Notes", NOTE_PAGES_TYPE, SectNewSectionPosition(window, nullptr)) ||
        !SectRebuildBookView(window))
        return false;
    Pump(200);
    SectionInstance* pages = FirstOfType(app, NOTE_PAGES_TYPE);
    SectionInstance* contents = pages ? NoteContentsOf(pages) : nullptr;
    NotepadState* state = pages ? NoteGetState(pages) : nullptr;
    if (!contents || !state) return false;
    int made = 0;
    for (int round = 0; round < 40; ++round) {
        if (!AddNotepadPages(window, pages, made + 1, made + (made ? 5 : 50))) return false;
        made += made ? 5 : 50;
        PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)contents, nullptr, nullptr);
        PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)pages, nullptr, nullptr);
        if (!BookTurnTo(window, kTurnToPage, contents, 0, 1)) return false;
        Pump(100);
        long first = 0, count = 0;
        const int last = contents->pageCount - 1;
        if (last >= 1 && NoteContentsPagePair(state->contents, last, &first, &count) && count > 0)
            return BookTurnTo(window, kTurnToPage, contents, last, last % 2 == 0 ? 1 : 0) != 0;
    }
    return false;
}

typedef bool (*MakeProc)(HWND window, AppData* app);

const struct {
    const char* kind;
    MakeProc make;
} kKinds[] = {
    {"week", MakeWeek},
    {"tasks", MakeTasks},
    {"dropped", MakeDropped},
    {"grid", MakeGrid},
    {"year", MakeYear},
    {"alarm", MakeAlarm},
    {"calls", MakeCalls},
    {"list", MakeList},
    {"group", MakeGroup},
    {"day", MakeDay},
    {"planner", MakePlanner},
    {"contact", MakeContact},
    {"web", MakeWeb},
    {"notepad", MakeNotepad},
};

int Make(HWND window, AppData* app, MakeProc make, const char* path) {
    VIRTUALFILE name{};
    if (!PlatformFileToVF(&name, nullptr, path)) return 0;
    PumpMsg msg = {};
    msg.window = window;
    msg.lParam = (LPARAM)&name;
    FileOpenRequest request = {};
    int made = FileNewBook(&msg, (uintptr_t*)&request) != PUMP_FAIL && app->BookFile;
    AppFreeVirtualFile(&name);
    if (!made) return 0;
    Pump(200);
    if (!OpenToLastSection(window, app)) return 0;
    if (!make(window, app)) return 0;
    Pump(200);
    return PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr) == PUMP_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    UtilGetNow(&g_started);
    MakeProc make = nullptr;
    for (const auto& k : kKinds)
        if (argc == 3 && !strcmp(argv[1], k.kind)) make = k.make;
    if (!make) {
        printf("usage: make_sample_book week|tasks|dropped|grid|year|alarm|calls|list|day|group|planner|contact|web|notepad <book path>\n");
        return 2;
    }
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("make_sample_book: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    Pump(500);
    int made = 0;
    try {
        made = Make(window, app, make, argv[2]);
    } catch (CTesException*) {
        made = 0;
    }
    if (!made) printf("make_sample_book: the book could not be made (error %d)\n", UtilGetErrorCode());
    AppShutdown(GetModuleHandleA(nullptr), window);
    return made ? 0 : 1;
}
