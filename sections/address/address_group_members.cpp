// The member work of the address group dialog: the rows of its member list and their
// entries, the members a group or the book's selection brings, names typed or picked, and
// the save, which writes the group, its typed members and its member links in one write
// bracket so that a member that cannot be linked leaves the group as it was stored.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "address_group_private.h"
#include "address_group_res.h"
#include "app_data.h"
#include "book.h"
#include "bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "pump.h"
#include "app_state.h"
#include "modeless.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

const DWORD kMemberLink = 0x40000;

void Need(BOOL ok, const char* what) {
    if (ok) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    throw UtilGetError();
}

std::string LoadText(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) return "";
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

HWND List(AddrGroupDialog* g) { return GetDlgItem(g->dialog, IDC_GROUP_MEMBERS); }

bool IdIsZero(const BYTE* id) {
    for (int i = 0; i < 8; ++i)
        if (id[i]) return false;
    return true;
}

std::string Trim(std::string s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A member's name as the book shows it: first and last name, else its company.
std::string DisplayName(BackRecord entry) {
    // The store's text answers share one buffer: each is copied before the next is asked.
    const char* text = BackFieldGetText(entry, ADDR_F_FIRST_NAME, 0);
    std::string first = text ? text : "";
    text = BackFieldGetText(entry, ADDR_F_LAST_NAME, 0);
    std::string name = Trim(first + " " + (text ? text : ""));
    if (!name.empty()) return name;
    const char* company = BackFieldGetText(entry, ADDR_F_COMPANY, 0);
    return company ? company : "";
}

// An entry of the book found by its table's name and identifier; both closed with it.
struct FoundEntry {
    BackTable table = 0;
    BackRecord record = 0;
    FoundEntry(HWND book, const BackNameKey& key) {
        AppData* app = AppGetData(book);
        table = app && key.table[0] ? BackTableOpen(app->BookFile, key.table) : -1;
        if (table <= 0) return;
        long position = 0;
        record = BackRecSeek(table, 0, key.id, 1, &position);
    }
    ~FoundEntry() {
        if (record > 0) BackRecClose(record, 0);
        if (table > 0) BackTableClose(table, 0);
    }
    bool Found() const { return record > 0; }
};

AddrGroupMember* MemberAt(AddrGroupDialog* g, int row) {
    LRESULT data = SendMessageA(List(g), LB_GETITEMDATA, (WPARAM)row, 0);
    return data == LB_ERR ? nullptr : (AddrGroupMember*)data;
}

bool TableName(BackRecord record, char* name, int size) {
    BackTable table = BackRecGetTable(record);
    return table > 0 && BackTableGetName(table, name, size);
}

// Makes the pending key name this entry.
bool TakeEntry(AddrGroupDialog* g, BackRecord entry) {
    memset(&g->pending, 0, sizeof g->pending);
    const void* id = BackFieldGet(entry, 0, nullptr);
    if (!id || !TableName(entry, g->pending.table, sizeof g->pending.table)) return false;
    memcpy(g->pending.id, id, sizeof g->pending.id);
    return true;
}

BOOL LoadLinkedMembers(AddrGroupDialog* g, BackRecord entry) {
    if (!BackRecHasLinks(entry, kMemberLink)) return TRUE;
    bool asked = false;
    for (BackLink link = BackLinkOpenFirst(entry, kMemberLink); link != 0; link = BackLinkOpenNext(entry)) {
        if (link == -1) return FALSE;
        BackRecord member = BackLinkOpenDestRecEx(link, 1);
        BackLinkClose(link);
        bool added = false;
        if (member > 0) {
            bool taken = TakeEntry(g, member);
            std::string name = taken ? DisplayName(member) : "";
            BackRecClose(member, 0);
            if (taken) {
                if (!AddrGroupAddMember(g, name.c_str())) return FALSE;
                added = true;
            }
        }
        if (added || asked) continue;
        asked = true;
        UINT text = member == -1 ? IDS_GROUP_TABLE_GONE : IDS_GROUP_MEMBER_GONE;
        int answer = UtilMessageBox(g->dialog, UtilGetResourceModule(), LoadText(IDS_GROUP_EDIT_CAPTION).c_str(), text,
                                    MB_YESNO | MB_ICONWARNING | MB_TASKMODAL);
        if (answer != IDYES) {
            g->stopped = TRUE;
            return FALSE;
        }
    }
    memset(&g->pending, 0, sizeof g->pending);
    return TRUE;
}

// The entries the dialog's table name and the record's table name agree on.
bool InSectionTable(AddrGroupDialog* g, BackRecord entry) {
    char own[128] = "", other[128] = "";
    return BackTableGetName(g->section->sectionTable, own, sizeof own) && TableName(entry, other, sizeof other) &&
           lstrcmpiA(own, other) == 0;
}

// A stored group's dialog holds its section's busy mark, which would stop the entry dialog
// the contact lookup opens for a new contact: the mark is lifted while the lookup runs and
// put back however it ends.
struct BusyMarkLifted {
    HWND book;
    SectionInstance* section;
    bool lifted;
    explicit BusyMarkLifted(AddrGroupDialog* g)
        : book(g->book), section(g->section),
          lifted(!g->isNew && SectSectionIsBusy(g->book, g->section) && SectSetSectionBusy(g->book, g->section, FALSE)) {}
    ~BusyMarkLifted() {
        if (lifted) SectSetSectionBusy(book, section, TRUE);
    }
    BusyMarkLifted(const BusyMarkLifted&) = delete;
    BusyMarkLifted& operator=(const BusyMarkLifted&) = delete;
};

// The contact lookup for a typed name no contact has; true when it made a contact, whose
// identifier and table the pending key then names.
bool LookUpTypedName(AddrGroupDialog* g, const std::string& typed) {
    char parts[7][ADDR_NOT_FOUND_PART_SIZE] = {};
    DWORD section = 0;
    int created = 0;
    AddrNotFoundRequest request = {};
    request.cache = g->cache;
    request.sectionOut = &section;
    request.keyOut = g->pending.id;
    request.created = &created;
    for (int p = 0; p < 7; ++p) request.parts[p] = parts[p];
    BusyMarkLifted lifted(g);
    if (!AddrContactNotFoundDialog(g->dialog, 1, nullptr, &request, typed.c_str()) || created != 1) return false;
    AppData* app = AppGetData(g->book);
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next)
        if (!s->leafWord && s->sectionTable > 0 && memcmp(s->storedId, &section, sizeof section) == 0)
            return BackTableGetName(s->sectionTable, g->pending.table, sizeof g->pending.table) != FALSE;
    return false;
}

}  // namespace

BOOL AddrGroupAddMember(AddrGroupDialog* g, const char* text) {
    std::string shown = text ? text : "";
    if (!IdIsZero(g->pending.id)) {
        FoundEntry entry(g->book, g->pending);
        if (!entry.Found()) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The member's entry cannot be found.");
            return FALSE;
        }
        std::string name = DisplayName(entry.record);
        if (!name.empty()) shown = name;
    }
    HWND list = List(g);
    int rows = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < rows; ++row) {
        AddrGroupMember* member = MemberAt(g, row);
        int length = (int)SendMessageA(list, LB_GETTEXTLEN, (WPARAM)row, 0);
        std::string rowText((size_t)(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, (WPARAM)row, (LPARAM)&rowText[0]);
        rowText.resize(strlen(rowText.c_str()));
        if (member && rowText == shown && BackIdCompare(member->key.id, g->pending.id) == 0) {
            UtilMessageBox(g->dialog, UtilGetResourceModule(), nullptr, IDS_GROUP_DUPLICATE, 0, shown.c_str());
            return TRUE;
        }
    }
    auto* member = (AddrGroupMember*)calloc(1, sizeof(AddrGroupMember));
    if (!member) UtilRaiseError(3, (int)sizeof(AddrGroupMember));
    member->key = g->pending;
    LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)shown.c_str());
    if (row < 0) {
        free(member);
        UtilRaiseError(4, (int)shown.size());
    }
    SendMessageA(list, LB_SETITEMDATA, (WPARAM)row, (LPARAM)member);
    SendMessageA(list, LB_SETCURSEL, (WPARAM)row, 0);
    SendMessageA(g->dialog, WM_COMMAND, MAKEWPARAM(IDC_GROUP_MEMBERS, LBN_SELCHANGE), (LPARAM)list);
    return TRUE;
}

BOOL AddrGroupAddMembersOf(AddrGroupDialog* g, BackRecord entry) {
    if (!LoadLinkedMembers(g, entry)) return FALSE;
    memset(&g->pending, 0, sizeof g->pending);
    for (int n = 0;; ++n) {
        const char* typed = BackFieldGetText(entry, ADDR_F_GROUP_MEMBERS, n);
        if (!typed || !*typed) break;
        if (!AddrGroupAddMember(g, typed)) return FALSE;
    }
    return TRUE;
}

BOOL AddrGroupAddSelection(AddrGroupDialog* g) {
    for (SelectionNode* node = SelBeginBackward(g->book, nullptr); node; node = SelNextBackward(g->book, nullptr)) {
        if (node == (SelectionNode*)-1) return FALSE;
        auto entry = (BackRecord)node->entry;
        if (entry <= 0 || BackRecGetTableType(entry) != ADDR_TABLE_TYPE || !InSectionTable(g, entry)) continue;
        const void* selector = BackFieldGet(entry, ADDR_F_CURRENT_ADDRESS, nullptr);
        short current = 0;
        if (selector) memcpy(&current, selector, sizeof current);
        if (current == -1) continue;  // a letter tab
        if (AddrIsGroup(entry)) {
            if (!AddrGroupAddMembersOf(g, entry)) return FALSE;
            continue;
        }
        if (!TakeEntry(g, entry) || !AddrGroupAddMember(g, DisplayName(entry).c_str())) return FALSE;
    }
    memset(&g->pending, 0, sizeof g->pending);
    return TRUE;
}

BOOL AddrGroupAddTypedName(AddrGroupDialog* g) {
    int length = GetWindowTextLengthA(g->nameEdit);
    std::string typed((size_t)length + 1, '\0');
    GetWindowTextA(g->nameEdit, &typed[0], length + 1);
    typed.resize((size_t)length);
    memset(&g->pending, 0, sizeof g->pending);
    BOOL ok = TRUE;
    int picked = !typed.empty() && BackNameBoxGetDir(g->nameEdit)
                     ? BackNamePick(g->dialog, g->cache, 5, 2, typed.c_str(), &g->pending, &g->pendingResult, 1)
                     : 0;
    if (picked == 1 || picked == 15) {
        FoundEntry entry(g->book, g->pending);
        if (entry.Found()) {
            // A group named in full brings its members, any other entry is a member itself.
            if (AddrIsGroup(entry.record)) ok = AddrGroupAddMembersOf(g, entry.record);
            else ok = AddrGroupAddMember(g, typed.c_str());
        }
    } else if (!typed.empty()) {
        memset(&g->pending, 0, sizeof g->pending);
        // A name that is no e-mail address and no contact's may be made a contact now; the
        // member is then that contact, else the name as typed.
        if (typed.find('@') == std::string::npos && LookUpTypedName(g, typed)) {
            FoundEntry entry(g->book, g->pending);
            if (!entry.Found()) memset(&g->pending, 0, sizeof g->pending);
        }
        ok = AddrGroupAddMember(g, typed.c_str());
    }
    memset(&g->pending, 0, sizeof g->pending);
    SetWindowTextA(g->nameEdit, "");
    SetFocus(g->nameEdit);
    EnableWindow(GetDlgItem(g->dialog, IDC_GROUP_ADD), FALSE);
    return ok;
}

namespace {

void PickerCallback(HWND, int code, void* data, const char* text) {
    auto* g = (AddrGroupDialog*)data;
    if (!g) return;
    try {
        if (code == BACK_NAME_CLOSING) {
            if (g->picker) AppRemoveModeless(g->picker);
            g->picker = nullptr;
            if (IsWindow(g->nameEdit)) {
                SetWindowTextA(g->nameEdit, "");
                SetFocus(g->nameEdit);
            }
        } else if (code == BACK_NAME_PICKED && text) {
            if (AddrGroupAddMember(g, text)) SetWindowTextA(g->nameEdit, "");
            memset(&g->pending, 0, sizeof g->pending);
        }
    } catch (CTesException* e) {
        UtilReportError(g->dialog, e, -1);
        UtilClearError();
    }
}

// While the picker is up and the dialog is still the one it was opened for.
BOOL PickerUp(HWND dialog, void* state) {
    auto* s = (AddrGroupDialog*)state;
    return AddrGroupDialogFind(dialog) == s && s->picker;
}

}  // namespace

void AddrGroupRunPicker(AddrGroupDialog* g) {
    if (BackNamePickerIsOpen(g->dialog) || g->picker) return;
    RECT rect;
    GetWindowRect(GetDlgItem(g->dialog, IDC_GROUP_ADD), &rect);
    memset(&g->pending, 0, sizeof g->pending);
    g->picker = BackNameBoxCreate(g->cache, g->dialog, PickerCallback, g, &g->pending, &g->pendingResult, &rect);
    if (!g->picker) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The name picker could not be opened.");
        throw UtilGetError();
    }
    AppAddModeless(g->picker, 0, 0);
    // The picker is modeless; this loop ends with it or with the dialog, whichever goes first,
    // and touches nothing of a dialog that is gone.
    HWND dialog = g->dialog;
    HWND book = g->book;
    AppRunWhileWaiting(book, dialog, PickerUp, g);
}

void AddrGroupRemoveSelected(AddrGroupDialog* g) {
    HWND list = List(g);
    LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (row != LB_ERR) {
        free(MemberAt(g, (int)row));
        SendMessageA(list, LB_DELETESTRING, (WPARAM)row, 0);
    }
    EnableWindow(GetDlgItem(g->dialog, IDC_GROUP_REMOVE), FALSE);
    SetFocus(list);
}

void AddrGroupClearMembers(AddrGroupDialog* g) {
    HWND list = List(g);
    if (!list) return;
    int rows = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < rows; ++row) free(MemberAt(g, row));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
}

BOOL AddrGroupDeleteMemberLinks(BackRecord group) {
    // Each deletion changes the walk: the first remaining link is taken again.
    for (BackLink link = BackLinkOpenFirst(group, kMemberLink); link != 0; link = BackLinkOpenFirst(group, kMemberLink)) {
        if (link == -1) return FALSE;
        BOOL deleted = BackLinkDelete(link);
        BackLinkClose(link);
        if (!deleted) return FALSE;
    }
    return TRUE;
}

BOOL AddrGroupStoreMembers(AddrGroupDialog* g, BackRecord group) {
    int size = BackFieldGetSize(group, ADDR_F_GROUP_MEMBERS);
    if (size > 0) {
        std::vector<char> zeros((size_t)size, 0);
        Need(BackFieldSet(group, ADDR_F_GROUP_MEMBERS, zeros.data(), size), "BackFieldSet");
    }
    Need(AddrGroupDeleteMemberLinks(group), "AddrGroupDeleteMemberLinks");
    HWND list = List(g);
    int rows = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    int typed = 0;
    for (int row = 0; row < rows; ++row) {
        AddrGroupMember* member = MemberAt(g, row);
        if (member && !IdIsZero(member->key.id)) {
            FoundEntry entry(g->book, member->key);
            Need(entry.table > 0, "BackTableOpen");
            if (!entry.Found()) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "A member of the group is no longer in the book.");
                throw UtilGetError();
            }
            Need(BackLinkCreate(group, entry.record, kMemberLink, kMemberLink), "BackLinkCreate");
            continue;
        }
        int length = (int)SendMessageA(list, LB_GETTEXTLEN, (WPARAM)row, 0);
        std::string text((size_t)(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, (WPARAM)row, (LPARAM)&text[0]);
        Need(BackFieldSetText(group, ADDR_F_GROUP_MEMBERS, typed++, text.c_str(), -1), "BackFieldSetText");
    }
    return TRUE;
}

BOOL AddrGroupSave(AddrGroupDialog* g, BOOL noUndo) {
    UtilWaitScope busy;
    BackRecord record = g->record;
    HWND d = g->dialog;
    std::vector<char> text(1001, 0);
    auto take = [&](int id) {
        std::fill(text.begin(), text.end(), 0);
        GetDlgItemTextA(d, id, text.data(), 1001);
        return text.data();
    };
    Need(BackFieldSet(record, ADDR_F_LAST_NAME, take(IDC_GROUP_NAME), -1), "BackFieldSet");
    Need(BackFieldSet(record, ADDR_F_NOTES, take(IDC_GROUP_NOTES), -1), "BackFieldSet");
    std::fill(text.begin(), text.end(), 0);
    SendDlgItemMessageA(d, IDC_GROUP_CATEGORIES, UTIL_FIELD_GET_TEXT, 1000, (LPARAM)text.data());
    Need(BackFieldSet(record, ADDR_F_CATEGORIES, text.data(), -1), "BackFieldSet");
    if (text[0]) Need(CatAddMissingNames(g->book, text.data()), "CatAddMissingNames");
    short confidential = IsDlgButtonChecked(d, IDC_GROUP_PRIVATE) == BST_CHECKED, isGroup = 1;
    Need(BackFieldSet(record, ADDR_F_CONFIDENTIAL, &confidential, (int)sizeof confidential), "BackFieldSet");
    Need(BackFieldSet(record, ADDR_F_IS_GROUP, &isGroup, (int)sizeof isGroup), "BackFieldSet");
    static const short kTabs[7] = {1, 0, 0, 0, 0, 0, 0};
    Need(BackFieldSet(record, ADDR_F_VISIBLE_TABS, kTabs, (int)sizeof kTabs), "BackFieldSet");
    Need(BackFieldSetText(record, ADDR_F_TAB_NAMES, 0, LoadText(IDS_GROUP_TAB_NAME).c_str(), -1), "BackFieldSetText");
    short current = 0;
    Need(BackFieldSet(record, ADDR_F_CURRENT_ADDRESS, &current, (int)sizeof current), "BackFieldSet");
    Need(AddrComputeDerivedFields(g->view, record), "AddrComputeDerivedFields");
    if (!noUndo) Need(BookSetUndoWrite(g->book, record), "BookSetUndoWrite");
    // The group, its typed members and its links are one change: a member that cannot be
    // linked any more leaves the group as it was stored, never half relinked.
    BackFile file = BackTableGetFile(BackRecGetTable(record));
    Need(file > 0 && BackFileBeginWrite(file), "BackFileBeginWrite");
    try {
        // The store links stored records only: a new group is written before its links.
        if (!BackRecIsStored(record)) Need(BackRecWrite(record, 1), "BackRecWrite");
        AddrGroupStoreMembers(g, record);
        Need(BackRecWrite(record, 1), "BackRecWrite");
    } catch (CTesException*) {
        BackFileEndWrite(file, 0);
        if (!noUndo) PumpRaiseEventEvent(g->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        throw;
    }
    if (!BackFileEndWrite(file, 1)) {
        if (!noUndo) PumpRaiseEventEvent(g->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        Need(FALSE, "BackFileEndWrite");
    }
    return TRUE;
}
