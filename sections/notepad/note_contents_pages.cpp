// A Notepad's contents pages on screen: the contents section's handlers, its page count from
// the contents pagination, the lines of a shown contents page (title, dot leader and page
// number, with group headings or chapter gaps by the sort order) and what a line does when
// it is opened or walked through with the keyboard.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "note_private.h"
#include "note_contents.h"
#include "notepad.h"
#include "note_page_view.h"

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "pump_group.h"
#include "render/gdi_guard.h"
#include "render/elements.h"
#include "render/render_res.h"
#include "render/settings.h"
#include "render/stock.h"
#include "section_class.h"
#include "util_date.h"

namespace {

// Turns a Notepad's sort index into contents pages, then builds, paints and steers their lines. A
// page count request makes NoteContentsPaginateSection fill state->contents with a pair per page;
// NoteBuildContentsPage later reads a pair and has LineMaker create the objects, whose attributes
// the painters and events read back. Counting must therefore come before building, and Invalidate
// drops the count and both cached blocks when the order or the area changes. The state belongs to
// the pages section, which PagesOf reaches from the contents.
const int kLineFont = 48;
const int kHeadingFont = 49;
const int kCaptionFont = 56;
const int kLinkBitmap = 150;
const int kAreaFlags = 14;  // the book page's body area: header and footer taken off
const UINT kCaptionString = 3800;
const UINT kEmptyTitleString = 3;
const UINT kGroupPageString = 3815;
const int kTurnToFirstPage = 4098;  // to a section's first page

struct Binding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};

// Section scope of a contents section, ended when the section leaves the book.
static const Binding kContentsBindings[] = {
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, NoteBindContentsPage},
    {PUMP_MSG_REFRESH_SECTION, PUMP_FRONT, NoteOnContentsInvalidate},
    {PUMP_MSG_PAGE_COUNT, PUMP_APPEND, NoteOnContentsPageCount},
    {PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, NoteOpenPageDialogFromContents},
    {WM_SIZE, PUMP_APPEND, NoteOnContentsResize},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, NoteOnContentsKindText},
    {PUMP_MSG_JUMP_KIND, PUMP_APPEND, NoteOnContentsGoToKind},
    {PUMP_MSG_JUMP, PUMP_APPEND, NoteOnContentsGoTo},
};

// BackRecOpenAt gives 0 where there is no record and -1 after an error; neither value may be read
// from or closed.
bool Usable(BackRecord record) { return record != 0 && record != -1; }

// The pages section must directly follow its contents in the section chain. When the follower has
// no Notepad state the result is null, and the handlers below pass their message on.
SectionInstance* PagesOf(SectionInstance* contents) {
    SectionInstance* pages = contents ? contents->next : nullptr;
    return NoteGetState(pages) ? pages : nullptr;
}

int FontLine(HWND window, int font) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, font);
    // The fallback of 16 keeps the line height above zero when the font has no metrics.
    return tm ? tm->tmHeight + tm->tmExternalLeading : 16;
}

int BitmapHeight(HWND window, int id) {
    BITMAP info{};
    HBITMAP bitmap = (HBITMAP)BookGetStockObject(window, id, 0);
    // A height of 0 lets the font height win in the callers' comparison.
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return 0;
    return info.bmHeight;
}

// A line must hold both its text and the link bitmap, so the taller one counts: a bitmap of 12 and
// a font of 16 give 16. Pagination and building both take the height from here; if they differed,
// the lines would not fit the pages they were counted for.
int LineHeight(HWND window) {
    const int bitmap = BitmapHeight(window, kLinkBitmap), font = FontLine(window, kLineFont);
    return bitmap > font ? bitmap : font;
}

int GroupLineHeight(HWND window) {
    const int bitmap = BitmapHeight(window, kLinkBitmap), font = FontLine(window, kHeadingFont);
    // Half a line of air is added in whole pixels: 20 gives 30, and 17 gives 25.
    return (bitmap > font ? bitmap : font) * 3 / 2;
}

// A font line of 16 gives 16 * 3 / 2 + 2 = 26.
int HeadingHeight(HWND window) { return FontLine(window, kHeadingFont) * 3 / 2 + 2; }

WORD StyleOf(BackRecord page) {
    WORD bits = 0;
    // The field's bytes are copied, so their alignment does not matter. A missing style reads as
    // 0, which means no chapter start; LineMaker::Build checks for the missing field itself.
    if (const void* v = BackFieldGet(page, NOTE_F_STYLE, nullptr)) memcpy(&bits, v, sizeof bits);
    return bits;
}

bool IsChapterStart(BackRecord page) { return (StyleOf(page) & NOTE_STYLE_BREAK) != 0; }

// Both blocks go and the count is asked again: the pages moved or the page area changed.
BOOL Invalidate(SectionInstance* contents, NotepadState* state) {
    contents->pageCount = -1;
    // The first result is kept aside so that both blocks are freed even when freeing this one
    // fails.
    const BOOL contentsFreed = NoteFreeContents(state);
    return NoteFreeGroupStarts(state) && contentsFreed;
}

// What ListedAt needs during one pagination. The callback can only answer listed or not, so a read
// error is noted in failed and looked at after the run.
struct ListedSource {
    BackTable table;
    int index;
    bool failed;
};

// Opens the record at an index position just long enough to test it, and closes it again. An
// absent record counts as not listed, while an error also sets failed, because false alone would
// look like an untitled page.
bool ListedAt(void* context, long position) {
    auto* s = (ListedSource*)context;
    BackRecord page = BackRecOpenAt(s->table, s->index, position);
    if (!Usable(page)) {
        if (page == -1) s->failed = true;
        return false;
    }
    const bool listed = NoteIsListedEntry(page) != FALSE;
    BackRecClose(page, 0);
    return listed;
}

// The group-start block's entries, ended by -1.
long CountGroups(const long* starts) {
    // A null block counts as no groups; starts of 1, 5, 9, -1 give 3.
    long n = 0;
    while (starts && starts[n] != -1) ++n;
    return n;
}

}  // namespace

int NoteContentsLayoutOf(const NotepadState* state) {
    const int layout = state ? (int)(state->preferences & NOTE_PREF_LAYOUT_MASK) : NOTE_LAYOUT_GROUPED;
    // A value that is not exactly one of the three named layouts counts as grouped, for example 8
    // and 32 set together (40), and so does a missing state.
    switch (layout) {
    case NOTE_LAYOUT_NONE:
    case NOTE_LAYOUT_GROUPS:
    case NOTE_LAYOUT_LIST: return layout;
    default: return NOTE_LAYOUT_GROUPED;
    }
}

BOOL NoteIsListedEntry(BackRecord page) {
    // The chapter test comes first, so an untitled chapter start is listed as well and shows an
    // empty title before its dots.
    if (IsChapterStart(page)) return TRUE;
    const char* title = BackFieldGetText(page, NOTE_F_TITLE, 0);
    return title && *title;
}

BOOL NoteContentsPageArea(HWND window, SectionInstance* contents, RECT* area) {
    try {
        // An area without height cannot take a line, so it is refused and the right page's body is
        // tried instead.
        if (BookLayoutDateTabs(window, contents, area, kAreaFlags) && area->bottom > area->top) return TRUE;
    } catch (CTesException*) {
        // The failure is answered by the fallback below, so its error must not stay pending for a
        // later call to report.
        UtilClearError();
    }
    // No book layout to ask: the right page's body as it stands.
    PumpObject* body = PumpGetObjectFromID(window, NOTE_ID_RIGHT_BODY);
    if (!body) return FALSE;
    *area = body->attributes->rect;
    return TRUE;
}

// Gathers the measurements, the group starts and the index size into a NoteContentsLayout and runs
// the paginator over them. The paginator replaces the pairs in state->contents. The count can be
// odd or zero; NoteOnContentsPageCount rounds it.
int NoteContentsPaginateSection(HWND window, SectionInstance* pages, const RECT* area) {
    NotepadState* state = NoteGetState(pages);
    if (!state) return -1;
    if (!state->groupStarts && !NoteBuildGroupStarts(pages)) return -1;
    const long* starts = (const long*)GlobalLock(state->groupStarts);
    if (!starts) {
        UtilRaiseError(4, "GlobalLock");
        return -1;
    }
    // The layout keeps a bare pointer into the locked block, so the lock has to last through the
    // pagination. The destructor releases it on each way out.
    struct Unlock {
        HGLOBAL block;
        ~Unlock() { GlobalUnlock(block); }
    } unlock{state->groupStarts};
    BackTable table = pages->sectionTable;
    // The callback must read the same index whose positions are counted below, hence the shared
    // source.index.
    ListedSource source{table, NoteIndexOfOrder(state->sortOrder), false};
    NoteContentsLayout layout{};
    layout.layout = NoteContentsLayoutOf(state);
    layout.sortOrder = state->sortOrder;
    layout.area = *area;
    layout.lineHeight = LineHeight(window);
    layout.groupLineHeight = GroupLineHeight(window);
    layout.headingHeight = HeadingHeight(window);
    layout.positions = BackIndexGetCount(table, source.index);
    if (layout.positions < 0) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The Notepad's index could not be counted.");
        return -1;
    }
    layout.groupCount = CountGroups(starts);
    layout.groupStarts = starts;
    layout.listed = ListedAt;
    layout.context = &source;
    // The read bracket spans the whole run, because ListedAt opens records from within it.
    if (!BackTableBeginRead(table)) return -1;
    const int count = NoteContentsPaginate(&layout, &state->contents);
    BackTableEndRead(table);
    // A count made while a record could not be read would have lines missing, so it is thrown away
    // even when the paginator itself succeeded.
    if (source.failed) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "A Notepad page could not be read.");
        return -1;
    }
    return count;
}

// ---- The contents section's handlers

int NoteBindContents(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    auto* instance = (SectionInstance*)msg->lParam;
    // The type test lets binders of several section kinds hear the same message; only the matching
    // one acts.
    if (!record || !instance || instance->type != record->type) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        // The count is unknown until the book asks for it through PUMP_MSG_PAGE_COUNT.
        instance->pageCount = -1;
        for (const Binding& b : kContentsBindings) {
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
            if (!PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr,
                                            PUMP_MSG_SECTION_REMOVED))
                return PUMP_FAIL;
        }
        // The group is completed only with all handlers in place, so a failure part way returns
        // without reaching this.
        group.End(TRUE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnContentsInvalidate(PumpMsg* msg, uintptr_t* data) {
    auto* contents = (SectionInstance*)data[0];
    SectionInstance* pages = PagesOf(contents);
    // The message names the section it is meant for, and other sections' refreshes pass by.
    if ((SectionInstance*)msg->lParam != contents || !pages) return PUMP_CONTINUE;
    try {
        NotepadState* state = NoteGetState(pages);
        if (!Invalidate(contents, state)) return PUMP_FAIL;
        // A new sort order (sort menu or options) is told here too: the menus on show check it.
        return NoteCheckSortMenus(msg->window, state) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnContentsPageCount(PumpMsg* msg, uintptr_t* data) {
    auto* contents = (SectionInstance*)data[0];
    SectionInstance* pages = PagesOf(contents);
    if ((SectionInstance*)msg->lParam != contents || !pages) return PUMP_CONTINUE;
    NotepadState* state = NoteGetState(pages);
    try {
        // Two pages is the answer kept when no page area can be found; the later branches replace
        // it.
        contents->pageCount = 2;
        // The old pairs belong to an earlier order or area, so they go before anything is counted,
        // also when the layout turns out to have no contents.
        if (!NoteFreeContents(state)) return PUMP_FAIL;
        if (!state->groupStarts && !NoteBuildGroupStarts(pages)) return PUMP_FAIL;
        if (NoteContentsLayoutOf(state) == NOTE_LAYOUT_NONE) {
            contents->pageCount = 0;
            return PUMP_CONTINUE;
        }
        RECT area{};
        if (!NoteContentsPageArea(msg->window, contents, &area)) {
            // Without a page to measure the contents take the least: two empty pages.
            return PUMP_CONTINUE;
        }
        int count = NoteContentsPaginateSection(msg->window, pages, &area);
        if (count < 0) {
            contents->pageCount = -1;
            return PUMP_FAIL;
        }
        // Contents fill whole spreads: 3 pages become 4, and 0 become 2. The page added by
        // rounding has no pair in the block and is built empty.
        count += count & 1;
        contents->pageCount = count < 2 ? 2 : count;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        contents->pageCount = -1;
        return PUMP_FAIL;
    }
}

int NoteOpenPageDialogFromContents(PumpMsg* msg, uintptr_t* data) {
    auto* contents = (SectionInstance*)data[0];
    auto* request = (SectionOpenEntryRequest*)msg->lParam;
    SectionInstance* pages = PagesOf(contents);
    if (!request || request->section != contents || !pages) return PUMP_CONTINUE;
    // The page dialog belongs to the pages section after the contents.
    request->section = pages;
    // NoteOpenPageDialog is normally called through NoteBindSection's table with its section in
    // the first word, so the same words are made up here.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)pages};
    const int answer = NoteOpenPageDialog(msg, words);
    // The request belongs to the sender and may be read by later handlers, so its own section is
    // put back.
    request->section = contents;
    return answer;
}

// A size message names no section, so unlike the refresh handler this one has no lParam to
// compare. The blocks are dropped because the pairs were computed for the old area; the group
// starts are rebuilt on demand.
int NoteOnContentsResize(PumpMsg* msg, uintptr_t* data) {
    auto* contents = (SectionInstance*)data[0];
    SectionInstance* pages = PagesOf(contents);
    if (!pages) return PUMP_CONTINUE;
    try {
        if (!Invalidate(contents, NoteGetState(pages))) return PUMP_FAIL;
        // Off the shown spread the contents are counted again when asked: a new page size
        // never brings them on show.
        AppData* app = AppGetData(msg->window);
        if (app && (app->LeftSection == contents || app->RightSection == contents))
            BookRefreshSectionPage(msg->window, contents, -1);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnContentsKindText(PumpMsg* msg, uintptr_t* data) {
    auto* contents = (SectionInstance*)data[0];
    auto* request = (ObjectTextRequest*)msg->lParam;
    SectionInstance* pages = PagesOf(contents);
    if (!request || (SectionInstance*)request->object != contents || !pages) return PUMP_CONTINUE;
    // The contents answer the Notepad's own texts.
    request->object = (uintptr_t)pages;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)pages};
    const int answer = NoteOnEntryKindText(msg, words);
    // The sender's object is restored before the answer goes back, whatever the answer was.
    request->object = (uintptr_t)contents;
    return answer;
}

// Forwards the message unchanged and swaps only the section in the data words. NoteOnContentsGoTo
// does the same, so both commands behave on a contents page as they do on the pages.
int NoteOnContentsGoToKind(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* pages = PagesOf((SectionInstance*)data[0]);
    if (!pages) return PUMP_CONTINUE;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)pages};
    return NoteOnGoToKind(msg, words);
}

int NoteOnContentsGoTo(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* pages = PagesOf((SectionInstance*)data[0]);
    if (!pages) return PUMP_CONTINUE;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)pages};
    return NoteOnGoTo(msg, words);
}

int NoteGoToPage(PumpMsg* msg, uintptr_t* data) {
    auto* pages = (SectionInstance*)data[0];
    // This handler's data holds the pages section, so the contents are looked up from it, the
    // opposite way to PagesOf. A Notepad without contents leaves the command to others.
    SectionInstance* contents = NoteGetState(pages) ? NoteContentsOf(pages) : nullptr;
    if (!contents) return PUMP_CONTINUE;
    try {
        // The command is the View menu's "Go to Contents": the book turns to the contents'
        // first page.
        if (!BookTurnTo(msg->window, kTurnToFirstPage, contents, 0, 1)) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Unlike the command handler above, a wrong section here is an error of the caller: it is raised
// and not passed on. The type is tested before PagesOf, since some other kind of section could
// also stand in front of a Notepad's pages.
int NoteGoToContents(HWND window, SectionInstance* contents) {
    if (!contents || contents->type != NOTE_CONTENTS_TYPE || !PagesOf(contents)) {
        UtilRaiseError(1, "Not a Notepad's contents section.");
        return 0;
    }
    // The first contents page stands on the right, as when the Notepad is opened by its tab.
    return BookTurnTo(window, kTurnToFirstPage, contents, 0, 1) ? 1 : 0;
}

// ---- Painters

namespace {

// Valid for the objects whose attributes come unchanged from LineMaker::Part. A line body keeps
// its pages section in keyData instead, so its state must be reached through PagesAttr.
NotepadState* StateOf(const struct PumpObjectAttributes* attr) { return (NotepadState*)attr->keyData; }
SectionInstance* PagesAttr(const struct PumpObjectAttributes* attr) { return (SectionInstance*)attr->selectionValue; }

// Draws (or measures, with the measure flag) one line of text in the stock font.
BOOL DrawLine(HWND window, HDC dc, struct PumpObjectAttributes* attr, int font, const char* text, UINT format) {
    HGDIOBJ object = BookGetStockObject(window, font, 0);
    HGDIOBJ old = object ? SelectObject(dc, object) : nullptr;
    // A missing font and a failed selection both end up here, before anything on the device
    // context has changed.
    if (!old) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    RECT r = attr->rect;
    // Without DT_NOPREFIX an ampersand in a title would vanish and underline the next letter.
    format |= DT_SINGLELINE | DT_NOPREFIX;
    // Measuring moves only the right and bottom edges, so the object keeps its place and takes the
    // size of its text.
    if (attr->flags & ELEM_ATTR_MEASURE) {
        DrawTextA(dc, text, -1, &r, format | DT_CALCRECT);
        attr->rect.right = r.right;
        attr->rect.bottom = r.bottom;
    } else {
        const int mode = SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text, -1, &r, format);
        SetBkMode(dc, mode);
    }
    // The stock font is not owned here and the device context goes back to the caller, so the
    // former font is selected again.
    SelectObject(dc, old);
    return TRUE;
}

BOOL PaintCaptionBody(HWND window, HDC dc, struct PumpObjectAttributes* attr) {
    // On the caption selectionValue is the contents section itself, whose record carries the name;
    // on the line parts it is the pages section.
    auto* contents = (SectionInstance*)attr->selectionValue;
    char format[260] = "", text[520] = "";
    LoadStringA(UtilGetResourceModule(), kCaptionString, format, sizeof format);
    const char* name = contents && Usable(contents->sectionRecord)
                           ? BackFieldGetText(contents->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0)
                           : nullptr;
    // When the string cannot be loaded the bare name is shown, and a section without a name gives
    // an empty one. The text is cut at 519 characters.
    snprintf(text, sizeof text, format[0] ? format : "%s", name ? name : "");
    const int inset = AppGetSystemValue(13);
    RECT r = attr->rect;
    r.left += inset;
    r.right -= inset;
    // Two rows are kept free for the rule: in a caption from 0 to 30 the text is centred down to
    // 28 and the line is drawn in row 29.
    r.bottom -= 2;
    HGDIOBJ font = BookGetStockObject(window, kCaptionFont, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (!old) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    const RECT& a = attr->rect;
    // The rule runs over the full width, so it uses the untouched rectangle and not the inset one.
    return PatBlt(dc, a.left, a.bottom - 1, a.right - a.left, 1, BLACKNESS);
}

}  // namespace

// Fills the buffer by the sort order: category, creation date or first letter of the title. The
// caller gets a terminated string even when FALSE comes back, because the buffer is emptied before
// the tests.
BOOL NoteGroupHeadingText(SectionInstance* pages, BackRecord page, long position, char* buffer, int size) {
    NotepadState* state = NoteGetState(pages);
    buffer[0] = 0;
    if (!state || !Usable(page)) return FALSE;
    switch (state->sortOrder) {
    case NOTE_ORDER_CATEGORIES: {
        // The index position goes along with the page to pick the category, so the heading belongs
        // to the position and not to the page alone.
        const char* item = BackFieldGetItem(page, NOTE_F_CATEGORIES, position);
        if (item && *item) lstrcpynA(buffer, item, size);
        else LoadStringA(UtilGetResourceModule(), IDS_RENDER_EMPTY_ITEM, buffer, size);
        return TRUE;
    }
    case NOTE_ORDER_CREATED: {
        const void* v = BackFieldGet(page, NOTE_F_CREATED, nullptr);
        // A page without a creation date gets an empty heading, which is not an error.
        if (!v) return TRUE;
        TesDateTime date{};
        memcpy(&date, v, sizeof date);
        UtilFormatDate(&date, nullptr, buffer, UTIL_DATE_LONG, size);
        return TRUE;
    }
    case NOTE_ORDER_TITLE: {
        const char* title = BackFieldGetText(page, NOTE_F_TITLE, 0);
        if (!title || !*title) {
            LoadStringA(UtilGetResourceModule(), kEmptyTitleString, buffer, size);
            return TRUE;
        }
        // The cast to BYTE keeps the character positive. CharUpperA takes a value below 65536 as a
        // character, but a sign-extended 0xE9 would be taken for a string pointer.
        BYTE first = (BYTE)title[0];
        // Character 255 has no capital form of its own here: it is shown as it is.
        if (first != 255) first = (BYTE)(UINT_PTR)CharUpperA((LPSTR)(UINT_PTR)first);
        if (size >= 2) {
            buffer[0] = (char)first;
            buffer[1] = 0;
        }
        return TRUE;
    }
    // Sequence order has no groups, and LineMaker asks for no heading in it, so arriving here is
    // an error of the caller.
    default: UtilRaiseError(1, "A group heading in Sequence order."); return FALSE;
    }
}

BOOL NotePaintContentsCaption(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    try {
        return PaintCaptionBody(window, dc, attr);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL NotePaintContentsEntry(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    try {
        BackRecord page = (BackRecord)attr->entry;
        NotepadState* state = StateOf(attr);
        // With no record or state there is nothing to draw, and painting still counts as done.
        if (!Usable(page) || !state) return TRUE;
        const char* title = BackFieldGetText(page, NOTE_F_TITLE, 0);
        // This choice of font must agree with the one in LineMaker::FillBody, which measured the
        // title's width with it; otherwise the title would be cut or leave a gap before the dots.
        const bool chapter = state->sortOrder == NOTE_ORDER_SEQUENCE &&
                             NoteContentsLayoutOf(state) != NOTE_LAYOUT_LIST && IsChapterStart(page);
        return DrawLine(window, dc, attr, chapter ? kHeadingFont : kLineFont, title ? title : "", DT_VCENTER);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL NotePaintGroupHeading(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    try {
        char text[256] = "";
        // Part stored the index position in kindWords[1]; without it the right category of the
        // page could not be chosen.
        if (!NoteGroupHeadingText(PagesAttr(attr), (BackRecord)attr->entry, (long)attr->kindWords[1], text,
                                  sizeof text))
            return FALSE;
        return DrawLine(window, dc, attr, kHeadingFont, text, DT_VCENTER);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL NotePaintDotLeader(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    try {
        HGDIOBJ font = BookGetStockObject(window, kLineFont, 0);
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        if (!old) {
            UtilRaiseError(6, "SelectObject");
            return FALSE;
        }
        // A leader has no width of its own, since it fills what is left between title and number,
        // so only its height is measured.
        if (attr->flags & ELEM_ATTR_MEASURE) {
            attr->rect.bottom = attr->rect.top + FontLine(window, kLineFont);
        } else {
            SIZE dot{};
            GetTextExtentPoint32A(dc, ".", 1, &dot);
            const int width = attr->rect.right - attr->rect.left;
            // Whole dots only: 100 pixels with dots 3 wide give 33. Drawn to the right, they leave
            // the odd pixel beside the title and line up from line to line.
            const int count = dot.cx > 0 ? width / dot.cx : 0;
            if (count >= 1) {
                char dots[512];
                // At most 511 dots fit the buffer. The length is passed to DrawTextA, so no
                // terminating zero is written.
                const int n = count < (int)sizeof dots ? count : (int)sizeof dots - 1;
                memset(dots, '.', (size_t)n);
                RECT r = attr->rect;
                const int mode = SetBkMode(dc, TRANSPARENT);
                DrawTextA(dc, dots, n, &r, DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT | DT_VCENTER);
                SetBkMode(dc, mode);
            }
        }
        SelectObject(dc, old);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// ---- The lines of a contents page

namespace {

PumpObject* Append(HWND window, PumpObject* parent, struct PumpObjectAttributes* a, PumpPaintProc paint = nullptr,
                   PumpPaint2Proc focus = nullptr) {
    PumpObject* child = PumpAppendChildObject(window, parent, a, paint, focus);
    // A general error is raised only when the pump left none, so callers can return at once on
    // null.
    if (!child && !UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
    return child;
}

// An object that holds the page's record for as long as it lives.
PumpObject* AppendHolding(HWND window, PumpObject* parent, struct PumpObjectAttributes* a) {
    // The reference is taken before the object exists and given back if creation fails.
    // NoteOnContentsPartDestroyed releases it later, and it is registered for the line and zone
    // types, so objects of other types must not be made through here.
    BackRecAddRef((BackRecord)a->entry);
    PumpObject* made = Append(window, parent, a);
    if (!made) BackRecClose((BackRecord)a->entry, 0);
    return made;
}

// Measures at build time, when there is no paint context, with the window's own. Without a context
// the width is 0; without the stock font the text is measured in the font the context came with.
int TextWidth(HWND window, int font, const char* text) {
    HDC dc = GetDC(window);
    if (!dc) return 0;
    HGDIOBJ object = BookGetStockObject(window, font, 0);
    HGDIOBJ old = object ? SelectObject(dc, object) : nullptr;
    SIZE size{};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

// The page's number as the page-number painter writes it (in the line's font), for its width:
// the group and the page in the group with group numbers, else the page number.
int NumberWidth(HWND window, SectionInstance* pages, BackRecord page, long position) {
    char text[64] = "";
    NotepadState* state = NoteGetState(pages);
    int groups = 0, base = 0, at = 0;
    long start = 0;
    // Group numbers need both the preference and a position that falls in a numbered group;
    // anything else takes the plain page number.
    if (state && (state->preferences & NOTE_PREF_GROUP_NUMBERS) &&
        NotePageOfPosition(pages, position, &groups, &start, &base, &at) && groups > 0) {
        char format[64] = "";
        LoadStringA(UtilGetResourceModule(), kGroupPageString, format, sizeof format);
        // The page in the group counts from 1: position 12 in a group starting at 10 is page 3.
        snprintf(text, sizeof text, format, groups, (int)(position - start + 1));
    } else {
        const int number = NotePageOfRecord(pages, page, position);
        // Page numbers are kept from 0 and shown from 1; a page that could not be found is
        // measured as 0.
        snprintf(text, sizeof text, "%d", number < 0 ? 0 : number + 1);
    }
    // The 6 extra pixels keep the number clear of the leader or the marks on its left.
    return TextWidth(window, kLineFont, text) + 6;
}

int BitmapWidth(HWND window, int id) {
    BITMAP info{};
    HBITMAP bitmap = (HBITMAP)BookGetStockObject(window, id, 0);
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return 0;
    return info.bmWidth;
}

const int kLinksBitmap = 185;
const DWORD kLinkMask = 0x1000000;

ElementTemplate LinkMarkRow(UINT kind, UINT id, int bitmap) {
    ElementTemplate row;
    // Fields not set below must be zero, as a row has more of them than a link mark uses.
    memset(&row, 0, sizeof row);
    row.kind = kind;
    row.attributes.type = 19;
    row.attributes.id = id;
    row.sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
    // For these rows the font field carries the bitmap's id, and the content size flags let the
    // picture decide the mark's size.
    row.font = bitmap;
    row.textFormat = 0x21;
    row.format = 0x02FFFF00;  // the bitmaps' transparent key
    return row;
}

ElementTemplate EndRow() {
    ElementTemplate row;
    memset(&row, 0, sizeof row);
    // A field id of -1 ends the row list, so this row has to stay last in kLinkMarks.
    row.fieldId = -1;
    return row;
}

// The page's link marks before its number: its links to other entries, then its other links.
const ElementTemplate kLinkMarks[] = {LinkMarkRow(19, 0x80000181, kLinksBitmap),
                                      LinkMarkRow(9, 0x80000180, kLinkBitmap), EndRow()};

// Holds what stays the same for all lines of one contents page, so the heights and the layout are
// found once. It owns none of its pointers and lives for one call of NoteBuildContentsPage. Build
// makes a line, and FillBody divides its body into title, dots, marks and number.
struct LineMaker {
    HWND window;
    SectionInstance* contents;
    SectionInstance* pages;
    NotepadState* state;
    PumpObject* list;
    int layout;
    int lineHeight;
    int groupLineHeight;
    int headingHeight;

    // The heading's rule: only outside Sequence order and the plain list, and for a grouped
    // list only at the first position of its group.
    bool ShowsHeading(long position) const {
        if (state->sortOrder == NOTE_ORDER_SEQUENCE || layout == NOTE_LAYOUT_LIST) return false;
        if (layout == NOTE_LAYOUT_GROUPS) return true;
        long start = 0;
        int groups = 0;
        if (!NotePageOfPosition(pages, position, &groups, &start, nullptr, nullptr)) return false;
        // With group numbers the group's start is known: in a group starting at 10, position 10
        // gets the heading and 11 does not.
        if (groups > 0) return start == position;
        // Continuous pages keep no group numbers: the group-start block says it.
        const long* starts = (const long*)GlobalLock(state->groupStarts);
        // The list of starts is searched from the front: with 1, 5, 9, -1 position 5 is found and
        // 6 is not. A block that cannot be locked gives no heading.
        bool found = false;
        for (const long* s = starts; s && *s != -1 && !found; ++s) found = *s == position;
        if (starts) GlobalUnlock(state->groupStarts);
        return found;
    }

    // Fills the attributes the painters and events rely on: record, state, pages section and index
    // position. The record is borrowed, so a part made with plain Append must sit under a line
    // that holds it.
    struct PumpObjectAttributes Part(UINT type, BackRecord page, long position, RECT r, DWORD flags) const {
        struct PumpObjectAttributes a = {};
        a.type = type;
        a.id = NOTE_ID_CONTENTS_PART;
        a.flags = flags;
        a.rect = r;
        a.entry = (uintptr_t)page;
        a.keyData = (uintptr_t)state;
        a.selectionValue = (uintptr_t)pages;
        a.kindWords[1] = (uintptr_t)position;
        return a;
    }

    // Title (or the group's heading), dot leader and page number across the body.
    bool FillBody(PumpObject* body, BackRecord page, long position, bool group) {
        const RECT r = body->attributes->rect;
        // The body is divided from the right, because number and marks need their full width and
        // the title takes what remains. In a body from 0 to 300 with a number 30 wide, the number
        // starts at 270; with a link bitmap 10 wide the marks start at 246; a title 80 wide ends
        // at 82, and the dots fill 82 to 246.
        const int numberWidth = NumberWidth(window, pages, page, position);
        char text[256] = "";
        int font = kLineFont;
        if (group) {
            if (!NoteGroupHeadingText(pages, page, position, text, sizeof text)) return false;
            font = kHeadingFont;
        } else {
            const char* title = BackFieldGetText(page, NOTE_F_TITLE, 0);
            lstrcpynA(text, title ? title : "", sizeof text);
            if (state->sortOrder == NOTE_ORDER_SEQUENCE && layout != NOTE_LAYOUT_LIST && IsChapterStart(page))
                font = kHeadingFont;
        }
        LONG numberLeft = r.right - numberWidth;
        // In a body narrower than its number the left edge stops here, so no part begins outside
        // the body.
        if (numberLeft < r.left) numberLeft = r.left;
        // A linked page shows its link marks between the leader and the number.
        LONG marksLeft = numberLeft;
        const bool linked = BackRecHasLinks(page, kLinkMask) || BackRecHasLinks(page, 1);
        if (linked) {
            // The two marks are drawn at the size of the link bitmap.
            marksLeft = numberLeft - (2 * BitmapWidth(window, kLinkBitmap) + 4);
            if (marksLeft < r.left) marksLeft = r.left;
        }
        LONG titleRight = r.left + TextWidth(window, font, text) + 2;
        // A long title is cut where the marks or the number begin, which leaves the leader empty.
        if (titleRight > marksLeft) titleRight = marksLeft;
        struct PumpObjectAttributes t = Part(ELEM_TYPE_ELEMENT, page, position, {r.left, r.top, titleRight, r.bottom},
                                             PUMP_ATTR_TRANSPARENT);
        if (!Append(window, body, &t, group ? NotePaintGroupHeading : NotePaintContentsEntry)) return false;
        struct PumpObjectAttributes d = Part(ELEM_TYPE_ELEMENT, page, position,
                                             {titleRight, r.top, marksLeft, r.bottom}, PUMP_ATTR_TRANSPARENT);
        if (!Append(window, body, &d, NotePaintDotLeader)) return false;
        struct PumpObjectAttributes n = Part(ELEM_TYPE_ELEMENT, page, position, {numberLeft, r.top, r.right, r.bottom},
                                             PUMP_ATTR_TRANSPARENT);
        if (!Append(window, body, &n, NotePaintContentsPageNumber)) return false;
        if (!linked) return true;
        // The block starts as an empty rectangle at its corner; its size comes from the rows of
        // kLinkMarks, which are sized by their content.
        struct PumpObjectAttributes m = Part(ELEM_TYPE_BLOCK, page, position,
                                             {marksLeft + 2, r.top + 1, marksLeft + 2, r.top + 1}, 0x2001000);
        m.id = 0;
        // The object keeps only the address of the rows, which is why they are a constant of the
        // file and not a local.
        m.kindWord = (uintptr_t)kLinkMarks;
        return Append(window, body, &m) != nullptr;
    }

    // One line at y; its bottom, or -1 after an error.
    LONG Build(BackRecord page, long position, LONG y, bool first) {
        // StyleOf cannot tell a missing style from an empty one, so a record without the field is
        // stopped here before its chapter bit is used.
        if (!BackFieldGet(page, NOTE_F_STYLE, nullptr)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "A Notepad page without its style.");
            return -1;
        }
        const bool sequence = state->sortOrder == NOTE_ORDER_SEQUENCE;
        const bool group = !sequence && layout == NOTE_LAYOUT_GROUPS;
        const int h = group ? groupLineHeight : lineHeight;
        const bool chapterGap = sequence && layout != NOTE_LAYOUT_LIST && IsChapterStart(page);
        // Half a line is left above the first line and above a chapter start, once even when both
        // apply. The plain list in Sequence order has no gap at its top. With h at 16 the gap is
        // 8.
        const int gap = (first && !(sequence && layout == NOTE_LAYOUT_LIST)) || chapterGap ? h / 2 : 0;
        // In the groups layout the body itself shows the heading text, so a separate heading would
        // repeat it.
        const bool heading = !group && ShowsHeading(position);
        const bool body = group || NoteIsListedEntry(page);
        const RECT area = list->attributes->rect;
        // From y 100 with a gap of 8, a heading of 26 and a body of 16 the line ends at 150, which
        // is the y of the next line.
        LONG bottom = y + gap + (heading ? headingHeight : 0) + (body ? h : 0);
        // A page with neither heading nor body takes no room, not even its gap. Its line object is
        // still made, with no height.
        if (!heading && !body) bottom = y;
        struct PumpObjectAttributes a = Part(NOTE_TYPE_CONTENTS_LINE, page, position, {area.left, y, area.right, bottom},
                                             PUMP_ATTR_TRANSPARENT);
        a.id = 0;
        PumpObject* line = AppendHolding(window, list, &a);
        if (!line) return -1;
        if (!PumpAddObjectEvent(window, line, PUMP_CHAIN_BEFORE, PUMP_APPEND, WM_LBUTTONDBLCLK,
                                NoteOnContentsLineOpen)) {
            UtilRaiseError(5, "PumpAddObjectEvent");
            return -1;
        }
        // The gap belongs to the line object but stays empty: heading and body start below it.
        LONG top = y + (bottom > y ? gap : 0);
        if (heading) {
            struct PumpObjectAttributes hd = Part(NOTE_TYPE_CONTENTS_HEADING, page, position,
                                                  {area.left, top, area.right, top + headingHeight},
                                                  PUMP_ATTR_TRANSPARENT | PUMP_ATTR_FOCUSABLE | PUMP_ATTR_KEY_FOCUS);
            if (!Append(window, line, &hd, NotePaintGroupHeading, BookPaintFocusFrame)) return -1;
            top += headingHeight;
        }
        if (body) {
            struct PumpObjectAttributes b =
                Part(group ? NOTE_TYPE_CONTENTS_GROUP_BODY : NOTE_TYPE_CONTENTS_LINE_BODY, page, position,
                     {area.left, top, area.right, top + h},
                     PUMP_ATTR_TRANSPARENT | PUMP_ATTR_SELECTABLE | PUMP_ATTR_FOCUSABLE | 0x1000);
            // The book's selection and drag handlers read the section from the key word.
            b.keyData = (uintptr_t)pages;
            PumpObject* made = Append(window, line, &b, nullptr, BookPaintFocusFrame);
            if (!made) return -1;
            // The line is picked up and dragged as the page's entry.
            PumpAddObjectEvent(window, made, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_PRESS_QUERY, BookAnswerObject);
            PumpAddObjectEvent(window, made, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_DRAG_BEGIN, BookPaneClickSelect);
            PumpAddObjectEvent(window, made, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR,
                               BookObjectSetDefaultCursor);
            PumpAddObjectEvent(window, made, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_SELECT_QUERY, BookAnswerObject);
            PumpAddObjectEvent(window, made, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_ENTRY_AT_POINT,
                               BookAnswerObject);
            if (!FillBody(made, page, position, group)) return -1;
        }
        // In Sequence order a page dropped on the line goes to its place.
        if (sequence) {
            // The zone is a child of the list, not of the line, and covers the line's whole
            // rectangle including the gap.
            struct PumpObjectAttributes z = Part(NOTE_TYPE_CONTENTS_ZONE, page, position, line->attributes->rect,
                                                 PUMP_ATTR_TRANSPARENT);
            z.id = 0;
            // The zone holds a reference of its own, because it is destroyed separately from the
            // line.
            if (!AppendHolding(window, list, &z)) return -1;
        }
        return bottom;
    }
};

// Brackets the reads of a table for one scope. The caller must test open first; the end is called
// only for a begin that succeeded.
struct ReadBracket {
    BackTable table;
    bool open;
    explicit ReadBracket(BackTable t) : table(t), open(BackTableBeginRead(t) != FALSE) {}
    ~ReadBracket() {
        if (open) BackTableEndRead(table);
    }
};

}  // namespace

// Puts a list object into the body and stacks the page's lines in it from the top. A failure part
// way returns FALSE and leaves the objects made so far under the body.
BOOL NoteBuildContentsPage(HWND window, SectionInstance* contents, int page, PumpObject* body) {
    SectionInstance* pages = PagesOf(contents);
    NotepadState* state = NoteGetState(pages);
    if (!state || !body) return FALSE;
    BackTable table = pages->sectionTable;
    ReadBracket read(table);
    if (!read.open) return FALSE;
    struct PumpObjectAttributes a = {};
    a.type = NOTE_TYPE_CONTENTS_LIST;
    a.flags = PUMP_ATTR_TRANSPARENT;
    a.rect = body->attributes->rect;
    a.keyData = (uintptr_t)state;
    a.selectionValue = (uintptr_t)pages;
    a.kindData[0] = (uintptr_t)contents;
    PumpObject* list = Append(window, body, &a);
    if (!list) return FALSE;
    long first = 0, count = 0;
    // A page without a pair gives 0 and 0, so the loops below do not run and the list stays empty.
    // The page added to reach an even count is built this way.
    NoteContentsPagePair(state->contents, page, &first, &count);
    LineMaker maker{window, contents, pages, state, list, NoteContentsLayoutOf(state), LineHeight(window),
                    GroupLineHeight(window), HeadingHeight(window)};
    LONG y = list->attributes->rect.top;
    const int index = NoteIndexOfOrder(state->sortOrder);
    if (maker.layout != NOTE_LAYOUT_GROUPS) {
        // The pair's first value is the number of positions before this page: 20 and 15 build the
        // positions 21 to 35.
        for (long position = first + 1; position <= first + count; ++position) {
            BackRecord record = BackRecOpenAt(table, index, position);
            if (record == -1) return FALSE;
            if (record == 0) break;
            const LONG bottom = maker.Build(record, position, y, position == first + 1);
            // The line took its own reference in AppendHolding, so the one from opening is closed
            // at once, also when Build failed.
            BackRecClose(record, 0);
            if (bottom < 0) return FALSE;
            y = bottom;
        }
        return TRUE;
    }
    if (!state->groupStarts && !NoteBuildGroupStarts(pages)) return FALSE;
    const long groups = [&] {
        const long* starts = (const long*)GlobalLock(state->groupStarts);
        const long n = CountGroups(starts);
        if (starts) GlobalUnlock(state->groupStarts);
        return n;
    }();
    // In this layout the pair counts groups from 0: 2 and 3 build the groups 2, 3 and 4. The
    // second limit keeps g inside the block if it now has fewer groups than were paginated.
    for (long g = first; g < first + count && g < groups; ++g) {
        const long* starts = (const long*)GlobalLock(state->groupStarts);
        if (!starts) {
            UtilRaiseError(4, "GlobalLock");
            return FALSE;
        }
        const long position = starts[g];
        // The block is unlocked before the line is built, so the position is copied out first and
        // no pointer into the block is kept.
        GlobalUnlock(state->groupStarts);
        BackRecord record = BackRecOpenAt(table, index, position);
        if (record == -1) return FALSE;
        if (record == 0) break;
        const LONG bottom = maker.Build(record, position, y, g == first);
        BackRecClose(record, 0);
        if (bottom < 0) return FALSE;
        y = bottom;
    }
    return TRUE;
}

// ---- Line events

int NoteOnContentsLineOpen(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    // Another handler has already answered the double click.
    if (msg->result) return PUMP_CONTINUE;
    SectionInstance* pages = PagesAttr(attr);
    NotepadState* state = NoteGetState(pages);
    auto page = (BackRecord)attr->entry;
    if (!state || !Usable(page)) return PUMP_CONTINUE;
    try {
        // The target page is set before the message goes out, so it is in place for whoever
        // handles it. The position is needed besides the record to find the page number.
        state->targetPage = NotePageOfRecord(pages, page, (long)attr->kindWords[1]);
        BookShowEntryRecord show = {(uintptr_t)pages, (uintptr_t)page, 0};
        if (PumpRaiseEventEvent(msg->window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&show, nullptr, nullptr) == PUMP_FAIL)
            return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnContentsPartDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    auto page = (BackRecord)attr->entry;
    // The entry is cleared before the record is closed, so a second call finds 0 and releases
    // nothing twice.
    attr->entry = 0;
    if (Usable(page)) BackRecClose(page, 0);
    return PUMP_CONTINUE;
}

namespace {

// An empty rectangle rules an object out, so one without room on the page is never given the
// focus.
bool CanFocus(PumpObject* o) {
    const struct PumpObjectAttributes* a = o->attributes;
    return (a->flags & PUMP_ATTR_FOCUSABLE) && !IsRectEmpty(&a->rect) && !PumpIsObjectRemoved(o);
}

// Every object under root in document order.
void Walk(PumpObject* root, std::vector<PumpObject*>* out) {
    // A parent comes before its children and siblings in their order, which is the order the
    // keyboard follows; root itself is left out.
    for (PumpObject* c = root ? root->firstChild : nullptr; c; c = c->next) {
        out->push_back(c);
        Walk(c, out);
    }
}

// Climbs from the object to the page body around it. The right flag is written only when a body is
// found, so it means nothing after null.
PumpObject* BodyAreaOf(PumpObject* object, bool* right) {
    for (PumpObject* a = object; a; a = a->parent) {
        if (a->attributes->id == NOTE_ID_LEFT_BODY || a->attributes->id == NOTE_ID_RIGHT_BODY) {
            *right = a->attributes->id == NOTE_ID_RIGHT_BODY;
            return a;
        }
    }
    return nullptr;
}

// The first (or last) focusable object under the area, of the type when one is named.
PumpObject* EndOf(PumpObject* area, bool last, UINT type) {
    std::vector<PumpObject*> all;
    Walk(area, &all);
    const int n = (int)all.size();
    // Type 0 accepts any type; the list is walked from the end when the last object is wanted.
    for (int i = 0; i < n; ++i) {
        PumpObject* o = all[last ? n - 1 - i : i];
        if (CanFocus(o) && (!type || o->attributes->type == type)) return o;
    }
    return nullptr;
}

// The next (or previous) focusable object after the current one in document order.
PumpObject* StepFrom(PumpObject* area, PumpObject* from, bool back, UINT type) {
    std::vector<PumpObject*> all;
    Walk(area, &all);
    const int n = (int)all.size();
    int at = -1;
    for (int i = 0; i < n && at < 0; ++i)
        if (all[i] == from) at = i;
    // An object outside the area has no neighbours here.
    if (at < 0) return nullptr;
    // Children of the starting object are skipped, so a step leaves the line instead of going into
    // its own parts.
    for (int i = back ? at - 1 : at + 1; i >= 0 && i < n; i += back ? -1 : 1)
        if (all[i] != from && CanFocus(all[i]) && (!type || all[i]->attributes->type == type) &&
            !(all[i]->parent == from))
            return all[i];
    return nullptr;
}

}  // namespace

// Works out which object takes the focus for the direction in wParam and hands it back in
// msg->result; it does not move the focus itself. When nothing is found the result stays as it
// was.
int NoteContentsMoveFocus(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    const int code = (int)msg->wParam;
    try {
        bool right = false;
        PumpObject* area = BodyAreaOf(object, &right);
        if (!area) {
            UtilRaiseError(1, "A contents line outside a page body.");
            return PUMP_FAIL;
        }
        PumpObject* other = PumpGetObjectFromID(window, right ? NOTE_ID_LEFT_BODY : NOTE_ID_RIGHT_BODY);
        const UINT groupType = NOTE_TYPE_CONTENTS_GROUP_BODY;
        PumpObject* answer = nullptr;
        switch (code) {
        case 0: answer = EndOf(area, false, 0); break;
        case 1: answer = EndOf(area, true, 0); break;
        case 2:
        case 3: {
            answer = object;
            // Code 2 crosses from the right page to the left and code 3 from the left to the
            // right. The other two pairings stay on the object.
            if ((code == 2) == right && other) {
                const RECT& from = area->attributes->rect;
                const RECT& to = other->attributes->rect;
                // The same place on the other page is probed one pixel inside: an object at 410 in
                // a body at 400 is looked for at 31 in a body at 20.
                const int x = to.left + (attr->rect.left - from.left) + 1;
                const int y = to.top + (attr->rect.top - from.top) + 1;
                if (PumpObject* hit = PumpFindObjectAt(window, other, x, y, 0, PUMP_ATTR_FOCUSABLE)) answer = hit;
            }
            break;
        }
        case 4:
        case 7:
            answer = StepFrom(area, object, true, 0);
            // Going back past the top of the right page continues at the end of the left one; past
            // the top of the left page there is no answer.
            if (!answer && right && other) answer = EndOf(other, true, 0);
            break;
        case 5:
        case 6:
            answer = StepFrom(area, object, false, 0);
            if (!answer && !right && other) answer = EndOf(other, false, 0);
            break;
        case 8: answer = EndOf(area, false, groupType); break;
        case 9: answer = EndOf(area, true, groupType); break;
        case 10:
            answer = StepFrom(area, object, true, groupType);
            // Across the spread any focusable object is taken, not just a group, so the step also
            // works when the other page has none.
            if (!answer && right && other) answer = EndOf(other, true, 0);
            break;
        case 11:
            answer = StepFrom(area, object, false, groupType);
            if (!answer && !right && other) answer = EndOf(other, false, 0);
            break;
        // These codes are accepted but have no target among the lines, so they are not reported as
        // errors.
        case 12:
        case 13:
        case 14: break;
        default: UtilRaiseError(1, "Unexpected focus direction"); return PUMP_FAIL;
        }
        if (answer) msg->result = (LRESULT)answer;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The handlers are tied to object types, so the lines need none of them added one by one. The
// destroy rows cover exactly the two types made by AppendHolding; a new type that holds a record
// needs a row here, or its reference is not released.
BOOL NoteRegisterContentsTypes(HWND window) {
    struct Row {
        UINT type;
        UINT message;
        PumpObjectHandlerProc handler;
    } const rows[] = {
        {NOTE_TYPE_CONTENTS_LINE, PUMP_MSG_OBJECT_DESTROYED, NoteOnContentsPartDestroyed},
        {NOTE_TYPE_CONTENTS_ZONE, PUMP_MSG_OBJECT_DESTROYED, NoteOnContentsPartDestroyed},
        {NOTE_TYPE_CONTENTS_GROUP_BODY, PUMP_MSG_NAVIGATE, NoteContentsMoveFocus},
        {NOTE_TYPE_CONTENTS_LINE_BODY, PUMP_MSG_NAVIGATE, NoteContentsMoveFocus},
        {NOTE_TYPE_CONTENTS_HEADING, PUMP_MSG_NAVIGATE, NoteContentsMoveFocus},
    };
    for (const Row& r : rows)
        if (!PumpAddObjectTypeEvent(window, r.type, PUMP_APPEND, r.message, r.handler)) return FALSE;
    return TRUE;
}
