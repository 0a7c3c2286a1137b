// Type-ahead: characters typed in quick succession collect into a text, and a second
// after the last one the section on show jumps to it. The book matches nothing itself:
// it asks the section what its view jumps by (5485), turns the text into that key and
// hands it over (5487).
#include <string.h>

#include "timer_ids.h"
#include "app_data.h"
#include "book_handlers.h"
#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

const UINT kTypeAheadDelay = 1000;
// The text block: at most kTextSize - 1 characters fit with their terminator.
const size_t kTextSize = 256;

enum : int {
    kJumpNone = 0,
    kJumpText = 1,
    kJumpNumber = 2,
    kJumpDate = 3,
    kJumpNamed = 6,
};
// The jump-kind answer's wParam when a number is a year.
const WPARAM kNumberIsYear = 3;

bool IsSkippedChar(WPARAM ch) { return ch == '\t' || ch == '\r' || ch == 27 || ch == ' '; }

void StopTimer(HWND window, AppData* data) {
    if (data->TypeAheadTimerRunning) UtilKillTimer(window, APP_TIMER_TYPEAHEAD);
    data->TypeAheadTimerRunning = FALSE;
}

void FreeText(AppData* data) {
    if (data->TypeAheadText) LocalFree(data->TypeAheadText);
    data->TypeAheadText = nullptr;
}

// The right page's section unless it is missing or a divider leaf, then the left page's.
SectionInstance* JumpSection(const AppData* data) {
    if (data->RightSection && !data->RightSection->leafWord) return data->RightSection;
    return data->LeftSection;
}

// Fills the key of the jump from the text; false when the text gives no key to jump to.
// Throws when the clock cannot be read.
bool FillKey(TypeAheadJump* jump, WPARAM kindFlags, const char* text) {
    switch (jump->kind) {
    case kJumpText:
    case kJumpNamed:
        jump->text = text;
        jump->row = -1;
        return true;
    case kJumpDate:
        return UtilParseDateTime(&jump->date, text) != FALSE;
    case kJumpNumber: {
        long number = UtilParseNumber(text);
        jump->number = (int)number;
        if (kindFlags != kNumberIsYear) return true;
        TesDateTime now = {};
        if (!UtilGetNow(&now)) UtilRaiseError(5, "UtilGetNow");
        // A year the date cannot hold is as impossible as 29 February in a common year.
        if (number < 0 || number > 0xffff) return false;
        now.year = (uint16_t)number;
        if (!UtilIsValidDate(&now)) return false;
        jump->date = now;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

int BookTypeAheadJump(HWND window) {
    try {
        AppData* data = AppGetData(window);
        if (!data || !data->TypeAheadText) return 1;
        SectionInstance* section = JumpSection(data);
        if (!section) return 1;
        PumpMsg kind = PumpMsg();
        if (!PumpRaiseEventEvent(window, PUMP_MSG_JUMP_KIND, 0, (LPARAM)section, nullptr, &kind)) return 0;
        TypeAheadJump jump = {};
        jump.section = section;
        jump.kind = (int)kind.result;
        if (!FillKey(&jump, kind.wParam, data->TypeAheadText)) return 1;
        if (!PumpRaiseEventEvent(window, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, nullptr)) return 0;
        return 1;
    } catch (CTesException*) {
        return 0;
    }
}

int BookTypeAheadChar(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data) return PUMP_CONTINUE;
    const WPARAM ch = msg->wParam;
    if (IsSkippedChar(ch)) return PUMP_CONTINUE;
    // A full text takes no more characters; Backspace still shortens it.
    if (ch != '\b' && data->TypeAheadText && strlen(data->TypeAheadText) >= kTextSize - 1) return PUMP_CONTINUE;
    try {
        StopTimer(window, data);
        if (!UtilSetTimer(window, APP_TIMER_TYPEAHEAD, kTypeAheadDelay, nullptr)) UtilRaiseError(5, "UtilSetTimer");
        data->TypeAheadTimerRunning = TRUE;
        if (!data->TypeAheadText) {
            data->TypeAheadText = (char*)LocalAlloc(LPTR, kTextSize);
            if (!data->TypeAheadText) UtilRaiseError(3, (unsigned)kTextSize);
        }
        char* text = data->TypeAheadText;
        size_t length = strlen(text);
        if (ch == '\b') {
            if (length) text[length - 1] = '\0';
        } else {
            text[length] = (char)(BYTE)ch;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookTypeAheadTimer(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam != APP_TIMER_TYPEAHEAD) return PUMP_CONTINUE;
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data) return PUMP_CONTINUE;
    StopTimer(window, data);
    int jumped = BookTypeAheadJump(window);
    FreeText(data);
    return jumped ? PUMP_CONTINUE : PUMP_FAIL;
}

int BookTypeAheadCancel(PumpMsg* msg, uintptr_t*) {
    if (AppData* data = AppGetData(msg->window)) StopTimer(msg->window, data);
    return PUMP_CONTINUE;
}
