// The list kinds of the field host and the bitmap button on real windows: the category list
// speaks the stored category form both ways and keeps names it has no row for; the
// multi-value list drops below the host, steps by the edit's keys, shows the chosen row's
// value and hands its notices to the host; the bitmap button shows and owns its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_host.h"
#include "pixels.h"

namespace {

// Sets up field hosts of kinds 2 and 5, works them by messages, and compares what the host answers
// with the state of its inner list and edit. The category tests build the stored form with a
// helper and compare it byte for byte, embedded zeros included. The multi-value tests share a
// fixture that fills four rows and clears the notices of set-up, then use keys, clicks and
// offsets. The bitmap button is judged by its pixels and by whether the GDI handles given to it
// are still alive. The last test builds a dialog template in memory, because an offset in dialog
// units has to be checked against a real dialog's units.
const int kListFieldId = 601;

// A zero byte follows each name and one more closes a list that is not empty, so {"Holiday"} takes
// 7 + 1 + 1 = 9 bytes. No names give an empty string without a closing byte.
std::string Stored(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += name + '\0';
    if (!names.empty()) list += '\0';
    return list;
}

// The word 0x5902 asks for kind 2 with inner id 0x59, and the style travels in lParam. The three
// names are added in alphabetical order, so rows 0 to 2 match them whether or not the list sorts.
HWND MakeCategories(TesControlHost& host, LPARAM style = 0) {
    HWND field = host.Make(UTIL_CLASS_FIELD, kListFieldId, 0, 10, 10, 160, 120);
    EXPECT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0x5902, style), 0);
    HWND list = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
    for (const char* name : {"Business", "Holiday", "Personal"}) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
    return field;
}

// The result is built from the returned byte count, because the copy has zero bytes inside and
// would be cut at the first one if read as a C string. An answer of zero or below becomes an empty
// string. The buffer is one byte larger than the size passed.
std::string ChosenOf(HWND field, int size = 1000) {
    std::vector<char> buffer((size_t)size + 1, 'x');
    LRESULT bytes = SendMessageA(field, UTIL_FIELD_GET_TEXT, (WPARAM)size, (LPARAM)buffer.data());
    return bytes > 0 ? std::string(buffer.data(), (size_t)bytes) : std::string();
}

TEST(CategoryField, ChoosesTheStoredListsNamesAndGivesTheChoiceBackInThatForm) {
    TesControlHost host;
    HWND field = MakeCategories(host);
    HWND list = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
    EXPECT_EQ(TesClassName(list), "ListBox");
    EXPECT_EQ(GetDlgCtrlID(list), 0x59);
    EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & LBS_MULTIPLESEL);
    // Names come back in row order, not in stored order, and names without a row follow them. A
    // repeated one, like "Gone", comes back once.
    const struct {
        std::vector<std::string> in;
        std::vector<bool> rows;  // Business, Holiday, Personal chosen
        std::vector<std::string> out;
    } cases[] = {
        {{"Holiday", "Business"}, {true, true, false}, {"Business", "Holiday"}},
        {{"Personal", "Gone", "Gone"}, {false, false, true}, {"Personal", "Gone"}},  // a name no row has is kept
        {{}, {false, false, false}, {}},
    };
    // The cases run on one field, so setting a list must also take back the choice of the case
    // before: the empty case expects no row selected after "Personal" was.
    for (const auto& c : cases) {
        std::string stored = Stored(c.in);
        // wParam 0 gives no byte count, so the data itself has to show its end. The literal "\0"
        // supplies two zero bytes, its own and the one closing the literal, where an empty
        // string's c_str() promises just one.
        EXPECT_EQ(SendMessageA(field, UTIL_FIELD_SET_TEXT, 0, (LPARAM)(stored.empty() ? "\0" : stored.c_str())), 0);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(SendMessageA(list, LB_GETSEL, (WPARAM)row, 0) > 0, c.rows[(size_t)row]) << row;
        std::string expected = Stored(c.out);
        // Zero bytes count towards the length: "Personal" and "Gone" give 9 + 5 + 1 = 15.
        EXPECT_EQ(SendMessageA(field, UTIL_FIELD_TEXT_LENGTH, 0, 0), (LRESULT)expected.size());
        EXPECT_EQ(ChosenOf(field), expected);
    }
    // A byte count in wParam bounds a list that lacks its closing empty name.
    const char unterminated[] = {'H', 'o', 'l', 'i', 'd', 'a', 'y', 0, 'P', 'e', 'r', 's', 'o', 'n', 'a', 'l'};
    // The array is 16 bytes and ends on the last letter of "Personal", so without the count a
    // reader would run past it.
    SendMessageA(field, UTIL_FIELD_SET_TEXT, sizeof unterminated, (LPARAM)unterminated);
    EXPECT_EQ(ChosenOf(field), Stored({"Holiday", "Personal"}));
}

TEST(CategoryField, ACopyIsCutAfterAWholeNameAndAClickNotifiesAChange) {
    TesControlHost host;
    HWND field = MakeCategories(host);
    std::string stored = Stored({"Business", "Holiday"});
    SendMessageA(field, UTIL_FIELD_SET_TEXT, 0, (LPARAM)stored.c_str());
    // "Business" takes 9 bytes with its zero, "Holiday" 8, and the closing zero makes 18. At 17
    // "Holiday" no longer fits and is left out whole; "Business" with the closing zero needs 10,
    // so at 9 nothing is copied.
    const struct {
        int size;
        std::string copied;
    } rows[] = {{30, Stored({"Business", "Holiday"})}, {18, Stored({"Business", "Holiday"})},
                {17, Stored({"Business"})},            {10, Stored({"Business"})},
                {9, ""}};
    for (const auto& r : rows) EXPECT_EQ(ChosenOf(field, r.size), r.copied) << r.size;

    HWND list = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
    RECT item;
    // Row 2 is "Personal", the one not yet chosen. In a multiple-selection list the click adds it
    // and leaves the other two selected.
    SendMessageA(list, LB_GETITEMRECT, 2, (LPARAM)&item);
    host.Clear();
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 5, item.top + 2));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 5, item.top + 2));
    TesControlHost::Pump();
    EXPECT_GT(SendMessageA(list, LB_GETSEL, 2, 0), 0);
    EXPECT_EQ(ChosenOf(field), Stored({"Business", "Holiday", "Personal"}));
    EXPECT_GE(host.Count(EN_CHANGE), 1);
    for (const TesNotice& n : host.Notices()) {
        // Notices with other codes are passed over; the id is checked for the change notice alone.
        if (n.code == EN_CHANGE) {
            EXPECT_EQ(n.id, kListFieldId) << "the change speaks for the host";
        }
    }
}

// A parent that notes the owner-draw requests that reach it.
int g_measures = 0, g_draws = 0;
// The counts are globals, so a test has to reset them before use. The height of 20 written here is
// read back from the list later, which shows that the parent's answer gets through the host to the
// list.
LRESULT CALLBACK OwnerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MEASUREITEM) {
        ++g_measures;
        ((MEASUREITEMSTRUCT*)lParam)->itemHeight = 20;
        return TRUE;
    }
    if (msg == WM_DRAWITEM) {
        ++g_draws;
        return TRUE;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

TEST(CategoryField, OwnerDrawnRowsAreMeasuredAndDrawnByTheDialog) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesOwnerParent";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "TesOwnerParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    HWND field = CreateWindowExA(0, UTIL_CLASS_FIELD, "", WS_CHILD | WS_VISIBLE, 10, 10, 160, 120, owner,
                                 (HMENU)(INT_PTR)kListFieldId, GetModuleHandleA(nullptr), nullptr);
    // Reset before set-up, because a list with fixed owner-drawn rows asks for its row height
    // while it is being created.
    g_measures = g_draws = 0;
    ASSERT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0x3402, 0), 0);
    ASSERT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0x3402, LBS_OWNERDRAWFIXED), 0) << "set up again, owner-drawn";
    // Fetched after the second set-up, so that the handle belongs to the owner-drawn list and not
    // to the plain one made first.
    HWND list = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)"Business");
    UpdateWindow(owner);
    TesControlHost::Pump();
    EXPECT_GE(g_measures, 1);
    EXPECT_GE(g_draws, 1);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 20);
    char text[32] = "";
    // For an owner-drawn list without LBS_HASSTRINGS this message copies the item data instead of
    // a text, so reading "Business" shows that the list stores strings.
    SendMessageA(list, LB_GETTEXT, 0, (LPARAM)text);
    EXPECT_STREQ(text, "Business") << "rows keep their texts to be chosen by name";
    DestroyWindow(owner);
}

// ---- kind 5 ----

struct MultiValue {
    TesControlHost host;
    // Made through host, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    HWND field = host.Make(UTIL_CLASS_FIELD, 701, 0, 100, 20, 150, 22);
    HWND list = nullptr, edit = nullptr;
    MultiValue() {
        ShowWindow(host.Hwnd(), SW_SHOW);
        // 0xBE05 is kind 5 with list id 0xBE. lParam is the list's style, and its bits 0x81 are
        // LBS_NOTIFY and LBS_USETABSTOPS, which the first test looks for.
        EXPECT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0xBE05, 0x200081), 0);
        list = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
        edit = (HWND)SendMessageA(field, UTIL_FIELD_EDIT, 0, 0);
        // Tabs divide a row, and the edit shows the part after the first tab up to the next: the
        // first row gives "555-1234" without the 12, and "Mobile" gives an empty value.
        for (const char* row : {"Business\t555-1234\t12", "Home\t555-9999", "Mobile\t", "Fax\t555-0000"})
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)row);
        host.Clear();
    }
    // The list's parent is the window that drops, so its visibility tells whether the list is
    // open.
    bool Dropped() const { return IsWindowVisible(GetParent(list)) != FALSE; }
};

TEST(MultiValueField, SetUpGivesAListThatDropsAndAnEditThatShowsTheChosenValue) {
    MultiValue m;
    ASSERT_TRUE(IsWindow(m.list));
    ASSERT_TRUE(IsWindow(m.edit));
    EXPECT_EQ(TesClassName(m.list), "ListBox");
    EXPECT_EQ(GetDlgCtrlID(m.list), 0xBE);
    EXPECT_EQ(GetDlgCtrlID(m.edit), 0) << "the edit part is child 0";
    EXPECT_EQ(GetParent(m.edit), m.field);
    EXPECT_NE(GetParent(m.list), m.field) << "the list drops outside the host";
    DWORD style = (DWORD)GetWindowLongA(m.list, GWL_STYLE);
    // The mask leaves out the other style bits, so the check holds whatever else the list is
    // created with.
    EXPECT_EQ(style & (LBS_USETABSTOPS | LBS_NOTIFY), (DWORD)(LBS_USETABSTOPS | LBS_NOTIFY)) << "the style given";
    EXPECT_FALSE(m.Dropped());

    const struct {
        int row;
        LRESULT answer;
        const char* shown;
    } rows[] = {{1, 1, "555-9999"}, {0, 0, "555-1234"}, {2, 2, ""}, {9, CB_ERR, ""}};
    // The host answers combo box messages although its list is a separate ListBox. Row 9 lies past
    // the four rows 0 to 3 and gives CB_ERR with an empty edit.
    for (const auto& r : rows) {
        EXPECT_EQ(SendMessageA(m.field, CB_SETCURSEL, (WPARAM)r.row, 0), r.answer) << r.row;
        EXPECT_EQ(TesWindowText(m.edit), r.shown) << r.row;
        char copy[64] = "";
        EXPECT_EQ(SendMessageA(m.field, UTIL_FIELD_GET_TEXT, sizeof copy, (LPARAM)copy), (LRESULT)strlen(r.shown));
        EXPECT_STREQ(copy, r.shown);
        EXPECT_EQ(SendMessageA(m.field, UTIL_FIELD_TEXT_LENGTH, 0, 0), (LRESULT)strlen(r.shown));
    }
}

std::vector<std::pair<int, int>> g_seen;
WNDPROC g_original = nullptr;
// Notes the id and code of a command before the host handles it, then passes the message on, so
// the host goes on working while it is watched.
LRESULT CALLBACK SeeCommands(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) g_seen.push_back({LOWORD(wParam), HIWORD(wParam)});
    return CallWindowProcA(g_original, window, msg, wParam, lParam);
}

TEST(MultiValueField, EditKeysStepTheListAndItsNoticesReachTheHostByTheListsId) {
    MultiValue m;
    // Starts on row 0, from which the first Down key is expected to reach row 1.
    SendMessageA(m.field, CB_SETCURSEL, 0, 0);
    // What a dialog's own procedure on the host sees, as the address dialog takes them over.
    g_seen.clear();
    g_original = (WNDPROC)SetWindowLongPtrA(m.field, GWLP_WNDPROC, (LONG_PTR)SeeCommands);
    SetFocus(m.edit);
    const struct {
        WPARAM key;
        int row;
        const char* shown;
    } rows[] = {{VK_DOWN, 1, "555-9999"}, {VK_DOWN, 2, ""}, {VK_UP, 1, "555-9999"}, {VK_NEXT, 3, "555-0000"}};
    for (const auto& r : rows) {
        // Cleared for each key, so a notice left from an earlier key cannot satisfy the check.
        g_seen.clear();
        SendMessageA(m.edit, WM_KEYDOWN, r.key, 0);
        // Page Down from row 1 lands on row 3, the last one, and not beyond it.
        EXPECT_EQ(SendMessageA(m.field, CB_GETCURSEL, 0, 0), r.row);
        EXPECT_EQ(TesWindowText(m.edit), r.shown) << r.row;
        bool chosen = false;
        for (auto& s : g_seen) chosen |= s.first == 0xBE && s.second == LBN_SELCHANGE;
        EXPECT_TRUE(chosen) << "code 1 from the list, row " << r.row;
    }
    // Put back before the fixture goes out of scope, so the host is torn down with its own
    // procedure.
    SetWindowLongPtrA(m.field, GWLP_WNDPROC, (LONG_PTR)g_original);
}

TEST(MultiValueField, DropsBelowTheHostFromItsOffsetAndAClickOrTheChosenMessageClosesIt) {
    MultiValue m;
    SetFocus(m.edit);
    RECT host;
    GetWindowRect(m.field, &host);
    const struct {
        WPARAM offset;
        LPARAM units;
        // Offsets are signed although they travel in the unsigned wParam. With units 1 the offset
        // is scaled by the base width over 4: if that width is 8, -12 units become -24 pixels.
        int left;  // expected drop left edge relative to the host's
    } rows[] = {{0, 0, 0},
                {(WPARAM)-40, 0, -40},
                // dialog units of a parent that is no dialog: the system's base units
                {(WPARAM)-12, 1, -MulDiv(12, LOWORD(GetDialogBaseUnits()), 4)}};
    for (const auto& r : rows) {
        SendMessageA(m.field, UTIL_FIELD_OFFSET, r.offset, r.units);
        SendMessageA(m.edit, WM_KEYDOWN, VK_F4, 0);
        ASSERT_TRUE(m.Dropped());
        RECT drop;
        GetWindowRect(GetParent(m.list), &drop);
        EXPECT_EQ(drop.top, host.bottom);
        EXPECT_EQ(drop.left - host.left, r.left);
        // The right edge stays on the host's whatever the offset, so a negative offset widens the
        // drop to the left instead of moving it.
        EXPECT_EQ(drop.right, host.right);
        // The message answers with the list's current row and closes the drop in the same call, so
        // the next round can open it again with F4.
        EXPECT_EQ(SendMessageA(m.field, UTIL_FIELD_CHOSEN, 0, 0), SendMessageA(m.list, LB_GETCURSEL, 0, 0));
        EXPECT_FALSE(m.Dropped());
    }
    // A click on a row of the dropped list chooses it and closes the list; the edit keeps the focus.
    SendMessageA(m.edit, WM_KEYDOWN, VK_F4, 0);
    ASSERT_TRUE(m.Dropped());
    RECT item;
    // Row 3 is "Fax". The point is taken from the row's own rectangle, so it does not depend on
    // the font's height.
    SendMessageA(m.list, LB_GETITEMRECT, 3, (LPARAM)&item);
    SendMessageA(m.list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 4, item.top + 2));
    SendMessageA(m.list, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 4, item.top + 2));
    TesControlHost::Pump();
    EXPECT_FALSE(m.Dropped());
    EXPECT_EQ(SendMessageA(m.field, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(TesWindowText(m.edit), "555-0000");
    EXPECT_EQ(GetFocus(), m.edit);
    // Typing speaks for the host.
    m.host.Clear();
    SendMessageA(m.edit, WM_CHAR, '7', 1);
    EXPECT_GE(m.host.Count(EN_CHANGE), 1);
    // The edit has child id 0, yet its change must arrive with the host's id, 701.
    for (const TesNotice& n : m.host.Notices()) EXPECT_EQ(n.id, 701);
}

// ---- bitmap button ----

HBITMAP TwoColourPicture(COLORREF key, COLORREF body) {
    // The caller owns the returned bitmap. The body runs from 3 up to but not including 9 both
    // ways, so it covers 6 by 6, or 36 pixels, inside a border of the key colour.
    HDC screen = GetDC(nullptr);
    // Made to match the screen and not the memory DC, which starts with a monochrome bitmap
    // selected and would give a bitmap without colours.
    HBITMAP picture = CreateCompatibleBitmap(screen, 12, 12);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, picture);
    RECT all = {0, 0, 12, 12}, inner = {3, 3, 9, 9};
    HBRUSH k = CreateSolidBrush(key), b = CreateSolidBrush(body);
    FillRect(dc, &all, k);
    FillRect(dc, &inner, b);
    DeleteObject(k);
    DeleteObject(b);
    // The picture must be out of this DC before it is handed on, since a bitmap can be selected
    // into just one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return picture;
}

TEST(BitmapButton, ShowsItsPictureWithTheCornerColourClearAndOwnsIt) {
    TesControlHost host;
    ShowWindow(host.Hwnd(), SW_SHOW);
    HWND button = host.Make(UTIL_CLASS_BITMAP_BUTTON, 1401, BS_PUSHBUTTON, 10, 10, 40, 30);
    ASSERT_TRUE(IsWindow(button));
    // A stock brush is a valid GDI handle but no bitmap, so the button has to check the kind of
    // object and not just for null.
    EXPECT_EQ(SendMessageA(button, UTIL_BITMAP_SET, (WPARAM)GetStockObject(WHITE_BRUSH), 0), UTIL_CTL_FAIL);
    EXPECT_EQ(SendMessageA(button, UTIL_BITMAP_SET, 0, 0), UTIL_CTL_FAIL);
    HBITMAP first = TwoColourPicture(RGB(0, 255, 255), RGB(255, 0, 0));
    ASSERT_EQ(SendMessageA(button, UTIL_BITMAP_SET, (WPARAM)first, 0), 0);
    UpdateWindow(button);
    TesControlHost::Pump();
    TesCanvas canvas(40, 30);
    HDC dc = GetDC(button);
    BitBlt(canvas.Dc(), 0, 0, 40, 30, dc, 0, 0, SRCCOPY);
    ReleaseDC(button, dc);
    // The 12 by 12 picture centred in 40 by 30 starts at (14, 9), which puts the body at x 17 to
    // 22 and y 12 to 17, around the pixel checked next.
    EXPECT_EQ(canvas.CountColour(RGB(255, 0, 0), {0, 0, 40, 30}), 36) << "the picture's body, centred";
    EXPECT_EQ(canvas.Pixel(20, 15), RGB(255, 0, 0));
    EXPECT_EQ(canvas.CountColour(RGB(0, 255, 255), {0, 0, 40, 30}), 0) << "the corner colour is left clear";

    HBITMAP second = TwoColourPicture(RGB(0, 255, 255), RGB(0, 0, 255));
    ASSERT_EQ(SendMessageA(button, UTIL_BITMAP_SET, (WPARAM)second, 0), 0);
    // GetObjectType answers 0 for a handle that is no longer an object. The button deletes the
    // pictures it was given, so the test must not delete them as well.
    EXPECT_EQ(GetObjectType(first), 0u) << "the button gave the first picture up";
    host.Clear();
    SendMessageA(button, BM_CLICK, 0, 0);
    TesControlHost::Pump();
    // The whole list is compared, so a click must give this one notice and no other.
    EXPECT_EQ(host.Notices(), (std::vector<TesNotice>{{1401, BN_CLICKED}}));
    DestroyWindow(button);
    EXPECT_EQ(GetObjectType(second), 0u) << "and the second with its end";
}

}  // namespace

namespace {

// A dialog template in memory: a label static at 10 dialog units and a multi-value host at 60.
std::vector<WORD> LabelAndFieldTemplate() {
    std::vector<WORD> t;
    // The template is a run of 16-bit words, so a 32-bit value goes in low word first.
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const char* s) {
        for (; *s; ++s) t.push_back((WORD)(unsigned char)*s);
        t.push_back(0);
    };
    // Item records have to start on a 32-bit boundary; an odd number of words so far means one
    // word of padding.
    auto align = [&] {
        if (t.size() % 2) t.push_back(0);
    };
    // DS_SETFONT makes the point size and the face name after the title part of the header.
    // Without that flag they would be read as the start of the first item.
    dword(WS_POPUP | WS_VISIBLE | DS_SETFONT);
    dword(0);
    // Must equal the number of entries in items below, as the dialog manager reads exactly that
    // many records.
    t.push_back(2);  // items
    t.push_back(0);
    t.push_back(0);
    t.push_back(200);
    t.push_back(80);
    t.push_back(0);  // no menu
    t.push_back(0);  // default class
    t.push_back(0);  // no title
    t.push_back(8);
    text("MS Shell Dlg");
    const struct {
        DWORD style;
        short x, y, cx, cy;
        WORD id;
        const char* cls;
        const char* caption;
    } items[] = {{WS_CHILD | WS_VISIBLE, 10, 10, 45, 10, 310, "STATIC", "Business"},
                 {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 10, 100, 12, 701, UTIL_CLASS_FIELD, ""}};
    // The words of a record follow the fixed order of DLGITEMTEMPLATE: style, extended style,
    // position, size, id, class, caption, and the size of the creation data.
    for (const auto& item : items) {
        align();
        dword(item.style);
        dword(0);
        t.push_back((WORD)item.x);
        t.push_back((WORD)item.y);
        t.push_back((WORD)item.cx);
        t.push_back((WORD)item.cy);
        t.push_back(item.id);
        text(item.cls);
        text(item.caption);
        t.push_back(0);  // no creation data
    }
    return t;
}

// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE for other messages leaves them
// to the default dialog handling.
INT_PTR CALLBACK PlainDialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST(MultiValueField, InADialogTheOffsetInDialogUnitsDropsTheListUnderTheLabel) {
    std::vector<WORD> tpl = LabelAndFieldTemplate();
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), (LPCDLGTEMPLATEA)tpl.data(), nullptr,
                                             PlainDialog, 0);
    ASSERT_TRUE(IsWindow(dialog));
    HWND label = GetDlgItem(dialog, 310), field = GetDlgItem(dialog, 701);
    ASSERT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0xBE05, 0x200081), 0);
    HWND list = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)"Business\t555-1234");
    // What the address dialog sends: the label-to-field distance in dialog units, one more.
    RECT labelRect, fieldRect, unit = {0, 0, 4, 0};
    GetWindowRect(label, &labelRect);
    GetWindowRect(field, &fieldRect);
    // Four horizontal dialog units make one full base width in pixels, so mapping 4 and dividing
    // later loses less to rounding than mapping 1.
    MapDialogRect(dialog, &unit);
    // If four units are 6 pixels, the 50 units between the controls are 75 pixels. Then d is 300,
    // w is 300 / 6 = 50 after rounding, and the offset sent is -51.
    const int d = (fieldRect.left - labelRect.left) * 4;
    const int w = (int)(d / (double)unit.right + 0.5);
    SendMessageA(field, UTIL_FIELD_OFFSET, (WPARAM)(-(w + 1)), 1);
    HWND edit = (HWND)SendMessageA(field, UTIL_FIELD_EDIT, 0, 0);
    SetFocus(edit);
    SendMessageA(edit, WM_KEYDOWN, VK_F4, 0);
    RECT drop;
    GetWindowRect(GetParent(list), &drop);
    EXPECT_TRUE(IsWindowVisible(GetParent(list)));
    EXPECT_LE(drop.left, labelRect.left) << "the rows' labels fall under the label";
    // unit.right / 4 is one dialog unit in pixels, cut to a whole number, and the further pixel
    // allows for rounding: with 6 pixels to four units the drop may start up to 2 pixels left of
    // the label.
    EXPECT_GE(drop.left, labelRect.left - unit.right / 4 - 1) << "by at most one dialog unit more";
    EXPECT_EQ(drop.right, fieldRect.right);
    DestroyWindow(dialog);
}

}  // namespace
