// Copy and Cut of the selected entries: one collector per entry and the renderers of the own
// format and the text are registered until WM_DESTROYCLIPBOARD, and WM_RENDERALLFORMATS is
// raised at once so that the clipboard holds the program's own format, the text and, for
// entries of one kind that render one, the vCard or calendar object before the command returns.
#include "entry_handlers.h"

#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/tools_column_res.h"
#include "clipboard_guard.h"
#include "clipboard_private.h"
#include "clipboard_res.h"
#include "rovuvo_serial.h"
#include "entry.h"
#include "sections/address/address.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_error.h"

namespace {

const UINT kCutCommand = 2002;
const uintptr_t kClipboardTextFormat = 3;
const DWORD kAddressType = 1024;
const DWORD kCalendarType = 256;
const DWORD kTodoType = 768;
const uintptr_t kICalendar20Choice = 4;

UINT PrivateFormat() { return g_App.ClipboardFormats[APP_CF_ENTRIES]; }

struct LoadedText {
    char* text;
    explicit LoadedText(UINT id) : text(AppLoadString(UtilGetResourceModule(), id)) {
        if (!text) UtilRaiseError(41, id);
    }
    ~LoadedText() { LocalFree(text); }
    LoadedText(const LoadedText&) = delete;
    LoadedText& operator=(const LoadedText&) = delete;
};

// The collector's renditions are freed on every way out of a renderer.
struct CollectorScope {
    ClipboardCollector collector;
    CollectorScope(UINT format, intptr_t total, uintptr_t variant) : collector{format, total, 0, -1, nullptr, variant} {}
    ~CollectorScope() {
        if (collector.list && !ClipboardFreeRenditions(&collector)) UtilClearError();
    }
    CollectorScope(const CollectorScope&) = delete;
    CollectorScope& operator=(const CollectorScope&) = delete;
};

bool Announce(UINT format) {
    // No data yet: the format's renderer gives it on WM_RENDERFORMAT.
    SetClipboardData(format, nullptr);
    return true;
}

bool RegisterUntilDestroy(HWND window, UINT message, const uintptr_t* words, PumpHandlerProc handler,
                          PumpCleanupProc cleanup, int where = PUMP_APPEND) {
    if (PumpAddTransientEventEvent(window, message, where, words, handler, cleanup, WM_DESTROYCLIPBOARD)) return true;
    if (!UtilIsErrorPending()) UtilRaiseError(5, "registering a clipboard renderer");
    return false;
}

int ReleaseCollectedEntry(HWND, uintptr_t* data) {
    if ((BackRecord)data[0] > 0) BackRecClose((BackRecord)data[0], 0);
    return 1;
}

// The calendar object format of a copy: iCalendar 2.0 only when Copy Special chose it.
UINT CalendarFormat(uintptr_t choice) {
    return g_App.ClipboardFormats[choice == kICalendar20Choice ? APP_CF_ICALENDAR20 : APP_CF_VCALENDAR];
}

// Puts a finished block on the clipboard; the clipboard owns it from then on.
bool PutBlock(UINT format, HGLOBAL block) {
    if (SetClipboardData(format, block)) return true;
    GlobalFree(block);
    UtilRaiseError(5, "SetClipboardData");
    return false;
}

// What a format holds when no copied entry gave a rendition of it.
enum WhenNone { kPutEmpty, kPutNothing };

int RenderCollected(HWND window, UINT format, intptr_t startTotal, uintptr_t variant,
                    HGLOBAL (*build)(const ClipboardCollector*, const uintptr_t*), const uintptr_t* words,
                    WhenNone none = kPutEmpty) {
    CollectorScope scope(format, startTotal, variant);
    if (PumpRaiseEventEvent(window, CLIPBOARD_MSG_COLLECT, 0, (LPARAM)&scope.collector, nullptr, nullptr) ==
        PUMP_FAIL)
        return PUMP_FAIL;
    if (scope.collector.count == 0 && none == kPutNothing) return PUMP_CONTINUE;
    HGLOBAL block = build(&scope.collector, words);
    if (!block) return PUMP_FAIL;
    if (!ClipboardFreeRenditions(&scope.collector)) {
        GlobalFree(block);
        return PUMP_FAIL;
    }
    return PutBlock(format, block) ? PUMP_HANDLED : PUMP_FAIL;
}

HGLOBAL BuildPrivate(const ClipboardCollector* collector, const uintptr_t* words) {
    return ClipboardBuildPrivateBlock(collector, (DWORD)words[2], (int)words[0]);
}

HGLOBAL BuildText(const ClipboardCollector* collector, const uintptr_t*) { return ClipboardBuildTextBlock(collector); }

// WM_RENDERFORMAT of the private format; words: selection class, format, table type.
int ClipboardRenderPrivate(PumpMsg* msg, uintptr_t* data) {
    if ((UINT)msg->wParam != (UINT)data[1]) return PUMP_CONTINUE;
    return RenderCollected(msg->window, (UINT)data[1], 0, 0, BuildPrivate, data);
}

// WM_RENDERFORMAT of the text; words: format, variant.
int ClipboardRenderText(PumpMsg* msg, uintptr_t* data) {
    const UINT format = (UINT)data[0];
    if ((UINT)msg->wParam != format) return PUMP_CONTINUE;
    return RenderCollected(msg->window, format, format == CF_TEXT ? 1 : 0, data[1], BuildText, data);
}

// A card or calendar object of the copied entries, put at once. An empty one is no object that
// any program could read, and a format once announced cannot be taken back: so the format is
// put only when an entry gave a rendition, and never announced ahead.
bool ClipboardPutObject(HWND window, UINT format) {
    return RenderCollected(window, format, 0, 0, BuildText, nullptr, kPutNothing) != PUMP_FAIL;
}

// WM_RENDERALLFORMATS: every announced format is rendered, then the copy's registrations end.
int ClipboardRenderAll(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    // The copy raises this with the clipboard already open for the window; the system sends
    // it with the clipboard closed.
    struct OpenForRendering {
        bool opened = false;
        ~OpenForRendering() {
            if (opened) CloseClipboard();
        }
    } clipboard;
    if (GetOpenClipboardWindow() != window) {
        clipboard.opened = OpenClipboard(window) != FALSE;
        if (!clipboard.opened) {
            UtilRaiseError(17);
            return PUMP_FAIL;
        }
    }
    // The card and calendar objects were put by the copy itself.
    const UINT formats[] = {PrivateFormat(), CF_TEXT};
    bool ok = true;
    for (UINT format : formats)
        if (ok && format) ok = PumpRaiseEventEvent(window, WM_RENDERFORMAT, format, 0, nullptr, nullptr) != PUMP_FAIL;
    if (PumpRaiseEventEvent(window, WM_DESTROYCLIPBOARD, 0, 0, nullptr, nullptr) == PUMP_FAIL) ok = false;
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}

// The rendition of one entry in the collector's format: a moveable block and its size.
bool RenderEntry(HWND window, BackRecord entry, const ClipboardCollector* collector, HGLOBAL* block, uintptr_t* size) {
    *block = nullptr;
    *size = 0;
    const UINT format = collector->format;
    if (format == PrivateFormat()) {
        DWORD bytes = 0;
        if (!BackRecSerialize(1, entry, block, &bytes)) return false;
        *size = bytes;
        return true;
    }
    const bool text = format == CF_TEXT;
    if (!text && format != g_App.CurrentVCardFormat && format != g_App.ClipboardFormats[APP_CF_VCALENDAR] &&
        format != g_App.ClipboardFormats[APP_CF_ICALENDAR20]) {
        UtilRaiseError(1, "The clipboard asked for a format that entries are not copied in.");
        return false;
    }
    EntryTextRequest request = {};
    request.view = EntryFindSectionView(window, entry);
    request.record = entry;
    request.format = kClipboardTextFormat;
    request.reserved[1] = text ? collector->variant : 0;
    request.reserved[2] = format;
    if (PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr) == PUMP_FAIL) {
        if (request.reserved[0]) GlobalFree((HGLOBAL)request.reserved[0]);
        return false;
    }
    *block = (HGLOBAL)request.reserved[0];
    *size = request.size > 0 ? (uintptr_t)request.size : 0;
    return true;
}

}  // namespace

namespace {

// A group card of the Address is no entry of its own to copy.
bool LeftOutOfCopies(BackRecord entry) { return BackRecGetType(entry) == kAddressType && AddrUsesAltLayout(entry); }

// A cut clears only what its copy took: the entries a copy leaves out leave the selection
// first and stay in the book. False when the selection could not be changed (error pending).
bool DeselectLeftOut(HWND window) {
    std::vector<BackRecord> leftOut;
    SelectionNode* node = nullptr;
    for (SelGetFirstEntry(window, nullptr, &node); node && node != (SelectionNode*)-1;
         SelGetNextEntry(window, nullptr, &node))
        if (LeftOutOfCopies((BackRecord)node->entry)) leftOut.push_back((BackRecord)node->entry);
    for (BackRecord entry : leftOut)
        if (!SelRemoveEntry(window, nullptr, (uintptr_t)entry)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The selection could not be changed.");
            return false;
        }
    return true;
}

}  // namespace

// CLIPBOARD_MSG_COLLECT, one registration per copied entry (word 0).
int ClipboardCollectEntry(PumpMsg* msg, uintptr_t* data) {
    auto* collector = (ClipboardCollector*)msg->lParam;
    BackRecord entry = (BackRecord)data[0];
    if (!collector || entry <= 0) return PUMP_CONTINUE;
    try {
        if (LeftOutOfCopies(entry)) return PUMP_CONTINUE;
        auto* node = (ClipboardRendition*)LocalAlloc(LPTR, sizeof(ClipboardRendition));
        if (!node) {
            UtilRaiseError(3, (unsigned)sizeof(ClipboardRendition));
            return PUMP_FAIL;
        }
        node->group = 1;
        if (!RenderEntry(msg->window, entry, collector, &node->block, &node->size)) {
            LocalFree(node);
            return PUMP_FAIL;
        }
        if (!node->block) {
            LocalFree(node);
            return PUMP_CONTINUE;
        }
        if (!EntryListInsertAfter(&collector->list, nullptr, node)) {
            GlobalFree(node->block);
            LocalFree(node);
            return PUMP_FAIL;
        }
        collector->count += 1;
        collector->total += (intptr_t)node->size;
        return PumpRaiseEventEvent(msg->window, CLIPBOARD_MSG_COLLECTED, (WPARAM)entry, (LPARAM)collector, nullptr,
                                   nullptr) == PUMP_FAIL
                   ? PUMP_FAIL
                   : PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int ClipboardCopyEntries(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    try {
        SelectionNode* last = nullptr;
        SelGetLastEntry(window, nullptr, &last);
        if (!last) return PUMP_CONTINUE;
        const bool cut = LOWORD(msg->wParam) == kCutCommand;
        {
            // Copy asks as a copy by drag does.
            LoadedText caption(cut ? IDS_CUT_REPEATING_CAPTION : IDS_COPY_REPEATING_CAPTION);
            LoadedText question(cut ? IDS_CUT_REPEATING_TEXT : IDS_COPY_REPEATING_TEXT);
            if (!caption.text || !question.text) return PUMP_FAIL;
            int asked = RepeatChangeSelected(window, caption.text, 0, question.text);
            if (asked == 0) return PUMP_FAIL;
            if (asked == 2) {
                msg->result = 2;
                return PUMP_HANDLED;
            }
        }
        const uintptr_t choice = data ? data[4] : 0;
        DWORD commonType = 0;
        const int selectionClass = BookGetSelectionRecordType(window, &commonType);
        if (selectionClass < 0) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The selection could not be read.");
            return PUMP_FAIL;
        }
        SelGetLastEntry(window, nullptr, &last);
        const DWORD tableType = last ? BackRecGetType((BackRecord)last->entry) : 0;

        ClipboardGuard clipboard(window);
        if (!clipboard.Open()) {
            UtilRaiseError(17);
            return PUMP_FAIL;
        }
        if (msg->result != 1 && !EmptyClipboard()) {
            UtilRaiseError(5, "EmptyClipboard");
            return PUMP_FAIL;
        }
        // A copy that fails half way ends what it registered so far.
        struct EndRegistrations {
            HWND window;
            bool done = false;
            ~EndRegistrations() {
                if (!done) PumpRaiseEventEvent(window, WM_DESTROYCLIPBOARD, 0, 0, nullptr, nullptr);
            }
        } end{window};
        if (!RegisterUntilDestroy(window, WM_RENDERALLFORMATS, nullptr, ClipboardRenderAll, nullptr)) return PUMP_FAIL;
        // Collectors run in the order they are registered, the selection walked from its last node back.
        for (SelectionNode* node = last; node; SelGetPrevEntry(window, nullptr, &node)) {
            BackRecord entry = (BackRecord)node->entry;
            BackRecAddRef(entry);
            const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)entry};
            if (!RegisterUntilDestroy(window, CLIPBOARD_MSG_COLLECT, words, ClipboardCollectEntry,
                                      ReleaseCollectedEntry)) {
                BackRecClose(entry, 0);
                return PUMP_FAIL;
            }
        }
        const UINT own = PrivateFormat();
        Announce(own);
        const uintptr_t privateWords[PUMP_CALLER_WORDS] = {(uintptr_t)selectionClass, own, tableType};
        if (!RegisterUntilDestroy(window, WM_RENDERFORMAT, privateWords, ClipboardRenderPrivate, nullptr))
            return PUMP_FAIL;
        if (selectionClass != 3) {
            UINT object = 0;
            if (tableType == kAddressType) object = g_App.CurrentVCardFormat;
            else if (tableType == kCalendarType || tableType == kTodoType) object = CalendarFormat(choice);
            if (object && !ClipboardPutObject(window, object)) return PUMP_FAIL;
        }
        Announce(CF_TEXT);
        const uintptr_t textWords[PUMP_CALLER_WORDS] = {CF_TEXT, choice};
        if (!RegisterUntilDestroy(window, WM_RENDERFORMAT, textWords, ClipboardRenderText, nullptr)) return PUMP_FAIL;
        if (PumpRaiseEventEvent(window, WM_RENDERALLFORMATS, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
        end.done = true;
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int ClipboardDeleteSelection(PumpMsg* msg, uintptr_t*) {
    try {
        UtilWaitScope busy;
        // The result word is 1 when a copy of the same command (a cut) ran first.
        if (msg->result == 1) {
            if (!DeselectLeftOut(msg->window)) return PUMP_FAIL;
            if (SelCountEntries(msg->window) == 0) return PUMP_HANDLED;
        }
        int raised = PumpRaiseEventEvent(msg->window, PUMP_MSG_DELETE_SELECTED, 0, msg->result, nullptr, nullptr);
        return raised == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
