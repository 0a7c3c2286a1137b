// The customise dialog: the user picks a context's bar, adds buttons to it from every tool
// the table offered, removes and reorders them, edits their tips, and chooses the button
// size and whether tips show. Cancel leaves everything as it was; OK changes the bars,
// tells the host (images, size, options, a moved bar) and rewrites the macro table.
#include "glyph_private.h"

#include <stddef.h>
#include <stdio.h>

#include <utility>

#include "glyph_customise_res.h"

namespace {

// The dialog works on a copy; the control's bars change only on OK.
struct Editing {
    // Borrowed from GlyphCustomise, whose stack holds this record for as long as the modal dialog
    // runs.
    GlyphControl* c;
    // Besides copies of the control's bars this holds Init's placeholders, told apart by id 0.
    // ApplyBars relies on that.
    std::vector<GlyphBar> bars;
    // Index into bars, used as the combo box position too, since Init adds one label per bar in
    // the same order.
    size_t current = 0;
    // True while the code itself changes the controls. Setting the tip field raises EN_CHANGE just
    // as typing does, and TipChanged must ignore it then.
    bool filling = false;
};

// Indexed by context, so Init's loop over contexts must not run past these two entries.
const char* const kNewBarNames[] = {"General", "Notepad"};

std::string LoadText(UINT id) {
    char text[128] = "";
    LoadStringA(g_glyphInstance, id, text, sizeof text);
    return text;
}

// Context 0 is named by the host through the out pointer of code 27. If nobody answers, name stays
// null and the library's own text is used. Contexts above 1 show as their number.
std::string ContextName(GlyphControl* c, int context) {
    if (context == 0) {
        const char* name = nullptr;
        GlyphNotify(c, 0, 27, 0, &name);
        return name && *name ? name : LoadText(IDS_GLYPH_GENERAL);
    }
    if (context == 1) return LoadText(IDS_GLYPH_NOTEPAD);
    char number[16];
    snprintf(number, sizeof number, "%d", context);
    return number;
}

// A button without a tip is listed by its command, so command 120 reads "(120)" and can still be
// told from the others.
std::string ButtonText(const GlyphButton& b) {
    if (!b.tip.empty()) return b.tip;
    char text[32];
    snprintf(text, sizeof text, "(%u)", b.command);
    return text;
}

// Needs at least one bar, which Init ensures by providing for contexts 0 and 1. The bars vector
// doesn't grow after Init, so the reference holds while an edit runs.
GlyphBar& Current(Editing* e) { return e->bars[e->current]; }

int Selected(HWND dialog, int list) { return (int)SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0); }

// Rebuilds both lists and the tip field from the current bar. Add, Remove and Move change the
// vector first and then call this with the row to select, so the lists never hold state of their
// own.
void FillLists(HWND dialog, Editing* e, int select) {
    e->filling = true;
    const GlyphBar& bar = Current(e);
    SendDlgItemMessageA(dialog, IDC_GLYPH_BUTTONS, LB_RESETCONTENT, 0, 0);
    for (const GlyphButton& b : bar.buttons)
        SendDlgItemMessageA(dialog, IDC_GLYPH_BUTTONS, LB_ADDSTRING, 0, (LPARAM)ButtonText(b).c_str());
    SendDlgItemMessageA(dialog, IDC_GLYPH_AVAILABLE, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < e->c->catalogue.size(); ++i) {
        const GlyphButton& k = e->c->catalogue[i];
        // A tool already on this bar isn't offered again; commands are compared, not tips, because
        // the user can edit those.
        bool onBar = false;
        for (const GlyphButton& b : bar.buttons) onBar = onBar || b.command == k.command;
        if (onBar) continue;
        int at = (int)SendDlgItemMessageA(dialog, IDC_GLYPH_AVAILABLE, LB_ADDSTRING, 0, (LPARAM)ButtonText(k).c_str());
        // Skipped tools make list rows differ from catalogue positions, so each row carries its
        // catalogue index for Add to read back.
        SendDlgItemMessageA(dialog, IDC_GLYPH_AVAILABLE, LB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
    }
    // After the last of three buttons is removed, select is 2 and the size is 2, so row 1 is
    // chosen. An empty bar gives -1, which clears the selection and disables the tip field.
    if (select >= (int)bar.buttons.size()) select = (int)bar.buttons.size() - 1;
    SendDlgItemMessageA(dialog, IDC_GLYPH_BUTTONS, LB_SETCURSEL, (WPARAM)select, 0);
    SetDlgItemTextA(dialog, IDC_GLYPH_TIP, select >= 0 ? bar.buttons[(size_t)select].tip.c_str() : "");
    EnableWindow(GetDlgItem(dialog, IDC_GLYPH_TIP), select >= 0);
    e->filling = false;
}

void Init(HWND dialog, Editing* e) {
    GlyphControl* c = e->c;
    e->bars = c->bars;
    // Each context can get a bar of its own, made when its first button is added.
    for (int context = 0; context < 2; ++context) {
        // A context without a bar gets an empty placeholder to edit. Its id stays 0, and ApplyBars
        // makes it a real bar only if it has received buttons.
        bool has = false;
        for (const GlyphBar& b : e->bars) has = has || b.context == context;
        if (has) continue;
        GlyphBar fresh;
        fresh.context = context;
        fresh.name = kNewBarNames[context];
        fresh.window = nullptr;
        e->bars.push_back(fresh);
    }
    for (const GlyphBar& b : e->bars) {
        std::string label = ContextName(c, b.context) + ": " + b.name;
        SendDlgItemMessageA(dialog, IDC_GLYPH_BAR, CB_ADDSTRING, 0, (LPARAM)label.c_str());
    }
    // The bar of the context on show first.
    for (size_t i = 0; i < e->bars.size(); ++i)
        if (e->bars[i].context == c->context) {
            // When no bar belongs to the context on show, current keeps its initial 0.
            e->current = i;
            break;
        }
    SendDlgItemMessageA(dialog, IDC_GLYPH_BAR, CB_SETCURSEL, e->current, 0);
    CheckRadioButton(dialog, IDC_GLYPH_SMALL, IDC_GLYPH_LARGE, c->size == 3 ? IDC_GLYPH_LARGE : IDC_GLYPH_SMALL);
    CheckDlgButton(dialog, IDC_GLYPH_TIPS, c->tips ? BST_CHECKED : BST_UNCHECKED);
    // Keeps typed tips well within the 256-byte buffer TipChanged reads into.
    SendDlgItemMessageA(dialog, IDC_GLYPH_TIP, EM_LIMITTEXT, 200, 0);
    FillLists(dialog, e, 0);
}

// Inserts the chosen tool after the selected button, or at the end when none is selected: with row
// 1 selected the new button becomes row 2, and it is then selected itself.
void Add(HWND dialog, Editing* e) {
    int pick = Selected(dialog, IDC_GLYPH_AVAILABLE);
    if (pick < 0) return;
    size_t k = (size_t)SendDlgItemMessageA(dialog, IDC_GLYPH_AVAILABLE, LB_GETITEMDATA, (WPARAM)pick, 0);
    // A failed LB_GETITEMDATA returns -1, which turns into a huge size_t and is refused here too.
    if (k >= e->c->catalogue.size()) return;
    std::vector<GlyphButton>& buttons = Current(e).buttons;
    int after = Selected(dialog, IDC_GLYPH_BUTTONS);
    size_t at = after < 0 ? buttons.size() : (size_t)after + 1;
    // The bar gets a copy, so a tip edited later leaves the catalogue's entry as it was.
    buttons.insert(buttons.begin() + (std::ptrdiff_t)at, e->c->catalogue[k]);
    FillLists(dialog, e, (int)at);
}

void Remove(HWND dialog, Editing* e) {
    int i = Selected(dialog, IDC_GLYPH_BUTTONS);
    std::vector<GlyphButton>& buttons = Current(e).buttons;
    if (i < 0 || i >= (int)buttons.size()) return;
    buttons.erase(buttons.begin() + i);
    // The same index now names the button that followed the removed one; FillLists steps back if
    // there was none.
    FillLists(dialog, e, i);
}

// Swaps the selected button with its neighbour, by being -1 or 1. At either end j falls outside
// the vector and nothing happens. The selection follows the button, so repeated clicks keep moving
// it.
void Move(HWND dialog, Editing* e, int by) {
    int i = Selected(dialog, IDC_GLYPH_BUTTONS);
    std::vector<GlyphButton>& buttons = Current(e).buttons;
    int j = i + by;
    if (i < 0 || j < 0 || j >= (int)buttons.size()) return;
    std::swap(buttons[(size_t)i], buttons[(size_t)j]);
    FillLists(dialog, e, j);
}

// Runs at each keystroke, so it replaces only the edited row. FillLists would set the tip field's
// text again and disturb the caret under the user's typing.
void TipChanged(HWND dialog, Editing* e) {
    int i = Selected(dialog, IDC_GLYPH_BUTTONS);
    std::vector<GlyphButton>& buttons = Current(e).buttons;
    if (e->filling || i < 0 || i >= (int)buttons.size()) return;
    char text[256] = "";
    GetDlgItemTextA(dialog, IDC_GLYPH_TIP, text, sizeof text);
    buttons[(size_t)i].tip = text;
    e->filling = true;
    SendDlgItemMessageA(dialog, IDC_GLYPH_BUTTONS, LB_DELETESTRING, (WPARAM)i, 0);
    // LB_INSERTSTRING puts the text at the given row even in a sorted list, so rows stay in step
    // with the vector.
    SendDlgItemMessageA(dialog, IDC_GLYPH_BUTTONS, LB_INSERTSTRING, (WPARAM)i, (LPARAM)ButtonText(buttons[(size_t)i]).c_str());
    SendDlgItemMessageA(dialog, IDC_GLYPH_BUTTONS, LB_SETCURSEL, (WPARAM)i, 0);
    e->filling = false;
}

// The edited buttons go onto the control's bars; a context's new bar gets a window and is
// announced to the host like the bars made at the start.
void ApplyBars(Editing* e) {
    GlyphControl* c = e->c;
    // New bars are numbered above the highest id in use: bars 1 and 4 lead to 5, and no bars at
    // all to 1.
    DWORD nextId = 1;
    for (const GlyphBar& b : c->bars)
        if (b.id >= nextId) nextId = b.id + 1;
    for (GlyphBar& edited : e->bars) {
        for (GlyphButton& button : edited.buttons) {
            // Worked out afresh from the control's toggles, so a button copied from the catalogue
            // gets the right flag as well.
            button.toggle = false;
            for (UINT t : c->toggles) button.toggle = button.toggle || t == button.command;
        }
        if (edited.id) {
            if (GlyphBar* bar = GlyphFindBar(c, edited.id)) {
                // Keep the pressed look of a link tool that stays on the bar.
                for (GlyphButton& button : edited.buttons)
                    for (const GlyphButton& old : bar->buttons)
                        if (old.command == button.command) button.pressed = old.pressed;
                // Only the buttons are taken over. Window, side and visibility stay those of the
                // live bar, which may differ from the copy made when the dialog opened.
                bar->buttons = edited.buttons;
            }
            continue;
        }
        // A placeholder the user put nothing on never becomes a bar.
        if (edited.buttons.empty()) continue;
        GlyphBar fresh = edited;
        fresh.id = nextId++;
        // The bars share one place, so a new one joins the first bar's side and floating
        // rectangle.
        if (!c->bars.empty()) {
            fresh.side = c->bars.front().side;
            fresh.floating = c->bars.front().floating;
        }
        fresh.shown = true;
        c->bars.push_back(fresh);
        // The address is taken after push_back, which may move the elements and make earlier
        // GlyphBar pointers invalid.
        GlyphMakeBarWindow(c, &c->bars.back());
        GlyphNotify(c, fresh.id, 20);
    }
}

// ApplyBars comes first so that the table is written from the edited bars. A failed write is only
// reported: the changes stay in force for the session and the dialog still closes as accepted.
void Accept(HWND dialog, Editing* e) {
    GlyphControl* c = e->c;
    ApplyBars(e);
    c->tips = IsDlgButtonChecked(dialog, IDC_GLYPH_TIPS) == BST_CHECKED;
    int size = IsDlgButtonChecked(dialog, IDC_GLYPH_LARGE) == BST_CHECKED ? 3 : 2;
    if (size != c->size) {
        c->size = size;
        GlyphNotify(c, 0, 10, size);
        GlyphNotify(c, 0, 15);
    }
    if (!GlyphWriteMacroTable(c)) {
        std::string text = "The icon bar's buttons could not be saved in " + c->folder + c->macroName + ".";
        MessageBoxA(dialog, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
}

INT_PTR CALLBACK CustomiseProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    auto* e = (Editing*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        e = (Editing*)lp;
        // Stored before Init runs, because filling the controls sends WM_COMMAND back into this
        // procedure. Commands arriving earlier find a null pointer and are left alone.
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)e);
        Init(dialog, e);
        GlyphNotify(e->c, 0, 31);
        return TRUE;
    case WM_COMMAND:
        if (!e) return FALSE;
        switch (LOWORD(wp)) {
        case IDC_GLYPH_BAR:
            if (HIWORD(wp) == CBN_SELCHANGE) {
                int i = (int)SendDlgItemMessageA(dialog, IDC_GLYPH_BAR, CB_GETCURSEL, 0, 0);
                if (i >= 0 && i < (int)e->bars.size()) e->current = (size_t)i;
                FillLists(dialog, e, 0);
            }
            return TRUE;
        case IDC_GLYPH_BUTTONS:
            // Refilling with the same row brings the tip field over to the newly selected button.
            if (HIWORD(wp) == LBN_SELCHANGE) FillLists(dialog, e, Selected(dialog, IDC_GLYPH_BUTTONS));
            return TRUE;
        case IDC_GLYPH_TIP:
            if (HIWORD(wp) == EN_CHANGE) TipChanged(dialog, e);
            return TRUE;
        case IDC_GLYPH_ADD: Add(dialog, e); return TRUE;
        case IDC_GLYPH_REMOVE: Remove(dialog, e); return TRUE;
        case IDC_GLYPH_UP: Move(dialog, e, -1); return TRUE;
        case IDC_GLYPH_DOWN: Move(dialog, e, 1); return TRUE;
        case IDC_GLYPH_HELP: GlyphNotify(e->c, 0, 41); return TRUE;
        case IDOK:
            Accept(dialog, e);
            EndDialog(dialog, 1);
            return TRUE;
        // Nothing needs undoing, as only Accept writes to the control.
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

} // namespace

// Runs the dialog modally and returns 1 only after OK. The host hears 36 before it, 31 once the
// controls are filled, then 32 on cancel, or 38 and a move (4) on OK.
LRESULT GlyphCustomise(GlyphControl* c) {
    if (!c->host) return 0;
    Editing editing;
    editing.c = c;
    // The host holds its bars still while the user customises them.
    GlyphNotify(c, 0, 36);
    INT_PTR answer = DialogBoxParamA(g_glyphInstance, MAKEINTRESOURCEA(IDD_GLYPH_CUSTOMISE), c->host, CustomiseProc,
                                     (LPARAM)&editing);
    if (answer == -1) return 0;
    if (answer != 1) {
        GlyphNotify(c, 0, 32);
        return 0;
    }
    // The options dialog's close (38) also lets the host follow the tips choice.
    GlyphNotify(c, 0, 38);
    // Button count and size may have changed, so the bars are laid out again before they are
    // repainted and the host is told of the move.
    GlyphPlaceBars(c);
    for (GlyphBar& b : c->bars)
        if (b.window) InvalidateRect(b.window, nullptr, TRUE);
    if (!c->bars.empty()) GlyphNotify(c, c->bars.front().id, 4);
    return 1;
}
