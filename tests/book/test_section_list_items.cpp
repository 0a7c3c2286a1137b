// Section lists of dialogs on a real window and book: which sections a list box gets (attached
// mode, covers at the ends), redrawing switched on again after a refused fill, and the items
// drawn into a memory DC: the kind's bitmap from x = 2 without its key colour, then the name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixels.h"
#include "section_class.h"
#include "section_registration.h"
#include "spread_fixture.h"

namespace {

// front, leaf:A, A, leaf:X (attached), X, leaf:B, B, leaf:Y (attached), Y, back
const std::vector<TesSpreadSection> kBookWithAttachedSections = {{"A", 1}, {"X", 1, 0x4}, {"B", 1}, {"Y", 1, 0x4}};

// A child list box that lives as long as this object. Tests declare it after the book, so it is
// destroyed before the book is.
struct ListBox {
    // Owner-drawn without LBS_HASSTRINGS, so the value passed for an item is kept as its item data
    // instead of being copied as text. Items() relies on this to read section pointers back.
    // Without WS_VISIBLE the box paints nothing itself; the drawing tests call the draw function
    // directly.
    explicit ListBox(HWND parent, DWORD style = LBS_OWNERDRAWFIXED) {
        hwnd = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | style, 0, 0, 200, 200, parent, (HMENU)77, nullptr, nullptr);
    }
    ~ListBox() { DestroyWindow(hwnd); }
    std::vector<uintptr_t> Items() const {
        std::vector<uintptr_t> items;
        LRESULT n = SendMessageA(hwnd, LB_GETCOUNT, 0, 0);
        // LB_GETCOUNT answers LB_ERR (-1) on failure, in which case the loop does not run and the
        // result is empty.
        for (LRESULT i = 0; i < n; ++i) items.push_back((uintptr_t)SendMessageA(hwnd, LB_GETITEMDATA, (WPARAM)i, 0));
        return items;
    }
    HWND hwnd;
};

uintptr_t U(const void* p) { return (uintptr_t)p; }

// The fill handlers every started instance has, in book order, as the section start registers them.
void RegisterFillHandlers(TesSpreadBook& book) {
    for (SectionInstance* walk = book.Data()->SectionInstances; walk; walk = walk->next) {
        // The first caller word carries the instance the handler acts for; the remaining words are
        // zero. Appending while walking the list keeps the handlers, and so the listed items, in
        // book order.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)walk};
        ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_LIST_SECTIONS, PUMP_APPEND, words, SectFillListBox, nullptr));
    }
}

std::string TesString(UINT id) {
    // Starting out empty means that a string id the library lacks gives "", which the cover test
    // checks for before it compares drawings.
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

TEST(SectionListFill, AttachedModeListsOnlyTheSectionsAttachedToTheLeftPagesSection) {
    TesSpreadBook book(kBookWithAttachedSections);
    RegisterFillHandlers(book);
    ListBox list(book.Hwnd());
    // Indices count the sections of kBookWithAttachedSections: 0 is A, 1 is X, 2 is B and 3 is Y.
    // With A on the left only X's leaf is expected, with B only Y's. The list is not cleared
    // between the cases, so the second one also needs the fill to drop X.
    struct Case {
        size_t left;          // the section on the left page (its pages instance)
        uintptr_t expected;   // the one head listed
    } cases[] = {{0, U(book.Leaf(1))}, {2, U(book.Leaf(3))}};
    for (const Case& c : cases) {
        book.Data()->LeftSection = book.Pages(c.left);
        ASSERT_TRUE(SectFillSectionList(list.hwnd, FALSE, TRUE));
        EXPECT_EQ(list.Items(), std::vector<uintptr_t>({c.expected})) << c.left;
    }
    // A section with nothing attached lists nothing, never itself.
    book.Data()->LeftSection = book.Pages(1);
    // The left section is now X, which is itself attached, and the section after it is B, which is
    // not. An empty result still counts as a successful fill.
    ASSERT_TRUE(SectFillSectionList(list.hwnd, FALSE, TRUE));
    EXPECT_TRUE(list.Items().empty());
}

TEST(SectionListFill, WithCoversTheFrontComesFirstAndTheBackLastAndTheLeftSectionIsChosen) {
    TesSpreadBook book(kBookWithAttachedSections);
    RegisterFillHandlers(book);
    ListBox list(book.Hwnd());
    book.Data()->LeftSection = book.Pages(2);
    // The second argument asks for the covers and the third for attached mode. Outside attached
    // mode the attached sections X and Y are left out, which leaves A and B between the covers.
    ASSERT_TRUE(SectFillSectionList(list.hwnd, TRUE, FALSE));
    EXPECT_EQ(list.Items(), std::vector<uintptr_t>({U(book.Front()), U(book.Leaf(0)), U(book.Leaf(2)), U(book.Back())}));
    // The front cover takes index 0 and A takes index 1, so B is at 2.
    EXPECT_EQ(SendMessageA(list.hwnd, LB_GETCURSEL, 0, 0), 2) << "B, the left page's section";
    ASSERT_TRUE(SectFillSectionList(list.hwnd, FALSE, FALSE));
    EXPECT_EQ(list.Items(), std::vector<uintptr_t>({U(book.Leaf(0)), U(book.Leaf(2))})) << "emptied first";
}

TEST(SectionListFill, DividerHeadsComeOnlyWhenAskedForAndObeyTheKindFilter) {
    TesSpreadBook book(kBookWithAttachedSections);
    RegisterFillHandlers(book);
    ListBox list(book.Hwnd());
    // Replaces B's class for this test, so that B counts as a divider while A keeps the kind the
    // fixture gave it.
    SectionClass divider = {};
    divider.tag = SECTION_CLASS_TAG;
    divider.type = SECTION_TYPE_DIVIDER_PAGE;
    ((SectionLeafData*)book.Leaf(2)->ownerData)->sectionClass = &divider; // B is a divider
    // Type 0 filters nothing, so B is then held back only by the dividers flag. With a type set,
    // the kind has to match too: kKind drops B even with dividers allowed, and the divider type
    // drops A.
    struct Case {
        DWORD kind;
        BOOL dividers;
        std::vector<uintptr_t> expected;
    } cases[] = {
        {0, FALSE, {U(book.Leaf(0))}},
        {0, TRUE, {U(book.Leaf(0)), U(book.Leaf(2))}},
        {TesSpreadBook::kKind, TRUE, {U(book.Leaf(0))}},
        {SECTION_TYPE_DIVIDER_PAGE, TRUE, {U(book.Leaf(2))}},
    };
    for (const Case& c : cases) {
        // The request is raised directly instead of through SectFillSectionList, which would have
        // emptied the list, so each case has to clear it first.
        SendMessageA(list.hwnd, LB_RESETCONTENT, 0, 0);
        SectionListRequest request = {};
        request.control = list.hwnd;
        request.type = c.kind;
        request.includeDividers = c.dividers;
        EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_LIST_SECTIONS, 0, (LPARAM)&request, nullptr, nullptr),
                  PUMP_FAIL);
        EXPECT_EQ(list.Items(), c.expected) << c.kind << " " << c.dividers;
    }
}

// Registered at the front, this answers before the fill handlers and makes the whole fill fail.
int Refuse(PumpMsg*, uintptr_t*) { return PUMP_FAIL; }

// The WM_SETREDRAW values the list box received, in order.
std::vector<WPARAM> g_redraws;
WNDPROC g_listProc;
// Stands in for the list box's own window procedure. It passes each message on, WM_SETREDRAW
// included, so the control behaves as usual while the values are logged. The log and the saved
// procedure are globals because a window procedure has no parameter for a test's own data.
LRESULT CALLBACK LogRedraw(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETREDRAW) g_redraws.push_back(wParam);
    return CallWindowProcA(g_listProc, window, message, wParam, lParam);
}

TEST(SectionListFill, RedrawingIsSwitchedBackOnWhetherTheFillIsDoneOrRefused) {
    TesSpreadBook book(kBookWithAttachedSections);
    RegisterFillHandlers(book);
    ListBox list(book.Hwnd());
    g_listProc = (WNDPROC)SetWindowLongPtrA(list.hwnd, GWLP_WNDPROC, (LONG_PTR)LogRedraw);
    // The accepted fill runs first, without the refusing handler. The refused one adds it at the
    // front and removes it again at the end of its round.
    for (bool refused : {false, true}) {
        g_redraws.clear();
        PumpHandler* refusal =
            refused ? PumpAddEventEvent(book.Hwnd(), PUMP_MSG_LIST_SECTIONS, PUMP_FRONT, nullptr, Refuse, nullptr) : nullptr;
        {
            UtilTrap trap(1);
            // The result is compared with a bool, so success has to be exactly 1 and not just any
            // nonzero value.
            EXPECT_EQ(SectFillSectionList(list.hwnd, TRUE, FALSE), !refused);
        }
        UtilClearError();
        // Exactly one switch off followed by one switch on. A refused fill that returned early
        // would log only FALSE and leave the box frozen.
        EXPECT_EQ(g_redraws, std::vector<WPARAM>({FALSE, TRUE})) << refused;
        if (refusal) PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_LIST_SECTIONS, refusal);
    }
    // Puts the original procedure back before the destructor destroys the window, so messages sent
    // during destruction are not logged.
    SetWindowLongPtrA(list.hwnd, GWLP_WNDPROC, (LONG_PTR)g_listProc);
}

// ---- Drawing

const int kW = 200, kH = 20;

// A bitmap of the resource library with both a key colour at (0, 0) and other pixels.
UINT PictureWithKey() {
    // Tries the candidates in order and returns the first usable one. Ids that do not load are
    // skipped, and 0 means that none will do, which the caller treats as a failure.
    for (UINT id : {118u, 2740u, 57u, 58u, 2202u, 2334u}) {
        HBITMAP b = UtilLoadBitmap(UtilGetResourceModule(), id, 0);
        if (!b) continue;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, b);
        COLORREF key = GetPixel(dc, 0, 0);
        BITMAP info = {};
        GetObjectA(b, sizeof info, &info);
        bool other = false;
        // Only the top kH rows are searched, because an item of that height shows no more. A
        // bitmap whose other colours lie further down would give the drawing test nothing to
        // compare.
        for (int y = 0; y < info.bmHeight && y < kH && !other; ++y)
            for (int x = 0; x < info.bmWidth && !other; ++x) other = GetPixel(dc, x, y) != key;
        // The bitmap has to be out of the DC before DeleteObject, which fails for a bitmap that is
        // still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(b);
        if (other) return id;
    }
    return 0;
}

DRAWITEMSTRUCT ItemToDraw(HWND control, HDC dc, const void* data) {
    // Fields not set below stay zero, so itemState describes an item that is neither selected nor
    // focused. Callers drawing for a combo box change CtlType afterwards.
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_LISTBOX;
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = control;
    item.hDC = dc;
    item.rcItem = {0, 0, kW, kH};
    item.itemData = (ULONG_PTR)data;
    return item;
}

// The name drawn where the item should put it, on the item's background.
void DrawReference(TesCanvas& canvas, HWND control, const char* text, int left) {
    // The parent may set the DC's text colour while answering, not just return a brush, so it is
    // asked with the canvas DC before any text is drawn. A null brush falls back to the system
    // window colour.
    HBRUSH brush = (HBRUSH)SendMessageA(GetParent(control), WM_CTLCOLORLISTBOX, (WPARAM)canvas.Dc(), (LPARAM)control);
    RECT all = {0, 0, kW, kH};
    FillRect(canvas.Dc(), &all, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    // WM_GETFONT answers null for a control that uses the system font, so that font is selected
    // explicitly.
    HFONT font = (HFONT)SendMessageA(control, WM_GETFONT, 0, 0);
    HGDIOBJ old = SelectObject(canvas.Dc(), font ? font : GetStockObject(SYSTEM_FONT));
    SetBkMode(canvas.Dc(), TRANSPARENT);
    RECT box = {left, 0, kW, kH};
    DrawTextA(canvas.Dc(), text, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(canvas.Dc(), old);
}

TEST(SectionListDraw, AKindShowsItsBitmapFromTwoWithoutTheKeyColourThenItsNameThreePixelsOn) {
    TesSpreadBook book(kBookWithAttachedSections);
    ListBox list(book.Hwnd());
    UINT picture = PictureWithKey();
    ASSERT_NE(picture, 0u) << "the resource library has a bitmap with a key colour";
    SectionClass kind = {};
    kind.tag = SECTION_CLASS_TAG;
    kind.name = (char*)"Planner";
    kind.resourceModule = UtilGetResourceModule();
    kind.resourceId = picture;

    // The odd starting colour shows up as a difference wherever the item fails to paint its
    // background.
    TesCanvas drawn(kW, kH, RGB(1, 2, 3));
    DRAWITEMSTRUCT item = ItemToDraw(list.hwnd, drawn.Dc(), &kind);
    ASSERT_TRUE(SectDrawListItem(book.Hwnd(), &item));

    HBITMAP b = UtilLoadBitmap(UtilGetResourceModule(), picture, 0);
    BITMAP info = {};
    GetObjectA(b, sizeof info, &info);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, b);
    COLORREF key = GetPixel(source, 0, 0);
    TesCanvas reference(kW, kH);
    // Two pixels of margin, the bitmap, then a gap of three: a bitmap 16 wide would put the name
    // at x = 21.
    DrawReference(reference, list.hwnd, "Planner", 2 + info.bmWidth + 3);
    // The reference has no text this far left, so its corner pixel is the plain background.
    COLORREF background = reference.Pixel(0, 0);
    int bitmapPixels = 0, keyPixels = 0;
    for (int y = 0; y < info.bmHeight && y < kH; ++y) {
        for (int x = 0; x < 2; ++x) EXPECT_EQ(drawn.Pixel(x, y), background) << x << "," << y;
        for (int x = 0; x < info.bmWidth; ++x) {
            COLORREF want = GetPixel(source, x, y);
            if (want == key) {
                ++keyPixels;
                EXPECT_EQ(drawn.Pixel(2 + x, y), background) << "the key colour is not drawn: " << x << "," << y;
            } else {
                ++bitmapPixels;
                EXPECT_EQ(drawn.Pixel(2 + x, y), want) << x << "," << y;
            }
        }
    }
    // Both counts have to be above zero, or the loop would have tested only one side of the key
    // colour rule.
    EXPECT_GT(bitmapPixels, 0);
    EXPECT_GT(keyPixels, 0);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(b);
    // Right of the bitmap the name is exactly where the reference puts it.
    int differences = 0;
    // Starts right after the bitmap, so the three-pixel gap is compared as well and has to be
    // background.
    for (int y = 0; y < kH; ++y)
        for (int x = 2 + info.bmWidth; x < kW; ++x) differences += drawn.Pixel(x, y) != reference.Pixel(x, y);
    EXPECT_EQ(differences, 0);
}

TEST(SectionListDraw, WithoutABitmapTheNameStartsAtTwoAndTheCoversUseTheirStrings) {
    TesSpreadBook book(kBookWithAttachedSections);
    ListBox list(book.Hwnd());
    SectionClass kind = {};
    kind.tag = SECTION_CLASS_TAG;
    kind.name = (char*)"No picture";
    kind.resourceModule = UtilGetResourceModule();
    kind.resourceId = 65000; // not in the library
    // With no class on either cover, the expected texts are resource strings 48 for the front and
    // 49 for the back.
    book.Front()->sectionClass = nullptr;
    book.Back()->sectionClass = nullptr;
    struct Case {
        const void* data;
        std::string text;
    } cases[] = {
        {&kind, "No picture"},
        {book.Front(), TesString(48)},
        {book.Back(), TesString(49)},
    };
    for (const Case& c : cases) {
        // An empty text would make the reference blank, and an item drawn without its name would
        // then match it.
        ASSERT_FALSE(c.text.empty());
        TesCanvas drawn(kW, kH, RGB(1, 2, 3));
        DRAWITEMSTRUCT item = ItemToDraw(list.hwnd, drawn.Dc(), c.data);
        ASSERT_TRUE(SectDrawListItem(book.Hwnd(), &item));
        TesCanvas reference(kW, kH);
        DrawReference(reference, list.hwnd, c.text.c_str(), 2);
        EXPECT_EQ(drawn.CountDifferences(reference), 0) << c.text;
    }
}

TEST(SectionListDraw, APlainComboItemIsItsOwnTextAndForeignDataDrawsNothing) {
    TesSpreadBook book(kBookWithAttachedSections);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED,
                                 0, 0, 200, 200, book.Hwnd(), (HMENU)78, nullptr, nullptr);
    ASSERT_TRUE(combo);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"All sections");
    TesCanvas drawn(kW, kH, RGB(1, 2, 3));
    DRAWITEMSTRUCT item = ItemToDraw(combo, drawn.Dc(), nullptr);
    item.CtlType = ODT_COMBOBOX;
    ASSERT_TRUE(SectDrawListItem(book.Hwnd(), &item));
    // Starts in the same colour as the drawn canvas and is not filled, because a plain combo item
    // is expected to add only its text, from x = 0, and leave the background as it was.
    TesCanvas reference(kW, kH, RGB(1, 2, 3));
    HFONT font = (HFONT)SendMessageA(combo, WM_GETFONT, 0, 0);
    HGDIOBJ old = SelectObject(reference.Dc(), font ? font : GetStockObject(SYSTEM_FONT));
    SetBkMode(reference.Dc(), TRANSPARENT);
    RECT box = {0, 0, kW, kH};
    DrawTextA(reference.Dc(), "All sections", -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(reference.Dc(), old);
    EXPECT_EQ(drawn.CountDifferences(reference), 0);

    // Laid out as both records are up to their tag, with a tag of neither.
    struct {
        void* prev;
        void* next;
        DWORD tag;
    } foreign = {nullptr, nullptr, 0xabcdef};
    // Drawing foreign data still reports success; the proof that it was ignored is that the canvas
    // equals one nobody drew on.
    TesCanvas untouched(kW, kH, RGB(1, 2, 3));
    TesCanvas blank(kW, kH, RGB(1, 2, 3));
    item = ItemToDraw(combo, untouched.Dc(), &foreign);
    EXPECT_TRUE(SectDrawListItem(book.Hwnd(), &item));
    EXPECT_EQ(untouched.CountDifferences(blank), 0);
    DestroyWindow(combo);
}

TEST(SectionListDraw, AnItemIsAsHighAsTheFontLineOrTheListBitmapAndAsWideAsTheWindow) {
    TesSpreadBook book(kBookWithAttachedSections);
    ListBox list(book.Hwnd());
    MEASUREITEMSTRUCT measure = {};
    ASSERT_TRUE(SectMeasureListItem(list.hwnd, &measure));
    HDC dc = GetDC(list.hwnd);
    HFONT font = (HFONT)SendMessageA(list.hwnd, WM_GETFONT, 0, 0);
    // The line height depends on the selected font, so the control's own font is measured, with
    // the same fallback as in DrawReference.
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(list.hwnd, dc);
    HBITMAP b = UtilLoadBitmap(UtilGetResourceModule(), 118, 0);
    BITMAP info = {};
    GetObjectA(b, sizeof info, &info);
    DeleteObject(b);
    int line = tm.tmHeight + tm.tmExternalLeading;
    // The larger of the font line and the bitmap plus two pixels wins. For example, a line of 16
    // and a bitmap of 15 give 17, while a line of 20 gives 20.
    EXPECT_EQ((int)measure.itemHeight, line > info.bmHeight + 2 ? line : info.bmHeight + 2);
    RECT client;
    GetClientRect(list.hwnd, &client);
    EXPECT_EQ((int)measure.itemWidth, client.right);
}

} // namespace
