// The menu bar follows the sections on show: the section items at the top of the View menu,
// the section options and new-entry items, the section's own popup and the options popup,
// and the helpers the sections use to add and take back their own items.
#include <string.h>

#include <string>

#include "book_handlers.h"

#include "app_data.h"
#include "framework/section_instance.h"
#include "entry.h"
#include "section_menus_res.h"
#include "util_error.h"
#include "util_life.h"
#include "util_text.h"

namespace {

const int kSectionSubmenu = 2;           // View: the section items stand at its top
const int kSectionMenuPlace = 5;         // the section's own popup, before Tools
// Grayed and renamed by BookUpdateSectionMenuItems, which attaches OptionsCommand to it only when
// the current section has a data table.
const UINT kOptionsItem = 3001;
const UINT kNewEntryItem = 4001;
const int kOptionsMenuId = 4;            // popup menu of the resource library
const DWORD kFlagOptionsMenu = 0x100;    // section record flag: offer the options popup
const int kItemMax = 260;                // item texts keep at most 259 characters

// One list of object texts and where its items go.
struct SectionList {
    // The kind of text asked of a section through BookQueryObjectText.
    int kind;
    // Numbered lists share one running count, so the second goes on where the first stopped.
    BOOL numbered;
    // The first entry's command id; BookCommandSection treats the ten ids from here as belonging
    // to this list.
    UINT firstId;
    // After the entries, the sections are offered the chance to add a "more" item of their own.
    BOOL extra;
};

// Row order is the order in the View menu. If the kind 3 list has three entries and a section adds
// its extra item, those take numbers 1 to 4 and the kind 9 list starts at 5.
static const SectionList kSectionLists[] = {
    {3, TRUE, 3050, TRUE},
    {9, TRUE, 3060, FALSE},
    {11, FALSE, 3010, FALSE},
    {12, FALSE, 3080, FALSE},
};

// Frees the heap text BookQueryObjectText hands out.
struct HeapText {
    // Owned by this object and freed with it; null when the section had no such text.
    char* text;
    explicit HeapText(char* t) : text(t) {}
    ~HeapText() {
        if (text) HeapFree(GetProcessHeap(), 0, text);
    }
    // A copy would free the same block twice.
    HeapText(const HeapText&) = delete;
    HeapText& operator=(const HeapText&) = delete;
};

// Zero from the pump means failure, and callers here pass it on as their own 0. A reply is needed
// only where msg is given.
int Raise(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, PumpMsg* msg = nullptr) {
    return PumpRaiseEventEvent(window, message, wParam, lParam, nullptr, msg);
}

BOOL LoadText(UINT id, char* buf, int size) {
    // LoadStringA returns 0 for an absent string and for an empty one, so both raise the error.
    if (LoadStringA(UtilGetResourceModule(), id, buf, size) > 0) return TRUE;
    UtilRaiseError(41, id);
    return FALSE;
}

// The submenu at a menu bar position; 0 after raising.
HMENU SubMenu(HMENU bar, int position) {
    HMENU menu = GetSubMenu(bar, position);
    if (!menu) UtilRaiseError(5, "GetSubMenu");
    return menu;
}

BOOL InsertItem(HMENU menu, int position, UINT flags, UINT_PTR id, const char* text) {
    if (InsertMenuA(menu, (UINT)position, MF_BYPOSITION | flags, id, text)) return TRUE;
    UtilRaiseError(5, "InsertMenuA");
    return FALSE;
}

// ModifyMenuA replaces the item's state along with its text, so a caller that wants the item to
// stay grayed must pass MF_GRAYED each time. Lookup by command also searches submenus, which is
// why callers can pass the whole bar.
BOOL SetItemText(HMENU menu, UINT id, const char* text, UINT extraFlags) {
    if (ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING | extraFlags, id, text)) return TRUE;
    UtilRaiseError(5, "ModifyMenuA");
    return FALSE;
}

// The object text of a kind, from the left section, else the right one; null for none.
char* SideText(HWND window, AppData* data, int kind) {
    if (data->LeftSection) {
        if (char* text = BookQueryObjectText(window, (PumpObject*)data->LeftSection, kind)) return text;
    }
    if (data->RightSection) return BookQueryObjectText(window, (PumpObject*)data->RightSection, kind);
    return nullptr;
}

// The section whose list of a kind the View menu shows: the left one when it has the list.
SectionInstance* ListingSide(HWND window, AppData* data, int kind) {
    for (SectionInstance* side : {data->LeftSection, data->RightSection}) {
        if (!side) continue;
        // The text is fetched only to see whether there is one; the wrapper frees it on each pass.
        HeapText text(BookQueryObjectText(window, (PumpObject*)side, kind));
        if (text.text) return side;
    }
    return nullptr;
}

// The section a command being sent comes from; one send at a time on the window's thread.
struct CommandSource {
    // Kept beside the section so that a command sent to one window is not credited to a source set
    // for another.
    HWND window;
    SectionInstance* section;
};
CommandSource g_commandSource = {nullptr, nullptr};

// The item text of a list entry: the token as it stands, or numbered through the format.
void ItemText(char* out, const char* token, BOOL numbered, int number, const char* format) {
    if (!numbered) {
        lstrcpynA(out, token, kItemMax);
        return;
    }
    // From 10 on, the format's first character is skipped: 9 uses the whole format, 10 starts at
    // its second character. An empty format is left alone, because skipping would step past its
    // terminator.
    const char* fmt = number > 9 && format[0] ? format + 1 : format;
    UtilFormat(out, kItemMax, fmt, number, token);
}

// The section record's flag word; FALSE after raising.
BOOL SectionFlags(SectionInstance* section, DWORD* flags) {
    *flags = 0;
    if (!section || !section->sectionRecord) return TRUE;
    const void* value = BackFieldGet(section->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
    if (!value) return TRUE;
    *flags = *(const DWORD*)value;
    return TRUE;
}

// The name of the section a divider leaf introduces (field 3 of its section record).
const char* SectionName(SectionInstance* section) {
    return section && section->sectionRecord
               ? (const char*)BackFieldGet(section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
               : nullptr;
}

// The divider leaf that stands for a section (the leaf itself when it is one).
SectionInstance* LeafOf(SectionInstance* section) {
    if (section && section->leafWord) return section;
    // A leaf is looked for only before its section in the chain, so the walk goes backwards and
    // stops at the nearest leaf whose data points to this section. A null section yields null.
    for (SectionInstance* walk = section ? section->prev : nullptr; walk; walk = walk->prev) {
        const SectionLeafData* leafData = walk->leafWord ? (const SectionLeafData*)walk->ownerData : nullptr;
        if (leafData && leafData->section == section) return walk;
    }
    return nullptr;
}

// Command 3001 while a section with a data table is current: show its options.
int OptionsCommand(PumpMsg* msg, uintptr_t* data) {
    // The first caller word, stored by BookUpdateSectionMenuItems when it registered this handler.
    SectionInstance* section = (SectionInstance*)data[0];
    PumpMsg ask = PumpMsg();
    if (!Raise(msg->window, PUMP_MSG_SECTION_OPTIONS, 0, (LPARAM)section, &ask)) return PUMP_FAIL;
    // Without a result from the section the command is passed on with PUMP_CONTINUE, so other
    // handlers can still take it.
    return ask.result ? PUMP_HANDLED : PUMP_CONTINUE;
}

// With a flag, the redraw is left to the caller, who can gather several changes into one; the flag
// is only ever set here, so the caller must clear it beforehand. Without a flag the bar is redrawn
// at once.
void MarkChanged(HWND window, BOOL* changed) {
    if (changed) *changed = TRUE;
    else DrawMenuBar(window);
}

} // namespace

// Finds the section a menu command belongs to. A source set by BookSendSectionCommand wins;
// otherwise the id picks a list and the section showing that list is returned. Id 3057 falls in
// 3050 to 3059, so the kind 3 list is asked for; 3070 falls in no range and gives null.
SectionInstance* BookCommandSection(HWND window, UINT id) {
    if (g_commandSource.window == window && g_commandSource.section) return g_commandSource.section;
    AppData* data = AppGetData(window);
    if (!data) return nullptr;
    for (const SectionList& row : kSectionLists)
        if (id >= row.firstId && id < row.firstId + 10) return ListingSide(window, data, row.kind);
    return nullptr;
}

// Lets a section check whether a command is meant for it. When no owner can be determined the
// answer is TRUE, so the asking section may act.
BOOL BookCommandIsFor(HWND window, UINT id, SectionInstance* section) {
    SectionInstance* owner = nullptr;
    try {
        owner = BookCommandSection(window, id);
    } catch (CTesException*) {
        UtilClearError();  // no list to ask: the section asked acts
    }
    return !owner || owner == section;
}

// Names the sending section for as long as the command runs. This depends on SendMessageA
// returning only after the command is handled; a posted message would arrive after the source had
// been put back.
LRESULT BookSendSectionCommand(HWND window, UINT id, SectionInstance* source) {
    const CommandSource outer = g_commandSource;
    g_commandSource = {window, source};
    // The destructor puts the previous source back even when the command throws, and saving it
    // lets one command send another without losing the outer source.
    struct Restore {
        CommandSource saved;
        ~Restore() { g_commandSource = saved; }
    } restore{outer};
    return SendMessageA(window, WM_COMMAND, id, 0);
}

// Turns a comma-separated list into grayed menu items, moving position past everything inserted. A
// lone "|" becomes a separator that uses neither an id nor a number. With number 0 and firstId
// 3050, "A,B,|,C" gives A 3050, B 3051, a separator and C 3052, numbered 1 to 3; position grows by
// 4 and number becomes 3. A null list adds nothing.
int BookInsertTextList(HWND window, HMENU submenu, int* position, BOOL numbered, int* number, UINT formatId,
                       const char* list, UINT firstId) {
    char format[kItemMax] = "";
    if (numbered && !LoadText(formatId, format, sizeof format)) return 0;
    int index = 0;
    const char* token = list;
    while (token) {
        const char* comma = strchr(token, ',');
        size_t length = comma ? (size_t)(comma - token) : strlen(token);
        char item[kItemMax];
        // lstrcpynA counts the terminator, so length + 1 copies the token without its comma: for
        // "Notes,Maps" the length is 5 and the count 6. Longer tokens are cut to fit the buffer.
        lstrcpynA(item, token, (int)(length + 1 < sizeof item ? length + 1 : sizeof item));
        token = comma ? comma + 1 : nullptr;
        if (strcmp(item, "|") == 0) {
            if (!InsertItem(submenu, *position, MF_SEPARATOR, 0, nullptr)) return 0;
            ++*position;
            continue;
        }
        char text[kItemMax];
        ItemText(text, item, numbered, *number + index + 1, format);
        UINT id = firstId + (UINT)index;
        // Position is advanced after each successful insert, so on failure the caller still knows
        // how many items went in.
        if (!InsertItem(submenu, *position, MF_STRING | MF_GRAYED, id, text)) return 0;
        ++*position;
        ++index;
        // Raised only once the item exists, so that a handler setting its state can find it by id.
        if (!Raise(window, PUMP_MSG_SYNC_COMMAND, id)) return 0;
    }
    *number += index;
    return 1;
}

// Offers the menu to the left section and then the right, stopping at the first that sets a
// result. Position goes along as a pointer, so a section that inserts items must advance it; the
// rebuild counts its items from that value.
int BookAskSectionItems(HWND window, HMENU submenu, int* position, const char* text) {
    AppData* data = AppGetData(window);
    if (!data) return 1;
    SectionInstance* sides[] = {data->LeftSection, data->RightSection};
    for (SectionInstance* side : sides) {
        if (!side) continue;
        SectionItemsRequest request = {side, submenu, position, text};
        PumpMsg msg = PumpMsg();
        if (!Raise(window, PUMP_MSG_SECTION_ITEMS, 0, (LPARAM)&request, &msg)) return 0;
        if (msg.result) break;
    }
    return 1;
}

int BookInsertSectionTextItems(HWND window, HMENU submenu, int* position, BOOL numbered, int* number,
                               UINT formatId, int kind, UINT firstId, BOOL extra) {
    AppData* data = AppGetData(window);
    if (!data) return 1;
    HeapText list(SideText(window, data, kind));
    // With no list there are no entries, no extra item and no separator, so absent lists leave no
    // gap in the menu.
    if (!list.text) return 1;
    if (!BookInsertTextList(window, submenu, position, numbered, number, formatId, list.text, firstId)) return 0;
    if (extra) {
        char more[kItemMax];
        char format[kItemMax] = "";
        if (!LoadText(IDS_SECTION_ITEM_MORE, more, sizeof more)) return 0;
        if (numbered && !LoadText(formatId, format, sizeof format)) return 0;
        char text[kItemMax];
        // The extra item is given the number after the last entry: after three entries it is
        // offered as 4. The number is not used up until a section has really inserted something.
        ItemText(text, more, numbered, *number + 1, format);
        const int before = *position;
        if (!BookAskSectionItems(window, submenu, position, text)) return 0;
        // A section that put "More..." in took its number: the next list counts on from it.
        if (numbered && *position > before) ++*number;
    }
    if (!InsertItem(submenu, *position, MF_SEPARATOR, 0, nullptr)) return 0;
    ++*position;
    return 1;
}

int BookRebuildSectionItems(HWND window) { return BookRebuildSectionItemsMarking(window, nullptr); }

// Takes the old section items off the top of the View menu and inserts those of the sections now
// on show. SectionItemCount is what tells them from the menu's fixed items, so it must match what
// was inserted, after a failure too.
int BookRebuildSectionItemsMarking(HWND window, BOOL* changed) {
    AppData* data = AppGetData(window);
    HMENU bar = GetMenu(window);
    // A window without a menu bar has no items to follow the sections.
    if (!data || !bar) return 1;
    HMENU submenu = SubMenu(bar, kSectionSubmenu);
    if (!submenu) return 0;
    // The items stand at the top, so index 0 is always the next to go. The count drops only after
    // a successful delete and so stays right if one fails.
    while (data->SectionItemCount > 0) {
        // DeleteMenu destroys a submenu the item opens.
        if (!DeleteMenu(submenu, 0, MF_BYPOSITION)) {
            UtilRaiseError(5, "DeleteMenu");
            return 0;
        }
        --data->SectionItemCount;
    }
    int position = 0;
    int number = 0;
    for (const SectionList& row : kSectionLists) {
        if (!BookInsertSectionTextItems(window, submenu, &position, row.numbered, &number, IDS_SECTION_ITEM_NUMBERED,
                                        row.kind, row.firstId, row.extra)) {
            // Items inserted before the failure are counted, so the next rebuild removes them.
            data->SectionItemCount += position;
            return 0;
        }
    }
    data->SectionItemCount += position;
    MarkChanged(window, changed);
    return 1;
}

// Resets the options item to its plain grayed text first, so nothing of the previous section's
// name remains when there is no current section or it has no name. The state is synchronised last,
// when the text and any handler are in place.
int BookUpdateSectionMenuItems(HWND window) {
    HMENU bar = GetMenu(window);
    if (!bar) return 1;
    char text[kItemMax];
    if (!LoadText(IDS_SECTION_OPTIONS, text, sizeof text)) return 0;
    if (!SetItemText(bar, kOptionsItem, text, MF_GRAYED)) return 0;
    SectionInstance* current = BookGetCurrentSection(window);
    if (!current) return 1;
    if (const char* name = SectionName(LeafOf(current))) {
        char format[kItemMax];
        if (!LoadText(IDS_SECTION_OPTIONS_NAMED, format, sizeof format)) return 0;
        UtilFormat(text, sizeof text, format, name);
        if (!SetItemText(bar, kOptionsItem, text, MF_GRAYED)) return 0;
    }
    if (current->sectionTable) {
        // Only the first caller word is set, to the current section; the rest are zero.
        // OptionsCommand reads it back as data[0].
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)current};
        if (!PumpAddTransientCommandEvent(window, kOptionsItem, PUMP_FRONT, words, OptionsCommand, nullptr,
                                          PUMP_MSG_SECTIONS_END))
            return 0;
    }
    return Raise(window, PUMP_MSG_SYNC_COMMAND, kOptionsItem) ? 1 : 0;
}

// Names the new-entry item after the current section's kind 5 text and attaches its command if the
// file allows writing at the needed level. Without a current section or such a text the item is
// left as it was.
int BookUpdateNewEntryItem(HWND window) {
    HMENU bar = GetMenu(window);
    if (!bar) return 1;
    SectionInstance* current = BookGetCurrentSection(window);
    if (!current) return 1;
    HeapText entryText(BookQueryObjectText(window, (PumpObject*)current, 5));
    if (!entryText.text) return 1;
    char format[kItemMax];
    char text[kItemMax];
    if (!LoadText(IDS_NEW_ENTRY_NAMED, format, sizeof format)) return 0;
    UtilFormat(text, sizeof text, format, entryText.text);
    if (!SetItemText(bar, kNewEntryItem, text, MF_GRAYED)) return 0;
    AppData* data = AppGetData(window);
    // The section's own file comes first, then the book's; with neither, the value is 0 and no
    // handler is registered.
    BackFile file = current->bookFile ? current->bookFile : data ? data->BookFile : 0;
    if (file && BackFileGetAccess(file) >= 3) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)current};
        if (!PumpAddTransientCommandEvent(window, kNewEntryItem, PUMP_FRONT, words, LinkModeNotify, nullptr,
                                          PUMP_MSG_SECTIONS_END))
            return 0;
    }
    SectionInstance* leaf = LeafOf(current);
    const SectionLeafData* leafData = leaf ? (const SectionLeafData*)leaf->ownerData : nullptr;
    if (leafData && !leafData->noMenuItem) {
        // The item follows the leaf's own new-entry command: if that is grayed, so is this one.
        // GetMenuState returns -1 for an id not in the menu, and since that value has all bits set
        // it would pass for grayed without the first test.
        UINT state = GetMenuState(bar, leafData->newEntryCommand, MF_BYCOMMAND);
        if (state != (UINT)-1 && (state & MF_GRAYED)) EnableMenuItem(bar, kNewEntryItem, MF_BYCOMMAND | MF_GRAYED);
    }
    return 1;
}

// Keeps the section's popup in the bar in step with its title, the kind 5 text: no title takes the
// popup out, a first title puts an empty one in, and a changed title renames it. SectionMenuShown
// must mirror the bar, because BookUpdateSectionOptionsMenu works out its own position from it.
int BookMergeSectionMenu(HWND window, AppData* data, SectionInstance* section, BOOL* changed) {
    if (!data->DateTrackerAllowed) return 1;
    HMENU bar = GetMenu(window);
    if (!bar) return 1;
    HeapText title(section ? BookQueryObjectText(window, (PumpObject*)section, 5) : nullptr);
    if (!title.text) {
        if (!data->SectionMenuShown) return 1;
        if (!RemoveMenu(bar, kSectionMenuPlace, MF_BYPOSITION)) {
            UtilRaiseError(5, "RemoveMenu");
            return 0;
        }
        // RemoveMenu only detaches the popup, so it has to be destroyed separately.
        if (data->SectionMenu) DestroyMenu(data->SectionMenu);
        data->SectionMenu = nullptr;
        data->SectionMenuShown = FALSE;
        MarkChanged(window, changed);
        return 1;
    }
    if (data->SectionMenuShown) {
        char shown[kItemMax] = "";
        GetMenuStringA(bar, kSectionMenuPlace, shown, sizeof shown, MF_BYPOSITION);
        // An unchanged title returns before any change is marked, which avoids a needless redraw
        // of the bar.
        if (strcmp(shown, title.text) == 0) return 1;
        if (!ModifyMenuA(bar, kSectionMenuPlace, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)data->SectionMenu,
                         title.text)) {
            UtilRaiseError(5, "ModifyMenuA");
            return 0;
        }
        MarkChanged(window, changed);
        return 1;
    }
    HMENU popup = CreatePopupMenu();
    if (!popup) {
        UtilRaiseError(5, "CreatePopupMenu");
        return 0;
    }
    if (!InsertMenuA(bar, kSectionMenuPlace, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)popup, title.text)) {
        // Until the insert succeeds the popup belongs to no menu and would leak. Afterwards the
        // bar owns it, and the fields below are set only then.
        DestroyMenu(popup);
        UtilRaiseError(5, "InsertMenuA");
        return 0;
    }
    data->SectionMenu = popup;
    data->SectionMenuShown = TRUE;
    MarkChanged(window, changed);
    return 1;
}

// Shows or removes the options popup according to the section's flag word. It acts only when the
// wanted state differs from the shown one; a null section leaves the flags at 0 and so removes it.
int BookUpdateSectionOptionsMenu(HWND window, AppData* data, SectionInstance* section, BOOL* changed) {
    HMENU bar = GetMenu(window);
    if (!bar) return 1;
    DWORD flags = 0;
    if (section && !SectionFlags(section, &flags)) return 0;
    // The popup stands just after the section's own one: position 6 when that is shown, 5 when
    // not. The same sum serves inserting and removing, since taking the section popup out moves
    // this one up by one.
    const int place = data->SectionMenuShown ? kSectionMenuPlace + 1 : kSectionMenuPlace;
    const bool wanted = (flags & kFlagOptionsMenu) != 0;
    if (!wanted && data->SectionOptionsMenuShown) {
        if (!RemoveMenu(bar, (UINT)place, MF_BYPOSITION)) {
            UtilRaiseError(5, "RemoveMenu");
            return 0;
        }
        // As with the section popup, removal from the bar leaves the menu alive, so it is
        // destroyed here and loaded afresh the next time it is wanted.
        if (data->SectionOptionsMenu) DestroyMenu(data->SectionOptionsMenu);
        data->SectionOptionsMenu = nullptr;
        data->SectionOptionsMenuShown = FALSE;
        MarkChanged(window, changed);
    } else if (wanted && !data->SectionOptionsMenuShown) {
        HMENU menu = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(kOptionsMenuId));
        if (!menu) {
            UtilRaiseError(5, "LoadMenuA");
            return 0;
        }
        // A loaded menu is a bar; its items stand in the popup the bar shows them in.
        char title[kItemMax];
        if (!LoadText(IDS_OPTIONS_MENU_TITLE, title, sizeof title)) {
            // The loaded menu is not yet attached to the bar, so each failure from here on must
            // destroy it.
            DestroyMenu(menu);
            return 0;
        }
        if (!InsertMenuA(bar, (UINT)place, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)menu, title)) {
            DestroyMenu(menu);
            UtilRaiseError(5, "InsertMenuA");
            return 0;
        }
        data->SectionOptionsMenu = menu;
        data->SectionOptionsMenuShown = TRUE;
        MarkChanged(window, changed);
    }
    return 1;
}

// Removes the first item with the given id from one submenu and, if asked, a separator directly
// after it. An id that is not there still gives 1.
int BookRemoveMenuItems(HWND window, int submenuPlace, UINT id, BOOL withSeparator) {
    HMENU bar = GetMenu(window);
    if (!bar) return 1;
    HMENU submenu = SubMenu(bar, submenuPlace);
    if (!submenu) return 0;
    AppData* data = AppGetData(window);
    int count = GetMenuItemCount(submenu);
    for (int i = 0; i < count; ++i) {
        if (GetMenuItemID(submenu, i) != id) continue;
        DeleteMenu(submenu, (UINT)i, MF_BYPOSITION);
        // Only the View submenu's items are counted for the rebuild, so other submenus leave the
        // count alone.
        if (submenuPlace == kSectionSubmenu && data) --data->SectionItemCount;
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        // After the delete the following item has moved up to index i, so the same index now tests
        // the neighbour.
        if (withSeparator && GetMenuItemInfoA(submenu, (UINT)i, TRUE, &info) && (info.fType & MFT_SEPARATOR)) {
            DeleteMenu(submenu, (UINT)i, MF_BYPOSITION);
            if (submenuPlace == kSectionSubmenu && data) --data->SectionItemCount;
        }
        break;
    }
    return 1;
}

// Adds one grayed item for each token of text, with ids rising from firstId. Any character in
// delimiters ends a token; without delimiters the whole text is one item. "New;Open;;Close" split
// at ";" from id 4100 gives New 4100, Open 4101 and Close 4102, the empty token using no id.
int BookInsertMenuItems(HWND window, int submenuPlace, const char* text, const char* delimiters, UINT firstId,
                        int position, int separatorNumber, BOOL trailingSeparator) {
    HMENU bar = GetMenu(window);
    if (!bar) return 1;
    HMENU submenu = SubMenu(bar, submenuPlace);
    if (!submenu) return 0;
    AppData* data = AppGetData(window);
    const bool counts = submenuPlace == kSectionSubmenu && data;
    if (position == -1) {
        // After the n-th separator, or at the end when there are fewer.
        int count = GetMenuItemCount(submenu);
        position = count;
        int seen = 0;
        // For items A, separator, B, separator, C and separatorNumber 2, the second separator is
        // at index 3 and the position becomes 4. A separatorNumber of 0 is never matched, so the
        // items go to the end.
        for (int i = 0; i < count; ++i) {
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            if (GetMenuItemInfoA(submenu, (UINT)i, TRUE, &info) && (info.fType & MFT_SEPARATOR) &&
                ++seen == separatorNumber) {
                position = i + 1;
                break;
            }
        }
    }
    std::string all = text ? text : "";
    UINT id = firstId;
    size_t start = 0;
    // The last token sets start to size + 1, which ends the loop. The <= is needed so that an
    // empty text without delimiters still passes through once and gives one item.
    while (start <= all.size()) {
        size_t end = delimiters && *delimiters ? all.find_first_of(delimiters, start) : std::string::npos;
        std::string token = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? all.size() + 1 : end + 1;
        if (delimiters && *delimiters && token.empty()) continue;
        if (!InsertMenuA(submenu, (UINT)position, MF_BYPOSITION | MF_STRING | MF_GRAYED, id, token.c_str())) {
            UtilRaiseError(1, "The menu item cannot be added.");
            return 0;
        }
        ++position;
        // Counted item by item, so a later failure leaves the count covering what is already in
        // the menu.
        if (counts) ++data->SectionItemCount;
        if (!Raise(window, PUMP_MSG_SYNC_COMMAND, id)) return 0;
        ++id;
    }
    if (trailingSeparator) {
        if (!InsertMenuA(submenu, (UINT)position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr)) {
            UtilRaiseError(1, "The menu item cannot be added.");
            return 0;
        }
        if (counts) ++data->SectionItemCount;
    }
    return 1;
}
