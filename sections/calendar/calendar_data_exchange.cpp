// A calendar's part in export, import, archiving and printing: it takes part in an export,
// takes each imported appointment (leaving out one it holds already), names the date an
// archive goes by and says which appointments go, and gives the pictures and frame styles
// of its print layouts.
#include "calendar.h"

#include <string.h>

#include <string>

#include "appointments/appointments.h"
#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "bookfile/section_instance.h"
#include "pump_group.h"
#include "tsutil.h"

namespace {

const int kPrivate = 1, kCategories = 3, kStart = 7, kEnd = 8, kSubject = 9;
const int kReadOnlyAccess = 2;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

struct RecordGuard {
    BackRecord record = 0;
    ~RecordGuard() {
        if (record > 0) BackRecClose(record, 0);
    }
};

bool HasText(BackRecord entry, int field) {
    const char* text = (const char*)BackFieldGet(entry, field, nullptr);
    return text && *text;
}

// Any character of the categories list other than a blank.
bool HasCategories(BackRecord entry) {
    const char* items = (const char*)BackFieldGet(entry, kCategories, nullptr);
    const int size = items ? BackFieldGetSize(entry, kCategories) : 0;
    for (int i = 0; i < size; ++i)
        if (items[i] && items[i] != ' ') return true;
    return false;
}

int ExportMayRemove(PumpMsg* msg, uintptr_t*) {
    if (auto* answer = (int*)msg->lParam) *answer = 1;
    return PUMP_CONTINUE;
}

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
    try {
        PumpGroupScope group(msg->window);
        group.RequireOpen();
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)calendar};
        const bool bound = PumpAddTransientEventEvent(msg->window, CAL_MSG_EXPORT_MAY_REMOVE, PUMP_APPEND, words,
                                                      ExportMayRemove, nullptr, CAL_MSG_EXPORT_END) != 0;
        if (bound) request->flags = 1;
        return group.End(bound) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalImportBegin(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (CalImportBeginRequest*)msg->lParam;
    if (!calendar || !request || request->section != calendar) return PUMP_CONTINUE;
    try {
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)calendar};
        if (!PumpAddTransientEventEvent(msg->window, CAL_MSG_IMPORT_ENTRY, PUMP_APPEND, words, CalImportEntry, nullptr,
                                        CAL_MSG_IMPORT_END))
            return PUMP_FAIL;
        request->flags = 16;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL CalIsDuplicate(SectionInstance* section, BackRecord entry) {
    const void* start = BackFieldGet(entry, kStart, nullptr);
    if (!start) return FALSE;
    long position = 0;
    RecordGuard first;
    first.record = BackRecSeek(section->sectionTable, kStart, start, 1, &position);
    for (BackRecord other = first.record; other > 0;) {
        RecordGuard current;
        if (other != first.record) current.record = other;
        const void* otherStart = BackFieldGet(other, kStart, nullptr);
        if (!otherStart || memcmp(otherStart, start, sizeof(TesDateTime)) != 0) break;
        bool equal = true;
        for (int field : {kEnd, kSubject, kCategories, kPrivate})
            if (BackFieldDiffers(other, entry, field)) equal = false;
        if (equal) return TRUE;
        other = BackRecOpenAt(section->sectionTable, kStart, ++position);
    }
    return FALSE;
}

int CalImportEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (CalImportEntryRequest*)msg->lParam;
    if (!calendar || !request || request->entry <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        BackRecord entry = request->entry;
        if (BackRecGetTable(entry) != calendar->sectionTable) return PUMP_CONTINUE;
        const DWORD cost = HasText(entry, COST_ENTRY_CODE) || HasText(entry, COST_ENTRY_RATE) ? 1 : 0;
        if (!BackFieldSet(entry, COST_ENTRY_SET, &cost, 1)) return PUMP_FAIL;
        if (!CalNormalizeEntryDate(window, entry)) return PUMP_FAIL;
        if (request->checkDuplicates && CalIsDuplicate(calendar, entry)) {
            msg->result = 1;
            return PUMP_HANDLED;
        }
        const char* code = (const char*)BackFieldGet(entry, COST_ENTRY_CODE, nullptr);
        const char* rate = (const char*)BackFieldGet(entry, COST_ENTRY_RATE, nullptr);
        if (!CostAddNames(window, code, rate)) return PUMP_FAIL;
        if (HasCategories(entry) && !CatAddEntryListNames(window, entry, kCategories)) return PUMP_FAIL;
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
    return PUMP_CONTINUE;
}

int CalArchiveEntry(PumpMsg* msg, uintptr_t* data) {
    auto* request = (CalArchiveEntryRequest*)msg->lParam;
    if (!request || request->section != Own(data) || request->entry <= 0) return PUMP_CONTINUE;
    try {
        if (BackRecGetAccess(request->entry) <= kReadOnlyAccess) {
            request->archive = 0;
            return PUMP_CONTINUE;
        }
        if (UtilIsValidDate(&request->cutOff)) {
            const auto* date = (const TesDateTime*)BackFieldGet(request->entry, request->dateField, nullptr);
            if (date && UtilCompareDateTimes(date, &request->cutOff) >= 0) return PUMP_CONTINUE;
        }
        request->archive = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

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
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CalFrameStyleMain(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalFrameStyleRequest*)msg->lParam;
    if (!request || request->sectionType != CAL_SECTION_TYPE || request->frame != 0) return PUMP_CONTINUE;
    if (!request->fixed) request->flags = 1;
    return PUMP_HANDLED;
}

int CalFrameStyleOther(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalFrameStyleRequest*)msg->lParam;
    if (!request || request->sectionType != CAL_SECTION_TYPE) return PUMP_CONTINUE;
    request->flags = 0;
    return PUMP_HANDLED;
}
