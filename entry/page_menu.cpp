// The context menus of the book's pages and tabs: a section's page (new entry, the view
// commands, fold, options), a section's tab or divider (new entry, section commands), the
// covers (divider picture, add and include), and the Undo item of the icon bar's object.
#include "entry.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "context_menus_res.h"
#include "entry_handlers.h"
#include "tsutil.h"

namespace {

// Attribute id that picks LeftSection in EntryPageMenuHandler. A page with another id, or with no
// attributes, gets RightSection.
const UINT kLeftPage = 0x80000210;
// Compared with a section's type in EntryMenuBuildSectionMenu. The first is tested on the content
// section and brings commands 4012 and 4013, the second on the section that follows the tab's own.
const DWORD kAddressType = 1024, kNotepadContentsType = 1282;
const UINT kNotepadGoToPage = 3823;

// A window without application data counts as not full screen, so the menus then leave out command
// 3005.
bool FullScreen(HWND window) {
    AppData* data = AppGetData(window);
    return data && data->FullScreen;
}

BOOL Separator(ContextMenuBuild* build) { return EntryMenuAppendSeparator(build->menu); }

// How a run of view commands is copied: which of them count, and where its separator goes.
enum RunCounts { COUNT_ENABLED, COUNT_PRESENT };
// SEPARATOR_BEFORE_ENABLED waits for the first command that is really appended.
// SEPARATOR_BEFORE_PRESENT places the line at the first id found, even if that command is greyed
// and so not copied.
enum RunSeparator { SEPARATOR_NONE, SEPARATOR_BEFORE_ENABLED, SEPARATOR_BEFORE_PRESENT };

// Copies main-menu view commands from first upward while the main menu has them; enabled ones
// are appended with their check mark. The first missing id is returned.
UINT CopyRun(HMENU popup, HMENU main, UINT first, int* counted, RunCounts counts, RunSeparator separator) {
    // Zero is the failure answer, so the first id must not be zero. An empty run returns first
    // itself; a run of 3050 to 3052 returns 3053.
    UINT id = first;
    bool separated = separator == SEPARATOR_NONE;
    for (;; ++id) {
        UINT state = GetMenuState(main, id, MF_BYCOMMAND);
        // GetMenuState answers -1 for an id the menu lacks, and this is what ends the run. Ids
        // must therefore be consecutive: a command placed after a gap is not copied.
        if (state == (UINT)-1) break;
        const bool enabled = !(state & MF_GRAYED);
        // Greyed commands can raise the count although they are skipped below, so with
        // COUNT_PRESENT the count may exceed the number of items appended.
        if (counts == COUNT_PRESENT || enabled) ++*counted;
        // This comes before the item is appended, so the line stands above it, and the flag keeps
        // it to one line per run.
        if (!separated && (enabled || separator == SEPARATOR_BEFORE_PRESENT)) {
            if (!EntryMenuAppendSeparator(popup)) return 0;
            separated = true;
        }
        if (!enabled) continue;
        char text[256] = "";
        GetMenuStringA(main, id, text, sizeof text, MF_BYCOMMAND);
        EntryMenuStripAmpersands(text);
        // Only the check mark is carried over, because a greyed command never gets this far.
        if (!AppendMenuA(popup, MF_STRING | (state & MF_CHECKED), id, text)) {
            UtilRaiseError(5, "AppendMenuA");
            return 0;
        }
    }
    return id;
}

// Depth first: the menu and position that hold the command.
bool FindCommand(HMENU menu, UINT id, HMENU* holder, int* position) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // GetMenuItemID gives -1 for an item that opens a sub-menu, so such an item does not match
        // a command id and is searched by the recursion below. The outputs are written only when
        // the command is found.
        if (GetMenuItemID(menu, i) == id) {
            *holder = menu;
            *position = i;
            return true;
        }
        if (HMENU sub = GetSubMenu(menu, i))
            if (FindCommand(sub, id, holder, position)) return true;
    }
    return false;
}

// A section with leafWord set keeps SectionLeafData in ownerData, and the section named there is
// the content. Without one the section itself is returned, and null gives null.
SectionInstance* ContentOf(SectionInstance* section) {
    if (section && section->leafWord && section->ownerData)
        if (SectionInstance* content = ((SectionLeafData*)section->ownerData)->section) return content;
    return section;
}

bool IsCover(SectionInstance* section) {
    return section && (section->type == SECTION_TYPE_FRONT_COVER || section->type == SECTION_TYPE_BACK_COVER);
}

}  // namespace

// FALSE means only that building failed. A window without a menu gives TRUE with a count of 0, and
// the page menu then leaves out the separator that would follow the view commands.
BOOL EntryMenuAddViewItems(HWND window, ContextMenuBuild* build, int* counted) {
    HMENU main = GetMenu(window);
    *counted = 0;
    if (!main) return TRUE;
    // The plain view commands count only when enabled; those of the sub-menu and from 3060
    // count whenever the main menu has them.
    UINT missing = CopyRun(build->menu, main, 3050, counted, COUNT_ENABLED, SEPARATOR_NONE);
    if (!missing) return FALSE;
    // The view sub-menu follows the last of the plain view commands in the main menu.
    HMENU holder = nullptr;
    int position = 0;
    // A result above 3050 proves that the run had at least one command, so missing - 1 is its
    // last. With 3050 to 3052 present, missing is 3053 and 3052 is looked up; if it stands at
    // position 4, the sub-menu is expected at position 5.
    if (missing > 3050 && FindCommand(main, missing - 1, &holder, &position)) {
        if (HMENU sub = GetSubMenu(holder, position + 1)) {
            (void)sub;
            char title[256] = "";
            // The title is read by position because the sub-menu was found by its place next to a
            // command, not by an id.
            GetMenuStringA(holder, position + 1, title, sizeof title, MF_BYPOSITION);
            EntryMenuStripAmpersands(title);
            HMENU popup = CreatePopupMenu();
            if (!popup) {
                UtilRaiseError(5, "CreatePopupMenu");
                return FALSE;
            }
            // Once appended, the popup belongs to build->menu and is destroyed with it. Until then
            // it is owned here, so a failed append must destroy it, while the failures after this
            // point must not.
            if (!AppendMenuA(build->menu, MF_POPUP | MF_STRING, (UINT_PTR)popup, title)) {
                DestroyMenu(popup);
                UtilRaiseError(5, "AppendMenuA");
                return FALSE;
            }
            // The ids are looked up from the main menu's root, since a search by command also goes
            // through its sub-menus. The 3250 run comes first; the line before the 3200 run
            // appears only if one of its commands is enabled.
            if (!CopyRun(popup, main, 3250, counted, COUNT_PRESENT, SEPARATOR_NONE) ||
                !CopyRun(popup, main, 3200, counted, COUNT_PRESENT, SEPARATOR_BEFORE_ENABLED))
                return FALSE;
        }
    }
    // CopyRun returns an id, so the comparison turns it into success or failure. The separator is
    // added only if command 3060 exists.
    return CopyRun(build->menu, main, 3060, counted, COUNT_PRESENT, SEPARATOR_BEFORE_PRESENT) != 0;
}

BOOL EntryMenuBuildPageMenu(HWND window, ContextMenuBuild* build, SectionInstance* section) {
    HMENU main = GetMenu(window);
    int counted = 0;
    // The chain both fixes the order of the items and stops at the first failure. The separator
    // after the view commands depends on counted, so a main menu without view commands does not
    // leave two lines together.
    if (!EntryMenuAddSectionCommand(window, build, IDS_CTX_NEW_ENTRY, section, EntryNewEntryCommand,
                                    (uintptr_t)section, nullptr, FALSE, 4001) ||
        !EntryMenuCopyItem(build->menu, main, 4011, IDS_CTX_NEW_GROUP) ||
        !EntryMenuCopyItem(build->menu, main, 2004, IDS_CTX_PASTE) || !Separator(build) ||
        !EntryMenuAddViewItems(window, build, &counted) || (counted && !Separator(build)) ||
        !EntryMenuCopyItemText(build->menu, main, 3002) || !Separator(build) ||
        !EntryMenuAddOptionsCommand(window, build, IDS_CTX_SECTION_OPTIONS, section, EntrySectionOptionsCommand,
                                    (uintptr_t)section, nullptr, TRUE))
        return FALSE;
    // Outside full screen the menu is already complete. In full screen a failure to add the
    // separator or command 3005 fails the whole menu.
    return !FullScreen(window) || (Separator(build) && EntryMenuCopyItemText(build->menu, main, 3005));
}

BOOL EntryMenuBuildSectionMenu(HWND window, ContextMenuBuild* build, SectionInstance* head) {
    HMENU main = GetMenu(window);
    // For a tab or divider the head and its content can be different sections. The content decides
    // on the address items and goes with the New Entry item, while the commands themselves get the
    // head as their argument.
    SectionInstance* content = ContentOf(head);
    if (!EntryMenuAddSectionCommand(window, build, IDS_CTX_NEW_ENTRY, content, EntryNewEntryCommand,
                                    (uintptr_t)head, nullptr, TRUE, 4001) ||
        !EntryMenuCopyItem(build->menu, main, 4011, IDS_CTX_NEW_GROUP))
        return FALSE;
    if (content && content->type == kAddressType &&
        !(EntryMenuCopyItem(build->menu, main, 4012, IDS_CTX_MAP) &&
          EntryMenuCopyItem(build->menu, main, 4013, IDS_CTX_DIRECTIONS)))
        return FALSE;
    if (!Separator(build)) return FALSE;
    // The notepad contents command acts on the section after the head, so that section, not the
    // head, is its argument. A null head has no follower and gets no such item.
    SectionInstance* after = head ? head->next : nullptr;
    // A text that cannot be loaded fails the menu rather than show an empty item.
    if (after && after->type == kNotepadContentsType &&
        !(EntryMenuAddCommand(window, build, IDS_CTX_NOTEPAD_CONTENTS, EntryNotepadContentsCommand, (uintptr_t)after) &&
          Separator(build)))
        return FALSE;
    if (!EntryMenuCopyItem(build->menu, main, 5001, 25505) || !EntryMenuCopyItem(build->menu, main, 5002, 25506))
        return FALSE;
    // The state of main-menu command 5001 decides for the whole group of section commands below:
    // if it is absent or greyed, or there is no main menu, neither they nor their separator are
    // added.
    UINT customize = main ? GetMenuState(main, 5001, MF_BYCOMMAND) : (UINT)-1;
    if (customize != (UINT)-1 && !(customize & MF_GRAYED)) {
        static const struct {
            UINT text;
            PumpHandlerProc handler;
        } kSectionItems[] = {
            {IDS_CTX_ADD_SECTION, SectAddSectionCommand},       {IDS_CTX_RENAME_SECTION, SectRenameSectionCommand},
            {IDS_CTX_REMOVE_SECTION, SectRemoveSectionCommand}, {IDS_CTX_INCLUDE, SectIncludeSectionCommand},
            {IDS_CTX_DIVIDER_PICTURE, SectDividerPictureCommand},
        };
        for (const auto& item : kSectionItems)
            if (!EntryMenuAddCommand(window, build, item.text, item.handler, (uintptr_t)head)) return FALSE;
        if (!Separator(build)) return FALSE;
    }
    if (!EntryMenuAddOptionsCommand(window, build, IDS_CTX_SECTION_OPTIONS, head, EntrySectionOptionsCommand,
                                    (uintptr_t)head, nullptr, TRUE))
        return FALSE;
    if (!FullScreen(window)) return TRUE;
    // The state is checked before the separator is added, so that a missing or greyed 3005 does
    // not leave a line at the end of the menu. That case is still a success.
    UINT state = main ? GetMenuState(main, 3005, MF_BYCOMMAND) : (UINT)-1;
    if (state == (UINT)-1 || (state & MF_GRAYED)) return TRUE;
    return Separator(build) && EntryMenuCopyItem(build->menu, main, 3005, 25509);
}

BOOL EntryMenuBuildCoverMenu(HWND window, ContextMenuBuild* build, SectionInstance* cover) {
    if (!EntryMenuAddCommand(window, build, IDS_CTX_DIVIDER_PICTURE, SectDividerPictureCommand, (uintptr_t)cover))
        return FALSE;
    // Adding and including work from the cover's neighbour inside the book: the section after the
    // front cover, or the one before the back cover. The picture command above gets the cover
    // itself. Without a neighbour the argument is 0.
    SectionInstance* next = !cover ? nullptr : cover->type == SECTION_TYPE_FRONT_COVER ? cover->next : cover->prev;
    return EntryMenuAddCommand(window, build, IDS_CTX_ADD_SECTION, SectAddSectionCommand, (uintptr_t)next) &&
           EntryMenuAddCommand(window, build, IDS_CTX_INCLUDE, SectIncludeSectionCommand, (uintptr_t)next);
}

// Page menu and then the sections' own items (5493).
int EntryShowPageMenu(HWND window, ContextMenuBuild* build, SectionInstance* section) {
    // The standard items are built before the event is raised, so whatever its handlers append
    // comes below them.
    if (!EntryMenuBuildPageMenu(window, build, section)) return PUMP_FAIL;
    // The request lives on this stack frame, so a handler of the event must not keep its address.
    PageMenuRequest request = {build, section};
    return PumpRaiseEventEvent(window, PUMP_MSG_PAGE_MENU, 0, (LPARAM)&request, nullptr, nullptr) ? PUMP_HANDLED
                                                                                                    : PUMP_FAIL;
}

int EntryPageMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* build = (ContextMenuBuild*)msg->lParam;
    AppData* data = AppGetData(msg->window);
    // PUMP_CONTINUE leaves the message to other handlers; PUMP_FAIL is kept for a menu that was
    // begun and could not be completed.
    if (!build || !data || !EntryMenusInForce(msg->window)) return PUMP_CONTINUE;
    SectionInstance* section = attr && attr->id == kLeftPage ? data->LeftSection : data->RightSection;
    if (!section) return PUMP_CONTINUE;
    try {
        int answer;
        // leafWord is tested first, so a section that has it gets the section menu whatever its
        // type. Covers come next, and the remaining sections get the page menu with its event.
        if (section->leafWord)
            answer = EntryMenuBuildSectionMenu(msg->window, build, section) ? PUMP_HANDLED : PUMP_FAIL;
        else if (IsCover(section))
            answer = EntryMenuBuildCoverMenu(msg->window, build, section) ? PUMP_HANDLED : PUMP_FAIL;
        else
            answer = EntryShowPageMenu(msg->window, build, section);
        // The object is stored as the result only after success, so a failed menu leaves
        // msg->result as it was.
        if (answer == PUMP_HANDLED) msg->result = (LRESULT)object;
        return answer;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int EntryCalendarMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* build = (ContextMenuBuild*)msg->lParam;
    if (!build || !attr || !EntryMenusInForce(msg->window)) return PUMP_CONTINUE;
    // A pane shows its own section (a To Do or Calls pane beside the Calendar's day), whichever
    // section the book counts as current.
    auto* section = (SectionInstance*)attr->selectionValue;
    // selectionValue is a plain number cast to a pointer, so the tag is compared before it is used
    // as a section. Null or another tag passes the message on.
    if (!section || section->tag != SECTION_INSTANCE_TAG) return PUMP_CONTINUE;
    try {
        int answer = EntryShowPageMenu(msg->window, build, section);
        if (answer == PUMP_HANDLED) msg->result = (LRESULT)object;
        return answer;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int EntrySectionTabMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* build = (ContextMenuBuild*)msg->lParam;
    // The tab's object carries its section in kindWord, so neither the left nor the right page's
    // section is consulted here.
    auto* head = attr ? (SectionInstance*)attr->kindWord : nullptr;
    if (!build || !head || head->tag != SECTION_INSTANCE_TAG) return PUMP_CONTINUE;
    try {
        if (!EntryMenuBuildSectionMenu(msg->window, build, head)) return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}

static int UndoMenu(PumpMsg* msg, PumpObject* object) {
    auto* build = (ContextMenuBuild*)msg->lParam;
    if (!build || !EntryMenusInForce(msg->window)) return PUMP_CONTINUE;
    HMENU main = GetMenu(msg->window);
    // Command 2001 is preferred, and 2016 stands in only when the main menu lacks 2001. A greyed
    // 2001 is still used.
    UINT command = 2001;
    UINT state = main ? GetMenuState(main, command, MF_BYCOMMAND) : (UINT)-1;
    if (state == (UINT)-1) {
        command = 2016;
        state = main ? GetMenuState(main, command, MF_BYCOMMAND) : (UINT)-1;
    }
    char text[256] = "";
    // With neither command in the main menu, or with an empty text, there is nothing to show, and
    // the menu fails with an error.
    if (state == (UINT)-1 || !GetMenuStringA(main, command, text, sizeof text, MF_BYCOMMAND)) {
        UtilRaiseError(5, "GetMenuState");
        return PUMP_FAIL;
    }
    // The accelerator's text goes, and the last '&' with it.
    if (char* tab = strrchr(text, '\t')) *tab = '\0';
    // strlen(amp) counts the '&' but not the terminator, which is exactly the length of the rest
    // with its terminator. For "&Undo" it is 5, and the 5 bytes "Undo" and zero move down by one.
    if (char* amp = strrchr(text, '&')) memmove(amp, amp + 1, strlen(amp));
    // Unlike the view commands, a greyed command is still shown here, greyed as in the main menu.
    if (!AppendMenuA(build->menu, MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), command, text)) {
        UtilRaiseError(5, "AppendMenuA");
        return PUMP_FAIL;
    }
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}

static int LinkIconMenu(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* build = (ContextMenuBuild*)msg->lParam;
    if (!build || !attr) return PUMP_CONTINUE;
    // Links belong to an entry of a section: an icon that shows none offers nothing, and its
    // menu stays empty.
    auto entry = (BackRecord)attr->entry;
    BOOL skipped = FALSE;
    // The test on the number comes first, so 0 and negative values are not looked up. Only a
    // failed copy fails the menu; an entry without a section view leaves it empty and handled.
    if (entry > 0 && EntryFindSectionView(msg->window, entry) &&
        !LinkMenuCopyItem(build->menu, GetMenu(msg->window), 2009, IDS_CTX_LINKS, &skipped, FALSE))
        return PUMP_FAIL;
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}

// Errors stay on this side of the framework's object events.
int EntryUndoMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    try {
        return UndoMenu(msg, object);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int EntryLinkMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        return LinkIconMenu(msg, object, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
