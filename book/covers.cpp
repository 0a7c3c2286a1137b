// The book's covers: every new book gets a front cover row (with its own empty table) before
// its sections and a back cover row after them, and the window keeps each cover's instance
// while the sections run. What the covers' pages show is built with the page builders.
#include "app_data.h"
#include "book.h"
#include "bookfile/bookfile.h"
#include "bookfile/section_instance.h"
#include "covers_res.h"
#include "section_class.h"
#include "tsutil.h"

namespace {

const COLORREF kCoverColour = 0x02C0C0C0;
const char kFrontCoverName[] = "__FRONTCOVER__";
const char kBackCoverName[] = "__BACKCOVER__";

// Writes a cover row into the open section list; false when the store refused a step.
BOOL WriteCoverRow(BackTable sections, const char* name, DWORD type, int sequence) {
    BackRecord row = BackRecCreate(sections);
    if (row <= 0) return FALSE;
    BOOL written = BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, name, -1) &&
                   BackFieldSet(row, SECTIONS_FIELD_PAGE_COLOUR, &kCoverColour, 1) &&
                   BackFieldSet(row, SECTIONS_FIELD_TYPE, &type, 1) &&
                   BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1) && BackRecWrite(row, 1);
    BackRecClose(row, 0);
    return written;
}

// Runs a cover writer inside one file write on the new book.
int OnNewFile(PumpMsg* msg, BOOL (*writer)(BackFile, BackTable, int*, BackRecord*)) {
    auto* record = (FileNewFileRecord*)msg->lParam;
    if (!record || !record->file) return PUMP_FAIL;
    try {
        if (!BackFileBeginWrite(record->file)) return PUMP_FAIL;
        BOOL written = FALSE;
        try {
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

BOOL WriteBackCover(BackFile file, BackTable sections, int* sequence, BackRecord*) {
    return BookCreateBackCover(file, sections, sequence);
}

int FrontCoverOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, BookCreateFrontCover); }
int BackCoverOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, WriteBackCover); }

// Forgets the cover when the sections stop.
int ForgetCover(PumpMsg* msg, uintptr_t* data) {
    AppData* app = AppGetData(msg->window);
    auto* instance = (SectionInstance*)data[0];
    if (!app) return PUMP_CONTINUE;
    if (app->FrontCover == instance) app->FrontCover = nullptr;
    if (app->BackCover == instance) app->BackCover = nullptr;
    return PUMP_CONTINUE;
}

int StartCover(PumpMsg* msg, uintptr_t* data, SectionInstance* AppData::*slot) {
    auto* record = (SectionClass*)data[0];
    auto* instance = (SectionInstance*)msg->lParam;
    AppData* app = AppGetData(msg->window);
    if (!record || !instance || !app || instance->type != record->type) return PUMP_CONTINUE;
    app->*slot = instance;
    instance->pageCount = 2;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
    if (!PumpAddTransientEventEvent(msg->window, PUMP_MSG_SECTION_REMOVED, PUMP_APPEND, words, ForgetCover, nullptr,
                                    PUMP_MSG_SECTION_REMOVED))
        return PUMP_FAIL;
    TES_NOT_YET_BUILT("cover page scope");
    return PUMP_CONTINUE;
}

int FrontCoverOnSectionsStart(PumpMsg* msg, uintptr_t* data) { return StartCover(msg, data, &AppData::FrontCover); }
int BackCoverOnSectionsStart(PumpMsg* msg, uintptr_t* data) { return StartCover(msg, data, &AppData::BackCover); }

const SectionKindHandler kFrontCoverHandlers[] = {
    {PUMP_MSG_NEW_FILE, PUMP_APPEND, FrontCoverOnNewFile},
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, FrontCoverOnSectionsStart},
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, AppStartSectionInstance},
    {PUMP_MSG_CLOSING, PUMP_FRONT, AppUnloadAddins},
};

const SectionKindHandler kBackCoverHandlers[] = {
    {PUMP_MSG_NEW_FILE, PUMP_APPEND, BackCoverOnNewFile},
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, BackCoverOnSectionsStart},
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, AppStartSectionInstance},
    {PUMP_MSG_CLOSING, PUMP_FRONT, AppUnloadAddins},
};

} // namespace

BOOL BookCreateFrontCover(BackFile file, BackTable sections, int* sequence, BackRecord* out) {
    if (out) *out = 0;
    if (!WriteCoverRow(sections, kFrontCoverName, SECTION_TYPE_FRONT_COVER, 0)) return FALSE;
    *sequence += 2;
    return BackTableCreate(file, kFrontCoverName, SECTION_TYPE_FRONT_COVER);
}

BOOL BookCreateBackCover(BackFile, BackTable sections, int* sequence) {
    if (!WriteCoverRow(sections, kBackCoverName, SECTION_TYPE_BACK_COVER, SECTIONS_LAST_SEQUENCE)) return FALSE;
    *sequence += 2;
    return TRUE;
}

BOOL BookRegisterFrontCover(HWND window) {
    return AppRegisterPageKind(window, SECTION_TYPE_FRONT_COVER, IDS_FRONT_COVER_KIND, kFrontCoverHandlers,
                               sizeof kFrontCoverHandlers / sizeof kFrontCoverHandlers[0]) != nullptr;
}

BOOL BookRegisterBackCover(HWND window) {
    return AppRegisterPageKind(window, SECTION_TYPE_BACK_COVER, IDS_BACK_COVER_KIND, kBackCoverHandlers,
                               sizeof kBackCoverHandlers / sizeof kBackCoverHandlers[0]) != nullptr;
}
