// The Notepad pages section's answers to the book's requests about its entries: a page's
// one-line texts, and whether the print dialog's range buttons apply to a layout.
#include <stdio.h>
#include <string.h>

#include "note_private.h"

#include "framework/section_instance.h"
#include "entry/entry.h"
#include "refresh.h"
#include "book/book_handlers.h"
#include "cached_strings_res.h"
#include "note_requests_res.h"
#include "sections/sect_text.h"
#include "section_class.h"

namespace {

// Kinds 1, 2 and 5 write a line into the caller's buffer. Kinds 3 and 4 hand back a memory block
// through the request instead.
enum { kTitleText = 1, kTitleLine = 2, kFields = 3, kShortFields = 4, kTitleAndDate = 5 };

}  // namespace

// Answers only for its own section, data[0]. A request for another view passes on, so several
// Notepads can listen to the same message. Exceptions end here as PUMP_FAIL.
int NoteOnRenderEntry(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!section || !request || (SectionInstance*)request->view != section) return PUMP_CONTINUE;
    auto record = (BackRecord)request->record;
    if (record <= 0) return PUMP_CONTINUE;
    const int kind = (int)(uint16_t)request->format;
    // With 1 in reserved[1], kind 3 gives list 1 (title, categories, note) and kind 4 gives list 3
    // (title and note). NoteRenderPageText checks the range, so the sum is not checked here.
    if (kind == kFields || kind == kShortFields) {
        // The request's format word picks the list; kind 4 starts two lists on.
        const int list = (int)request->reserved[1] + (kind == kShortFields ? 2 : 0);
        try {
            return NoteRenderPageText(msg->window, request, record, list);
        } catch (CTesException*) {
            return PUMP_FAIL;
        }
    }
    if (kind != kTitleText && kind != kTitleLine && kind != kTitleAndDate) return PUMP_CONTINUE;
    try {
        // A page without a creation date leaves request->when as the caller set it, so the caller
        // should fill it beforehand.
        if (kind == kTitleAndDate) {
            const void* created = BackFieldGet(record, NOTE_F_CREATED, nullptr);
            if (created) memcpy(&request->when, created, sizeof request->when);
        }
        const char* title = BackFieldGetText(record, NOTE_F_TITLE, 0);
        // An untitled page reads as the kind's default page title.
        char fallback[128] = "";
        // A null title and an empty one are treated alike. The fallback buffer is declared outside
        // this block because title may still point into it when the text is copied below.
        if (!title || !*title) {
            if (section->sectionClass && section->sectionClass->kindText) {
                title = section->sectionClass->kindText;
            } else {
                LoadStringA(UtilGetResourceModule(), IDS_DEFAULT_PAGE_TITLE, fallback, sizeof fallback);
                title = fallback;
            }
        }
        // A long title is cut to size - 1 characters and still terminated. Without a buffer the
        // request counts as handled all the same, so kind 5 can be used for the date alone.
        if (request->text && request->size > 0) snprintf(request->text, (size_t)request->size, "%s", title);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Shares one message with NoteOnLayoutQueryFlagged: each passes on the requests whose flag belongs
// to the other, so exactly one of them handles a query for the pages type.
int NoteOnLayoutQuery(PumpMsg* msg, uintptr_t*) {
    auto* request = (NoteLayoutQueryRequest*)msg->lParam;
    if (!request || request->sectionType != NOTE_PAGES_TYPE || request->flag != 0) return PUMP_CONTINUE;
    // For a layout other than 0 the caller's answer stays as it was, though the request is still
    // handled.
    if (request->answer && request->layout == 0) *request->answer = 1;
    return PUMP_HANDLED;
}

int NoteOnLayoutQueryFlagged(PumpMsg* msg, uintptr_t*) {
    auto* request = (NoteLayoutQueryRequest*)msg->lParam;
    if (!request || request->sectionType != NOTE_PAGES_TYPE || request->flag == 0) return PUMP_CONTINUE;
    if (request->answer) *request->answer = 0;
    return PUMP_HANDLED;
}

// Rewrites the turn's target in place and always passes the message on, so whoever handles it next
// sees the new target. Without a contents section the target is left alone.
int NoteOnStartPage(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* target = (AppTurnTarget*)msg->lParam;
    if (!target || target->section != section || !NoteGetState(section)) return PUMP_CONTINUE;
    // A Notepad always opens on its contents page.
    if (SectionInstance* contents = NoteContentsOf(section)) {
        target->section = contents;
        target->page = 0;
    }
    return PUMP_CONTINUE;
}

BOOL NoteChangeSortOrder(HWND window, SectionInstance* section, int order) {
    NotepadState* state = NoteGetState(section);
    if (!state) return FALSE;
    // Choosing the current order again stops here, before the options are written or either
    // section is refreshed.
    if (state->sortOrder == (WORD)order) return TRUE;
    try {
        if (order < NOTE_ORDER_SEQUENCE || order > NOTE_ORDER_TITLE) {
            UtilRaiseError(1, "Unknown Notepad sort order.");
            return FALSE;
        }
        // NoteWriteOptions is given the section and not the order, so the state must hold the new
        // order before the call. The old one is kept to put back if the write fails.
        const WORD was = state->sortOrder;
        state->sortOrder = (WORD)order;
        if (!NoteWriteOptions(section, 0, FALSE)) {
            state->sortOrder = was;
            return FALSE;
        }
        // The contents section is refreshed before the pages. By now the order is written, so a
        // failed refresh returns FALSE with the new order still in force.
        if (SectionInstance* contents = NoteContentsOf(section))
            if (!PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)contents, nullptr, nullptr))
                return FALSE;
        return PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)section, nullptr, nullptr) != PUMP_FAIL;
    } catch (CTesException*) {
        return FALSE;
    }
}

namespace {

enum { kGoToText = 1, kGoToNumber = 2, kGoToDate = 3, kGoToFocusKey = 5 };
const int kTurnGoTo = 8200;

}  // namespace

// The Go To request may name the contents section: the pages section after it answers.
SectionInstance* NoteGoToPages(SectionInstance* own, SectionInstance* named) {
    if (named == own) return own;
    // The test for null comes first because NoteContentsOf can return none. Without it, a request
    // naming no section would match a Notepad that has no contents section.
    if (named && NoteContentsOf(own) == named) return own;
    return nullptr;
}

// The kind returned in msg->result follows the sort order, and NoteOnGoTo later picks its lookup
// by the same kinds, so the two must stay in step.
int NoteOnGoToKind(PumpMsg* msg, uintptr_t* data) {
    auto* own = (SectionInstance*)data[0];
    NotepadState* state = NoteGetState(own);
    if (!state || !NoteGoToPages(own, (SectionInstance*)msg->lParam)) return PUMP_CONTINUE;
    switch (state->sortOrder) {
    case NOTE_ORDER_SEQUENCE: msg->result = kGoToNumber; break;
    case NOTE_ORDER_CATEGORIES:
    case NOTE_ORDER_TITLE: msg->result = kGoToText; break;
    case NOTE_ORDER_CREATED: msg->result = kGoToDate; break;
    default:
        // Raising the error may throw. Catching it here makes the handler return PUMP_FAIL either
        // way.
        try {
            UtilRaiseError(1, "NoteOnGoToKind");
        } catch (CTesException*) {
        }
        return PUMP_FAIL;
    }
    return PUMP_HANDLED;
}

// Looks up a record by the jump's kind, then turns to its page and selects it. msg->result becomes
// 1 only when all of that worked.
int NoteOnGoTo(PumpMsg* msg, uintptr_t* data) {
    auto* own = (SectionInstance*)data[0];
    auto* jump = (TypeAheadJump*)msg->lParam;
    NotepadState* state = NoteGetState(own);
    if (!state || !jump || !NoteGoToPages(own, jump->section)) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        BackRecord found = 0;
        long position = 0;
        switch (jump->kind) {
        case kGoToFocusKey: return PUMP_HANDLED;
        // The number is looked up in the Sequence index, whatever order the section has. Anything
        // below 1 counts as not found without a lookup.
        case kGoToNumber:
            found = jump->number >= 1 ? BackRecOpenAt(own->sectionTable, NOTE_F_SEQUENCE, jump->number) : 0;
            break;
        case kGoToText:
            // The index follows the current sort order, so the same text is sought among
            // categories or titles. A null text leaves found at 0 and takes the not-found path.
            if (jump->text)
                found = BackRecSeek(own->sectionTable, NoteIndexOfOrder(state->sortOrder), jump->text, 0, &position);
            break;
        case kGoToDate: found = BackRecSeek(own->sectionTable, NOTE_F_CREATED, &jump->date, 0, &position); break;
        default: UtilRaiseError(1, "The Notepad's Go To has no such kind."); return PUMP_FAIL;
        }
        // Finding nothing is no failure: the pending error is cleared, the book turns to the
        // section's page 0 and the message passes on with its result untouched.
        if (found <= 0) {
            UtilClearError();
            return BookTurnTo(window, kTurnGoTo, own, 0, 1) ? PUMP_CONTINUE : PUMP_FAIL;
        }
        // The last argument of the turn follows the page's parity: page 4 passes 1, page 5 passes
        // 0. The selection runs only after a successful turn, and a negative page skips both.
        const int page = NotePageOfRecord(own, found, 0);
        const bool turned = page >= 0 && BookTurnTo(window, kTurnGoTo, own, page, page % 2 == 0 ? 1 : 0) &&
                            BookSelectEntry(window, found);
        // The lookup left the record open, so it is closed before the outcome is tested. A turn
        // that returns false then releases it too.
        BackRecClose(found, 0);
        if (!turned) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

namespace {

// A null note is stored as an empty one. "abc" goes in with length 3, while the empty string is
// passed with -1, as titles are, and not with a length of 0.
BOOL SetNote(BackRecord record, const char* text) {
    if (!text) text = "";
    // The note is kept as its characters, without a terminating zero.
    return *text ? BackFieldSet(record, NOTE_F_NOTE, text, (int)strlen(text)) : BackFieldSet(record, NOTE_F_NOTE, "", -1);
}

}  // namespace

int NoteOnConvertCopiedEntry(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!request || request->target != section || !NoteGetState(section) || request->copy <= 0 ||
        request->source <= 0)
        return PUMP_CONTINUE;
    try {
        const auto source = (BackRecord)request->source;
        const auto copy = (BackRecord)request->copy;
        const BackTable table = BackRecGetTable(source);
        const DWORD type = table > 0 ? BackTableGetType(table) : 0;
        // This branch returns early so that the title, note and colour already in the copy are not
        // overwritten by the code below.
        if (type == NOTE_PAGES_TYPE) {
            // A page of another Notepad keeps its title, note and colour and goes last.
            const int32_t last = 0;
            return BackFieldSet(copy, NOTE_F_SEQUENCE, &last, 1) ? PUMP_CONTINUE : PUMP_FAIL;
        }
        // These two renderings serve any type the switch does not list, including 0 when the
        // source has no table.
        const char* title = request->text0;
        const char* note = request->text1;
        // Field 9 is counted in the source's own record, where it is unrelated to NOTE_F_SEQUENCE.
        // Only types 256, 512, 768 and 1536 use it.
        const char* body = BackFieldGetText(source, 9, 0);
        // Which rendering holds the title depends on the source's type. Type 512 gives text2 as
        // the title and field 9 as the note; type 1024 gives text1 as the title and text2 as the
        // note.
        switch (type) {
        case 256:
        case 768:
        case 1536: title = request->text1; note = body; break;
        case 512: title = request->text2; note = body; break;
        case 1024:
        case 1792:
        case 2304: title = request->text1; note = request->text2; break;
        default: break;
        }
        const DWORD colour = NOTE_DEFAULT_PAGE_COLOUR;
        // The writes stop at the first one that fails, and fields already set in the copy are not
        // undone here.
        const bool ok = BackFieldSet(copy, NOTE_F_TITLE, title ? title : "", -1) && SetNote(copy, note) &&
                        BackFieldSet(copy, NOTE_F_COLOUR, &colour, 1);
        return ok ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Unlike NoteOnConvertCopiedEntry this needs no source record, since it works on the copy's own
// fields.
int NoteOnRepairCopiedEntry(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!request || request->target != section || !NoteGetState(section) || request->copy <= 0) return PUMP_CONTINUE;
    try {
        return NoteEnsurePageFields(msg->window, section, (BackRecord)request->copy) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnArchiveIndex(PumpMsg* msg, uintptr_t* data) {
    auto* request = (NoteArchiveFieldRequest*)msg->lParam;
    auto* section = (SectionInstance*)data[0];
    if (!request || request->section != section || !NoteGetState(section)) return PUMP_CONTINUE;
    // The field number named here is a field of the page record; NoteOnArchiveTest reads the date
    // from whichever field its own request names.
    request->field = NOTE_F_CREATED;
    return PUMP_CONTINUE;
}

int NoteOnArchiveTest(PumpMsg* msg, uintptr_t* data) {
    auto* request = (NoteArchiveEntryRequest*)msg->lParam;
    auto* section = (SectionInstance*)data[0];
    if (!request || request->section != section || !NoteGetState(section) || request->entry <= 0)
        return PUMP_CONTINUE;
    try {
        // An invalid cut-off means there is none, so the page's date is not even read and an
        // undated page can be archived.
        if (UtilIsValidDate(&request->cutOff)) {
            int missing = 0;
            const auto* date = (const TesDateTime*)BackFieldGet(request->entry, request->dateField, &missing);
            if (!date || missing) {
                UtilRaiseError(1, "The page has no date to archive by.");
                return PUMP_FAIL;
            }
            // Only -1, a page earlier than the cut-off, goes on. A page dated exactly at the
            // cut-off stays, and archive is then not written, so the caller must clear it first.
            if (UtilCompareDateTimes(date, &request->cutOff) != -1) return PUMP_CONTINUE;
        }
        request->archive = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Layout 30 gives 2550 with the option and 2551 without; layout 33 gives 2700 or 2701. Any other
// layout gives 2550 and ignores the option.
UINT NoteLayoutBitmapId(int layoutKind, BOOL option) {
    enum { kPagesLayout = 30, kContentsLayout = 33 };
    enum : UINT { kPages = 2550, kContents = 2700 };
    if (layoutKind == kPagesLayout) return option ? kPages : kPages + 1;
    if (layoutKind == kContentsLayout) return option ? kContents : kContents + 1;
    return kPages;
}

int NoteOnLayoutBitmap(PumpMsg* msg, uintptr_t*) {
    auto* request = (NoteLayoutBitmapRequest*)msg->lParam;
    if (!request || request->sectionType != NOTE_PAGES_TYPE || !request->bitmap) return PUMP_CONTINUE;
    try {
        const UINT id = NoteLayoutBitmapId(request->layoutKind, request->option);
        // The loaded bitmap is handed to the requester and not kept here, so the requester must
        // delete it. On failure the request's bitmap is not touched.
        HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
        if (!bitmap) {
            UtilRaiseError(5, "LoadBitmapA");
            return PUMP_FAIL;
        }
        *request->bitmap = bitmap;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnEntryKindText(PumpMsg* msg, uintptr_t* data) {
    static const struct {
        uintptr_t kind;
        UINT id;
    } kTexts[] = {
        {1, IDS_NOTE_TEXT_1},     {2, IDS_NOTE_TEXT_2},      {3, IDS_NOTE_SORT_NAMES}, {4, IDS_DEFAULT_PAGE_TITLE},
        {5, IDS_NOTE_TEXT_5},     {6, IDS_NOTE_NOUN_MENU},   {7, IDS_NOTE_NOUN_PLURAL}, {8, IDS_NOTE_SORT_BUBBLES},
        {12, 3823},
    };
    auto* request = (ObjectTextRequest*)msg->lParam;
    auto* section = (SectionInstance*)data[0];
    if (!request || (SectionInstance*)request->object != section || !NoteGetState(section)) return PUMP_CONTINUE;
    for (const auto& t : kTexts) {
        if (t.kind != request->kind) continue;
        try {
            // The size goes in by address, so the copy can report the room needed when the buffer
            // is too small. Success passes the message on.
            return SectCopyStringText(t.id, request->buffer, &request->size) ? PUMP_CONTINUE : PUMP_FAIL;
        } catch (CTesException*) {
            return PUMP_FAIL;
        }
    }
    // A kind without a row in the table, such as 9, fails the message, whereas a request for
    // another section passes on.
    return PUMP_FAIL;
}
