// The completion box at the head of a task row: made when the row is measured, ticked to
// complete the task (or delete it, when the section deletes completed tasks) and unticked
// to reopen it with a status computed afresh.
#include "pages_private.h"

#include "book/book.h"
#include "book/book_input.h"
#include "elements.h"
#include "entry/entry_handlers.h"
#include "render/settings.h"
#include "render/stock.h"
#include "tsutil.h"
#include "util_draw.h"

namespace {

const int kBoxStock = 119;
const int kPaneBoxStock = 192;
const COLORREF kMagenta = RGB(255, 0, 255);

struct BoxEvent {
    UINT message;
    PumpObjectHandlerProc handler;
};

// The box is a button inside a task row: a press on it is the box's, not the start of a
// drag of the row, and a double click on it neither opens the task nor ticks it twice.
static const BoxEvent kBoxEvents[] = {
    {PUMP_MSG_PRESS_QUERY, BookObjectClearFlags},
    {WM_LBUTTONDBLCLK, BookObjectSetFlags},
    {PUMP_MSG_BUTTON_CLICK, TodoToggleCompletion},
};

bool AddBoxEvents(HWND window, PumpObject* box) {
    for (const BoxEvent& e : kBoxEvents)
        if (!PumpAddObjectEvent(window, box, PUMP_CHAIN_BEFORE, PUMP_APPEND, e.message, e.handler)) return false;
    return true;
}

PumpObject* ExistingBox(PumpObject* element) {
    for (PumpObject* c = element ? element->firstChild : nullptr; c; c = c->next)
        if (c->attributes->type == TODO_CLASS_COMPLETION_BOX && !PumpIsObjectRemoved(c)) return c;
    return nullptr;
}

void Repaint(HWND window, PumpObject* box) {
    if (PumpIsObjectRemoved(box)) return;
    PumpInvalidateObject(window, box);
    UpdateWindow(window);
}

int Raise(HWND window, UINT message, LPARAM lParam) {
    PumpMsg answer = PumpMsg();
    return PumpRaiseEventEvent(window, message, 0, lParam, nullptr, &answer);
}

bool Today(TesDateTime* out) {
    if (!UtilGetNow(out)) return false;
    out->hour = out->minute = out->second = out->hundredths = 0;
    return true;
}

}  // namespace

namespace {

struct BoxLook {
    int stock;
    PumpPaintProc paint;
    bool rowHigh;  // at least a task row and a line of the row font high
};
const BoxLook kPageBox = {kBoxStock, BookPaintBitmapElement, false};
const BoxLook kPaneBox = {kPaneBoxStock, TodoPaintCompletionBox, true};

// Makes the element's box on its first measure and moves it with the element after that;
// the element takes the box's size.
BOOL MakeBox(HWND window, PumpObject* object, struct PumpObjectAttributes* attr, const BoxLook& look) {
    if (!(attr->flags & ELEM_ATTR_MEASURE)) return TRUE;
    try {
        auto bitmap = (HBITMAP)BookGetStockObject(window, look.stock, 0);
        BITMAP bm = {};
        if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) {
            UtilRaiseError(6, "GetObjectA");
            return FALSE;
        }
        const int width = bm.bmWidth / 3;
        int height = bm.bmHeight / 2;
        if (look.rowHigh) {
            const int minimum = AppGetSystemValue(25);
            const TEXTMETRICA* tm = BookGetFontMetrics(window, 48);
            const int line = tm ? tm->tmHeight + tm->tmExternalLeading : 0;
            if (minimum > height) height = minimum;
            if (line > height) height = line;
        }
        PumpObject* box = ExistingBox(object);
        if (!box) {
            int32_t status = -1;
            TodoReadNumber((BackRecord)attr->entry, TODO_FIELD_STATUS, &status);
            struct PumpObjectAttributes a = {};
            a.type = TODO_CLASS_COMPLETION_BOX;
            a.flags = BOOK_OBJ_SHARED | (status == 4 ? BOOK_OBJ_CHECKED : 0);
            a.entry = attr->entry;
            a.keyData = attr->keyData;
            a.kindWord = attr->kindWord;
            a.selectionValue = attr->selectionValue;
            a.kindData[2] = attr->kindData[2];
            a.kindWords[1] = attr->kindWords[1];
            a.kindWords[0] = kMagenta | 0x02000000;
            a.cursor = (uintptr_t)bitmap;
            a.rect = {attr->rect.left, attr->rect.top, attr->rect.left + width, attr->rect.top + height};
            box = PumpAppendChildObject(window, object, &a, look.paint, nullptr);
            if (!box) return FALSE;
            bool ok = AddBoxEvents(window, box);
            if (ok && look.rowHigh)
                ok = PumpAddObjectEvent(window, box, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR,
                                        TodoSetRowCursor) != 0;
            if (!ok) {
                PumpRemoveObject(window, box);
                return FALSE;
            }
        } else {
            RECT& r = box->attributes->rect;
            PumpMoveObject(window, box, attr->rect.left - r.left, attr->rect.top - r.top, 0);
        }
        attr->rect.right = attr->rect.left + width;
        attr->rect.bottom = attr->rect.top + height;
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

}  // namespace

BOOL TodoMakeCompletionBox(HWND window, HDC, PumpObject* object, struct PumpObjectAttributes* attr) {
    return MakeBox(window, object, attr, kPageBox);
}

BOOL TodoMakeCompletionBoxAlt(HWND window, HDC, PumpObject* object, struct PumpObjectAttributes* attr) {
    return MakeBox(window, object, attr, kPaneBox);
}

// One cell of the box picture, a grid three cells wide and two high, centred in the box:
// the column by the disabled and pressed flags, the lower row when ticked.
BOOL TodoPaintCompletionBox(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    auto bitmap = (HBITMAP)attr->cursor;
    BITMAP bm = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return FALSE;
    const int w = bm.bmWidth / 3, h = bm.bmHeight / 2;
    const int column = ((attr->flags & BOOK_OBJ_DISABLED) ? 2 : 0) + ((attr->flags & BOOK_OBJ_PRESSED) ? 1 : 0);
    const int row = (attr->flags & BOOK_OBJ_CHECKED) ? 1 : 0;
    const RECT& r = attr->rect;
    const int x = r.left + ((r.right - r.left) - w) / 2, y = r.top + ((r.bottom - r.top) - h) / 2;
    HDC memory = BookGetMemoryDC(window);
    if (!memory) return FALSE;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL ok;
    if (attr->kindWords[0])
        ok = UtilTransparentBlt(dc, x, y, w, h, memory, column * w, row * h, (COLORREF)attr->kindWords[0] & 0xFFFFFF);
    else
        ok = BitBlt(dc, x, y, w, h, memory, column * w, row * h, SRCCOPY);
    SelectObject(memory, old);
    return ok;
}

int TodoToggleCompletion(PumpMsg* msg, PumpObject* box, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    auto task = (BackRecord)attr->entry;
    auto* section = (SectionInstance*)attr->selectionValue;
    TodoState* state = TodoGetState(section);
    if (task <= 0 || !state || !section->sectionTable) return PUMP_CONTINUE;
    try {
        int ready = Raise(window, PUMP_MSG_PREPARE_CHANGE, 0);
        if (ready == PUMP_FAIL) return PUMP_FAIL;
        if (ready == PUMP_HANDLED) return PUMP_HANDLED;
        if (BackRecGetAccess(task) < 3) return PUMP_CONTINUE;
        int lockResult = 0;
        if (!BookLockEntry(window, (INT_PTR)task, &lockResult)) return lockResult == 3 ? PUMP_CONTINUE : PUMP_FAIL;

        attr->flags ^= BOOK_OBJ_CHECKED;
        const bool checked = (attr->flags & BOOK_OBJ_CHECKED) != 0;
        UtilWaitScope busy;
        Repaint(window, box);
        BackTable table = section->sectionTable;
        bool written = false;
        int result = PUMP_FAIL;
        bool writing = BackTableBeginWrite(table) != 0;
        struct EndWrite {
            BackTable table;
            bool on;
            const int* result;
            ~EndWrite() {
                if (on) BackTableEndWrite(table, *result != PUMP_FAIL);
            }
        } endWrite{table, writing, &result};
        bool declined = false;
        TesDateTime today = {};
        if (writing && Today(&today) && Raise(window, PUMP_MSG_UNDO_BARRIER, 0) != PUMP_FAIL) {
            if (checked && (state->options.options & 0x40)) {
                EntryDeleteRequest request = {};
                request.view = (EntrySectionView*)section;
                request.entry = task;
                result = Raise(window, PUMP_MSG_DELETE_ENTRY, (LPARAM)&request) != PUMP_FAIL ? PUMP_HANDLED : PUMP_FAIL;
            } else {
                int32_t status = 4;
                TesDateTime completion = today;
                if (!checked) {
                    UtilSetToday(&completion);
                    status = TodoComputeStatus(task);
                }
                if (status != 3 && BackFieldSet(task, TODO_FIELD_STATUS, &status, 1) &&
                    BackFieldSet(task, TODO_FIELD_COMPLETION, &completion, 1)) {
                    written = true;
                    EntryCommitRequest request = {};
                    request.entry = task;
                    request.current = 1;
                    const int answer = Raise(window, PUMP_MSG_STORE_ENTRY, (LPARAM)&request);
                    result = answer == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
                    // 2: the section declined the change (the user cancelled a question on
                    // the way); nothing was stored.
                    declined = answer == PUMP_HANDLED;
                }
            }
        }
        if (!written) BackRecUnlock(task);
        // A change that was not stored leaves the task, and its box, as they were.
        if (result == PUMP_FAIL || declined) {
            if (written && BackRecIsLocked(task)) {
                BackRecRevert(task);
                BackRecUnlock(task);
            }
            if (!PumpIsObjectRemoved(box)) {
                attr->flags ^= BOOK_OBJ_CHECKED;
                Repaint(window, box);
            }
        }
        return result;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoSetRowCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    msg->result = (LRESULT)LoadCursorA(UtilGetResourceModule(), MAKEINTRESOURCEA(210));
    return PUMP_HANDLED;
}
