// The pages of the covers and divider pages while they are on show: each side's face, the
// front cover's note box over the row's "Divider Text", and the divider page's message.
// Every build registers its own one-shot tear-down for when that side is next replaced.
#include "cover_pages.h"

#include <initializer_list>

#include "app_data.h"
#include "book.h"
#include "book_handlers.h"
#include "framework/section_instance.h"
#include "render/render.h"
#include "render/stock.h"
#include "app_state.h"
#include "tsutil.h"
#include "pump_group.h"

namespace {

// Puts up what a cover or divider shows on its two pages while its section is open, and takes it
// down again. PageScope registers the build handlers for one section until
// PUMP_MSG_SECTIONS_LEAVING; BuildLeft and BuildRight then answer the page requests for that
// section, and a finished build registers TearDown for the end of its own side. The section, kind
// and side travel in the caller words, not in static state. The note box is an edit control whose
// window is kept in attr->cursor from BookCoverNoteCreated to BookCoverNoteDestroyed, which writes
// a changed text back.
const UINT kLeftPage = 0x80000210u, kRightPage = 0x80000220u;
const UINT kLeftBody = 0x80000222u, kRightBody = 0x80000223u;
const UINT kLeftTabSet = 0x80000224u, kRightTabSet = 0x80000225u;
const UINT kFace = 0x80000500u, kNoteBox = 0x80000501u;
const COLORREF kNoteKey = RGB(0, 255, 255);
const UINT kNoteCornerFirst = 1900;

// Places of the caller words the registrations carry. PageScope fills the first two; WORD_LEFT is
// filled by BuildPage for TearDown and means nothing to the other handlers.
enum { WORD_INSTANCE = 0, WORD_KIND = 1, WORD_LEFT = 2 };

void RemoveChild(HWND window, UINT pageId, UINT childId) {
    PumpObject* page = PumpGetObjectFromID(window, pageId);
    PumpObject* child = page ? PumpGetChildObjectFromID(window, page, childId) : nullptr;
    if (child) PumpRemoveObject(window, child);
}

void RemoveChildren(HWND window, UINT id) {
    PumpObject* object = PumpGetObjectFromID(window, id);
    if (object) PumpRemoveObjectChildren(window, object);
}

// Covers mark their side's tab set clean when built, and TearDown marks it dirty again.
void MarkTabSet(HWND window, bool left, bool clean) {
    PumpObject* tabs = PumpGetObjectFromID(window, left ? kLeftTabSet : kRightTabSet);
    if (!tabs) return;
    if (clean)
        PumpMarkObjectClean(window, tabs);
    else
        PumpMarkObjectDirty(window, tabs);
}

// The front cover's note box over the lower half of the right page body.
bool BuildNoteBox(HWND window, SectionInstance* instance) {
    DWORD details = 0;
    if (!RenderReadRecordNumber(instance->sectionRecord, BOOK_FIELD_FRONT_DETAILS, &details)) return false;
    PumpObject* page = PumpGetObjectFromID(window, kRightPage);
    PumpObject* body = PumpGetObjectFromID(window, kRightBody);
    // Bit 0 of the details turns the note box off. That and a missing page or body count as
    // success, while a failed read above fails the build.
    if ((details & 0x1) || !page || !body) return true;
    const RECT& b = PumpObjectAttributes(body)->rect;
    struct PumpObjectAttributes attr = {};
    attr.type = COVER_NOTE_TYPE;
    attr.id = kNoteBox;
    attr.entry = (uintptr_t)instance->sectionRecord;
    attr.flags = 0x02000000u;
    // A body from (0, 0) to (400, 600) gives a box from (10, 320) to (390, 570).
    attr.rect = {b.left + 10, b.top + (b.bottom - b.top) / 2 + 20, b.right - 10, b.bottom - 30};
    attr.keyData = (uintptr_t)instance;
    attr.selectionValue = (uintptr_t)instance;
    // The box hangs on the page and not on the body, so clearing the body's children does not
    // remove it; TearDown takes it off by its id.
    return PumpAppendChildObject(window, page, &attr, BookPaintCoverNoteFrame, nullptr) != nullptr;
}

int TearDown(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    int kind = (int)data[WORD_KIND];
    bool left = data[WORD_LEFT] != 0;
    try {
        if (kind == PAGE_DIVIDER) {
            if (left) {
                RemoveChildren(window, kLeftBody);
            } else if (PumpObject* body = PumpGetObjectFromID(window, kRightBody)) {
                // A divider's right page got a painter and no children, so the painter is what has
                // to go.
                PumpSetObjectPaint(window, body, nullptr);
            }
            return PUMP_CONTINUE;
        }
        MarkTabSet(window, left, false);
        // The front cover's inside leaves its page body to whatever comes next.
        if (!(kind == PAGE_FRONT_COVER && left)) RemoveChildren(window, left ? kLeftBody : kRightBody);
        RemoveChild(window, left ? kLeftPage : kRightPage, kFace);
        if (kind == PAGE_FRONT_COVER && !left) RemoveChild(window, kRightPage, kNoteBox);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The kind's work on one side; false fails the build.
bool BuildSide(HWND window, SectionInstance* instance, int kind, bool left) {
    switch (kind) {
    case PAGE_FRONT_COVER:
        MarkTabSet(window, left, true);
        if (left) return BookBuildDividerPage(window, instance, 0, 1, nullptr) != FALSE;
        return BookBuildDividerPage(window, instance, 1, 1, BookFrontCoverFace) && BuildNoteBox(window, instance);
    case PAGE_BACK_COVER:
        MarkTabSet(window, left, true);
        if (left) return BookBuildDividerPage(window, instance, 0, 0, BookBackCoverFace) != FALSE;
        return BookBuildDividerPage(window, instance, 1, 0, nullptr) != FALSE;
    default:
        if (left) return true; // a divider's left page stays empty
        {
            PumpObject* body = PumpGetObjectFromID(window, kRightBody);
            if (!body) return true;
            // BookPaintDividerText reads the section from here, so it is set before the painter
            // is.
            PumpObjectAttributes(body)->keyData = (uintptr_t)instance;
            return PumpSetObjectPaint(window, body, BookPaintDividerText) != 0;
        }
    }
}

// Builds one side when the request is for this section; a request for another gets PUMP_CONTINUE.
// The order counts: leftovers are cleared before the group opens, and the tear-down is registered
// only once the side has been built.
int BuildPage(PumpMsg* msg, uintptr_t* data, bool left) {
    HWND window = msg->window;
    auto* instance = (SectionInstance*)data[WORD_INSTANCE];
    int kind = (int)data[WORD_KIND];
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request) return PUMP_CONTINUE;
    try {
        // A divider's right page clears the body it is offered, whoever it is for.
        if (kind == PAGE_DIVIDER && !left && request->body) PumpRemoveObjectChildren(window, request->body);
        if (request->section != instance) return PUMP_CONTINUE;
        if (request->body) PumpRemoveObjectChildren(window, request->body);
        if (kind == PAGE_FRONT_COVER) {
            // A face or note box left from an earlier build goes first, so a rebuild does not put
            // up a second one.
            RemoveChild(window, left ? kLeftPage : kRightPage, kFace);
            if (!left) RemoveChild(window, kRightPage, kNoteBox);
        }
        // Covers and dividers are never shown folded out.
        if (request->singlePage) {
            // The request is answered with the flag cleared and nothing built.
            request->singlePage = FALSE;
            return PUMP_HANDLED;
        }
        if (kind == PAGE_DIVIDER && !left && !PumpGetObjectFromID(window, kRightBody)) return PUMP_CONTINUE;
        PumpGroupScope group(window);
        group.RequireOpen();
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance, (uintptr_t)kind, (uintptr_t)left};
        // The same message fires TearDown and ends its registration, so it runs once for a build
        // and for its own side alone.
        UINT end = left ? PUMP_MSG_LEFT_PAGE_END : PUMP_MSG_RIGHT_PAGE_END;
        bool ok = BuildSide(window, instance, kind, left) &&
                  PumpAddTransientEventEvent(window, end, PUMP_APPEND, words, TearDown, nullptr, end);
        return group.End(ok) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BuildLeft(PumpMsg* msg, uintptr_t* data) { return BuildPage(msg, data, true); }
int BuildRight(PumpMsg* msg, uintptr_t* data) { return BuildPage(msg, data, false); }

int KeepScope(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

// A cover has no header strip and its footer strip paints no frame.
int CoverStrips(PumpMsg* msg, uintptr_t* data) {
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request || request->section != (SectionInstance*)data[WORD_INSTANCE]) return PUMP_CONTINUE;
    msg->result = -1;
    // The front cover ends the request here; the back cover leaves its -1 in the message and lets
    // handling go on.
    return data[WORD_KIND] == PAGE_FRONT_COVER ? PUMP_HANDLED : PUMP_CONTINUE;
}

// Gives 0 by 0 for a null bitmap or a failed query, so a note without corner art gets an edit
// control the full size of its frame.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

} // namespace

// Reacts to its own section alone and registers the page builders, which last until the sections
// leave. The builders go to the front. A failed registration makes the ones after it be skipped
// and the group end as failed.
int PageScope(PumpMsg* msg, uintptr_t* data) {
    if ((SectionInstance*)msg->lParam != (SectionInstance*)data[WORD_INSTANCE]) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        PumpGroupScope group(window);
        group.RequireOpen();
        uintptr_t words[PUMP_CALLER_WORDS] = {data[WORD_INSTANCE], data[WORD_KIND]};
        const UINT leaving = PUMP_MSG_SECTIONS_LEAVING;
        bool ok = PumpAddTransientEventEvent(window, leaving, PUMP_APPEND, words, KeepScope, nullptr, leaving) &&
                  PumpAddTransientEventEvent(window, PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, words, BuildLeft, nullptr,
                                             leaving) &&
                  PumpAddTransientEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, words, BuildRight,
                                             nullptr, leaving);
        // Dividers keep the usual header and footer strips.
        if (ok && data[WORD_KIND] != PAGE_DIVIDER) {
            for (UINT strip : {PUMP_MSG_BUILD_LEFT_HEADER, PUMP_MSG_BUILD_RIGHT_HEADER, PUMP_MSG_BUILD_LEFT_FOOTER,
                               PUMP_MSG_BUILD_RIGHT_FOOTER})
                ok = ok && PumpAddTransientEventEvent(window, strip, PUMP_APPEND, words, CoverStrips, nullptr, leaving);
        }
        return group.End(ok) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL BookPaintCoverNoteFrame(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    int width = r.right - r.left, height = r.bottom - r.top;
    for (UINT i = 0; i < 4; ++i) {
        HBITMAP corner = UtilLoadBitmap(UtilGetResourceModule(), kNoteCornerFirst + i, 0);
        if (!corner) return FALSE;
        SIZE size = BitmapSize(corner);
        // Bitmaps 1900 to 1903 go top left, top right, bottom left, bottom right: i = 2 gives
        // column 0 and row 1. In a frame 380 wide, a corner 16 wide is drawn 364 from the left
        // when i is odd.
        int x = r.left + (int)(i % 2) * (width - size.cx);
        int y = r.top + (int)(i / 2) * (height - size.cy);
        RECT at = {x, y, x + size.cx, y + size.cy};
        BOOL drawn = UtilDrawTransparentBitmap(dc, &at, corner, 0, kNoteKey);
        DeleteObject(corner);
        if (!drawn) return FALSE;
    }
    return TRUE;
}

int BookCoverNoteCreated(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    try {
        HBITMAP corner = UtilLoadBitmap(UtilGetResourceModule(), kNoteCornerFirst, 0);
        SIZE corners = BitmapSize(corner);
        if (corner) DeleteObject(corner);
        auto record = (BackRecord)attr->entry;
        const char* text = (const char*)BackFieldGet(record, BOOK_FIELD_DIVIDER_TEXT, nullptr);
        if (!text) return PUMP_FAIL;
        DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOVSCROLL | ES_MULTILINE;
        // Below access 3 the note can be read but not typed in; from 3 up Enter starts a new line.
        style |= BackRecGetAccess(record) < 3 ? ES_READONLY : ES_WANTRETURN;
        const RECT& r = attr->rect;
        // Half a corner is left free on every side: with 16 by 16 corners, a frame from (10, 320)
        // to (390, 570) holds an edit control at (18, 328), 364 wide and 234 high.
        HWND edit = CreateWindowExA(0, "Edit", text, style, r.left + corners.cx / 2, r.top + corners.cy / 2,
                                    (r.right - r.left) - corners.cx, (r.bottom - r.top) - corners.cy, window,
                                    (HMENU)(uintptr_t)1, (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE), nullptr);
        if (!edit) {
            UtilRaiseError(5, "CreateWindowExA");
            return PUMP_FAIL;
        }
        // BookCoverNoteDestroyed finds the control here; 0 means there is none.
        attr->cursor = (uintptr_t)edit;
        SendMessageA(edit, WM_SETFONT, (WPARAM)BookGetStockObject(window, 48, 0), FALSE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookCoverNoteDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    auto edit = (HWND)attr->cursor;
    if (!edit) return PUMP_CONTINUE;
    // The edit control goes whatever happens to the text.
    struct EditGone {
        HWND edit;
        struct PumpObjectAttributes* attr;
        // Runs on every way out of the handler, so no early return leaves the window behind. The
        // text has to be read before then, while the control still exists.
        ~EditGone() {
            DestroyWindow(edit);
            attr->cursor = 0;
        }
    } gone{edit, attr};
    int result = PUMP_CONTINUE;
    try {
        // An untouched note is neither locked nor written.
        if (!SendMessageA(edit, EM_GETMODIFY, 0, 0)) return PUMP_CONTINUE;
        int length = GetWindowTextLengthA(edit);
        char* text = (char*)LocalAlloc(LPTR, (SIZE_T)length + 1);
        if (!text) {
            UtilRaiseError(3, (unsigned)(length + 1));
            return PUMP_FAIL;
        }
        GetWindowTextA(edit, text, length + 1);
        auto record = (BackRecord)attr->entry;
        if (BackRecGetAccess(record) >= 3) {
            // Only a lock of our own lets the note be written; otherwise the stored text stays.
            int lock = BackRecLock(record);
            if (lock != 1) {
                LocalFree(text);
                UtilRaiseError(1, "The note on the cover cannot be saved: the cover is being changed elsewhere.");
                return PUMP_FAIL;
            }
            // A failed set skips the write; both outcomes give the lock back and free the text
            // below.
            if (!BackFieldSet(record, BOOK_FIELD_DIVIDER_TEXT, text, -1) || !BackRecWrite(record, 1)) {
                BackRecUnlock(record);
                result = PUMP_FAIL;
            } else {
                BackRecUnlock(record);
            }
        }
        LocalFree(text);
    } catch (CTesException*) {
        try {
            BackRecUnlock((BackRecord)attr->entry);
        } catch (CTesException*) {
        }
        return PUMP_FAIL;
    }
    return result;
}

// An unavailable section gives 8023 even without a book file, and the record is read just when a
// book file is there. A failed read gives 0 with ok FALSE, so callers must look at ok before using
// the id.
UINT BookDividerTextId(const SectionInstance* instance, BOOL* ok) {
    *ok = TRUE;
    if (instance->unavailable) return 8023;
    if (!instance->bookFile) return 8020;
    DWORD heuristics = 0;
    if (!RenderReadRecordNumber(instance->sectionRecord, SECTIONS_FIELD_FLAGS, &heuristics)) {
        *ok = FALSE;
        return 0;
    }
    return (heuristics & SECTION_FLAG_SKIP_8) ? 8021 : 8022;
}

BOOL BookPaintDividerText(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* instance = (SectionInstance*)attr->keyData;
    if (!instance) return FALSE;
    BOOL ok = FALSE;
    UINT id = 0;
    try {
        id = BookDividerTextId(instance, &ok);
    } catch (CTesException*) {
        // An exception counts as a failed paint and does not leave the painter.
        ok = FALSE;
    }
    if (!ok) return FALSE;
    char* text = AppLoadString(UtilGetResourceModule(), id);
    if (!text) return FALSE;
    RECT r = attr->rect;
    // DT_NOPREFIX draws an ampersand as it stands.
    DrawTextA(dc, text, -1, &r, DT_NOPREFIX | DT_WORDBREAK);
    LocalFree(text);
    return TRUE;
}
