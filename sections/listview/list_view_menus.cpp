// The list's two view menus (a pop-up in the menu bar and a menu button on the page), switching
// views from them, the three commands that open the view dialogs, and keeping the current view's
// columns, widths and sort when the list goes or another view is chosen.
#include "list_view.h"

#include "app_data.h"
#include "app_state.h"
#include "pump_group.h"
#include "render/menu_buttons.h"
#include "report_list.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

const UINT IDS_KEEP_AS_VIEW = 15104;
const UINT kCommandTexts[] = {55002, 55003, 55004};
// Paired by index with kCommandTexts when AddrListViewBuildMenu appends the dialog items, so 55002
// labels LISTVIEW_CMD_CHOOSER. Keep both arrays the same length and in the same order.
const UINT kDialogCommands[] = {LISTVIEW_CMD_CHOOSER, LISTVIEW_CMD_DESIGNER, LISTVIEW_CMD_MANAGER};

// The loaded text is copied into a std::string so that the LocalAlloc memory can be freed here and
// callers own nothing.
std::string MustLoad(UINT id) {
    char* text = AppLoadString(UtilGetResourceModule(), id);
    if (!text) {
        UtilRaiseError(41, id);
        return std::string();
    }
    std::string out = text;
    LocalFree(text);
    return out;
}

// Does nothing unless an error is pending, so callers may call it unconditionally. Clearing the
// error afterwards keeps a later call from showing it twice.
void Report(AddrListView* view) {
    if (!UtilIsErrorPending()) return;
    UtilReportError(view->book, UtilGetError(), 0);
    UtilClearError();
}

// Both menus take their items from here. The position of a text in the result becomes its offset
// from the menu's first command id, and `checked` receives the position to mark.
std::vector<std::string> Texts(AddrListView* view, int* checked) {
    std::vector<AddrListViewName> names;
    // Before a book is attached there are no stored views: the default view alone is offered.
    if (view->table <= 0)
        if (AppData* app = view->book ? AppGetData(view->book) : nullptr) view->table = app->ListViewTable;
    if (view->table > 0 && !AddrListViewGetViewNames(view, &names))
        UtilRaiseError(1, "The list views could not be read.");
    return AddrListViewMenuTexts(view->defaultViewName, names, view->current.name, checked);
}

// Makes the chosen item's view current and has the owner build its page again.
BOOL SwitchTo(AddrListView* view, const std::string& itemText) {
    // Must come before `current` is reset: the pending widths, order and sort belong to the view
    // that `current` still names. The result is not looked at, so the switch goes ahead even when
    // the user declines to keep the changes.
    AddrListViewStoreView(view);
    Report(view);
    // Starting from an empty header keeps settings of the previous view out of the new one. An
    // empty name stands for the default view, which has no stored header to read and keeps
    // `defaultOption`.
    view->current = AddrListViewHeader();
    view->current.name = AddrListViewNameOfItem(itemText, view->defaultViewName);
    view->current.viewOption = view->defaultOption;
    if (!view->current.name.empty()) AddrListViewReadViewHeader(view, &view->current);
    if (view->viewChanged) view->viewChanged(view->current.name.c_str(), view->book, view->viewContext);
    // SendMessage returns only after the owner has handled the command, so callers refill the
    // menus after that.
    SendMessageA(view->book, WM_COMMAND, view->ownerCommand, 0);
    return TRUE;
}

// Gives an empty string for a null menu, an unknown id or an item without text; the handlers take
// that as "not ours". Texts over 299 characters are cut.
std::string MenuText(HMENU menu, UINT id) {
    char text[300] = "";
    if (!menu || GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND) <= 0) return std::string();
    return text;
}

// The chosen view is found by the item's text, not by its number. The text is copied out before
// the switch, because AddrListViewFillMenus then deletes the very item it came from.
int OnMenuView(PumpMsg* msg, uintptr_t* data) {
    auto* view = reinterpret_cast<AddrListView*>(data[0]);
    const UINT id = LOWORD(msg->wParam);
    try {
        const std::string text = MenuText(view->viewMenu, id);
        if (text.empty()) return PUMP_CONTINUE;
        if (SwitchTo(view, text)) AddrListViewFillMenus(view);
    } catch (CTesException*) {
        Report(view);
    }
    return PUMP_HANDLED;
}

int OnPopupView(PumpMsg* msg, uintptr_t* data) {
    auto* view = reinterpret_cast<AddrListView*>(data[0]);
    const UINT id = LOWORD(msg->wParam);
    try {
        MenuButtonData* record = view->menuObject ? RenderMenuButtonData(view->menuObject) : nullptr;
        std::string text = MenuText(record ? record->menu : nullptr, id);
        // Falls back on the menu bar's pop-up when the button's own menu has no such item. Both
        // number the same texts from their own first id, so LISTVIEW_CMD_POPUP_FIRST + 3 becomes
        // LISTVIEW_CMD_MENU_FIRST + 3.
        if (text.empty()) text = MenuText(view->viewMenu, id - (LISTVIEW_CMD_POPUP_FIRST - LISTVIEW_CMD_MENU_FIRST));
        if (text.empty()) return PUMP_CONTINUE;
        if (SwitchTo(view, text)) AddrListViewFillMenus(view);
    } catch (CTesException*) {
        Report(view);
    }
    return PUMP_HANDLED;
}

int OnDialogCommand(PumpMsg* msg, uintptr_t* data) {
    auto* view = reinterpret_cast<AddrListView*>(data[0]);
    try {
        // Pending column changes are written, or the user is asked about them, before a dialog
        // opens. A failed or declined store does not stop the dialog.
        AddrListViewStoreView(view);
        Report(view);
        switch (LOWORD(msg->wParam)) {
        case LISTVIEW_CMD_CHOOSER: AddrListViewRunChooserCommand(view); break;
        case LISTVIEW_CMD_DESIGNER: AddrListViewRunDesigner(view); break;
        case LISTVIEW_CMD_MANAGER: AddrListViewRunManagerCommand(view); break;
        default: return PUMP_CONTINUE;
        }
    } catch (CTesException*) {
        Report(view);
    }
    return PUMP_HANDLED;
}

// The view pointer travels in the first caller word and comes back to the handler as data[0]. The
// handler lasts until LISTVIEW_MSG_ITEMS_END is raised, which AddrListViewFillMenu does before it
// adds new ones.
BOOL AddItemHandler(AddrListView* view, UINT id, PumpHandlerProc handler) {
    const uintptr_t words[PUMP_CALLER_WORDS] = {reinterpret_cast<uintptr_t>(view)};
    if (PumpAddTransientCommandEvent(view->book, id, PUMP_FRONT, words, handler, nullptr, LISTVIEW_MSG_ITEMS_END))
        return TRUE;
    // An error already pending is kept, since it tells more than this general one.
    if (!UtilIsErrorPending()) UtilRaiseError(5, "PumpAddTransientCommandEvent");
    return FALSE;
}

int OnMenuObjectGone(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* view = reinterpret_cast<AddrListView*>(attr->kindWords[0]);
    // The comparison matters when another menu object has already taken the place of the one being
    // destroyed: the newer pointer must survive.
    if (view && view->menuObject == object) view->menuObject = nullptr;
    return PUMP_CONTINUE;
}

}  // namespace

// Reads widths, sort and column order back from the live list control and writes them under the
// current view's name. With nothing changed it returns TRUE at once; without a list window it
// returns FALSE and leaves `dirty` set. A write that fails with an error pending also leaves
// `dirty` set, so a later call tries again.
BOOL AddrListViewStoreView(AddrListView* view) {
    if (!view->dirty) return TRUE;
    AddrReportList* list = view->report;
    if (!list || !list->GetSafeHwnd()) return FALSE;
    for (int c = 0; c < (int)view->display.size(); ++c) {
        AddrListViewColumn& column = view->display[c];
        column.width = list->GetDataColumnWidth(c);
        column.sorted = c == view->sortColumn;
        // Only the sort column can be descending, and only with sortOrder 2. With sortColumn 1 and
        // sortOrder 2, column 1 gets false while columns 0 and 2 get true.
        column.ascending = !(c == view->sortColumn && view->sortOrder == 2);
    }
    // The header is asked for one entry more than there are display columns, so three columns give
    // an array of four. If the message fails the order is emptied, and the view is then written
    // with a null order.
    const int count = (int)view->display.size() + 1;
    view->order.assign(count, 0);
    if (!SendMessageA(list->GetHeaderCtrl(), HDM_GETORDERARRAY, count, reinterpret_cast<LPARAM>(view->order.data())))
        view->order.clear();
    std::string given;
    // The default view has no name to write under, so its changes can only be kept as a new named
    // view. Answering No and leaving the name prompt without a name both end with `given` empty.
    if (view->current.name.empty()) {
        const int answer = UtilMessageBox(view->book, UtilGetResourceModule(), nullptr, IDS_KEEP_AS_VIEW,
                                          MB_YESNO | MB_ICONQUESTION, view->defaultViewName.c_str());
        if (answer == IDYES) AddrListViewAskViewName(view, view->book, &given);
        if (given.empty()) {
            // The changes stay on screen until the page is built again; asked once.
            view->dirty = FALSE;
            return FALSE;
        }
        view->current.name = given;
        view->current.showInMenu = 1;
        if (view->viewChanged) view->viewChanged(given.c_str(), view->book, view->viewContext);
    }
    BOOL written = FALSE;
    try {
        // An exception is swallowed here because the pending error is what the check below
        // reports.
        written = AddrListViewWriteView(view, view->current, view->display, view->order.empty() ? nullptr : &view->order);
    } catch (CTesException*) {
    }
    if (!written && UtilIsErrorPending()) {
        Report(view);
        // Takes back the new name given above and tells the owner, so the list counts as the
        // default view again instead of naming a view that was not written.
        if (!given.empty()) {
            view->current.name.clear();
            if (view->viewChanged) view->viewChanged("", view->book, view->viewContext);
        }
        return FALSE;
    }
    // Only a newly named view changes the list of names, so an existing view needs no refill.
    if (!given.empty()) AddrListViewFillMenus(view);
    view->dirty = FALSE;
    return written;
}

// Returns the number of items made without the separator: three views and three dialog commands
// give 6. The dialog commands start grayed and stay so until AddrListViewBindCommands. `position`
// moves on by one, so the caller's next insert lands after this pop-up.
int AddrListViewBuildMenu(AddrListView* view, HMENU parent, int* position, const char* title, UINT ownerCommand) {
    HMENU popup = CreatePopupMenu();
    if (!popup) {
        UtilRaiseError(6, "CreatePopupMenu");
        return 0;
    }
    view->viewMenu = popup;
    view->viewItemCount = 0;
    // Must be set before the fill, which returns 0 while there is no owner command.
    view->ownerCommand = ownerCommand;
    int made = AddrListViewFillMenu(view);
    for (size_t i = 0; i < sizeof kCommandTexts / sizeof kCommandTexts[0]; ++i) {
        const std::string text = MustLoad(kCommandTexts[i]);
        if (!AppendMenuA(popup, MF_STRING | MF_GRAYED, kDialogCommands[i], text.c_str())) {
            UtilRaiseError(6, "AppendMenu");
            return 0;
        }
        ++made;
    }
    if (!InsertMenuA(parent, *position, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title)) {
        // Until the insert succeeds the pop-up belongs to no menu bar and has to be destroyed
        // here; afterwards it goes with its parent.
        DestroyMenu(popup);
        view->viewMenu = nullptr;
        UtilRaiseError(6, "InsertMenu");
        return 0;
    }
    ++*position;
    return made;
}

int AddrListViewFillMenu(AddrListView* view) {
    HMENU menu = view->viewMenu;
    // The book's menu bar drops its section items (our pop-up with them) when it rebuilds them.
    if (menu && !IsMenu(menu)) view->viewMenu = menu = nullptr;
    if (!menu || !view->ownerCommand) return 0;
    PumpGroupScope group(view->book);
    group.RequireOpen();
    // This ends the item handlers of both menus, the button's as well. Clearing `menuObjectBound`
    // makes AddrListViewFillMenuObject add the button's handlers again.
    if (PumpRaiseEventEvent(view->book, LISTVIEW_MSG_ITEMS_END, 0, 0, nullptr, nullptr) == PUMP_FAIL) return 0;
    view->menuObjectBound = FALSE;
    // The previous items and the separator after them.
    for (int i = 0; i <= view->viewItemCount && GetMenuItemCount(menu) > 0; ++i) {
        const UINT id = GetMenuItemID(menu, 0);
        // Three old items mean up to four deletions, the fourth being the separator. If an earlier
        // fill stopped before adding the separator, this check keeps the dialog commands from
        // being deleted in its place.
        if (id >= LISTVIEW_CMD_CHOOSER && id <= LISTVIEW_CMD_MANAGER) break;
        DeleteMenu(menu, 0, MF_BYPOSITION);
    }
    view->viewItemCount = 0;
    int checked = -1;
    const std::vector<std::string> texts = Texts(view, &checked);
    for (size_t i = 0; i < texts.size(); ++i) {
        const UINT id = LISTVIEW_CMD_MENU_FIRST + (UINT)i;
        UINT flags = MF_BYPOSITION | MF_STRING | ((int)i == checked ? MF_CHECKED : 0);
        if (!InsertMenuA(menu, (UINT)i, flags, id, texts[i].c_str())) {
            UtilRaiseError(6, "InsertMenu");
            return 0;
        }
        if ((int)i == checked) CheckMenuRadioItem(menu, 0, (UINT)texts.size() - 1, (UINT)i, MF_BYPOSITION);
        // Counted before the handler is added, so that after a failure there the next fill still
        // removes this item.
        ++view->viewItemCount;
        if (!AddItemHandler(view, id, OnMenuView)) return 0;
    }
    if (!InsertMenuA(menu, (UINT)texts.size(), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr)) {
        UtilRaiseError(6, "InsertMenu");
        return 0;
    }
    // Reached only when all items, their handlers and the separator are in place; the earlier
    // returns leave the group without this call.
    group.End(true);
    return view->viewItemCount;
}

int AddrListViewFillMenuObject(AddrListView* view) {
    MenuButtonData* record = view->menuObject ? RenderMenuButtonData(view->menuObject) : nullptr;
    if (!record || !record->menu) return 0;
    HMENU menu = record->menu;
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    int checked = -1;
    const std::vector<std::string> texts = Texts(view, &checked);
    for (size_t i = 0; i < texts.size(); ++i) {
        const UINT id = LISTVIEW_CMD_POPUP_FIRST + (UINT)i;
        if (!AppendMenuA(menu, MF_STRING | ((int)i == checked ? MF_CHECKED : 0), id, texts[i].c_str())) {
            UtilRaiseError(6, "AppendMenu");
            return 0;
        }
    }
    // Turns the check mark into a radio bullet and clears the other items in the range.
    if (checked >= 0) CheckMenuRadioItem(menu, 0, (UINT)texts.size() - 1, (UINT)checked, MF_BYPOSITION);
    // The item handlers live as long as the menu bar's view items (ended together).
    if (!view->menuObjectBound) {
        // Handlers are added for the full range of ids, not just the present texts, so the menu
        // can be refilled with more views without binding again. An id without an item yields no
        // text and is passed on by OnPopupView.
        for (int i = 0; i < LISTVIEW_MENU_ITEMS; ++i)
            if (!AddItemHandler(view, LISTVIEW_CMD_POPUP_FIRST + (UINT)i, OnPopupView)) return 0;
        view->menuObjectBound = TRUE;
    }
    // With position 0 or nothing checked the button shows the default view's name; with `checked`
    // 2 it shows texts[2].
    const std::string shown = checked > 0 ? texts[checked] : view->defaultViewName;
    RenderMenuUpdate(view->book, view->menuObject, shown.c_str(), FALSE);
    return (int)texts.size();
}

void AddrListViewFillMenus(AddrListView* view) {
    // The order matters: this fill ends the handlers of both menus, so the button's menu must come
    // second to get its own back.
    AddrListViewFillMenu(view);
    AddrListViewFillMenuObject(view);
}

PumpObject* AddrListViewCreateMenuObject(AddrListView* view, uintptr_t owner, PumpObject* parent, const RECT* rect,
                                         PumpObjectHandlerProc gone) {
    PumpObject* object = RenderPopupMenuObject(view->book, parent, owner, LISTVIEW_MENU_OBJECT_ID,
                                               LISTVIEW_MENU_OBJECT_FLAGS, rect);
    if (!object) return nullptr;
    // OnMenuObjectGone reads the view from this word, so it is set before that handler is added.
    object->attributes->kindWords[0] = reinterpret_cast<uintptr_t>(view);
    if (!PumpAddObjectEvent(view->book, object, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_OBJECT_DESTROYED,
                            OnMenuObjectGone) ||
        (gone && !PumpAddObjectEvent(view->book, object, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_OBJECT_DESTROYED, gone))) {
        // `menuObject` is not yet set at this point, so a failure here leaves the view without a
        // pointer to the removed object.
        PumpRemoveObject(view->book, object);
        UtilRaiseError(5, "PumpAddObjectEvent");
        return nullptr;
    }
    view->menuObject = object;
    AddrListViewFillMenuObject(view);
    return object;
}

// Sizes the button to its widest view name and ignores the right edge passed in. With left 10 and
// a widest text of 80 pixels, the right edge becomes 114; without a device context the box is 24
// wide.
PumpObject* AddrListViewCreateBarMenuObject(HWND window, AddrListView* view, uintptr_t owner, PumpObject* parent,
                                            const RECT* rect, PumpObjectHandlerProc gone) {
    std::vector<AddrListViewName> names;
    AddrListViewGetViewNames(view, &names);
    const std::vector<std::string> texts =
        AddrListViewMenuTexts(view->defaultViewName, names, view->current.name, nullptr);
    int width = 0;
    if (HDC dc = GetDC(window)) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        for (const std::string& text : texts) {
            SIZE size{};
            GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
            if (size.cx > width) width = size.cx;
        }
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    RECT box = *rect;
    box.right = box.left + width + 24;
    return AddrListViewCreateMenuObject(view, owner, parent, &box, gone);
}

BOOL AddrListViewBindCommands(AddrListView* view) {
    // Ends handlers left from an earlier call, so binding twice does not run a dialog command
    // twice.
    PumpRaiseEventEvent(view->book, LISTVIEW_MSG_COMMANDS_END, 0, 0, nullptr, nullptr);
    const uintptr_t words[PUMP_CALLER_WORDS] = {reinterpret_cast<uintptr_t>(view)};
    for (UINT id : kDialogCommands) {
        if (!PumpAddTransientCommandEvent(view->book, id, PUMP_FRONT, words, OnDialogCommand, nullptr,
                                          LISTVIEW_MSG_COMMANDS_END)) {
            if (!UtilIsErrorPending()) UtilRaiseError(5, "PumpAddTransientCommandEvent");
            return FALSE;
        }
    }
    // Items are enabled only once all the handlers are in, so a failed bind enables nothing.
    if (view->viewMenu)
        for (UINT id : kDialogCommands) EnableMenuItem(view->viewMenu, id, MF_BYCOMMAND | MF_ENABLED);
    return TRUE;
}

// Counterpart of AddrListViewBindCommands: the items stay in the menu but are grayed, since
// nothing answers them any more.
void AddrListViewUnbindCommands(AddrListView* view) {
    PumpRaiseEventEvent(view->book, LISTVIEW_MSG_COMMANDS_END, 0, 0, nullptr, nullptr);
    if (view->viewMenu)
        for (UINT id : kDialogCommands) EnableMenuItem(view->viewMenu, id, MF_BYCOMMAND | MF_GRAYED);
}

// Shows `current` as the caller has set it. Unlike SwitchTo it neither stores pending changes nor
// reads the header, so both are up to the caller.
BOOL AddrListViewApplyView(AddrListView* view) {
    if (view->viewChanged) view->viewChanged(view->current.name.c_str(), view->book, view->viewContext);
    SendMessageA(view->book, WM_COMMAND, view->ownerCommand, 0);
    AddrListViewFillMenus(view);
    return TRUE;
}
