// The date tool's popup: today in the calendar section, in the left side's section and in
// any section of the book that shows dates, and Go To. Its commands live as long as the popup.
#include "book_handlers.h"

#include "app_data.h"
#include "framework/section_instance.h"
#include "section_menus_res.h"
#include "util_date.h"
#include "util_error.h"
#include "util_life.h"
#include "util_text.h"

namespace {

// Fills a popup menu with commands that show today's date in a section of the book, followed by Go
// To. BookSectionListPopup opens an event group and has BuildTodayPopup add the calendar section,
// the left side's section and a submenu of dated sections. Each of these items gets a fresh id
// from the request and a handler bound until the popup's end message. When one is chosen, its
// handler sends a jump event to the section. If building fails, the group is closed as failed and
// no menu is returned.
const DWORD kCalendarType = 0x100;      // 5352 finds the section of this kind
// Serves both ways: as the answer that marks a section as showing dates, and as the kind of jump
// sent to it.
const int kJumpDate = 3;
const DWORD kFlagNotInToday = 0x200;    // section record: left out of the today submenu
const DWORD kNotepadType = 1282;
const int kTodayListMax = 9;
const UINT kGoToCommand = 2015;
const int kTextMax = 260;

BOOL LoadText(UINT id, char* buf, int size) {
    if (LoadStringA(UtilGetResourceModule(), id, buf, size) > 0) return TRUE;
    UtilRaiseError(41, id);
    return FALSE;
}

// The section a divider leaf stands for, or the instance itself.
SectionInstance* SectionOf(SectionInstance* instance) {
    // The leaf's section may itself be null, so the result has to be tested.
    if (instance && instance->leafWord && instance->ownerData)
        return ((const SectionLeafData*)instance->ownerData)->section;
    return instance;
}

// The section's name as the popup shows it: its leaf's name, a Notepad's through 3800.
BOOL DisplayName(SectionInstance* section, char* out, int size) {
    // Searches backwards for a divider leaf that points at this section. The section's own record
    // supplies the name when there is none.
    SectionInstance* named = section;
    for (SectionInstance* walk = section->prev; walk; walk = walk->prev) {
        const SectionLeafData* leaf = walk->leafWord ? (const SectionLeafData*)walk->ownerData : nullptr;
        if (leaf && leaf->section == section) {
            named = walk;
            break;
        }
    }
    // A missing record or name gives an empty string, so the formatting below never receives null.
    const char* name =
        named->sectionRecord ? (const char*)BackFieldGet(named->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr) : nullptr;
    if (!name) name = "";
    if (section->type != kNotepadType) {
        lstrcpynA(out, name, size);
        return TRUE;
    }
    char format[kTextMax];
    if (!LoadText(IDS_NOTEPAD_SECTION_NAME, format, sizeof format)) return FALSE;
    UtilFormat(out, size, format, name);
    return TRUE;
}

// Whether the section shows dates (5485 answers 3, in the result or in wParam).
BOOL ShowsDates(HWND window, SectionInstance* section, bool* yes) {
    // The return value tells only whether the question could be asked; the answer itself is in
    // yes.
    PumpMsg ask = PumpMsg();
    *yes = false;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_JUMP_KIND, 0, (LPARAM)section, nullptr, &ask)) return FALSE;
    *yes = ask.result == kJumpDate || ask.wParam == (WPARAM)kJumpDate;
    return TRUE;
}

// A section without a record or flags field reads as 0, so it is not left out of the submenu.
BOOL SectionFlags(SectionInstance* section, DWORD* flags) {
    *flags = 0;
    const void* value =
        section->sectionRecord ? BackFieldGet(section->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr) : nullptr;
    if (value) *flags = *(const DWORD*)value;
    return TRUE;
}

// Shows today in a section through its jump (5487, kind 3).
int JumpToToday(HWND window, SectionInstance* section) {
    // Row -1 marks that no row is given; the target is the date, filled in from the current time
    // just below.
    TypeAheadJump jump = {};
    jump.section = section;
    jump.kind = kJumpDate;
    jump.row = -1;
    if (!UtilGetNow(&jump.date)) return PUMP_FAIL;
    return PumpRaiseEventEvent(window, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, nullptr) ? PUMP_HANDLED : PUMP_FAIL;
}

int TodayInSection(PumpMsg* msg, uintptr_t* data) {
    try {
        // The first word is the section pointer that AppendBound stored with the command.
        return JumpToToday(msg->window, (SectionInstance*)data[0]);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The calendar section is looked up again when the command runs: it may have gone.
int TodayInCalendar(PumpMsg* msg, uintptr_t*) {
    try {
        PumpMsg find = PumpMsg();
        if (!PumpRaiseEventEvent(msg->window, PUMP_MSG_FIND_SECTION, 0, kCalendarType, nullptr, &find))
            return PUMP_FAIL;
        // An lParam still equal to the type passed in is not a section pointer, so it is treated
        // as nothing found.
        if (!find.result || !find.lParam || find.lParam == (LPARAM)kCalendarType) return PUMP_CONTINUE;
        return JumpToToday(msg->window, (SectionInstance*)find.lParam);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Appends one item bound to a handler until the popup ends.
BOOL AppendBound(HWND window, HMENU menu, PopupMenuRequest* request, const char* text, PumpHandlerProc handler,
                 SectionInstance* section) {
    // The number is used up even if the append fails. Main menu and submenu draw from the same
    // counter, so their command ids do not collide.
    const UINT id = request->nextId++;
    if (!AppendMenuA(menu, MF_STRING, id, text)) {
        UtilRaiseError(5, "AppendMenuA");
        return FALSE;
    }
    // The handler finds the section in word 0, and the remaining words are zero. Items that need
    // no section pass null.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
    return PumpAddTransientCommandEvent(window, id, PUMP_FRONT, words, handler, nullptr, request->endMessage) != 0;
}

BOOL AppendTodayIn(HWND window, HMENU menu, PopupMenuRequest* request, SectionInstance* section, PumpHandlerProc handler) {
    char name[kTextMax], format[kTextMax], text[kTextMax];
    if (!DisplayName(section, name, sizeof name) || !LoadText(IDS_TODAY_IN_SECTION, format, sizeof format)) return FALSE;
    UtilFormat(text, sizeof text, format, name);
    return AppendBound(window, menu, request, text, handler, section);
}

// The submenu of the book's sections that show dates; past nine, the chooser instead.
BOOL AppendTodaySubmenu(HWND window, AppData* d, PopupMenuRequest* request, bool* added) {
    // This function owns the submenu until it is attached to the request's menu, so each failure
    // before that has to destroy it.
    HMENU submenu = CreatePopupMenu();
    if (!submenu) {
        UtilRaiseError(5, "CreatePopupMenu");
        return FALSE;
    }
    int listed = 0;
    for (SectionInstance* walk = d->FrontCover; walk; walk = walk->next) {
        // Divider leaves and covers are passed over before the date question is raised for them.
        if (walk->leafWord || walk->type == SECTION_TYPE_FRONT_COVER || walk->type == SECTION_TYPE_BACK_COVER) continue;
        bool dates = false;
        DWORD flags = 0;
        if (!ShowsDates(window, walk, &dates) || !SectionFlags(walk, &flags)) {
            DestroyMenu(submenu);
            return FALSE;
        }
        if (!dates || (flags & kFlagNotInToday)) continue;
        char text[kTextMax];
        BOOL ok;
        // Reached with nine sections listed and a tenth that qualifies: the tenth becomes the
        // chooser item and the loop ends. Exactly nine qualifying sections are listed without a
        // chooser.
        if (listed == kTodayListMax) {
            ok = LoadText(IDS_TODAY_MORE_SECTIONS, text, sizeof text) &&
                 AppendBound(window, submenu, request, text, BookTodayChooserCommand, nullptr);
        } else {
            ok = DisplayName(walk, text, sizeof text) &&
                 AppendBound(window, submenu, request, text, TodayInSection, walk);
        }
        if (!ok) {
            DestroyMenu(submenu);
            return FALSE;
        }
        if (listed++ == kTodayListMax) break;
    }
    // An empty submenu is dropped without an error, and added keeps the value the caller gave it.
    if (listed == 0) {
        DestroyMenu(submenu);
        return TRUE;
    }
    char title[kTextMax];
    if (!LoadText(IDS_TODAY_IN_SUBMENU, title, sizeof title)) {
        DestroyMenu(submenu);
        return FALSE;
    }
    // Once attached, the submenu belongs to the parent menu and is destroyed along with it.
    if (!AppendMenuA(request->menu, MF_POPUP | MF_STRING, (UINT_PTR)submenu, title)) {
        DestroyMenu(submenu);
        UtilRaiseError(5, "AppendMenuA");
        return FALSE;
    }
    *added = true;
    return TRUE;
}

// The order of the calls is the order of the items. FALSE can leave some items already in the
// menu, so the caller must not show it.
BOOL BuildTodayPopup(HWND window, AppData* d, PopupMenuRequest* request) {
    bool added = false;
    PumpMsg find = PumpMsg();
    if (!PumpRaiseEventEvent(window, PUMP_MSG_FIND_SECTION, 0, kCalendarType, nullptr, &find)) return FALSE;
    // The calendar section first, whatever is on show.
    SectionInstance* current = find.result ? (SectionInstance*)find.lParam : nullptr;
    if (current) {
        if (!AppendTodayIn(window, request->menu, request, current, TodayInCalendar)) return FALSE;
        added = true;
    }
    SectionInstance* left = SectionOf(d->LeftSection);
    // Comparing with current avoids a second direct item when the calendar itself is on the left.
    // The submenu makes no such check and may list either section again.
    if (left && left != current && left->type != SECTION_TYPE_FRONT_COVER && left->type != SECTION_TYPE_BACK_COVER) {
        bool dates = false;
        if (!ShowsDates(window, left, &dates)) return FALSE;
        if (dates) {
            if (!AppendTodayIn(window, request->menu, request, left, TodayInSection)) return FALSE;
            added = true;
        }
    }
    if (!AppendTodaySubmenu(window, d, request, &added)) return FALSE;
    // The separator is added only when something stands above Go To.
    if (added && !AppendMenuA(request->menu, MF_SEPARATOR, 0, nullptr)) {
        UtilRaiseError(5, "AppendMenuA");
        return FALSE;
    }
    char text[kTextMax];
    if (!LoadText(IDS_TODAY_GO_TO, text, sizeof text)) return FALSE;
    UINT state = MF_ENABLED;
    if (HMENU bar = GetMenu(window)) {
        UINT own = GetMenuState(bar, kGoToCommand, MF_BYCOMMAND);
        // The item takes its grey state from the same command in the menu bar. GetMenuState
        // answers -1 for a missing item, a value with all bits set, so it must be ruled out before
        // the MF_GRAYED bit is tested. Go To then stays enabled.
        if (own != (UINT)-1 && (own & MF_GRAYED)) state = MF_GRAYED;
    }
    // Go To keeps its fixed command id and gets no handler here, unlike the items added through
    // AppendBound.
    if (!AppendMenuA(request->menu, MF_STRING | state, kGoToCommand, text)) {
        UtilRaiseError(5, "AppendMenuA");
        return FALSE;
    }
    return TRUE;
}

} // namespace

int BookSectionListPopup(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    AppData* d = AppGetData(window);
    PopupMenuRequest* request = (PopupMenuRequest*)msg->lParam;
    // Without permission or a menu to fill, the message passes on before any event group is
    // opened.
    if (!d || !d->DateTrackerAllowed || !request || !request->menu) return PUMP_CONTINUE;
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    BOOL built = FALSE;
    // The exception is caught here so that the group opened above is closed on failure as well.
    try {
        built = BuildTodayPopup(window, d, request);
    } catch (CTesException*) {
        built = FALSE;
    }
    // The commands stay bound only when the popup is complete.
    PumpEndEventGroup(window, built);
    if (!built) return PUMP_FAIL;
    // The result is set only for a finished menu; on failure it is left as it came.
    msg->result = (LRESULT)request->menu;
    return PUMP_HANDLED;
}
