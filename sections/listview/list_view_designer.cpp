// The view designer (template 130): what each column of a view shows and how (heading, sort,
// alignment, width in a chosen unit), the columns' order, the view's description and option,
// kept under the view's name and applied to the list.
#include "list_view.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

#include "app_state.h"
#include "list_view_dialogs_res.h"
#include "render/stock.h"
#include "tesclass.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

const UINT IDS_KEEP_AS_VIEW = 15104;
const UINT IDS_TEXT_TYPE = 55048, IDS_DATE_TYPE = 55049, IDS_ASCENDING = 55037, IDS_DESCENDING = 55038;
const UINT kDesignerHelp = 6240;
const int kListFont = 57;

// A combo box's items: string and the value it stands for.
struct ComboItem {
    UINT text;
    int value;
};
// The values are what a column stores, not the items' places in the combo. Among the alignments
// the second item stands for 2 and the third for 1, so the code goes through ComboValue and
// SelectValue and not through the index.
const ComboItem kOrders[] = {{55037, 1}, {55038, 0}};
const ComboItem kAlignments[] = {{55039, 0}, {55040, 2}, {55041, 1}};
const ComboItem kWidthTypes[] = {{55042, 0}, {55043, 1}};
const ComboItem kUnits[] = {{55044, 0}, {55045, 1}, {55046, 2}, {55047, 3}};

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

// Edits go to the working copies in rows and reach the list in Apply. Item i of the list control
// shows rows[i], and m_focused indexes both, so a change to the order or number of rows must be
// followed by SetRowTexts or FillList.
class CViewDesigner : public CTesDialog {
public:
    explicit CViewDesigner(AddrListView* view) : CTesDialog(IDD_LISTVIEW_DESIGNER, view->book), m_view(view) {
        m_helpTopic = kDesignerHelp;
    }
    std::vector<AddrListViewColumn> rows;  // the working copies, in list order

    // The combos, the list's columns, the pixel density and the character width have to be ready
    // before FillForChosen, because it ends in ShowRow, which selects combo items and converts the
    // width.
    BOOL OnInitDialog() override {
        CTesDialog::OnInitDialog();
        try {
            // Every text first: a missing one keeps the dialog from opening.
            m_orderTexts[0] = Load(IDS_ASCENDING);
            m_orderTexts[1] = Load(IDS_DESCENDING);
            m_typeTexts[0] = Load(IDS_TEXT_TYPE);
            m_typeTexts[1] = Load(IDS_DATE_TYPE);
            FillCombo(IDC_LV_ORDER, kOrders, 2);
            FillCombo(IDC_LV_ALIGNMENT, kAlignments, 3);
            FillCombo(IDC_LV_WIDTH_TYPE, kWidthTypes, 2);
            FillCombo(IDC_LV_UNITS, kUnits, 4);
        } catch (CTesException*) {
            UtilReportError(m_hWnd, UtilGetError(), 0);
            UtilClearError();
            EndDialog(IDCANCEL);
            return TRUE;
        }
        for (const std::string& label : m_view->optionLabels)
            SendDlgItemMessageA(m_hWnd, IDC_LV_OPTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        MakeListColumns();
        for (int id : {IDC_LV_UP, IDC_LV_DOWN}) {
            HANDLE icon = LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(id == IDC_LV_UP ? IDI_LIST_COLUMN_UP : IDI_LIST_COLUMN_DOWN),
                                     IMAGE_ICON, 16, 16, 0);
            if (icon) SendDlgItemMessageA(m_hWnd, id, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        }
        HDC screen = GetDC(nullptr);
        m_pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        // Both unit conversions take this width. 7 pixels stand in when the metrics are missing or
        // hold no positive width.
        const TEXTMETRICA* tm = BookGetFontMetrics(m_view->book, kListFont);
        m_averageWidth = tm && tm->tmAveCharWidth > 0 ? tm->tmAveCharWidth : 7;
        FillViews(m_view->current.name);
        // The first fill takes the columns the list has now, stored or not, and skips the test for
        // unsaved changes, since the Apply button has not been set yet.
        m_firstFill = TRUE;
        FillForChosen();
        m_firstFill = FALSE;
        SetChanged(FALSE);
        return TRUE;
    }

    // The fields change when a row gains the focus. One click can send several of these
    // notifications, so the old and new states are compared, and the previous row's loss of focus
    // is accepted without touching the fields.
    BOOL OnMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT* result) override {
        if (msg != WM_NOTIFY) return FALSE;
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom != IDC_LV_COLUMNS || hdr->code != LVN_ITEMCHANGED) return FALSE;
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((nm->uNewState & LVIS_FOCUSED) && !(nm->uOldState & LVIS_FOCUSED)) ShowRow(nm->iItem);
        *result = 0;
        return TRUE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // Filling an edit control from code sends EN_CHANGE just as typing does. Those messages
        // end here, or the text being shown would be written back into the row and enable Apply.
        if (m_showing && id != IDOK && id != IDCANCEL) return TRUE;
        AddrListViewColumn* row = Focused();
        switch (id) {
        case IDC_LV_VIEWS:
            if (code == CBN_SELCHANGE) FillForChosen();
            return TRUE;
        case IDC_LV_HEADING:
            if (code == EN_CHANGE && row) {
                row->heading = Text(IDC_LV_HEADING);
                SetChanged(TRUE);
            }
            return TRUE;
        case IDC_LV_SORTED:
            if (code == BN_CLICKED && row) SortChecked(IsDlgButtonChecked(m_hWnd, IDC_LV_SORTED) == BST_CHECKED);
            return TRUE;
        case IDC_LV_ORDER:
            if (code == CBN_SELCHANGE && row) {
                row->ascending = ComboValue(IDC_LV_ORDER);
                SetRowTexts(m_focused);
                SetChanged(TRUE);
            }
            return TRUE;
        case IDC_LV_ALIGNMENT:
            if (code == CBN_SELCHANGE && row) {
                row->alignment = ComboValue(IDC_LV_ALIGNMENT);
                SetChanged(TRUE);
            }
            return TRUE;
        case IDC_LV_WIDTH_TYPE:
            if (code == CBN_SELCHANGE && row) {
                row->widthType = ComboValue(IDC_LV_WIDTH_TYPE);
                EnableWidth(row->widthType == 1);
                SetChanged(TRUE);
            }
            return TRUE;
        case IDC_LV_UNITS:
            if (code == CBN_SELCHANGE && row) {
                // The width is held in pixels, so a new unit leaves it alone and just changes the
                // number shown for it.
                row->widthUnits = ComboValue(IDC_LV_UNITS);
                ShowWidth(*row);
                SetChanged(TRUE);
            }
            return TRUE;
        case IDC_LV_WIDTH:
            if (code == EN_CHANGE && row) {
                // atof yields 0 for an empty or unreadable text. The field is not rewritten from
                // the result, which would disturb the typing.
                row->width = AddrListViewUnitsToPixels(atof(Text(IDC_LV_WIDTH).c_str()), row->widthUnits, m_averageWidth,
                                                       m_pixelsPerInch);
                SetChanged(TRUE);
            }
            return TRUE;
        case IDC_LV_UP:
        case IDC_LV_DOWN:
            if (code == BN_CLICKED) Move(id == IDC_LV_UP ? -1 : 1);
            return TRUE;
        case IDC_LV_DESCRIPTION:
        case IDC_LV_OPTION:
            if (code == EN_CHANGE || code == CBN_SELCHANGE) SetChanged(TRUE);
            return TRUE;
        case IDC_LV_CHOOSE:
            if (code == BN_CLICKED) Choose();
            return TRUE;
        case IDC_LV_MANAGE:
            if (code == BN_CLICKED) Manage();
            return TRUE;
        case IDC_LV_APPLY:
            if (code == BN_CLICKED) Apply(FALSE);
            return TRUE;
        case IDC_LV_HELP:
            UtilDialogHelp(m_hWnd);
            return TRUE;
        default: return FALSE;
        }
    }

    // A view that could not be written keeps the dialog open with its edits; declining to name the
    // default view counts as success and closes it.
    void OnOK() override {
        if (Apply(TRUE)) EndDialog(IDOK);
    }

private:
    HWND List() const { return ::GetDlgItem(m_hWnd, IDC_LV_COLUMNS); }
    std::string Text(int id) const {
        char text[1024] = "";
        GetDlgItemTextA(m_hWnd, id, text, sizeof text);
        return text;
    }
    AddrListViewColumn* Focused() { return m_focused >= 0 && m_focused < (int)rows.size() ? &rows[m_focused] : nullptr; }
    // The enabled state of the Apply button is itself the mark for unsaved changes. Changed reads
    // it back, so switching the button for another reason would alter what gets stored.
    void SetChanged(BOOL on) { ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LV_APPLY), on); }
    BOOL Changed() const { return ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_LV_APPLY)); }

    // The value is attached at the index CB_ADDSTRING returns, so text and value stay paired even
    // in a combo that sorts. An empty text throws, and the handler in OnInitDialog ends the
    // dialog.
    void FillCombo(int id, const ComboItem* items, int count) {
        for (int i = 0; i < count; ++i) {
            const std::string text = Load(items[i].text);
            if (text.empty()) throw UtilGetError();
            const int at = (int)SendDlgItemMessageA(m_hWnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SendDlgItemMessageA(m_hWnd, id, CB_SETITEMDATA, at, items[i].value);
        }
    }
    int ComboValue(int id) const {
        const int at = (int)SendDlgItemMessageA(m_hWnd, id, CB_GETCURSEL, 0, 0);
        return at < 0 ? 0 : (int)SendDlgItemMessageA(m_hWnd, id, CB_GETITEMDATA, at, 0);
    }
    // Searches by value: alignment 2 is found at index 1 when the items stand as in kAlignments. A
    // value that no item has clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so the row
    // is not changed by this.
    void SelectValue(int id, int value) {
        const int count = (int)SendDlgItemMessageA(m_hWnd, id, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i)
            if ((int)SendDlgItemMessageA(m_hWnd, id, CB_GETITEMDATA, i, 0) == value) {
                SendDlgItemMessageA(m_hWnd, id, CB_SETCURSEL, i, 0);
                return;
            }
        SendDlgItemMessageA(m_hWnd, id, CB_SETCURSEL, (WPARAM)-1, 0);
    }

    // Headings and widths come from static controls of the template. With groups there are three
    // columns and m_groupColumns is 1; without them the first static is skipped, two columns are
    // made and it is 0.
    void MakeListColumns() {
        HWND list = List();
        ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
        const int ids[] = {IDC_LV_HEAD_CHECK, IDC_LV_HEAD_GROUP, IDC_LV_HEAD_LABEL};
        RECT client;
        GetClientRect(list, &client);
        int used = 0, column = 0;
        for (int i = m_view->hasGroups ? 0 : 1; i < 3; ++i) {
            char text[128] = "";
            GetDlgItemTextA(m_hWnd, ids[i], text, sizeof text);
            RECT rc;
            GetWindowRect(::GetDlgItem(m_hWnd, ids[i]), &rc);
            LVCOLUMNA c = {};
            c.mask = LVCF_TEXT | LVCF_WIDTH;
            c.pszText = text;
            // The last column gets what the others leave: with 300 pixels inside the list and 160
            // used it is 140 wide. A width below 30 is raised to 30.
            c.cx = i < 2 ? rc.right - rc.left : (int)client.right - used;
            if (c.cx < 30) c.cx = 30;
            used += c.cx;
            SendMessageA(list, LVM_INSERTCOLUMNA, column++, reinterpret_cast<LPARAM>(&c));
        }
        m_groupColumns = m_view->hasGroups ? 1 : 0;
    }

    // The view combo: the default view first, then the stored views; `select` chosen (ignoring
    // case), the first item when it is not there.
    void FillViews(const std::string& select) {
        HWND combo = ::GetDlgItem(m_hWnd, IDC_LV_VIEWS);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_view->defaultViewName.c_str()));
        std::vector<AddrListViewName> names;
        try {
            AddrListViewGetViewNames(m_view, &names);
        } catch (CTesException*) {
            UtilReportError(m_hWnd, UtilGetError(), 0);
            UtilClearError();
        }
        for (const AddrListViewName& n : names)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.name.c_str()));
        // The search begins behind index 0 and wraps round to it, so a stored view is found ahead
        // of the default item at the top.
        int at = select.empty() ? 0
                                : (int)SendMessageA(combo, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(select.c_str()));
        SendMessageA(combo, CB_SETCURSEL, at < 0 ? 0 : at, 0);
        m_shownName = ChosenName();
    }
    // The chosen view's name; empty for the default view.
    std::string ChosenName() const {
        const int at = (int)SendDlgItemMessageA(m_hWnd, IDC_LV_VIEWS, CB_GETCURSEL, 0, 0);
        if (at <= 0) return std::string();
        char text[300] = "";
        SendDlgItemMessageA(m_hWnd, IDC_LV_VIEWS, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
        return text;
    }

    // The combo has already moved to the new view here, while m_shownName still holds the one
    // being left, so Store writes the pending edits under the right name. The default view has no
    // name and is not stored on the way.
    void FillForChosen() {
        if (!m_firstFill && Changed() && !m_shownName.empty()) Store();
        const std::string name = ChosenName();
        AddrListViewHeader header;
        rows.clear();
        if (m_firstFill) {
            rows = m_view->display;
            // The order, when it was read, has one entry more than the columns, for the row
            // numbers as raw index 0. With three columns and the order 0, 2, 1, 3 the rows become
            // display[1], display[0], display[2].
            if (m_view->order.size() == m_view->display.size() + 1) {
                rows.clear();
                for (int raw : m_view->order)
                    if (raw > 0 && raw - 1 < (int)m_view->display.size()) rows.push_back(m_view->display[raw - 1]);
            }
            if (rows.empty()) rows = Defaults();
            header = m_view->current;
        } else if (name.empty()) {
            rows = Defaults();
            header.showInMenu = 1;
            header.viewOption = m_view->defaultOption;
        } else {
            // The view's own columns, read through the list's loader without touching its own.
            std::vector<AddrListViewColumn> kept = m_view->display;
            const int sortColumn = m_view->sortColumn, sortOrder = m_view->sortOrder;
            const AddrListViewHeader current = m_view->current;
            // AddrListViewLoadView puts its result into the view itself. The copies are put back
            // after the handler, so a failed load restores them too; rows then stays empty.
            try {
                if (AddrListViewLoadView(m_view, name.c_str())) {
                    rows = m_view->display;
                    header = m_view->current;
                }
            } catch (CTesException*) {
                UtilReportError(m_hWnd, UtilGetError(), 0);
                UtilClearError();
            }
            m_view->display = kept;
            m_view->sortColumn = sortColumn;
            m_view->sortOrder = sortOrder;
            m_view->current = current;
        }
        m_showing = TRUE;
        SetDlgItemTextA(m_hWnd, IDC_LV_DESCRIPTION, header.description.c_str());
        SendDlgItemMessageA(m_hWnd, IDC_LV_OPTION, CB_SETCURSEL, header.viewOption, 0);
        // No control shows this flag. It is carried along so that Header writes it back as it was
        // read.
        m_showInMenu = header.showInMenu;
        m_showing = FALSE;
        m_shownName = name;
        FillList();
        SetChanged(FALSE);
    }
    // Columns kept for the session come before the catalogue's defaults. Otherwise each index
    // gives a column with the catalogue's heading and the initial settings of AddrListViewColumn;
    // an index outside the catalogue is skipped.
    std::vector<AddrListViewColumn> Defaults() const {
        if (!m_view->sessionDefault.empty()) return m_view->sessionDefault;
        std::vector<AddrListViewColumn> out;
        for (int index : m_view->defaults) {
            if (index < 0 || index >= (int)m_view->catalogue.size()) continue;
            AddrListViewColumn c;
            c.column = index;
            c.heading = m_view->catalogue[index].heading;
            out.push_back(c);
        }
        return out;
    }

    // With groups the group is cell 0, the heading 1 and the order 2; without them the heading is
    // 0 and the order 1. The heading is the catalogue's and not the user's own, so editing that
    // one needs no refresh here. A column outside the catalogue gets an empty heading.
    void SetRowTexts(int row) {
        if (row < 0 || row >= (int)rows.size()) return;
        HWND list = List();
        const AddrListViewColumn& c = rows[row];
        const bool known = c.column >= 0 && c.column < (int)m_view->catalogue.size();
        const AddrListColumnDef* def = known ? &m_view->catalogue[c.column] : nullptr;
        if (m_groupColumns) ListView_SetItemText(list, row, 0, const_cast<char*>(def ? def->groupLabel.c_str() : ""));
        ListView_SetItemText(list, row, m_groupColumns, const_cast<char*>(def ? def->heading.c_str() : ""));
        const std::string order = c.sorted ? m_orderTexts[c.ascending ? 0 : 1] : std::string();
        ListView_SetItemText(list, row, m_groupColumns + 1, const_cast<char*>(order.c_str()));
    }
    // m_focused is reset before a row is selected, since its old index belongs to the former rows.
    // An empty view clears the fields through ShowRow(-1).
    void FillList() {
        HWND list = List();
        m_showing = TRUE;
        ListView_DeleteAllItems(list);
        for (size_t i = 0; i < rows.size(); ++i) {
            LVITEMA item = {};
            item.mask = LVIF_TEXT;
            item.iItem = (int)i;
            item.pszText = const_cast<char*>("");
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            SetRowTexts((int)i);
        }
        m_showing = FALSE;
        m_focused = -1;
        if (!rows.empty()) SelectRow(0);
        else ShowRow(-1);
    }
    // Index -1 addresses every item, so the old focus is cleared and the new row then gains it,
    // which OnMessage also answers. The direct ShowRow fills the fields whatever was notified.
    void SelectRow(int row) {
        ListView_SetItemState(List(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemState(List(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ShowRow(row);
    }

    void EnableWidth(bool fixed) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LV_UNITS), fixed);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LV_WIDTH), fixed);
    }
    // %g keeps up to six significant digits and drops trailing zeros, so 2.50 appears as 2.5. The
    // previous m_showing is put back because ShowRow calls this in the middle of its own filling
    // and still needs it set.
    void ShowWidth(const AddrListViewColumn& c) {
        const double value = AddrListViewPixelsToUnits(c.width, c.widthUnits, m_averageWidth, m_pixelsPerInch);
        char text[64];
        snprintf(text, sizeof text, "%g", value);
        const BOOL was = m_showing;
        m_showing = TRUE;
        SetDlgItemTextA(m_hWnd, IDC_LV_WIDTH, text);
        m_showing = was;
    }
    // The focused row's column in the fields.
    void ShowRow(int row) {
        // Set first, because Focused reads it. m_showing is cleared at the end whatever it was
        // before, so a caller cannot keep its own guard across this call.
        m_focused = row;
        m_showing = TRUE;
        const AddrListViewColumn* c = Focused();
        const AddrListColumnDef* def =
            c && c->column >= 0 && c->column < (int)m_view->catalogue.size() ? &m_view->catalogue[c->column] : nullptr;
        SetDlgItemTextA(m_hWnd, IDC_LV_TYPE,
                        def ? m_typeTexts[def->kind == LISTVIEW_KIND_DATE ? 1 : 0].c_str() : "");
        SetDlgItemTextA(m_hWnd, IDC_LV_DEFAULT_HEADING, def ? def->heading.c_str() : "");
        SetDlgItemTextA(m_hWnd, IDC_LV_HEADING, c ? c->heading.c_str() : "");
        CheckDlgButton(m_hWnd, IDC_LV_SORTED, c && c->sorted ? BST_CHECKED : BST_UNCHECKED);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LV_ORDER), c && c->sorted);
        if (c && c->sorted) SelectValue(IDC_LV_ORDER, c->ascending ? 1 : 0);
        else SendDlgItemMessageA(m_hWnd, IDC_LV_ORDER, CB_SETCURSEL, (WPARAM)-1, 0);
        SelectValue(IDC_LV_ALIGNMENT, c ? c->alignment : 0);
        SelectValue(IDC_LV_WIDTH_TYPE, c ? c->widthType : 0);
        SelectValue(IDC_LV_UNITS, c ? c->widthUnits : 0);
        EnableWidth(c && c->widthType == 1);
        if (c) ShowWidth(*c);
        else SetDlgItemTextA(m_hWnd, IDC_LV_WIDTH, "");
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LV_UP), c && row > 0);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LV_DOWN), c && row + 1 < (int)rows.size());
        m_showing = FALSE;
    }

    // At most one column carries the sort: every row loses the mark and returns to ascending
    // before the focused one gets it. The texts of all rows are rewritten because the mark may
    // have left another one. The caller has checked that a row is focused.
    void SortChecked(bool checked) {
        for (AddrListViewColumn& c : rows) {
            c.sorted = 0;
            c.ascending = 1;
        }
        if (checked) rows[m_focused].sorted = 1;
        for (int r = 0; r < (int)rows.size(); ++r) SetRowTexts(r);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LV_ORDER), checked);
        if (checked) SelectValue(IDC_LV_ORDER, 1);
        else SendDlgItemMessageA(m_hWnd, IDC_LV_ORDER, CB_SETCURSEL, (WPARAM)-1, 0);
        SetChanged(TRUE);
    }

    // At the edges nothing happens: with three rows and the focus on index 2, a step of 1 gives 3,
    // which is out of range. The focus follows the moved column.
    void Move(int step) {
        const int from = m_focused, to = m_focused + step;
        if (from < 0 || to < 0 || to >= (int)rows.size()) return;
        std::swap(rows[from], rows[to]);
        SetRowTexts(from);
        SetRowTexts(to);
        SelectRow(to);
        SetChanged(TRUE);
    }

    void Choose() {
        std::vector<AddrListViewColumn> copies = rows;
        if (!AddrListViewRunChooser(m_view, m_hWnd, &copies)) return;
        rows = copies;
        FillList();
        SetChanged(TRUE);
    }

    void Manage() {
        BOOL changed = FALSE;
        const std::string chosen = ChosenName();
        if (!AddrListViewRunManager(m_view, m_hWnd, chosen, &changed) || !changed) return;
        const BOOL pending = Changed();
        FillViews(m_view->current.name == chosen ? chosen : m_view->current.name);
        SetChanged(pending);
    }

    // The designer's view written under its name; a default view asks first to become a named one.
    BOOL Store() {
        // FALSE means a failed write. Declining to name the default view, or leaving the prompt,
        // returns TRUE with the change mark still set, and Apply goes on to keep the columns for
        // the session.
        std::string name = m_shownName;
        if (name.empty()) {
            const int answer = UtilMessageBox(m_hWnd, UtilGetResourceModule(), nullptr, IDS_KEEP_AS_VIEW,
                                              MB_YESNO | MB_ICONQUESTION, m_view->defaultViewName.c_str());
            if (answer != IDYES || !AddrListViewAskViewName(m_view, m_hWnd, &name)) return TRUE;
            const int at = (int)SendDlgItemMessageA(m_hWnd, IDC_LV_VIEWS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            SendDlgItemMessageA(m_hWnd, IDC_LV_VIEWS, CB_SETCURSEL, at, 0);
            // Has to be set before Header is called, which takes the view's name from here.
            m_shownName = name;
            m_showInMenu = 1;
        }
        AddrListViewHeader header = Header();
        BOOL written = FALSE;
        try {
            written = AddrListViewWriteView(m_view, header, rows, nullptr);
        } catch (CTesException*) {
        }
        if (!written) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The view could not be written.");
            UtilReportError(m_hWnd, UtilGetError(), 0);
            UtilClearError();
            return FALSE;
        }
        SetChanged(FALSE);
        return TRUE;
    }
    AddrListViewHeader Header() const {
        AddrListViewHeader header;
        header.name = m_shownName;
        header.description = Text(IDC_LV_DESCRIPTION);
        header.showInMenu = m_showInMenu;
        const int option = (int)SendDlgItemMessageA(m_hWnd, IDC_LV_OPTION, CB_GETCURSEL, 0, 0);
        header.viewOption = option < 0 ? 0 : option;
        return header;
    }

    BOOL Apply(BOOL closing) {
        // Storing comes first, so a failed write leaves the list's columns as they were.
        if (Changed() && !Store()) return FALSE;
        m_view->display = rows;
        // The rows are already in the order to be shown. Once emptied, the order cannot have the
        // display.size() + 1 entries that FillForChosen tests for, so the columns are then used as
        // they stand.
        m_view->order.clear();
        m_view->sortColumn = -1;
        m_view->sortOrder = 0;
        // The sort is kept as the column's index with 1 for ascending or 2 for descending: a
        // descending third row gives 2 and 2. Without a sorted row the values stay -1 and 0.
        for (int c = 0; c < (int)rows.size(); ++c)
            if (rows[c].sorted) {
                m_view->sortColumn = c;
                m_view->sortOrder = rows[c].ascending ? 1 : 2;
            }
        m_view->current = Header();
        // Changes to the default view the user did not name stay for the session: the page
        // built again for the view would otherwise show the default columns.
        if (m_view->current.name.empty()) m_view->sessionDefault = rows;
        m_view->dirty = FALSE;
        AddrListViewApplyView(m_view);
        if (!closing) {
            rows = m_view->display;
            FillList();
            SetChanged(FALSE);
        }
        return TRUE;
    }

    AddrListView* m_view;
    std::string m_orderTexts[2];
    std::string m_typeTexts[2];
    // The view the fields describe, empty for the default view. It lags behind the combo until
    // FillForChosen has dealt with the view being left.
    std::string m_shownName;
    int m_showInMenu = 0;
    int m_focused = -1;
    int m_groupColumns = 0;
    int m_pixelsPerInch = 96;
    int m_averageWidth = 7;
    BOOL m_firstFill = FALSE;
    BOOL m_showing = FALSE;
};

}  // namespace

// The result of DoModal is not needed, because Apply hands the columns to the list itself, before
// the dialog closes.
void AddrListViewRunDesigner(AddrListView* view) {
    CViewDesigner dialog(view);
    dialog.DoModal();
}
