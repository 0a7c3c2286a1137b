// The callback the store's file copy calls: progress with the message pump, the definition
// of each new table, and the fix-up of each copied record.
#include "schema_private.h"

#include <string.h>

#include <initializer_list>

using namespace schema;

namespace {

enum { TODO_PRIORITY = 18 };
enum { ADDRESS_CURRENT = 7, ADDRESS_VISIBLE_TABS = 9, ADDRESS_VISIBLE_CUSTOM = 11 };
enum { URL_LETTER_MARK = 7 };
enum { ANNIV_START = 7, ANNIV_PACKED = 18, ANNIV_YEARLY = 19, ANNIV_ZODIAC = 20 };

// Address tabs shown by default: home, work and the last one; custom fields 0 to 5.
const short kDefaultVisibleTabs[] = {1, 1, 0, 0, 0, 0, 1};
const short kDefaultVisibleCustom[] = {0, 1, 2, 3, 4, 5};

bool HasAll(BackRecord record, std::initializer_list<int> fields) {
    for (int f : fields) {
        if (!BackFieldExists(record, f)) return false;
    }
    return true;
}

// Books of earlier versions left these lists empty or holding a single zero.
bool IsUnset(BackRecord record, int field) {
    const BYTE* p = (const BYTE*)BackFieldGet(record, field, nullptr);
    int size = BackFieldGetSize(record, field);
    return size == 0 || (size <= 2 && p && p[0] == 0);
}

int FixTodo(BackRecord record) {
    if (!BackFieldExists(record, TODO_PRIORITY)) return 0;
    DWORD priority = 0;
    memcpy(&priority, BackFieldGet(record, TODO_PRIORITY, nullptr), sizeof priority);
    if (priority < 0x10000) return 1;
    priority &= 0xffff;
    return BackFieldSet(record, TODO_PRIORITY, &priority, 1) ? 1 : 0;
}

int FixAddress(BackRecord record, const ConvCopyDesc* copy) {
    if (!HasAll(record, {ADDRESS_CURRENT, ADDRESS_VISIBLE_TABS, ADDRESS_VISIBLE_CUSTOM})) return 0;
    short current;
    memcpy(&current, BackFieldGet(record, ADDRESS_CURRENT, nullptr), sizeof current);
    if (current == CONV_LETTER_TAB_MARK) return 0;
    if (IsUnset(record, ADDRESS_VISIBLE_TABS) &&
        !BackFieldSet(record, ADDRESS_VISIBLE_TABS, kDefaultVisibleTabs, (int)sizeof kDefaultVisibleTabs))
        return 0;
    if (IsUnset(record, ADDRESS_VISIBLE_CUSTOM) &&
        !BackFieldSet(record, ADDRESS_VISIBLE_CUSTOM, kDefaultVisibleCustom, (int)sizeof kDefaultVisibleCustom))
        return 0;
    return ConvComputeAddressIndexFields(copy ? copy->alphabet : "", record, 0) ? 1 : 0;
}

int FixAnniversary(BackRecord record) {
    if (!HasAll(record, {ANNIV_START, ANNIV_PACKED, ANNIV_YEARLY})) return 0;
    TesDateTime date;
    memcpy(&date, BackFieldGet(record, ANNIV_START, nullptr), sizeof date);
    DWORD yearly = 0;
    memcpy(&yearly, BackFieldGet(record, ANNIV_YEARLY, nullptr), sizeof yearly);
    DWORD packed = ((DWORD)date.month << 28) | ((DWORD)date.day << 20) | (yearly ? 0 : 0x10000u) | date.year;
    if (!BackFieldSet(record, ANNIV_PACKED, &packed, 1)) return 0;
    if (!BackFieldExists(record, ANNIV_ZODIAC)) return 1;
    short sign = (short)UtilGetZodiacSign(&date);
    return BackFieldSet(record, ANNIV_ZODIAC, &sign, 1) ? 1 : 0;
}

// Defining the new table wrote its own letter-tab rows; copying the old ones would double them.
int FixUrl(BackRecord record) {
    if (!BackFieldExists(record, URL_LETTER_MARK)) return 1;
    short mark;
    memcpy(&mark, BackFieldGet(record, URL_LETTER_MARK, nullptr), sizeof mark);
    return mark == CONV_LETTER_TAB_MARK ? 0 : 1;
}

int FixRecord(BackRecord record, const ConvCopyDesc* copy) {
    switch (BackRecGetTableType(record)) {
        case CONV_TYPE_TODO: return FixTodo(record);
        case CONV_TYPE_ADDRESS: return FixAddress(record, copy);
        case CONV_TYPE_URL: return FixUrl(record);
        case CONV_TYPE_ANNIVERSARY: return FixAnniversary(record);
        default: return 1;
    }
}

// Keeps the program answering while the copy runs; a flush asked for by the system while
// memory is short goes to the book being written.
int Progress(HANDLE progress, int percent, BackFile file) {
    if (progress) UtilProgressSetPos(progress, percent);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Put it back for the main loop, which alone may end the program.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_COMPACTING && file > 0 && !BackFileFlush(file)) return 0;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (progress && UtilProgressCancelled(progress)) UtilRaiseError(13);
    return 1;
}

}  // namespace

int ConvCopyCallback(HANDLE progress, int code, ConvCopyDesc* copy, int percent, INT_PTR item) {
    // The store calls this from inside its copy: no exception may cross back into it. A raised
    // error stays the thread's current error for the copy's caller to report.
    try {
        switch (code) {
            case CONV_COPY_PROGRESS: return Progress(progress, percent, (BackFile)item);
            case CONV_COPY_DEFINE_TABLE:
                return ConvDefineTableByType(progress, (const ConvTableDesc*)item, copy) ? 1 : 0;
            case CONV_COPY_RECORD: return FixRecord((BackRecord)item, copy);
            default: return 1;
        }
    } catch (CTesException*) {
        return 0;
    } catch (...) {
        return 0;
    }
}
