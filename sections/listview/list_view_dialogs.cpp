// The list view's name prompt, column chooser and view manager: class-library dialogs on the
// templates of the resource library that work on a list view and its stored views.
#include "list_view.h"

#include <commctrl.h>

#include <algorithm>

#include "app_state.h"
#include "list_view_dialogs_res.h"
#include "report_list.h"
#include "tesclass.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

const UINT IDS_NAME_TAKEN = 15102, IDS_NAME_EMPTY = 15103, IDS_CANCEL_CLOSES = 1702;
const UINT kChooserHelp = 6260, kManagerHelp = 6250;

std::string Load(UINT id) {
    char* text = AppLoadString(UtilGetResourceModule(), id);
    if (!text) {
        UtilRaiseError(41, id);
        return std::string();
    }
    std::string out = text;
    LocalFree(text);
    return out;
}

std::string ItemText(HWND dialog, int id) {
    char text[1024] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Clears the error after showing it, so that it is not shown twice. Without a pending error
// nothing happens, and callers need not test for one.
void Report(HWND owner) {
    if (!UtilIsErrorPending()) return;
    UtilReportError(owner, UtilGetError(), 0);
    UtilClearError();
}

void FocusAll(HWND dialog, int id) {
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

void Tell(HWND dialog, UINT id, UINT icon, const std::string& name) {
    UtilMessageBox(dialog, UtilGetResourceModule(), nullptr, id, MB_OK | icon, name.c_str());
}

// ---- The view name prompt

class CViewNameDialog : public CTesDialog {
public:
    CViewNameDialog(AddrListView* view, HWND parent) : CTesDialog(IDD_LISTVIEW_NAME, parent), m_view(view) {}
    std::string name;

    BOOL OnInitDialog() override {
        CTesDialog::OnInitDialog();
        SendDlgItemMessageA(m_hWnd, IDC_LV_NAME_EDIT, EM_LIMITTEXT, 127, 0);
        EnableOk();
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        if (LOWORD(wParam) != IDC_LV_NAME_EDIT || HIWORD(wParam) != EN_CHANGE) return FALSE;
        EnableOk();
        return TRUE;
    }
    // The stored names are read anew at each press. If that fails the dialog stays open, as the
    // name cannot be checked. A name found to be taken is reported and selected for retyping.
    void OnOK() override {
        const std::string text = ItemText(m_hWnd, IDC_LV_NAME_EDIT);
        std::vector<AddrListViewName> stored;
        try {
            AddrListViewGetViewNames(m_view, &stored);
        } catch (CTesException*) {
            Report(m_hWnd);
            return;
        }
        if (text.empty()) return;
        if (!AddrListViewNameFree(text, m_view->defaultViewName, stored)) {
            Tell(m_hWnd, IDS_NAME_TAKEN, MB_ICONINFORMATION, text);
            FocusAll(m_hWnd, IDC_LV_NAME_EDIT);
            return;
        }
        name = text;
        EndDialog(IDOK);
    }

private:
    void EnableOk() {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), GetWindowTextLengthA(::GetDlgItem(m_hWnd, IDC_LV_NAME_EDIT)) > 0);
    }
    AddrListView* m_view;
};

// ---- The column chooser

// A list column's heading and width from a hidden static text of the template.
void AddListColumn(HWND list, HWND dialog, int index, int staticId, int width) {
    char text[128] = "";
    GetDlgItemTextA(dialog, staticId, text, sizeof text);
    if (width <= 0) {
        RECT rc;
        GetWindowRect(GetDlgItem(dialog, staticId), &rc);
        width = rc.right - rc.left;
    }
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = text;
    column.cx = width;
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

// Lists the catalogue with check marks for the columns in use. The caller's vector is read while
// filling and replaced in OnOK, so a cancel leaves it untouched.
class CColumnChooser : public CTesDialog {
public:
    CColumnChooser(AddrListView* view, HWND parent, std::vector<AddrListViewColumn>* columns)
        : CTesDialog(IDD_LISTVIEW_CHOOSER, parent), m_view(view), m_columns(columns) {
        m_helpTopic = kChooserHelp;
    }

    BOOL OnInitDialog() override {
        CTesDialog::OnInitDialog();
        HWND list = List();
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        RECT client;
        GetClientRect(list, &client);
        int used = 0;
        AddListColumn(list, m_hWnd, 0, IDC_LV_HEAD_CHECK, 0);
        used += ListView_GetColumnWidth(list, 0);
        int labelColumn = 1;
        if (m_view->hasGroups) {
            AddListColumn(list, m_hWnd, 1, IDC_LV_HEAD_GROUP, 0);
            used += ListView_GetColumnWidth(list, 1);
            labelColumn = 2;
        }
        // The label gets the remaining width less room for a vertical scroll bar: 400 inside, 150
        // used and a bar of 17 give 233. It is at least 40 wide.
        AddListColumn(list, m_hWnd, labelColumn, IDC_LV_HEAD_LABEL,
                      std::max(40, (int)(client.right - used - GetSystemMetrics(SM_CXVSCROLL))));
        m_labelColumn = labelColumn;
        for (size_t i = 0; i < m_view->catalogue.size(); ++i) {
            const AddrListColumnDef& def = m_view->catalogue[i];
            LVITEMA item = {};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = (int)i;
            item.pszText = const_cast<char*>("");
            // The low word is the catalogue index and stays with the row; the high word is the
            // row's present place, which Compare needs. Each has 16 bits, so the catalogue has to
            // stay below 65537 entries.
            item.lParam = MAKELPARAM(i, i);
            const int row = (int)SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            if (m_view->hasGroups) ListView_SetItemText(list, row, 1, const_cast<char*>(def.groupLabel.c_str()));
            ListView_SetItemText(list, row, labelColumn, const_cast<char*>(def.label.c_str()));
            const bool shown = std::any_of(m_columns->begin(), m_columns->end(),
                                           [&](const AddrListViewColumn& c) { return c.column == (int)i; });
            ListView_SetCheckState(list, row, shown);
        }
        return TRUE;
    }
    BOOL OnMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT* result) override {
        if (msg != WM_NOTIFY) return FALSE;
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom != IDC_LV_CHOOSER_LIST || hdr->code != LVN_COLUMNCLICK) return FALSE;
        SortBy(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        *result = 0;
        return TRUE;
    }
    void OnOK() override {
        HWND list = List();
        std::vector<AddrListChooserRow> rows;
        const int count = ListView_GetItemCount(list);
        // The rows go over in the order now on screen, each named by the catalogue index in its
        // low word, so a check mark stays with its column after sorting.
        for (int r = 0; r < count; ++r) {
            LVITEMA item = {};
            item.mask = LVIF_PARAM;
            item.iItem = r;
            SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            rows.push_back({(int)LOWORD(item.lParam), ListView_GetCheckState(list, r) != 0});
        }
        *m_columns = AddrListViewChooseColumns(*m_columns, rows, m_view->catalogue);
        EndDialog(IDOK);
    }

private:
    HWND List() const { return ::GetDlgItem(m_hWnd, IDC_LV_CHOOSER_LIST); }
    struct SortContext {
        HWND list;
        int column;
        bool ascending;
    };
    // LVM_SORTITEMS passes the items' lParam values and not their indexes, so the row is taken
    // from the high word to read its check mark or text.
    static int CALLBACK Compare(LPARAM a, LPARAM b, LPARAM context) {
        const auto* c = reinterpret_cast<const SortContext*>(context);
        const int ia = HIWORD(a), ib = HIWORD(b);
        int order;
        // For a checked first row and an unchecked second one the difference is 0 - 1 = -1, which
        // puts the checked row ahead; descending negates it.
        if (c->column == 0) {
            // Checked rows first when ascending.
            order = (int)(ListView_GetCheckState(c->list, ib) != 0) - (int)(ListView_GetCheckState(c->list, ia) != 0);
        } else {
            char x[256] = "", y[256] = "";
            ListView_GetItemText(c->list, ia, c->column, x, sizeof x);
            ListView_GetItemText(c->list, ib, c->column, y, sizeof y);
            order = lstrcmpA(x, y);
        }
        return c->ascending ? order : -order;
    }
    void SortBy(int column) {
        // A second click on the same column turns the direction round, while another column starts
        // ascending. m_sortColumn begins at -1, so the very first click sorts ascending too.
        m_ascending = column == m_sortColumn ? !m_ascending : true;
        m_sortColumn = column;
        HWND list = List();
        SortContext context = {list, column, m_ascending};
        SendMessageA(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(&Compare));
        // The row's place rides in the high word so that the next sort finds it.
        const int count = ListView_GetItemCount(list);
        for (int r = 0; r < count; ++r) {
            LVITEMA item = {};
            item.mask = LVIF_PARAM;
            item.iItem = r;
            SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            // Just the high word is renewed: catalogue entry 3, moved to row 0, goes from (3, 3)
            // to (3, 0).
            item.lParam = MAKELPARAM(LOWORD(item.lParam), r);
            SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    AddrListView* m_view;
    std::vector<AddrListViewColumn>* m_columns;
    int m_labelColumn = 1;
    int m_sortColumn = -1;
    bool m_ascending = true;
};

// ---- The view manager

class CViewManager : public CTesDialog {
public:
    // New, Delete and Copy change the store at once. Edits in the fields wait until another view
    // is selected, OK is pressed, or New or Copy is used; WritePending then stores them.
    CViewManager(AddrListView* view, HWND parent, const std::string& current)
        : CTesDialog(IDD_LISTVIEW_MANAGER, parent), m_view(view), m_current(current) {
        m_helpTopic = kManagerHelp;
    }
    // Set when views are added or deleted, or a name or the menu mark is edited, which are the
    // changes a menu of views would show. A new description or option does not count.
    BOOL menuChanged = FALSE;

    BOOL OnInitDialog() override {
        CTesDialog::OnInitDialog();
        for (const std::string& label : m_view->optionLabels)
            SendDlgItemMessageA(m_hWnd, IDC_LV_OPTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        std::vector<AddrListViewName> names;
        try {
            AddrListViewGetViewNames(m_view, &names);
        } catch (CTesException*) {
            Report(m_hWnd);
        }
        for (const AddrListViewName& n : names)
            SendDlgItemMessageA(m_hWnd, IDC_LV_VIEWS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.name.c_str()));
        // Starting at -1 searches the whole list box, ignoring case. If the current view is not
        // there the first one is selected; in an empty list ViewAt gives an empty name and the
        // fields stay empty.
        int at = (int)SendDlgItemMessageA(m_hWnd, IDC_LV_VIEWS, LB_FINDSTRINGEXACT, (WPARAM)-1,
                                          reinterpret_cast<LPARAM>(m_current.c_str()));
        if (at < 0) at = 0;
        Select(at);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDC_LV_VIEWS:
            if (code != LBN_SELCHANGE) return FALSE;
            OnSelect();
            return TRUE;
        case IDC_LV_NAME:
            if (code == EN_CHANGE && !m_filling) m_fieldsChanged = m_nameEdited = menuChanged = TRUE;
            if (code == EN_KILLFOCUS && m_nameEdited) NameLeft();
            return TRUE;
        case IDC_LV_DESCRIPTION:
            if (code == EN_CHANGE && !m_filling) m_fieldsChanged = TRUE;
            return TRUE;
        case IDC_LV_OPTION:
            if (code == CBN_SELCHANGE) m_fieldsChanged = TRUE;
            return TRUE;
        case IDC_LV_IN_MENU:
            if (code == BN_CLICKED) m_fieldsChanged = menuChanged = TRUE;
            return TRUE;
        case IDC_LV_NEW: OnNew(); return TRUE;
        case IDC_LV_DELETE: OnDelete(); return TRUE;
        case IDC_LV_COPY: OnCopy(); return TRUE;
        case IDC_LV_HELP: UtilDialogHelp(m_hWnd); return TRUE;
        default: return FALSE;
        }
    }
    void OnOK() override {
        // Enter can press OK while the name still has the focus, so the check that otherwise runs
        // at EN_KILLFOCUS is made here. A refused name keeps the dialog open.
        if (m_nameEdited && !NameLeft()) return;
        if (!WritePending()) {
            EndDialog(IDCANCEL);
            return;
        }
        EndDialog(IDOK);
    }
    // Once a change has reached the store, Cancel cannot undo it and ends with IDOK, so that the
    // caller goes on to refresh what it shows.
    void OnCancel() override { EndDialog(m_cancelCloses ? IDOK : IDCANCEL); }

private:
    HWND Views() const { return ::GetDlgItem(m_hWnd, IDC_LV_VIEWS); }
    std::string ViewAt(int at) const {
        char text[300] = "";
        // LB_GETTEXT takes no buffer size, so the length is asked for first; 300 or more
        // characters give an empty name. For an index that does not exist LB_GETTEXT fails and the
        // text stays empty.
        if (at < 0 || SendMessageA(Views(), LB_GETTEXTLEN, at, 0) >= (LRESULT)sizeof text) return std::string();
        SendMessageA(Views(), LB_GETTEXT, at, reinterpret_cast<LPARAM>(text));
        return text;
    }
    void CancelCloses() {
        if (m_cancelCloses) return;
        SetDlgItemTextA(m_hWnd, IDCANCEL, Load(IDS_CANCEL_CLOSES).c_str());
        m_cancelCloses = TRUE;
    }
    // Reads the view at `at` into the fields (none: the fields emptied).
    void Select(int at) {
        // Covers the whole refill, because setting the name and description sends EN_CHANGE, which
        // OnCommand would take for edits. The change flags are reset before it is dropped.
        m_filling = TRUE;
        SendMessageA(Views(), LB_SETCURSEL, at, 0);
        AddrListViewHeader header;
        header.name = ViewAt(at);
        m_selected = at;
        // The name under which the store knows the view. It can differ from the name field and the
        // list box until WritePending has run.
        m_oldName = header.name;
        bool read = false;
        try {
            read = !header.name.empty() && AddrListViewReadViewHeader(m_view, &header);
        } catch (CTesException*) {
            Report(m_hWnd);
        }
        SetDlgItemTextA(m_hWnd, IDC_LV_NAME, header.name.c_str());
        SetDlgItemTextA(m_hWnd, IDC_LV_DESCRIPTION, read ? header.description.c_str() : "");
        CheckDlgButton(m_hWnd, IDC_LV_IN_MENU, read && header.showInMenu ? BST_CHECKED : BST_UNCHECKED);
        SendDlgItemMessageA(m_hWnd, IDC_LV_OPTION, CB_SETCURSEL, read ? header.viewOption : -1, 0);
        m_fieldsChanged = m_nameEdited = FALSE;
        m_filling = FALSE;
    }
    // The selected view's edited fields written under its old name.
    BOOL WritePending() {
        if (!m_fieldsChanged || m_oldName.empty()) return TRUE;
        AddrListViewHeader header;
        header.name = ItemText(m_hWnd, IDC_LV_NAME);
        if (header.name.empty()) header.name = m_oldName;
        header.description = ItemText(m_hWnd, IDC_LV_DESCRIPTION);
        header.showInMenu = IsDlgButtonChecked(m_hWnd, IDC_LV_IN_MENU) == BST_CHECKED;
        const int option = (int)SendDlgItemMessageA(m_hWnd, IDC_LV_OPTION, CB_GETCURSEL, 0, 0);
        header.viewOption = option < 0 ? 0 : option;
        BOOL ok = FALSE;
        try {
            ok = AddrListViewUpdateViewHeader(m_view, m_oldName.c_str(), header);
        } catch (CTesException*) {
        }
        if (!ok) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The view could not be written.");
            Report(m_hWnd);
            return FALSE;
        }
        // The renamed view may be the one the list has as current, and its name has to follow the
        // store. m_oldName follows as well, so that the next write finds the view.
        if (m_view->current.name == m_oldName) m_view->current.name = header.name;
        m_oldName = header.name;
        m_fieldsChanged = FALSE;
        return TRUE;
    }
    void OnSelect() {
        const int at = (int)SendMessageA(Views(), LB_GETCURSEL, 0, 0);
        // Selecting the same view again must not reload it, which would lose the edits. For
        // another view the list box has already moved while the fields still show the former one,
        // so they are written before Select overwrites them.
        if (at == m_selected) return;
        if (m_fieldsChanged && !m_oldName.empty()) {
            WritePending();
            CancelCloses();
        }
        Select(at);
    }
    // Leaving the name edit: an empty name or one another view has is refused.
    BOOL NameLeft() {
        if (m_oldName.empty()) return TRUE;
        const std::string name = ItemText(m_hWnd, IDC_LV_NAME);
        if (name.empty()) {
            Tell(m_hWnd, IDS_NAME_EMPTY, MB_ICONINFORMATION, name);
            m_filling = TRUE;
            SetDlgItemTextA(m_hWnd, IDC_LV_NAME, m_oldName.c_str());
            m_filling = FALSE;
            FocusAll(m_hWnd, IDC_LV_NAME);
            return FALSE;
        }
        const int count = (int)SendMessageA(Views(), LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            // The view's own row is left out, as it may already carry the edited name from an
            // earlier visit to the field.
            if (i != m_selected && ViewAt(i) == name) {
                Tell(m_hWnd, IDS_NAME_TAKEN, MB_ICONINFORMATION, name);
                FocusAll(m_hWnd, IDC_LV_NAME);
                return FALSE;
            }
        }
        if (name == m_oldName) {
            m_nameEdited = FALSE;
            return TRUE;
        }
        // Only the list box takes the new name now: the store (and the list's current view)
        // follow when the selection moves on or OK is pressed, so Cancel leaves the views as
        // they were.
        m_filling = TRUE;
        // A list box has no message to change an item's text, so the row is deleted and inserted
        // again. LB_INSERTSTRING uses the given index even in a sorted list box, and the selection
        // lost with the row is set again. m_oldName keeps the stored name for WritePending.
        SendMessageA(Views(), LB_DELETESTRING, m_selected, 0);
        const int at = (int)SendMessageA(Views(), LB_INSERTSTRING, m_selected, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(Views(), LB_SETCURSEL, at, 0);
        m_selected = at;
        m_filling = FALSE;
        m_nameEdited = FALSE;
        return TRUE;
    }
    // Expects the view to be in the store already, because Select reads its header from there. The
    // index comes from LB_ADDSTRING, as a sorted list box chooses the place itself.
    void Added(const std::string& name) {
        const int at = (int)SendMessageA(Views(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        Select(at);
        FocusAll(m_hWnd, IDC_LV_NAME);
        menuChanged = TRUE;
        CancelCloses();
    }
    void OnNew() {
        // Open edits are settled first, since the Select in Added overwrites the fields and resets
        // their flags.
        if (m_nameEdited && !NameLeft()) return;
        WritePending();
        std::string name;
        if (!AddrListViewAskViewName(m_view, m_hWnd, &name)) return;
        BOOL ok = FALSE;
        try {
            ok = AddrListViewCreateView(m_view, name.c_str(), "", nullptr, 0);
        } catch (CTesException*) {
        }
        if (!ok) {
            Report(m_hWnd);
            return;
        }
        Added(name);
    }
    void OnDelete() {
        if (m_selected < 0 || m_oldName.empty()) return;
        BOOL ok = FALSE;
        try {
            ok = AddrListViewRemoveView(m_view, m_oldName.c_str());
        } catch (CTesException*) {
        }
        if (!ok) {
            Report(m_hWnd);
            return;
        }
        CancelCloses();
        const int count = (int)SendMessageA(Views(), LB_GETCOUNT, 0, 0);
        const int gone = m_selected;
        SendMessageA(Views(), LB_DELETESTRING, gone, 0);
        // The count was taken before the deletion. Of three views, deleting index 2 selects 1 and
        // deleting index 0 selects the new 0; deleting the only view gives -1, which empties the
        // fields.
        if (count > 1) Select(gone > 0 ? gone - 1 : 0);
        else Select(-1);
        menuChanged = TRUE;
    }
    void OnCopy() {
        if (m_oldName.empty()) return;
        if (m_nameEdited && !NameLeft()) return;
        // The copy is made from the store, so pending edits go there first. This also moves
        // m_oldName to an edited name before the copy's name is formed from it.
        WritePending();
        const std::string name = AddrListViewCopyName(m_oldName);
        if (name.empty()) {
            Report(m_hWnd);
            return;
        }
        if (SendMessageA(Views(), LB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>(name.c_str())) >= 0) {
            Tell(m_hWnd, IDS_NAME_TAKEN, MB_ICONINFORMATION, name);
            return;
        }
        BOOL ok = FALSE;
        try {
            ok = AddrListViewCopyView(m_view, m_oldName.c_str(), name.c_str());
        } catch (CTesException*) {
        }
        if (!ok) {
            Report(m_hWnd);
            return;
        }
        Added(name);
    }

    AddrListView* m_view;
    std::string m_current;
    std::string m_oldName;
    // The list box index of the view in the fields, -1 after the only view was deleted. It lags
    // behind the list box's own selection until OnSelect runs.
    int m_selected = -1;
    BOOL m_fieldsChanged = FALSE;
    BOOL m_nameEdited = FALSE;
    BOOL m_filling = FALSE;
    BOOL m_cancelCloses = FALSE;
};

}  // namespace

BOOL AddrListViewAskViewName(AddrListView* view, HWND owner, std::string* name) {
    CViewNameDialog dialog(view, owner);
    if (dialog.DoModal() != IDOK) return FALSE;
    *name = dialog.name;
    return TRUE;
}

BOOL AddrListViewRunChooser(AddrListView* view, HWND owner, std::vector<AddrListViewColumn>* columns) {
    CColumnChooser dialog(view, owner, columns);
    return dialog.DoModal() == IDOK;
}

BOOL AddrListViewRunManager(AddrListView* view, HWND owner, const std::string& current, BOOL* menuChanged) {
    CViewManager dialog(view, owner, current);
    const BOOL ok = dialog.DoModal() == IDOK;
    // Filled in after a cancel as well, so a caller has to look at both the result and this flag.
    // The pointer may be null.
    if (menuChanged) *menuChanged = dialog.menuChanged;
    return ok;
}

void AddrListViewRunChooserCommand(AddrListView* view) {
    // The columns in header order when the order was read, the row numbers left out.
    std::vector<AddrListViewColumn> columns;
    // The order has one entry more than display, for the row numbers. With two columns and the
    // order 0, 2, 1 the chooser gets display[1], then display[0].
    if (view->order.size() == view->display.size() + 1) {
        for (int raw : view->order)
            if (raw > 0 && raw - 1 < (int)view->display.size()) columns.push_back(view->display[raw - 1]);
    } else {
        columns = view->display;
    }
    if (!AddrListViewRunChooser(view, view->book, &columns)) return;
    view->display = columns;
    AddrListViewRebuildColumns(view);
}

void AddrListViewRunManagerCommand(AddrListView* view) {
    BOOL changed = FALSE;
    if (!AddrListViewRunManager(view, view->book, view->current.name, &changed) || !changed) return;
    // The manager may have renamed the current view, so the callback gets the name as it is now,
    // before the menus are filled.
    if (view->viewChanged) view->viewChanged(view->current.name.c_str(), view->book, view->viewContext);
    AddrListViewFillMenus(view);
}

// Builds the columns again from display and fills their cells from the rows' records; the rows
// themselves stay. Without a report window nothing happens. The list is hidden meanwhile, which
// keeps half-built states off the screen.
void AddrListViewRebuildColumns(AddrListView* view) {
    AddrReportList* list = view->report;
    if (!list || !list->GetSafeHwnd()) return;
    ShowWindow(*list, SW_HIDE);
    while (list->DataColumnCount() > 0) list->DeleteDataColumn(0);
    // The sort starts as none and is set again by a column marked as sorted, with 1 for ascending
    // and 2 for descending. If several were marked, the last would win.
    view->sortOrder = 0;
    view->sortColumn = -1;
    const int rows = list->DataRowCount();
    for (int c = 0; c < (int)view->display.size(); ++c) {
        const AddrListViewColumn& column = view->display[c];
        const int format = column.alignment == 1 ? LVCFMT_RIGHT : column.alignment == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
        list->InsertDataColumn(c, column.heading.c_str(), format, column.width);
        const AddrListColumnDef* def =
            column.column >= 0 && column.column < (int)view->catalogue.size() ? &view->catalogue[column.column] : nullptr;
        // A column outside the catalogue has its heading inserted, but its cells are not filled,
        // as there is no definition to read a record by.
        for (int r = 0; r < rows && def; ++r) {
            const AddrListRow* data = AddrListViewRowData(view, r);
            if (!data) continue;
            list->SetCellText(r, c, AddrListViewCellText(*def, data->record).c_str());
            // The mark needs both the column's flag and a callback that confirms it for this
            // record and field, so one column can hold masked and unmasked cells.
            const bool masked = (def->flags & LISTVIEW_COLUMN_MASKED) && view->mask && view->mask(view, data->record, def->field);
            list->SetMark(r, c, masked ? ADDR_REPORT_MARK_MASKED : 0);
        }
        if (column.sorted) {
            view->sortColumn = c;
            view->sortOrder = column.ascending ? 1 : 2;
        }
    }
    AddrListViewFitColumns(view);
    ShowWindow(*list, SW_SHOWNA);
    // Tells that the columns were changed; the designer's Apply resets it.
    view->dirty = TRUE;
}
