// The "CATAGORZ" dialog: the categories of the selected entries chosen in one step. It
// opens on the categories the entries share, lets the user pick or type names (new names
// become categories) and writes the list into every selected entry that carries categories.
#include <string.h>

#include "app_data.h"
#include "entry_lock.h"
#include "book_settings_res.h"
#include "bookfile.h"
#include "category_dialog_private.h"
#include "framework/section_view.h"
#include "render/settings.h"
#include "section_instance.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

const int kHelpTopic = 1060;
// Caps what the user can type into the edit box. EM_LIMITTEXT does not restrict text the program
// sets, so reading the box back uses the larger kTextLimit.
const int kNameLimit = 128;
const int kTextLimit = 255;
const int kEntryChangedWords = 10;
// Bit 0 of the section's flags field. It belongs to the section and not to the entry, so every
// entry must be looked up through its section view before its categories are touched.
const DWORD kCarriesCategories = 1;

// State of one running dialog, living on the stack of CatRunCategoriesDialog for as long as the
// modal call lasts. node must stay the first member, because Find casts the linked CatDialogNode
// back to this type. selecting and typing keep the edit box and the list from answering each
// other's changes: while either is set, OnTyped and OnSelected return at once.
struct EntryCategoriesDialog {
    CatDialogNode node;
    HWND window; // the window the command came from
    bool selecting;
    bool typing;
};

// Head of the chain of running dialogs. CatRunCategoriesDialog links a state before the dialog
// opens and unlinks it afterwards, and Inner searches the chain to get from a window handle to its
// state.
CatDialogNode* g_dialogs = nullptr;

EntryCategoriesDialog* Find(HWND dialog) { return (EntryCategoriesDialog*)CatDialogFind(g_dialogs, dialog); }

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_CAT_LIST); }

// Text counts as a category list when it is not empty and does not begin with a space. Only
// EnableOk uses this; Apply does not repeat the test.
bool Valid(const std::string& text) { return !text.empty() && text[0] != ' '; }

// The section's "Heuristics" of the entry; false when its view or the value is missing.
bool EntryHeuristics(HWND window, BackRecord entry, DWORD* heuristics) {
    auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
    if (!view || !view->sectionRecord || view->sectionRecord == -1) return false;
    int absent = 0;
    const void* value = BackFieldGet(view->sectionRecord, SECTIONS_FIELD_FLAGS, &absent);
    if (!value || absent) return false;
    *heuristics = *(const DWORD*)value;
    return true;
}

// The entry's "Categories" names; false on an error answer of the store.
bool EntryNames(BackRecord entry, std::vector<std::string>* names) {
    // A negative size is an error, while zero or an absent value means an entry without
    // categories, which is a success that leaves names empty.
    const int size = BackFieldGetSize(entry, CAT_ENTRY_FIELD);
    if (size < 0) return false;
    if (size == 0) return true;
    int absent = 0;
    const char* value = (const char*)BackFieldGet(entry, CAT_ENTRY_FIELD, &absent);
    if (!value) return false;
    if (absent) return true;
    // Names lie one after another, each ended by a zero byte; an empty name or the end of the
    // value stops the walk. With the 5 bytes "A", 0, "Bc", 0 the first pass takes 0..1 and moves
    // to 2, the second takes 2..4 and moves to 5, which ends it. The checks against size also
    // bound a last name that has no zero byte.
    for (int at = 0; at < size && value[at];) {
        int end = at;
        while (end < size && value[end]) ++end;
        names->emplace_back(value + at, (size_t)(end - at));
        at = end + 1;
    }
    return true;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (lstrcmpiA(n.c_str(), name.c_str()) == 0) return true;
    return false;
}

// Selects the categories every selected entry has. The first entry's names are matched as
// whole names without regard to case; one that no category has stays typed in the edit box.
bool Preselect(HWND dialog, EntryCategoriesDialog* state) {
    HWND list = List(dialog);
    // The first entry supplies the candidates and later entries can only take some away, so
    // nothing is added after this stage. Candidates sit in two places: selected list items for
    // known categories, and typed for names the list lacks. If the first entry holds Work and Old,
    // Old is not in the list and the second entry holds only work, then Work stays selected and
    // Old is dropped.
    SelectionNode* node = nullptr;
    if (SelGetFirstEntry(state->window, nullptr, &node) == (SelectionNode*)-1) return false;
    if (!node || !node->entry) return true;
    DWORD heuristics = 0;
    if (!EntryHeuristics(state->window, (BackRecord)node->entry, &heuristics)) return false;
    if (!(heuristics & kCarriesCategories)) return true;
    std::vector<std::string> first;
    if (!EntryNames((BackRecord)node->entry, &first)) return false;
    std::vector<std::string> typed;
    for (const std::string& name : first) {
        const int item = CatListFind(list, name.c_str(), true);
        if (item >= 0) CatListSelect(list, item, true);
        else if (!Contains(typed, name)) typed.push_back(name);
    }
    for (SelGetNextEntry(state->window, nullptr, &node); node && node != (SelectionNode*)-1;
         SelGetNextEntry(state->window, nullptr, &node)) {
        if (!node->entry) continue;
        if (!EntryHeuristics(state->window, (BackRecord)node->entry, &heuristics)) return false;
        // An entry of a section without categories has no say in what the others share.
        if (!(heuristics & kCarriesCategories)) continue;
        std::vector<std::string> names;
        if (!EntryNames((BackRecord)node->entry, &names)) return false;
        if (names.empty()) break;
        for (int item : CatListSelected(list))
            if (!Contains(names, CatListItemName(list, item))) CatListSelect(list, item, false);
        // Names without a list item cannot be deselected, so they are narrowed here by the same
        // case-blind comparison.
        std::vector<std::string> shared;
        for (const std::string& name : typed)
            if (Contains(names, name)) shared.push_back(name);
        typed.swap(shared);
    }
    std::string text;
    for (const std::string& name : typed) {
        if (!text.empty()) text += UtilGetListSeparator();
        text += name;
    }
    // The leftover typed names go in as the starting text, and CatRebuildNames combines them with
    // the state of the list items. Setting the text raises EN_CHANGE, which OnTyped ignores
    // because InitDialog has set selecting.
    SetDlgItemTextA(dialog, IDC_CAT_NAMES,
                    CatRebuildNames(text.c_str(), UtilGetListSeparator(), CatListItems(list)).c_str());
    return true;
}

void EnableOk(HWND dialog) {
    // Once enabled OK stays so: an emptied text still clears the entries' categories.
    if (Valid(CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit))) EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
}

BOOL InitDialog(HWND dialog, EntryCategoriesDialog* state) {
    // Must come first: Find needs the handle to lead WM_COMMAND messages, including those raised
    // during the set-up below, to this state.
    state->node.dialog = dialog;
    SendDlgItemMessageA(dialog, IDC_CAT_NAMES, EM_LIMITTEXT, kNameLimit, 0);
    AppData* app = AppGetData(BookGetWindow(state->window));
    BackTable table = app ? app->CategoriesTable : 0;
    HWND list = List(dialog);
    if (table && BackTableBeginRead(table)) {
        // Each record stays open after the loop, since its list item keeps it as item data. That
        // is why every way out of the dialog calls CatReleaseListItems. A category with no name
        // still gets an item, with empty text.
        for (BackRecord r = BackRecOpenAt(table, CAT_FIELD_NAME, BACK_POS_FIRST); r && r != -1;
             r = BackRecOpenAt(table, CAT_FIELD_NAME, BACK_POS_NEXT)) {
            int absent = 0;
            const char* name = (const char*)BackFieldGet(r, CAT_FIELD_NAME, &absent);
            LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)(name && !absent ? name : ""));
            if (item < 0) {
                // This record never reached an item, so it is closed here. Leaving by break and
                // not by return lets BackTableEndRead still run.
                BackRecClose(r, 0);
                break;
            }
            SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)r);
        }
        BackTableEndRead(table);
    }
    state->selecting = true; // the preselection's own text is no typing
    const bool ok = Preselect(dialog, state);
    state->selecting = false;
    if (!ok) return FALSE;
    // OK starts disabled and is enabled only if the preselection left usable text; otherwise it
    // waits for the user to type or select something.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    EnableOk(dialog);
    return TRUE;
}

void OnTyped(HWND dialog, EntryCategoriesDialog* state) {
    if (state->selecting || state->typing) return;
    // The text leads here: the selection is cleared and rebuilt from the names in the box. The
    // flag keeps a selection notice raised meanwhile from making OnSelected rewrite the text under
    // the user's caret.
    state->typing = true;
    HWND list = List(dialog);
    CatListClearSelection(list);
    const std::string text = CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit);
    for (const std::string& name : CatSplitNames(text.c_str(), UtilGetListSeparator())) {
        const int item = CatListFind(list, name.c_str(), false);
        if (item >= 0) CatListSelect(list, item, true);
    }
    EnableOk(dialog);
    state->typing = false;
}

void OnSelected(HWND dialog, EntryCategoriesDialog* state) {
    if (state->selecting || state->typing) return;
    // The list leads here. Replacing the text raises EN_CHANGE, and without the flag OnTyped would
    // clear and rebuild the very selection the user just made. As OnTyped is held off, EnableOk
    // has to be called directly.
    state->selecting = true;
    const std::string text = CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit);
    SetDlgItemTextA(dialog, IDC_CAT_NAMES,
                    CatRebuildNames(text.c_str(), UtilGetListSeparator(), CatListItems(List(dialog))).c_str());
    EnableOk(dialog);
    state->selecting = false;
}

// Creates a category record for each name in the text that does not exist yet. A missing table is
// a failure only once a name really has to be created. A new record also becomes a list item, so
// it is released together with the others; until that has worked, each failing path closes it
// itself.
bool AddMissing(HWND dialog, EntryCategoriesDialog* state, const std::string& text) {
    AppData* app = AppGetData(BookGetWindow(state->window));
    BackTable table = app ? app->CategoriesTable : 0;
    for (const std::string& name : CatSplitNames(text.c_str(), UtilGetListSeparator())) {
        if (CatExists(state->window, name.c_str())) continue;
        BackRecord record = table ? BackRecCreate(table) : 0;
        if (!record || record == -1) return false;
        if (!BackFieldSet(record, CAT_FIELD_NAME, name.c_str(), -1) || !BackRecWrite(record, 1)) {
            BackRecClose(record, 0);
            return false;
        }
        LRESULT item = SendMessageA(List(dialog), LB_ADDSTRING, 0, (LPARAM)name.c_str());
        if (item < 0) {
            BackRecClose(record, 0);
            return false;
        }
        SendMessageA(List(dialog), LB_SETITEMDATA, (WPARAM)item, (LPARAM)record);
    }
    return true;
}

// Locks the entry, gives it the list and has its section store it.
bool WriteEntry(HWND window, BackRecord entry, const std::string& list, bool* announced) {
    int lockResult = 0;
    if (!BookLockEntry(window, entry, &lockResult)) return false;
    // The length is passed explicitly because the stored form, as EntryNames reads it, has zero
    // bytes between the names.
    if (!BackFieldSet(entry, CAT_ENTRY_FIELD, list.data(), (int)list.size())) {
        if (BackRecIsLocked(entry)) BackRecUnlock(entry);
        return false;
    }
    // The undo barrier is raised once for a whole Apply, ahead of the first store, and announced
    // carries that fact from entry to entry. Three entries written give one barrier and three
    // store messages.
    if (!*announced) {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return false;
        *announced = true;
    }
    uintptr_t words[kEntryChangedWords] = {};
    words[0] = (uintptr_t)entry;
    words[7] = 1;
    words[8] = 1;
    return PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)words, nullptr, nullptr) != 0;
}

bool Apply(HWND dialog, EntryCategoriesDialog* state) {
    const std::string text = CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit);
    const std::string list = CatEntryListFromText(text.c_str(), UtilGetListSeparator());
    // Missing categories are created before any entry is written, so a failure there leaves all
    // entries as they were.
    if (!AddMissing(dialog, state, text)) return false;
    SelectionNode* node = nullptr;
    if (SelGetFirstEntry(state->window, nullptr, &node) == (SelectionNode*)-1) return false;
    if (!node || !node->entry) return true;
    DWORD heuristics = 0;
    if (!EntryHeuristics(state->window, (BackRecord)node->entry, &heuristics)) return false;
    // The first selected entry decides whether writing starts at all; later entries without the
    // bit are merely skipped.
    if (!(heuristics & kCarriesCategories)) return true;
    bool announced = false;
    if (!WriteEntry(state->window, (BackRecord)node->entry, list, &announced)) return false;
    for (SelGetNextEntry(state->window, nullptr, &node); node && node != (SelectionNode*)-1;
         SelGetNextEntry(state->window, nullptr, &node)) {
        if (!node->entry) continue;
        if (!EntryHeuristics(state->window, (BackRecord)node->entry, &heuristics)) return false;
        if (!(heuristics & kCarriesCategories)) continue;
        if (!WriteEntry(state->window, (BackRecord)node->entry, list, &announced)) return false;
    }
    return true;
}

void OnOk(HWND dialog, EntryCategoriesDialog* state) {
    // The dialog ends with OK whatever the outcome; a raised error is reported by the wrapper.
    struct Ender {
        HWND dialog;
        // Being a destructor, this also runs when an exception leaves Apply. The records are
        // released before EndDialog, while the list still holds them.
        ~Ender() {
            CatReleaseListItems(List(dialog));
            EndDialog(dialog, IDOK);
        }
    } ender{dialog};
    Apply(dialog, state);
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpTopic);
    switch (message) {
    case WM_MEASUREITEM: CatMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam); return TRUE;
    case WM_DRAWITEM: CatDrawListItem(dialog, (const DRAWITEMSTRUCT*)lParam); return TRUE;
    case WM_INITDIALOG: {
        auto* state = (EntryCategoriesDialog*)lParam;
        // A failed set-up may already have filled part of the list, so its records are released
        // before the dialog ends with -1.
        if (!state || !InitDialog(dialog, state)) {
            CatReleaseListItems(List(dialog));
            EndDialog(dialog, -1);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        EntryCategoriesDialog* state = Find(dialog);
        // Commands can arrive before WM_INITDIALOG has stored the handle; they find no state and
        // go to the default handling.
        if (!state) break;
        switch (LOWORD(wParam)) {
        case IDC_CAT_NAMES:
            if (HIWORD(wParam) == EN_CHANGE) OnTyped(dialog, state);
            return TRUE;
        case IDC_CAT_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) OnSelected(dialog, state);
            return TRUE;
        case IDOK: OnOk(dialog, state); return TRUE;
        case IDCANCEL:
            CatReleaseListItems(List(dialog));
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

} // namespace

// Returns 1 when the dialog ended with OK, 2 when it was cancelled and 0 when there is no window,
// the dialog could not be created or its set-up failed. The 1 does not tell whether Apply
// succeeded, because OnOk drops that result.
int CatRunCategoriesDialog(PumpMsg* msg, uintptr_t*) {
    if (!msg || !msg->window) return 0;
    EntryCategoriesDialog state = {};
    state.window = msg->window;
    CatDialogLink(&g_dialogs, &state.node);
    INT_PTR result = UtilDialogBox(nullptr, "CATAGORZ", msg->window, Outer, (LPARAM)&state);
    CatDialogUnlink(&g_dialogs, &state.node);
    if (result == -1) return 0;
    return result == IDCANCEL ? 2 : 1;
}

// Runs the same dialog for callers without a pump message. The entries come from the window's
// selection, not from the record passed in.
int CatRunEntryCategories(HWND window, BackRecord) {
    PumpMsg msg = {};
    msg.window = window;
    return CatRunCategoriesDialog(&msg, nullptr);
}
