// The book's covers and divider pages: every new book gets a front cover row (with its own
// empty table) before its sections and a back cover row after them; the window keeps each
// cover's instance while the sections run, and each kind builds its pages while on show.
#include "app_data.h"
#include "book.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "cover_pages.h"
#include "covers_res.h"
#include "section_class.h"
#include "tsutil.h"
#include "pump_group.h"

namespace {

// Three page kinds are built here from tables of pump handlers that the registration functions at
// the end hand to AppRegisterPageKind. While a book is created, the new-file handlers write the
// cover rows inside one file write, and the front cover's table with its row. When sections start,
// a handler sets the instance's page count and hooks PageScope to the current-page message until
// the section is removed. Covers are also remembered in AppData, and ForgetCover clears that slot
// again. Work that adds several events runs in a PumpGroupScope, closed with the combined result.
const COLORREF kCoverColour = 0x02C0C0C0;
const char kFrontCoverName[] = "__FRONTCOVER__";
const char kBackCoverName[] = "__BACKCOVER__";

// Writes a cover row into the open section list; false when the store refused a step.
BOOL WriteCoverRow(BackTable sections, const char* name, DWORD type, int sequence) {
    // A handle of zero or less means no row was created, so there is nothing to close.
    BackRecord row = BackRecCreate(sections);
    if (row <= 0) return FALSE;
    // The && chain stops at the first refused step, so BackRecWrite is reached only when all four
    // fields were set.
    BOOL written = BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, name, -1) &&
                   BackFieldSet(row, SECTIONS_FIELD_PAGE_COLOUR, &kCoverColour, 1) &&
                   BackFieldSet(row, SECTIONS_FIELD_TYPE, &type, 1) &&
                   BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1) && BackRecWrite(row, 1);
    // Reached after success and refusal alike, so the row handle is not left open.
    BackRecClose(row, 0);
    return written;
}

// Runs a cover writer inside one file write on the new book.
int OnNewFile(PumpMsg* msg, BOOL (*writer)(BackFile, BackTable, int*, BackRecord*)) {
    // The message's lParam carries the new book's record; without it or its file there is nothing
    // to write to, and the handler fails.
    auto* record = (FileNewFileRecord*)msg->lParam;
    if (!record || !record->file) return PUMP_FAIL;
    try {
        if (!BackFileBeginWrite(record->file)) return PUMP_FAIL;
        BOOL written = FALSE;
        try {
            // The inner try turns a raise from the writer into FALSE, so a write that has begun
            // still reaches BackFileEndWrite, which is told the outcome. The writer advances the
            // record's own sequence counter. The null last argument means no row handle is wanted.
            written = writer(record->file, record->sectionsTable, &record->sequence, nullptr);
        } catch (CTesException*) {
            written = FALSE;
        }
        BackFileEndWrite(record->file, written);
        return written ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Adapts BookCreateBackCover to the four-argument writer that OnNewFile calls; the row pointer is
// dropped.
BOOL WriteBackCover(BackFile file, BackTable sections, int* sequence, BackRecord*) {
    return BookCreateBackCover(file, sections, sequence);
}

int FrontCoverOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, BookCreateFrontCover); }
int BackCoverOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, WriteBackCover); }

// Forgets the cover when the sections stop.
int ForgetCover(PumpMsg* msg, uintptr_t* data) {
    // Here data[0] is the instance StartCover put in its caller words, not the SectionClass the
    // start handlers receive. Each slot is compared before it is cleared, so a slot holding
    // another instance keeps it.
    AppData* app = AppGetData(msg->window);
    auto* instance = (SectionInstance*)data[0];
    if (!app) return PUMP_CONTINUE;
    if (app->FrontCover == instance) app->FrontCover = nullptr;
    if (app->BackCover == instance) app->BackCover = nullptr;
    return PUMP_CONTINUE;
}

// Shared by both covers; slot is a pointer to the AppData member to fill. The type test lets
// instances of other kinds pass untouched with PUMP_CONTINUE. It may raise, so its two callers
// catch CTesException and return PUMP_FAIL.
int StartCover(PumpMsg* msg, uintptr_t* data, SectionInstance* AppData::*slot) {
    auto* record = (SectionClass*)data[0];
    auto* instance = (SectionInstance*)msg->lParam;
    AppData* app = AppGetData(msg->window);
    if (!record || !instance || !app || instance->type != record->type) return PUMP_CONTINUE;
    app->*slot = instance;
    instance->pageCount = 2;
    // Both events get the same words: PageScope takes the instance and the kind, while ForgetCover
    // reads only the first.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance,
                                          (uintptr_t)(slot == &AppData::FrontCover ? PAGE_FRONT_COVER : PAGE_BACK_COVER)};
    PumpGroupScope group(msg->window);
    group.RequireOpen();
    // Both events expire with PUMP_MSG_SECTION_REMOVED, so neither keeps the instance pointer
    // beyond its section.
    bool ok = PumpAddTransientEventEvent(msg->window, PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, words, PageScope, nullptr,
                                         PUMP_MSG_SECTION_REMOVED) &&
              PumpAddTransientEventEvent(msg->window, PUMP_MSG_SECTION_REMOVED, PUMP_APPEND, words, ForgetCover,
                                         nullptr, PUMP_MSG_SECTION_REMOVED);
    return group.End(ok) ? PUMP_CONTINUE : PUMP_FAIL;
}

int FrontCoverOnSectionsStart(PumpMsg* msg, uintptr_t* data) {
    try {
        return StartCover(msg, data, &AppData::FrontCover);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BackCoverOnSectionsStart(PumpMsg* msg, uintptr_t* data) {
    try {
        return StartCover(msg, data, &AppData::BackCover);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// A divider page stands where a section's data cannot be shown.
int DividerOnSectionsStart(PumpMsg* msg, uintptr_t* data) {
    // Two cases get a divider: an instance marked unavailable, whatever its type, and one whose
    // type is SECTION_TYPE_DIVIDER_PAGE. A nonzero leafWord rules out both.
    auto* instance = (SectionInstance*)msg->lParam;
    if (!instance || instance->leafWord || (!instance->unavailable && instance->type != SECTION_TYPE_DIVIDER_PAGE))
        return PUMP_CONTINUE;
    try {
        PumpGroupScope group(msg->window);
        group.RequireOpen();
        instance->pageCount = 2;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance, (uintptr_t)PAGE_DIVIDER};
        // AppStartSectionInstance is called from here, not listed in the handler table, so the
        // page event and the start share one group and one result. No ForgetCover is added because
        // a divider has no slot in AppData.
        bool ok = PumpAddTransientEventEvent(msg->window, PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, words, PageScope,
                                             nullptr, PUMP_MSG_SECTION_REMOVED) &&
                  AppStartSectionInstance(msg, data) != PUMP_FAIL;
        return group.End(ok) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The cover's own start handler is listed before AppStartSectionInstance; it fills pageCount and
// the AppData slot, then returns PUMP_CONTINUE.
const SectionKindHandler kFrontCoverHandlers[] = {
    {PUMP_MSG_NEW_FILE, PUMP_APPEND, FrontCoverOnNewFile},
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, FrontCoverOnSectionsStart},
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, AppStartSectionInstance},
    {PUMP_MSG_CLOSING, PUMP_FRONT, AppUnloadAddins},
};

// There is no new-file entry, so this kind adds no row to a new book.
const SectionKindHandler kDividerHandlers[] = {
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, DividerOnSectionsStart},
    {PUMP_MSG_CLOSING, PUMP_FRONT, AppUnloadAddins},
};

const SectionKindHandler kBackCoverHandlers[] = {
    {PUMP_MSG_NEW_FILE, PUMP_APPEND, BackCoverOnNewFile},
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, BackCoverOnSectionsStart},
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, AppStartSectionInstance},
    {PUMP_MSG_CLOSING, PUMP_FRONT, AppUnloadAddins},
};

} // namespace

// The row always takes sequence 0, not the counter's value; the counter moves on by 2 once the row
// is written, so 0 becomes 2. The table is created under the same name the row stores, and the two
// must stay equal.
BOOL BookCreateFrontCover(BackFile file, BackTable sections, int* sequence, BackRecord* out) {
    if (out) *out = 0;
    if (!WriteCoverRow(sections, kFrontCoverName, SECTION_TYPE_FRONT_COVER, 0)) return FALSE;
    *sequence += 2;
    return BackTableCreate(file, kFrontCoverName, SECTION_TYPE_FRONT_COVER);
}

// SECTIONS_LAST_SEQUENCE places the row, so the counter's value does not matter here. No table is
// created, which is why the file goes unused.
BOOL BookCreateBackCover(BackFile, BackTable sections, int* sequence) {
    if (!WriteCoverRow(sections, kBackCoverName, SECTION_TYPE_BACK_COVER, SECTIONS_LAST_SEQUENCE)) return FALSE;
    *sequence += 2;
    return TRUE;
}

// The page kind and the two note box events are registered in one group; the first failure skips
// the rest and is passed to group.End.
BOOL BookRegisterFrontCover(HWND window) {
    try {
        PumpGroupScope group(window);
        group.RequireOpen();
        bool ok = AppRegisterPageKind(window, SECTION_TYPE_FRONT_COVER, IDS_FRONT_COVER_KIND, kFrontCoverHandlers,
                                      sizeof kFrontCoverHandlers / sizeof kFrontCoverHandlers[0]) != nullptr &&
                  PumpAddObjectTypeEvent(window, COVER_NOTE_TYPE, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED,
                                         BookCoverNoteCreated) &&
                  PumpAddObjectTypeEvent(window, COVER_NOTE_TYPE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                         BookCoverNoteDestroyed);
        return group.End(ok);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL BookRegisterDividerPages(HWND window) {
    SectionClass* record = AppRegisterPageKind(window, SECTION_TYPE_DIVIDER_PAGE, IDS_DIVIDER_KIND, kDividerHandlers,
                                               sizeof kDividerHandlers / sizeof kDividerHandlers[0]);
    if (!record) return FALSE;
    // Like the in-tray, the kind is never offered in lists of section kinds.
    record->unlisted = TRUE;
    return TRUE;
}

BOOL BookRegisterBackCover(HWND window) {
    return AppRegisterPageKind(window, SECTION_TYPE_BACK_COVER, IDS_BACK_COVER_KIND, kBackCoverHandlers,
                               sizeof kBackCoverHandlers / sizeof kBackCoverHandlers[0]) != nullptr;
}
