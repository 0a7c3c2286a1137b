// A calendar's part in export, import, archiving and printing: it takes part in an export,
// takes each imported appointment (leaving out one it holds already), names the date an
// archive goes by and says which appointments go, and gives the pictures and frame styles
// of its print layouts.
#include "calendar.h"

#include <string.h>

#include <string>

#include "appointments/appointments.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "sections/sect_exchange.h"
#include "tsutil.h"

namespace {

// Handlers for messages that exchange, archive or print a calendar. Each compares the request with
// its own section, table or section type and returns PUMP_CONTINUE when it does not match. The two
// begin handlers pass the numbers of the follow-up messages to the shared exchange code, and
// import also passes CalImportEntry, which then deals with one entry per call. Archiving and print
// handlers answer by filling in the request.
const int kPrivate = 1, kCategories = 3, kStart = 7, kEnd = 8, kSubject = 9;
const int kReadOnlyAccess = 2;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The id is the picture with the style set; the picture without it has the next number, so id + 1
// must stay reserved for it.
struct PreviewRow {
    int layoutType;
    UINT id;
};
const PreviewRow kPreviews[] = {
    {1, 2480},  {2, 2490},  {3, 2400},  {4, 2430},  {5, 2450},  {6, 2630},  {7, 2620},  {8, 2420},
    {9, 2410},  {36, 2410}, {10, 2460}, {11, 2470}, {12, 2690}, {13, 2680}, {34, 2710}, {35, 2720},
};
const UINT kOtherPreview = 2490;

}  // namespace

int CalExportBegin(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (CalExportBeginRequest*)msg->lParam;
    if (!calendar || !request || request->section != calendar) return PUMP_CONTINUE;
    return SectExportTakePart(msg->window, calendar, CAL_MSG_EXPORT_MAY_REMOVE, CAL_MSG_EXPORT_END, &request->flags);
}

int CalImportBegin(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (CalImportBeginRequest*)msg->lParam;
    if (!calendar || !request || request->section != calendar) return PUMP_CONTINUE;
    return SectImportTakePart(msg->window, calendar, CAL_MSG_IMPORT_ENTRY, CalImportEntry, CAL_MSG_IMPORT_END, &request->flags);
}

BOOL CalIsDuplicate(SectionInstance* section, BackRecord entry) {
    // The start is passed apart from the four fields compared, so an entry that differs in
    // categories or the private flag is not meant to count as a repeat.
    return SectIsDuplicateAt(section->sectionTable, kStart, entry, {kEnd, kSubject, kCategories, kPrivate});
}

int CalImportEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (CalImportEntryRequest*)msg->lParam;
    if (!calendar || !request || request->entry <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        BackRecord entry = request->entry;
        if (BackRecGetTable(entry) != calendar->sectionTable) return PUMP_CONTINUE;
        if (!SectImportMarkCost(entry)) return PUMP_FAIL;
        // Dates are normalized before the duplicate check, because that check goes by the start.
        if (!CalNormalizeEntryDate(window, entry)) return PUMP_FAIL;
        if (request->checkDuplicates && CalIsDuplicate(calendar, entry)) {
            // A duplicate is reported through the message's result, while the request's own result
            // stays as it was.
            msg->result = 1;
            return PUMP_HANDLED;
        }
        // Comes after the duplicate check, so an entry that is left out adds no category names.
        if (!SectImportAddNames(window, entry, kCategories)) return PUMP_FAIL;
        if (request->result) *request->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalArchiveField(PumpMsg* msg, uintptr_t* data) {
    auto* request = (CalArchiveFieldRequest*)msg->lParam;
    if (!request || request->section != Own(data)) return PUMP_CONTINUE;
    request->field = kStart;
    // The field is filled in, yet the message is passed on rather than marked as handled.
    return PUMP_CONTINUE;
}

int CalArchiveEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (CalArchiveEntryRequest*)msg->lParam;
    if (!request || request->section != Own(data) || request->entry <= 0) return PUMP_CONTINUE;
    try {
        // Entries the user may at most read are ruled out explicitly, before any date is looked
        // at.
        if (BackRecGetAccess(request->entry) <= kReadOnlyAccess) {
            request->archive = 0;
            return PUMP_CONTINUE;
        }
        // Without a valid cut-off no date test is made, and every entry with enough access is
        // marked.
        if (UtilIsValidDate(&request->cutOff)) {
            const auto* date = (const TesDateTime*)BackFieldGet(request->entry, request->dateField, nullptr);
            // The cut-off itself is not included: with 1 March at midnight, an entry at that
            // moment keeps the request's present answer and one from 28 February is marked. An
            // entry with no date is marked too.
            if (date && UtilCompareDateTimes(date, &request->cutOff) >= 0) return PUMP_CONTINUE;
        }
        request->archive = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Layout type 3 gives 2400 with the style and 2401 without; a type not in the table gives 2490
// either way.
UINT CalLayoutPreviewBitmap(int layoutType, BOOL style) {
    for (const PreviewRow& row : kPreviews)
        if (row.layoutType == layoutType) return style ? row.id : row.id + 1;
    return kOtherPreview;
}

int CalPrintPreviewBitmap(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalLayoutPreviewRequest*)msg->lParam;
    if (!request || request->sectionType != CAL_SECTION_TYPE || !request->bitmap) return PUMP_CONTINUE;
    try {
        const UINT id = CalLayoutPreviewBitmap(request->layoutType, request->style);
        HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
        if (!bitmap) {
            UtilRaiseError(5, "LoadBitmapA");
            return PUMP_FAIL;
        }
        *request->bitmap = bitmap;
        // The bitmap handle passes to the caller and is not deleted here.
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalFrameStyleMain(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalFrameStyleRequest*)msg->lParam;
    if (!request || request->sectionType != CAL_SECTION_TYPE || request->frame != 0) return PUMP_CONTINUE;
    // A fixed request keeps its flags but is still reported as handled.
    if (!request->fixed) request->flags = 1;
    return PUMP_HANDLED;
}

// Clears the flags for whatever frame is asked about, without looking at the fixed mark.
int CalFrameStyleOther(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalFrameStyleRequest*)msg->lParam;
    if (!request || request->sectionType != CAL_SECTION_TYPE) return PUMP_CONTINUE;
    request->flags = 0;
    return PUMP_HANDLED;
}
