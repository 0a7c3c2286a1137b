// The notification callback the icon-bar control calls: button presses become commands of
// the book window, a moved bar re-lays the book out, the stored bar settings are handed
// out and written back, and the control's dialogs get their help answers.
#include "iconbar_private.h"

#include <string>

#include "app_data.h"
#include "command_ids.h"
#include "book_handlers.h"
#include "app_state.h"
#include "bookfile/bookfile.h"
#include "icon_bar_context.h"
#include "render/settings.h"
#include "tsutil.h"
#include "util_late.h"

namespace {

const UINT kPressedCommand = 1038;
const UINT kBarFlags = 1065;
const UINT kBarSide = 1067;
const UINT kBarRect = 1066;
const UINT kShowBarToo = 1027;
const UINT kHideBar = 1028;
const UINT kLoadImages = 1031;
const UINT kPlaceFloating = 1057;
const UINT kBubbleOption = 1107;
const UINT kButtonReleased = 1095;
const UINT kFirstLinkTool = 15500;
const UINT kLastLinkTool = 15503;
const UINT kConfigure = 21000;
const int kHelpFileCode = 21;
const int kHelpTopic = 950;
const char kProgramKey[] = "Software\\Kelva\\Tessarine\\99.1\\";

// One callback's arguments with the book's data added, so that every action has the same
// signature. What value and out mean depends on the code; an action that writes through either as
// a pointer checks it for null first.
struct NotifyCall {
    HWND window;
    AppData* data;
    HWND control;
    DWORD bar;
    int code;
    LPARAM value;
    void* out;
};

// The help answers of the control's open dialogs, innermost last.
struct HelpStack {
    int codes[16];
    PumpHandler* answers[16];
    // Counts the recorded dialogs and is also the next free slot, from 0 to 16.
    int depth;
};
HelpStack g_help;

UINT HelpMessage() {
    static UINT message = RegisterWindowMessageA("WM_TES_HELP");
    return message;
}

// Fixed answers for codes that need no work; the control still gets a definite result for each.
LRESULT Nothing(NotifyCall&) { return 1; }
LRESULT Zero(NotifyCall&) { return 0; }
LRESULT Two(NotifyCall&) { return 2; }

// Runs a command for the bar; a failure is told to the user, also one that left no error
// behind to say what went wrong.
void SendCommandReported(HWND window, UINT id, LPARAM lParam) {
    // Failure comes in two forms, a false result and a thrown CTesException. Both end in a report
    // and a cleared error, so that exception does not unwind through the control that called back.
    try {
        if (PumpRaiseEventEvent(window, WM_COMMAND, id, lParam, nullptr, nullptr)) return;
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The command could not be carried out.");
        UtilReportError(window, UtilGetError(), -1);
    } catch (CTesException* e) {
        UtilReportError(window, e, -1);
    }
    UtilClearError();
}

// The callback does not carry the command, so the control is asked for it; zero becomes the
// configure command. The four link tools behave like radio buttons: a press releases the other
// three, and a release by the user goes back to tool 15500.
LRESULT Pressed(NotifyCall& c) {
    UINT d = (UINT)SendMessageA(c.control, kPressedCommand, 0, 0);
    if (!d) d = kConfigure;
    if (d >= kFirstLinkTool && d <= kLastLinkTool) {
        if (c.code == 8) {
            // This release was caused by the program, here or in BookIconBarSetLinkMode. Without
            // the test each one would send 15500 and undo the mode just chosen.
            if (g_iconBarReleasing) return 1;
            d = kFirstLinkTool;
        } else if (c.code == 7) {
            g_iconBarReleasing = TRUE;
            // With 15502 pressed, 15500, 15501 and 15503 are released; the flag around the loop
            // silences the code 8 calls this may bring.
            for (UINT other = kFirstLinkTool; other <= kLastLinkTool; ++other)
                if (other != d) SendMessageA(c.control, kButtonReleased, other, 0);
            g_iconBarReleasing = FALSE;
        }
    }
    // Commands 11000 to 11004 act on one bar and get its id in lParam; the others get 0.
    LPARAM bar = d >= 11000 && d <= 11004 ? (LPARAM)c.bar : 0;
    SendCommandReported(c.window, d, bar);
    return 1;
}

// The bars come back where the user left them: their side, and a floating bar's screen
// rectangle in the stored order top, left, bottom, right.
void RememberPlace(NotifyCall& c, BYTE side) {
    // A side outside 1 to 5 is not stored, so the last good place stays in the settings.
    if (side < ICON_BAR_LEFT || side > ICON_BAR_FLOATING) return;
    AppWriteSettingInt(c.window, APP_SETTINGS_KEY, "GlyphTilePlace", side, UTIL_PROFILE_USER);
    RECT r = {};
    if (side != ICON_BAR_FLOATING || !SendMessageA(c.control, kBarRect, c.bar, (LPARAM)&r)) return;
    // The rectangle is mapped from the book window's client area to the screen. With that area's
    // corner at (100, 200), left 40, top 30, right 240, bottom 90 becomes 140, 230, 340, 290 and
    // is stored as "230,140,290,340".
    MapWindowPoints(c.window, nullptr, (POINT*)&r, 2);
    char text[64];
    wsprintfA(text, "%d,%d,%d,%d", (int)r.top, (int)r.left, (int)r.bottom, (int)r.right);
    AppWriteSettingString(c.window, APP_SETTINGS_KEY, "GlyphTileRect", text, UTIL_PROFILE_USER);
}

// IconBarPlace still holds the previous side during the test and is replaced only afterwards. A
// bar that floated before and floats now took no room either time, so only the other moves lay the
// book out again.
LRESULT Moved(NotifyCall& c) {
    if (!c.data->LayoutEnabled) return 1;
    BYTE side = (BYTE)SendMessageA(c.control, kBarSide, c.bar, 0);
    // While a layout is running, a bar it moves must not start another one.
    if (!c.data->IconBarLayoutBusy &&
        (side != ICON_BAR_FLOATING || c.data->IconBarPlace != ICON_BAR_FLOATING))
        BookIconBarRelayout(c.window);
    c.data->IconBarPlace = side;
    RememberPlace(c, side);
    return 1;
}

LRESULT ClientRect(NotifyCall& c) {
    if (c.out) GetClientRect(c.window, (RECT*)c.out);
    return 1;
}

LRESULT IconSize(NotifyCall& c) { return c.data->IconSize; }

// Only 2 and 3 name an image library. With folder "C:\Tes", language "en" and value 3 the path is
// "C:\Tes\ftesi8en.dll". Other values load nothing and still answer 1.
LRESULT LoadImages(NotifyCall& c) {
    const char* stem = c.value == 2 ? "\\ftesiv" : c.value == 3 ? "\\ftesi8" : nullptr;
    if (!stem) return 1;
    char folder[MAX_PATH] = "";
    char fallback[MAX_PATH] = "";
    AppGetProgramFolder(fallback, sizeof fallback);
    UtilGetProfileString(kProgramKey, "Path", fallback, folder, sizeof folder, "KELVA.INI", UTIL_PROFILE_MACHINE);
    char code[3] = "";
    UtilGetLanguageCode(code);
    std::string path = std::string(folder) + stem + code + ".dll";
    // The size changes only when the control accepts the images, so IconSize, which WriteSize
    // later stores, keeps describing what is loaded.
    if (SendMessageA(c.control, kLoadImages, 1, (LPARAM)path.c_str())) c.data->IconSize = (BYTE)c.value;
    return 1;
}

LRESULT FocusBook(NotifyCall& c) {
    SetFocus(c.window);
    // The bar table keeps the side a bar was docked on; whether it floats now, the control says.
    BYTE side = (BYTE)SendMessageA(c.control, kBarSide, c.bar, 0);
    // Only a floating bar whose 0x20 flag is clear is shown again; docked bars are left as they
    // are.
    if (!(SendMessageA(c.control, kBarFlags, c.bar, 0) & 0x20) && side == ICON_BAR_FLOATING) {
        c.data->IconBarShown = TRUE;
        SendMessageA(c.control, kShowBarToo, c.bar, 0);
    }
    return 1;
}

LRESULT WriteSize(NotifyCall& c) {
    AppWriteSettingInt(c.window, APP_SETTINGS_KEY, "GlyphTileSize", c.data->IconSize, UTIL_PROFILE_USER);
    return 0;
}

LRESULT ReadRect(NotifyCall& c) {
    char text[64] = "";
    AppReadSettingString(APP_SETTINGS_KEY, "GlyphTileRect", "", text, sizeof text, UTIL_PROFILE_USER);
    // The virtual screen covers all monitors and its origin may be negative: left -1920 with width
    // 3840 gives right 1920. Assuming an origin of 0 would misjudge a bar on a monitor to the
    // left.
    RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    RECT r = BookIconBarReadRect(text, &screen);
    // The same rectangle can go two ways: into the caller's RECT and, when a bar is named,
    // straight to the control.
    if (c.value) *(RECT*)c.value = r;
    if (c.bar) SendMessageA(c.control, kPlaceFloating, c.bar, (LPARAM)&r);
    return 1;
}

LRESULT ReadPlace(NotifyCall& c) {
    int place = AppReadSettingInt(APP_SETTINGS_KEY, "GlyphTilePlace", ICON_BAR_TOP, UTIL_PROFILE_USER);
    // Gives Moved a previous side to compare with at the first move.
    c.data->IconBarPlace = (BYTE)place;
    return place;
}

LRESULT ReadSize(NotifyCall& c) {
    c.data->IconSize = BookIconBarImageSize(AppReadSettingInt(APP_SETTINGS_KEY, "GlyphTileSize", 2, UTIL_PROFILE_USER));
    return c.data->IconSize;
}

LRESULT Value(NotifyCall& c) { return c.value; }

// Adds the bar to the table that hiding, showing and layout walk through. When all 20 entries are
// taken the control still gets 1, but the bar is not tracked.
LRESULT Announced(NotifyCall& c) {
    IconBarEntry* entry = BookIconBarFindOrAdd(c.bar);
    if (!entry) return 1;
    // Full screen, or the bars were hidden when the program last ended: the bar waits
    // for the next show.
    bool hiddenAtStart = !c.data->IconBarReady && !c.data->IconBarShown;
    // A bar announced while BookIconBarUpdateButtons is showing the bars is left alone, or it
    // would be hidden again at once.
    if ((c.data->FullScreen || hiddenAtStart) && !BookIconBarUpdating()) {
        entry->showAgain = 1;
        // Posted, not sent, so the hide is handled after this callback has returned to the
        // control. The showAgain mark set before it lets the next show bring the bar back.
        PostMessageA(c.control, kHideBar, c.bar, 0);
    }
    return 1;
}

LRESULT WriteTwo(NotifyCall& c) {
    if (c.value) *(int*)c.value = 2;
    return 1;
}

LRESULT GeneralName(NotifyCall& c) {
    // The caller receives the pointer itself, not a copy, so the name must stay in place while the
    // control uses it.
    if (c.out) *(const char**)c.out = BookIconBarContext()->names[0];
    return 1;
}

// Puts one help answer on the stack for each dialog, at the front of the chain, so the innermost
// dialog answers first.
LRESULT DialogOpened(NotifyCall& c) {
    if (g_help.depth >= 16) return 1;
    const uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, kHelpFileCode, kHelpTopic};
    PumpHandler* answer = PumpAddEventEvent(c.window, HelpMessage(), PUMP_FRONT, words, AppResourceQuery, nullptr);
    // A null answer is recorded too and depth still rises, so the matching close takes off its own
    // slot and not that of the outer dialog.
    g_help.codes[g_help.depth] = c.code;
    g_help.answers[g_help.depth] = answer;
    ++g_help.depth;
    return 1;
}

LRESULT DialogClosed(NotifyCall& c) {
    // A close without a recorded open is ignored, which keeps depth from going below zero.
    if (g_help.depth <= 0) return 1;
    --g_help.depth;
    if (PumpHandler* answer = g_help.answers[g_help.depth]) PumpRemoveEventEvent(c.window, HelpMessage(), answer);
    return 1;
}

// The dialog's help answer is taken off first, then the control's bubble option is compared with
// the menu's check mark. The command is sent only when they differ.
LRESULT OptionsClosed(NotifyCall& c) {
    DialogClosed(c);
    HMENU menu = GetMenu(c.window);
    // The && reduces the flag test to 0 or 1, so it can be compared directly with option.
    BOOL checked = menu && (GetMenuState(menu, CMD_HELP_BUBBLES, MF_BYCOMMAND) & MF_CHECKED);
    BOOL option = SendMessageA(c.control, kBubbleOption, 0, 0) != 0;
    if (option != checked) SendCommandReported(c.window, CMD_HELP_BUBBLES, 0);
    return 1;
}

LRESULT CustomiseBegan(NotifyCall& c) {
    BookIconBarContext()->customising = 1;
    // While this is false the layout handler reserves no room for bars. CustomiseCommand sets it
    // again when the dialog ends.
    c.data->IconBarShown = FALSE;
    return 1;
}

LRESULT Help(NotifyCall& c) {
    if (g_help.depth > 0) UtilShowHelp(c.window, HELP_CONTEXT, kHelpTopic, "steps");
    return 1;
}

// The program's 240 colours: six reds by eight greens by five blues.
void Colours240(BYTE out[240][3]) {
    int i = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 5; ++b, ++i) {
                // Each level is spread over 0 to 255 in whole numbers, with both ends exact. Red
                // 1, green 2, blue 3 is entry 1*40 + 2*5 + 3 = 53 and gives 51, 72, 191.
                out[i][0] = (BYTE)(r * 255 / 5);
                out[i][1] = (BYTE)(g * 255 / 7);
                out[i][2] = (BYTE)(b * 255 / 4);
            }
}

const BYTE kColours16[16][3] = {
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

LRESULT Palette256(NotifyCall& c) {
    // Static, because the control is handed its address and reads it after this function has
    // returned.
    static BYTE palette[256][3];
    Colours240(palette);
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) palette[240 + i][k] = palette[i][k];
    if (c.out) *(const BYTE**)c.out = &palette[0][0];
    return 1;
}

LRESULT Palette16(NotifyCall& c) {
    if (c.out) *(const BYTE**)c.out = &kColours16[0][0];
    if (c.value) *(int*)c.value = 16;
    return 1;
}

// The buffer belongs to the caller and must hold 1024 bytes, the size given to the dialog. Its
// text on entry is the dialog's first file name, so it must be terminated. A cancelled or failed
// dialog empties it and answers 0.
LRESULT PickIconFile(NotifyCall& c) {
    char* buffer = (char*)c.value;
    if (!buffer) return 0;
    char filterText[512] = "";
    LoadStringA(UtilGetResourceModule(), 25, filterText, sizeof filterText);
    std::string filter = UtilFileDialogFilter(filterText);
    char folder[MAX_PATH] = "";
    PrefsGetIconBarFolder(c.window, folder);
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = c.window;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = 1024;
    ofn.lpstrInitialDir = folder;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    DWORD failure = 0;
    if (UtilLateOpenFileName(&ofn, &failure)) return 1;
    buffer[0] = 0;
    return 0;
}

struct NotifyRow {
    // Both ends are included, so a single code has the same number twice.
    int first;
    int last;
    LRESULT (*action)(NotifyCall&);
};

// No two ranges overlap, so the order of rows does not matter. A code in none of them, such as 6,
// 11 or 42, is answered with 0. Every opening code needs its closing one: 37 is closed by 38,
// which also compares the bubble option.
const NotifyRow kCodes[] = {
    {1, 1, Nothing}, {3, 3, Nothing}, {28, 30, Nothing}, {35, 35, Nothing},
    {2, 2, Pressed}, {7, 8, Pressed},
    {4, 4, Moved},
    {5, 5, ClientRect},
    {9, 9, IconSize},
    {10, 10, LoadImages},
    {12, 12, FocusBook},
    {13, 14, Zero},
    {15, 15, WriteSize},
    {16, 16, ReadRect},
    {17, 17, ReadPlace},
    {18, 18, ReadSize},
    {19, 19, Value},
    {20, 20, Announced},
    {21, 21, Two},
    {26, 26, WriteTwo},
    {27, 27, GeneralName},
    {31, 31, DialogOpened}, {33, 33, DialogOpened}, {37, 37, DialogOpened}, {39, 39, DialogOpened},
    {43, 43, DialogOpened}, {47, 47, DialogOpened}, {50, 50, DialogOpened},
    {32, 32, DialogClosed}, {34, 34, DialogClosed}, {40, 40, DialogClosed}, {44, 44, DialogClosed},
    {48, 48, DialogClosed}, {51, 51, DialogClosed},
    {38, 38, OptionsClosed},
    {36, 36, CustomiseBegan},
    {41, 41, Help},
    {45, 45, Palette256},
    {46, 46, Palette16},
    {49, 49, PickIconFile},
};

} // namespace

// Before the action runs, the book's data gets the calling control, the bar and that bar's last
// docked side, with top for a bar not in the table. Without book data nothing is done and the
// answer is 0.
LRESULT BookIconBarNotify(HWND window, HWND control, DWORD bar, int code, LPARAM value, void* out) {
    AppData* data = AppGetData(window);
    if (!data) return 0;
    // Stored on each call, since the control may call back before BookIconBarAttach has its handle
    // from CreateWindowA.
    data->IconBarWindow = control;
    data->IconBarCallerId = bar;
    BYTE side = ICON_BAR_TOP;
    BookIconBarFind(bar, &side);
    data->IconBarSide = side;
    NotifyCall call = {window, data, control, bar, code, value, out};
    for (const NotifyRow& row : kCodes)
        if (code >= row.first && code <= row.last) return row.action(call);
    return 0;
}
