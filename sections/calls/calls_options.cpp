// A Calls section's options written back to its "PhoneLogOptions" record, the statuses the
// user adds, and the seven view commands that change the order: each redisplays, and a change
// between the number or completion orders and the others lays the pages out again.
#include "calls.h"

#include <string.h>

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/sect_options.h"
#include "sections/sect_private.h"
#include "tsutil.h"

namespace {

// The sort fields in command order (3050 to 3056) and in the dialog's combo order.
static const int kOrderOfCommand[] = {CALL_FIELD_LAST_NAME, CALL_FIELD_COMPANY, CALL_FIELD_START,
                                      CALL_FIELD_CATEGORIES, CALL_FIELD_STATUS, CALL_FIELD_NUMBER,
                                      CALL_FIELD_COMPLETED};
const UINT kFirstBuiltInStatus = 1200;
const UINT kBuiltInStatuses = 9;
const int kWriteAccess = 3;

bool NumberOrCompletion(int field) { return field == CALL_FIELD_NUMBER || field == CALL_FIELD_COMPLETED; }

}  // namespace

int CallOrderOfCommand(UINT command) {
    if (command < CALL_CMD_ORDER_FIRST || command > CALL_CMD_ORDER_LAST) return -1;
    return kOrderOfCommand[command - CALL_CMD_ORDER_FIRST];
}

UINT CallCommandOfOrder(int field) {
    for (UINT i = 0; i < sizeof kOrderOfCommand / sizeof kOrderOfCommand[0]; ++i)
        if (kOrderOfCommand[i] == field) return CALL_CMD_ORDER_FIRST + i;
    return 0;
}

BOOL CallOrderChangeResizes(int oldField, int newField) {
    return NumberOrCompletion(oldField) != NumberOrCompletion(newField);
}

BOOL CallWriteOptions(SectionInstance* section) {
    CallViewState* state = CallGetState(section);
    if (!state) {
        UtilRaiseError(1, "CallWriteOptions");
        return FALSE;
    }
    sect::TableHandle table(BackTableOpen(section->bookFile, SECT_CALLS_OPTIONS));
    if (table.get() == 0) UtilRaiseError(1, SECT_CALLS_OPTIONS);
    if (table.get() == 0 || table.get() == -1) return FALSE;
    // A reader keeps the change for this session only; the indexes still follow it.
    if (BackTableGetRights(table.get()) < kWriteAccess) return CallApplyIndexUpkeep(section, state);
    sect::TableWrite write(table.get());
    if (!write.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), CALL_OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    if (row.get() == 0) {
        row.reset(BackRecCreate(table.get()));
        if (row.get() == 0 || row.get() == -1) return FALSE;
    } else if (BackRecLock(row.get()) != 1) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The section's options are in use elsewhere.");
        return FALSE;
    }
    if (!BackFieldSet(row.get(), CALL_OPT_SECTION_ID, section->storedId, 1) ||
        !BackFieldSet(row.get(), CALL_OPT_ORDER_BY, &state->sortField, 1) ||
        !BackFieldSet(row.get(), CALL_OPT_SHOW, &state->shown, 1) ||
        !BackFieldSet(row.get(), CALL_OPT_PREFERENCES, &state->layout, 1))
        return FALSE;
    if (state->extraStatuses && !BackFieldSet(row.get(), CALL_OPT_EXTRA_STATUSES, state->extraStatuses, -1))
        return FALSE;
    if (!BackRecWrite(row.get(), 1)) return FALSE;
    const BOOL upkept = CallApplyIndexUpkeep(section, state);
    row.Close();
    return write.End(upkept) && upkept;
}

BOOL CallAddExtraStatus(CallViewState* state, const char* text) {
    if (!state || !text) return FALSE;
    // A call without a status has nothing to add (an empty text would close the list early).
    if (!*text) return TRUE;
    for (UINT i = 0; i < kBuiltInStatuses; ++i) {
        char builtIn[256] = "";
        if (LoadStringA(UtilGetResourceModule(), kFirstBuiltInStatus + i, builtIn, sizeof builtIn) <= 0) {
            UtilRaiseError(41, kFirstBuiltInStatus + i);
            return FALSE;
        }
        if (lstrcmpiA(builtIn, text) == 0) return TRUE;
    }
    int used = 0;  // bytes of the texts before the closing empty one
    for (int n = 0;; ++n) {
        const char* status = CallStatusListNth(state->extraStatuses, state->extraStatusesSize, n);
        if (!status) break;
        if (lstrcmpiA(status, text) == 0) return TRUE;
        used = (int)(status - state->extraStatuses) + lstrlenA(status) + 1;
    }
    const int length = lstrlenA(text);
    const int size = used + length + 2;
    auto* list = (char*)LocalAlloc(LPTR, (SIZE_T)size);
    if (!list) {
        UtilRaiseError(3, size);
        return FALSE;
    }
    if (used) memcpy(list, state->extraStatuses, (size_t)used);
    memcpy(list + used, text, (size_t)length + 1);
    if (state->extraStatuses) LocalFree(state->extraStatuses);
    state->extraStatuses = list;
    state->extraStatusesSize = size;
    return TRUE;
}

BOOL CallRedisplay(HWND window, SectionInstance* section) {
    CallViewState* state = CallGetState(section);
    if (!state) return FALSE;
    section->pageCount = -1;
    if (!CallFreePageTable(state)) return FALSE;
    BookShowTodayTabs(window, 1);
    BookShowTodayTabs(window, 0);
    BookRefreshSectionPage(window, section, -1);
    return TRUE;
}

int CallSetOrderBy(PumpMsg* msg, uintptr_t* data) {
    auto* section = data ? (SectionInstance*)data[0] : nullptr;
    CallViewState* state = CallGetState(section);
    const int field = CallOrderOfCommand(LOWORD(msg->wParam));
    HWND window = msg->window;
    if (!state || field < 0 || !BookCommandIsFor(window, LOWORD(msg->wParam), section)) return PUMP_CONTINUE;
    try {
        const int32_t previous = state->sortField;
        state->sortField = field;
        if (!CallWriteOptions(section)) {
            // Nothing else changes when the choice cannot be kept.
            state->sortField = previous;
            CallApplyIndexUpkeep(section, state);
            return PUMP_FAIL;
        }
        if (!CallRedisplay(window, section) || !CallShowOrderOnSortButton(window, section)) return PUMP_FAIL;
        if (CallOrderChangeResizes(previous, field)) SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int32_t CallShowWord(const BOOL items[8], BOOL allLines, int lineCount) {
    uint32_t word = 0;
    for (int i = 0; i < 8; ++i)
        if (items[i]) word |= 1u << (16 + i);
    // A count typed and confirmed at once never left the field, which keeps it in range only
    // then: a count outside it would be stored and read back as the default.
    if (lineCount < 1) lineCount = 1;
    if (lineCount > CALL_MAX_NOTE_LINES) lineCount = CALL_MAX_NOTE_LINES;
    word |= allLines ? (uint32_t)CALL_SHOW_ALL_LINES : (uint16_t)(-lineCount);
    return (int32_t)word;
}

int32_t CallPreferencesWord(int groupIndex, const BOOL boxes[5], BOOL showCompleted, BOOL strikeOut) {
    static const int32_t kGroupOfIndex[] = {1, 2, 4, 8};
    int32_t word = groupIndex >= 1 && groupIndex <= 3 ? kGroupOfIndex[groupIndex] : 1;
    // Boxes: edge tabs, the three marker icons, turn to a saved call.
    static const int32_t kBits[] = {0x10, 0x20, 0x40, 0x80, 0x100};
    for (int i = 0; i < 5; ++i)
        if (boxes[i]) word |= kBits[i];
    if (!showCompleted) word |= (int32_t)CALL_PREF_HIDE_COMPLETED;
    if (strikeOut) word |= (int32_t)CALL_PREF_STRIKE_OUT;
    return word;
}
