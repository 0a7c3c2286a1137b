// The items of a context menu: copies of main-menu items by command id with the state they
// have there, and the menu's own items, each bound to its handler and its help answer for
// the life of the one menu.
#include "entry.h"

#include "framework/section_instance.h"
#include "render/render.h"
#include "tsutil.h"
#include "util_text.h"

namespace {

const UINT kSectionOptionsCommand = 3001;
const int kTextSize = 256;

// A string of the resource library; FALSE after raising when it is missing.
BOOL LoadText(UINT id, char* text, int size) {
    text[0] = '\0';
    if (LoadStringA(UtilGetResourceModule(), id, text, size) > 0) return TRUE;
    UtilRaiseError(41, id);
    return FALSE;
}

BOOL Append(HMENU menu, UINT flags, UINT id, const char* text) {
    if (AppendMenuA(menu, flags, id, text)) return TRUE;
    UtilRaiseError(5, "AppendMenuA");
    return FALSE;
}

// The main menu's state of a command, or -1 when it lacks the command.
UINT MainState(HMENU mainMenu, UINT command) {
    return mainMenu ? GetMenuState(mainMenu, command, MF_BYCOMMAND) : (UINT)-1;
}

UINT CopiedFlags(UINT state) { return MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)); }

// Binds the item's help id through 5518 until the menu ends.
BOOL BindHelp(HWND window, const ContextMenuBuild* build, UINT id, UINT help) {
    if (!help) return TRUE;
    const uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, id, help};
    if (PumpAddTransientEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, PUMP_APPEND, words, AppToolbarQuery, nullptr,
                                   build->endMessage))
        return TRUE;
    if (!UtilIsErrorPending()) UtilRaiseError(5, "PumpAddTransientEventEvent");
    return FALSE;
}

// The item's command (and its twin's) as one registration group, so a refusal leaves none.
BOOL BindCommand(HWND window, const ContextMenuBuild* build, UINT id, UINT twin, PumpHandlerProc handler,
                 uintptr_t target) {
    const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)build->menu, id, target, 0, 0};
    if (!PumpBeginEventGroup(window)) return FALSE;
    BOOL ok = PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, handler, nullptr, build->endMessage) &&
              (!twin ||
               PumpAddTransientCommandEvent(window, twin, PUMP_APPEND, words, handler, nullptr, build->endMessage));
    PumpEndEventGroup(window, ok);
    if (!ok && !UtilIsErrorPending()) UtilRaiseError(5, "PumpAddTransientCommandEvent");
    return ok;
}

// The text of a format string with one text argument.
BOOL FormatText(UINT stringId, const char* argument, char* text) {
    char format[kTextSize];
    if (!LoadText(stringId, format, sizeof format)) return FALSE;
    UtilFormat(text, kTextSize, format, argument ? argument : "");
    return TRUE;
}

struct HeapText {
    char* text;
    ~HeapText() {
        if (text) HeapFree(GetProcessHeap(), 0, text);
    }
};

// Shared by the two section-formatted items: skip or append with the twin's state.
BOOL AppendFormatted(HWND window, ContextMenuBuild* build, const char* text, UINT state, PumpHandlerProc handler,
                     uintptr_t target, BOOL* skipped, BOOL force) {
    const bool off = state == (UINT)-1 || (state & MF_GRAYED);
    if (off && !force) {
        if (skipped) *skipped = TRUE;
        return TRUE;
    }
    UINT id = build->nextId++;
    if (!Append(build->menu, MF_STRING | (off ? MF_GRAYED : 0), id, text)) return FALSE;
    return !handler || BindCommand(window, build, id, 0, handler, target);
}

}  // namespace

void EntryMenuStripAmpersands(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != '&') *out++ = *in;
    *out = '\0';
}

BOOL EntryMenuAppendSeparator(HMENU menu) { return Append(menu, MF_SEPARATOR, 0, nullptr); }

BOOL EntryMenuCopyItem(HMENU popup, HMENU mainMenu, UINT command, UINT stringId) {
    UINT state = MainState(mainMenu, command);
    if (state == (UINT)-1) {
        UtilRaiseError(5, "GetMenuState");
        return FALSE;
    }
    char text[kTextSize];
    return LoadText(stringId, text, sizeof text) && Append(popup, CopiedFlags(state), command, text);
}

BOOL EntryMenuCopyItemText(HMENU popup, HMENU mainMenu, UINT command) {
    UINT state = MainState(mainMenu, command);
    char text[kTextSize] = "";
    if (state == (UINT)-1 || !GetMenuStringA(mainMenu, command, text, sizeof text, MF_BYCOMMAND)) {
        UtilRaiseError(5, "GetMenuStringA");
        return FALSE;
    }
    EntryMenuStripAmpersands(text);
    return Append(popup, CopiedFlags(state), command, text);
}

BOOL EntryMenuAppendCommand(HWND window, ContextMenuBuild* build, UINT stringId, UINT twin, PumpHandlerProc handler,
                            uintptr_t target, UINT help) {
    char text[kTextSize];
    if (!LoadText(stringId, text, sizeof text)) return FALSE;
    UINT id = build->nextId++;
    if (!BindHelp(window, build, id, help)) return FALSE;
    // Without a handler the item is shown greyed, so the menu keeps its shape.
    if (!Append(build->menu, MF_STRING | (handler ? 0 : MF_GRAYED), id, text)) return FALSE;
    return !handler || BindCommand(window, build, id, twin, handler, target);
}

BOOL EntryMenuAddCommand(HWND window, ContextMenuBuild* build, UINT stringId, PumpHandlerProc handler,
                         uintptr_t target) {
    char text[kTextSize];
    if (!LoadText(stringId, text, sizeof text)) return FALSE;
    UINT id = build->nextId++;
    return Append(build->menu, MF_STRING, id, text) && BindCommand(window, build, id, 0, handler, target);
}

BOOL EntryMenuAddSectionCommand(HWND window, ContextMenuBuild* build, UINT stringId, SectionInstance* section,
                                PumpHandlerProc handler, uintptr_t target, BOOL* skipped, BOOL force, UINT twin) {
    HeapText kind{section ? BookQueryObjectText(window, (PumpObject*)section, 4) : nullptr};
    char text[kTextSize];
    if (!FormatText(stringId, kind.text, text)) return FALSE;
    return AppendFormatted(window, build, text, MainState(GetMenu(window), twin), handler, target, skipped, force);
}

const char* EntrySectionDisplayName(SectionInstance* section) {
    SectionInstance* head = section && section->leafWord ? section : PageGetEntryObject(nullptr, section);
    BackRecord row = head ? head->sectionRecord : section ? section->sectionRecord : 0;
    return row > 0 ? (const char*)BackFieldGet(row, SECTIONS_FIELD_TABLE_NAME, nullptr) : nullptr;
}

BOOL EntryMenuAddOptionsCommand(HWND window, ContextMenuBuild* build, UINT stringId, SectionInstance* section,
                                PumpHandlerProc handler, uintptr_t target, BOOL* skipped, BOOL force) {
    char text[kTextSize];
    if (!FormatText(stringId, EntrySectionDisplayName(section), text)) return FALSE;
    return AppendFormatted(window, build, text, MainState(GetMenu(window), kSectionOptionsCommand), handler, target,
                           skipped, force);
}
