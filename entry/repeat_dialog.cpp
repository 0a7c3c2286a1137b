// The "REPEATING" dialog: edits the repeat rule of one entry. It reads the rule into its
// controls, keeps its own copy of a date-list rule's dates, describes the rule while it is
// edited, lets OK through only for a complete rule, and on OK writes the rule back; the rule
// record stays open for the caller to save with the entry.
#include <windows.h>
#include <string.h>

#include <string>
#include <vector>

#include "book/book.h"
#include "entry.h"
#include "entry_handlers.h"
#include "render/settings.h"
#include "render/stock.h"
#include "repeating_res.h"
#include "rovuvo.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

// Kind, interval, unit and option are stored in the rule as zero-based combo positions, so these
// sizes and the order of the strings behind them decide what a saved number means.
constexpr int kKinds = 6, kDateKind = 5, kOptions = 5, kUnits = 4;
constexpr int kDescriptionFont = 59;
constexpr int kDateStyle = 2;  // the short date of the kind-5 list
enum RuleField { kFieldKind = 3, kFieldInterval = 4, kFieldItems = 5, kFieldStart = 6, kFieldEnd = 7,
                 kFieldEndMode = 8, kFieldCount = 9, kFieldUnit = 10, kFieldOption = 11, kFieldDates = 12 };

// What each kind lists: its intervals in 102, its items in 103, whether 130 applies.
struct KindRow {
    // The id of the first interval string. FillCombo loads the following ids in turn, so the
    // strings must be numbered without gaps; kinds 2 and 3 share one run of them.
    UINT firstInterval;
    int intervals;
    bool option;
};
// Indexed by the position chosen in the kind combo. The last row stays empty because OnKindChanged
// does not read the intervals for kDateKind.
const KindRow kKindRows[kKinds] = {
    {IDS_REPEAT_DAYS_FIRST, 31, true},    {IDS_REPEAT_WEEKS_FIRST, 8, false}, {IDS_REPEAT_MONTHS_FIRST, 12, true},
    {IDS_REPEAT_MONTHS_FIRST, 12, false}, {IDS_REPEAT_YEARS_FIRST, 10, true}, {0, 0, false},
};

// One running dialog; a node of the dialogs' list, keyed by the dialog window.
struct RepeatDialogState {
    // EntryListAdd is told the size of a node but no offsets, so keep the two links and the key
    // together at the front in this order.
    RepeatDialogState* prev;
    RepeatDialogState* next;
    uintptr_t dialog;
    // Points at the caller's own handle, which RepeatOpenRule fills before the dialog starts.
    BackRecord* rule;
    // Tells which wording the unit combo holds, so that OnCountChanged refills it just when the
    // count crosses between 1 and 2 or more.
    int plural;  // -1 not yet set, 1 singular, 0 plural
    const char* entryKind;
    const TesDateTime* start;
    HWND pickerInner, startInner, endInner, startOuter, endOuter;
    BOOL readOnly;
    // Owned by the dialog. BackRepeatAddDate gets the addresses of the handle and of the size, so
    // neither may be kept in a local across that call.
    HGLOBAL dates;  // the kind-5 dates, 8 bytes each; none while the list is empty
    int datesSize;
    // The unit last acted on, or -1 before the first. OnOk falls back on it when the combo has no
    // selection.
    int lastUnit;
    unsigned lastCount;
    // The end date the dialog already knows about. OnEndChanged compares against it to tell a
    // change by the user from one made by the dialog itself.
    TesDateTime cachedEnd;
    BOOL limited;
};

// After WM_INITDIALOG a message carries no pointer to the state, so Inner looks it up here by
// window.
RepeatDialogState* g_dialogs = nullptr;

// Raises what failed (unless raised already) and leaves the handler; the outer procedure
// reports it and the dialog stays open.
[[noreturn]] void Fail(int code, const char* what) {
    // An error that is already pending is the more exact one and is kept; code and what serve when
    // the failing call raised none.
    if (!UtilIsErrorPending()) UtilRaiseError(code, what);
    throw UtilGetError();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(1, what);
}

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void Enable(HWND dialog, std::initializer_list<int> ids, bool on) {
    for (int id : ids) EnableWindow(Item(dialog, id), on);
}

int Selected(HWND dialog, int combo) { return (int)SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0); }

std::string LoadText(UINT id) {
    char text[512] = "";
    // LoadStringA returns 0 for a missing string and for an empty one, so both end in error 41
    // rather than in a blank entry.
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) {
        UtilRaiseError(41, id);
        throw UtilGetError();
    }
    return text;
}

void AddComboText(HWND dialog, int combo, const char* text) {
    LRESULT at = SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, (LPARAM)text);
    if (at == CB_ERR || at == CB_ERRSPACE) Fail(5, "CB_ADDSTRING");
}

// The data is what the rule stores or, for kind 5, a date's index in the block. The returned
// position lets OnAdd select the new line.
LRESULT AddListText(HWND dialog, const char* text, LPARAM data) {
    LRESULT at = SendDlgItemMessageA(dialog, IDC_REPEAT_ITEMS, LB_ADDSTRING, 0, (LPARAM)text);
    if (at == LB_ERR || at == LB_ERRSPACE) Fail(5, "LB_ADDSTRING");
    SendDlgItemMessageA(dialog, IDC_REPEAT_ITEMS, LB_SETITEMDATA, (WPARAM)at, data);
    return at;
}

// Saved values are positions, so the combo must keep the order of insertion; a sorting style would
// change their meaning.
void FillCombo(HWND dialog, int combo, UINT first, int count) {
    SendDlgItemMessageA(dialog, combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) AddComboText(dialog, combo, LoadText(first + i).c_str());
}

// A 16-bit field of the rule; false when the rule lacks it.
bool ReadWord(BackRecord rule, int field, int* out) {
    // When this gives false, *out is left alone, so the caller's starting value stands. The size
    // is in bytes.
    if (BackFieldGetSize(rule, field) < 2) return false;
    const void* p = BackFieldGet(rule, field, nullptr);
    if (!p) return false;
    *out = *static_cast<const uint16_t*>(p);
    return true;
}

bool ReadDate(BackRecord rule, int field, TesDateTime* out) {
    if (BackFieldGetSize(rule, field) < (int)sizeof(TesDateTime)) return false;
    const void* p = BackFieldGet(rule, field, nullptr);
    if (!p) return false;
    memcpy(out, p, sizeof *out);
    return true;
}

void WriteWord(BackRecord rule, int field, int value) {
    uint16_t word = (uint16_t)value;
    // The last argument is 1 for a field with a single value, while OnOk passes a length in bytes
    // for kFieldItems and kFieldDates.
    Check(BackFieldSet(rule, field, &word, 1), "BackFieldSet");
}

TesDateTime InnerDate(HWND inner) {
    TesDateTime d{};
    if (SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&d) == UTIL_CTL_FAIL) Fail(1, "UTIL_DATE_GET");
    return d;
}

// Sets a date field and redraws it, which reports the change as the user's would.
void ShowDate(HWND inner, HWND outer, const TesDateTime& d) {
    // The refresh leads back into OnCommand before this returns. A caller that sets the end date
    // without wanting it taken for the user's edit must update cachedEnd first.
    if (SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&d) == UTIL_CTL_FAIL) Fail(1, "UTIL_DATE_SET");
    SendMessageA(outer, UTIL_FIELD_REFRESH, 0, 0);
}

// Describe is reached through OnMeasure and OnDraw alone, so this request also brings the OK
// button up to date. Call it after a change that can make the rule complete or incomplete.
void Redescribe(HWND dialog) { SendDlgItemMessageA(dialog, IDC_REPEAT_TEXT, UTIL_DESC_MEASURE, 0, 1); }

// The date block locked for the guard's life; a block that cannot be locked raises error 4.
class BlockLock {
public:
    explicit BlockLock(HGLOBAL block) : m_block(block), m_bytes(static_cast<uint8_t*>(GlobalLock(block))) {
        // Throwing from the constructor means the destructor does not run, so a block that was
        // never locked is not unlocked.
        if (!m_bytes) Fail(4, "GlobalLock");
    }
    ~BlockLock() { GlobalUnlock(m_block); }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    uint8_t* Bytes() const { return m_bytes; }

private:
    HGLOBAL m_block;
    uint8_t* m_bytes;
};

// Returns a copy, so the lock is gone before the caller goes on to change or reallocate the block.
// A missing block or one under 8 bytes gives an empty vector.
std::vector<TesDateTime> BlockDates(const RepeatDialogState* s) {
    std::vector<TesDateTime> dates;
    if (!s->dates || s->datesSize < 8) return dates;
    BlockLock lock(s->dates);
    auto* p = reinterpret_cast<const TesDateTime*>(lock.Bytes());
    dates.assign(p, p + s->datesSize / 8);
    return dates;
}

void FreeBlock(RepeatDialogState* s) {
    // GlobalFree returns null on success and the handle on failure. The state is cleared in both
    // cases, so the handle is not freed a second time when the dialog ends.
    if (s->dates && GlobalFree(s->dates)) {
        s->dates = nullptr;
        s->datesSize = 0;
        UtilRaiseError(37);
        throw UtilGetError();
    }
    s->dates = nullptr;
    s->datesSize = 0;
}

// Kind 5: Add is offered while the picked date is not listed yet.
void OnPickerChanged(HWND dialog, RepeatDialogState* s) {
    // The picker and Add belong to kind 5. A change report that arrives under another kind must
    // not switch Add back on.
    if (Selected(dialog, IDC_REPEAT_KIND) != kDateKind) return;
    TesDateTime picked = InnerDate(s->pickerInner);
    bool listed = false;
    for (const TesDateTime& d : BlockDates(s)) listed = listed || UtilCompareDates(&d, &picked) == 0;
    bool empty = SendDlgItemMessageA(dialog, IDC_REPEAT_ITEMS, LB_GETCOUNT, 0, 0) <= 0;
    // With 3 and 5 March listed, picking 5 March turns Add off and 6 March turns it on. The
    // limited and read-only flags are tested here because this runs again after Init has disabled
    // the controls.
    EnableWindow(Item(dialog, IDC_REPEAT_ADD), (empty || !listed) && UtilIsValidDate(&picked) && !s->limited &&
                                                   !s->readOnly);
}

void OnItemsChanged(HWND dialog, RepeatDialogState* s) {
    Redescribe(dialog);
    if (Selected(dialog, IDC_REPEAT_KIND) == kDateKind) {
        // LB_GETSELCOUNT can return LB_ERR, which is negative, so the test is for more than 0 and
        // not for non-zero.
        bool any = SendDlgItemMessageA(dialog, IDC_REPEAT_ITEMS, LB_GETSELCOUNT, 0, 0) > 0;
        EnableWindow(Item(dialog, IDC_REPEAT_REMOVE), any && !s->limited && !s->readOnly);
    }
}

std::string DateText(const TesDateTime& d) {
    char text[64] = "";
    UtilFormatDate(&d, nullptr, text, kDateStyle, sizeof text);
    return text;
}

// Each case sets the item data that OnOk later saves. For kinds 1 to 3 the data equals the line's
// position, which OnKindChanged relies on when it selects the stored items. Kinds 0 and 4 leave
// the list empty.
void FillItems(HWND dialog, RepeatDialogState* s, int kind) {
    SendDlgItemMessageA(dialog, IDC_REPEAT_ITEMS, LB_RESETCONTENT, 0, 0);
    switch (kind) {
    case 1:
        for (int i = 0; i < 7; ++i) AddListText(dialog, LoadText(IDS_WEEKDAY_FIRST + i).c_str(), i);
        break;
    case 2:
        // Data 0 to 30 stand for the days 1 to 31, so the 15th is stored as 14.
        for (int i = 0; i < 31; ++i) {
            char ordinal[20] = "";
            UtilFormatOrdinal(i + 1, ordinal, sizeof ordinal);
            AddListText(dialog, ordinal, i);
        }
        // These lines continue the numbering after the 31 days: the first gets 31 and the last 54.
        for (int i = 0; i < 24; ++i) AddListText(dialog, LoadText(IDS_REPEAT_LAST_DAYS + i).c_str(), 31 + i);
        break;
    case 3:
        for (int i = 0; i < 35; ++i) AddListText(dialog, LoadText(IDS_REPEAT_MONTH_DAYS + i).c_str(), i);
        break;
    case kDateKind: {
        // An existing block is kept, so switching to another kind and back does not lose the dates
        // entered so far.
        if (!s->dates) {
            // The list starts with the start date: the caller's, else the rule's, else today.
            TesDateTime first{};
            if (s->start && UtilIsValidDate(s->start)) first = *s->start;
            else if (!ReadDate(*s->rule, kFieldStart, &first) || !UtilIsValidDate(&first)) UtilGetNow(&first);
            Check(BackRepeatAddDate(&first, 0, &s->dates, &s->datesSize), "BackRepeatAddDate");
        }
        std::vector<TesDateTime> dates = BlockDates(s);
        // The data is the index in the block, not the line number, so a date that cannot be
        // formatted is left out without shifting the indexes of the others.
        for (size_t i = 0; i < dates.size(); ++i) {
            std::string text = DateText(dates[i]);
            if (!text.empty()) AddListText(dialog, text.c_str(), (LPARAM)i);
        }
        // Runs after the list is filled because it reads the line count and the block to decide on
        // Add.
        OnPickerChanged(dialog, s);
        break;
    }
    default: break;
    }
}

// A kind chosen: its intervals, its items and the controls that go with it.
void OnKindChanged(HWND dialog, RepeatDialogState* s) {
    int kind = Selected(dialog, IDC_REPEAT_KIND);
    // Nothing selected gives CB_ERR, which is -1, and must not be used as an index into kKindRows.
    if (kind < 0 || kind >= kKinds) return;
    BackRecord rule = *s->rule;
    // Emptied for kind 5 too. Its interval then reads as -1, which OnOk writes as 0.
    SendDlgItemMessageA(dialog, IDC_REPEAT_INTERVAL, CB_RESETCONTENT, 0, 0);
    const KindRow& row = kKindRows[kind];
    if (kind != kDateKind) {
        // The stored interval is tried whatever kind it was saved with. A stored 20 fits the 31
        // intervals of kind 0, but under kind 1 with its 8 it becomes 0.
        int interval = 0;
        ReadWord(rule, kFieldInterval, &interval);
        // Only an index past the kind's own list reads as the first interval.
        if (interval >= row.intervals) interval = 0;
        FillCombo(dialog, IDC_REPEAT_INTERVAL, row.firstInterval, row.intervals);
        SendDlgItemMessageA(dialog, IDC_REPEAT_INTERVAL, CB_SETCURSEL, (WPARAM)interval, 0);
        Enable(dialog, {IDC_REPEAT_OPTION, IDC_REPEAT_OPTION_LABEL}, row.option);
        Enable(dialog, {IDC_REPEAT_PICKER, IDC_REPEAT_ADD, IDC_REPEAT_REMOVE}, false);
    } else {
        Enable(dialog, {IDC_REPEAT_OPTION, IDC_REPEAT_OPTION_LABEL}, false);
        Enable(dialog, {IDC_REPEAT_PICKER}, true);
        // Has to come before FillItems, whose call to OnPickerChanged may switch Add on again;
        // Remove comes back through OnItemsChanged.
        Enable(dialog, {IDC_REPEAT_ADD, IDC_REPEAT_REMOVE}, false);
    }
    Enable(dialog, {IDC_REPEAT_INTERVAL, IDC_REPEAT_END, IDC_REPEAT_COUNT, IDC_REPEAT_UNIT, IDC_REPEAT_UNTIL,
                    IDC_REPEAT_FOR},
           kind != kDateKind);
    FillItems(dialog, s, kind);
    int stored = -1;
    // The same numbers mean different things under different kinds, so stored items are selected
    // just when the chosen kind is the one they were saved with.
    if (ReadWord(rule, kFieldKind, &stored) && stored == kind && kind >= 1 && kind <= 3) {
        int bytes = BackFieldGetSize(rule, kFieldItems);
        // The pointer belongs to the rule record and is read at once. The length is in bytes, so 6
        // bytes hold three items.
        auto* items = static_cast<const uint16_t*>(bytes >= 2 ? BackFieldGet(rule, kFieldItems, nullptr) : nullptr);
        for (int i = 0; items && i < bytes / 2; ++i)
            SendDlgItemMessageA(dialog, IDC_REPEAT_ITEMS, LB_SETSEL, TRUE, (LPARAM)items[i]);
    }
    // Selecting by LB_SETSEL sends no LBN_SELCHANGE, so the follow-up is called directly.
    OnItemsChanged(dialog, s);
}

void FillUnits(HWND dialog, bool singular) {
    // Refilling clears the selection, so the position is taken first and set again afterwards;
    // both wordings list the units in the same order.
    int unit = Selected(dialog, IDC_REPEAT_UNIT);
    FillCombo(dialog, IDC_REPEAT_UNIT, singular ? IDS_UNIT_ONE : IDS_UNIT_MANY, kUnits);
    if (unit >= 0) SendDlgItemMessageA(dialog, IDC_REPEAT_UNIT, CB_SETCURSEL, (WPARAM)unit, 0);
}

// The end that a count of units from the start gives: the day before the next period starts.
void RecomputeEnd(HWND dialog, RepeatDialogState* s) {
    int unit = Selected(dialog, IDC_REPEAT_UNIT);
    // The unit combo is empty until a count of 1 or more has filled it, and without a unit there
    // is no period to add.
    if (unit < 0) return;
    TesDateTime end = InnerDate(s->startInner);
    int n = (int)s->lastCount;
    // Each row holds what one unit adds, in the argument order of UtilAddToDateTime. Unit 1 with a
    // count of 3 passes 0, 0, 21, and with the day taken off again a start on 1 March gives an end
    // on 21 March.
    static const int kPerUnit[kUnits][3] = {{0, 0, 1}, {0, 0, 7}, {0, 1, 0}, {1, 0, 0}};
    const int* k = kPerUnit[unit];
    Check(UtilAddToDateTime(&end, k[0] * n, k[1] * n, k[2] * n, 0, 0, 0, 0) && UtilAddDays(&end, -1),
          "UtilAddToDateTime");
    // Cached first, so that the field's own change report does not count as the user's.
    s->cachedEnd = end;
    ShowDate(s->endInner, s->endOuter, end);
}

void OnCountChanged(HWND dialog, RepeatDialogState* s) {
    BOOL read = FALSE;
    unsigned count = GetDlgItemInt(dialog, IDC_REPEAT_COUNT, &read, FALSE);
    if (!read) count = 0;
    // Setting the text in LoadRule can itself raise EN_CHANGE, so the direct call that follows it
    // there finds the count unchanged and stops here.
    if (count == s->lastCount) return;
    s->lastCount = count;
    // Entering a count is taken as choosing the "for" form. CheckRadioButton clears the ids from
    // the first to the second, so the two radio buttons need neighbouring ids.
    CheckRadioButton(dialog, IDC_REPEAT_UNTIL, IDC_REPEAT_FOR, IDC_REPEAT_FOR);
    // A count of 0 matches neither branch and leaves the unit list as it is. The refill has to
    // precede RecomputeEnd, which reads the selected unit.
    if (count == 1 && s->plural != 1) {
        s->plural = 1;
        FillUnits(dialog, true);
    } else if (count >= 2 && s->plural != 0) {
        s->plural = 0;
        FillUnits(dialog, false);
    }
    RecomputeEnd(dialog, s);
    Redescribe(dialog);
}

void OnUnitChanged(HWND dialog, RepeatDialogState* s) {
    int unit = Selected(dialog, IDC_REPEAT_UNIT);
    // Picking the same unit again must not move the radio button or overwrite an end date the user
    // has typed.
    if (unit == s->lastUnit) return;
    s->lastUnit = unit;
    CheckRadioButton(dialog, IDC_REPEAT_UNTIL, IDC_REPEAT_FOR, IDC_REPEAT_FOR);
    RecomputeEnd(dialog, s);
    Redescribe(dialog);
}

void OnEndChanged(HWND dialog, RepeatDialogState* s) {
    TesDateTime end = InnerDate(s->endInner);
    // Ends written by RecomputeEnd and LoadRule are already in cachedEnd and stop here. Without
    // this test they would switch the radio button to "until".
    if (UtilCompareDates(&end, &s->cachedEnd) == 0) return;
    s->cachedEnd = end;
    CheckRadioButton(dialog, IDC_REPEAT_UNTIL, IDC_REPEAT_FOR, IDC_REPEAT_UNTIL);
    Redescribe(dialog);
}

// Runs from Init and from the Reload button. It stops at the first field the rule lacks, and the
// controls after that point keep what they show. The order matters: the kind fills the lists, the
// start is needed for the end, and the count fills the units.
void LoadRule(HWND dialog, RepeatDialogState* s) {
    BackRecord rule = *s->rule;
    int kind = 0, option = 0, count = 0, unit = 0, endMode = 0;
    if (!ReadWord(rule, kFieldKind, &kind)) return;
    SendDlgItemMessageA(dialog, IDC_REPEAT_KIND, CB_SETCURSEL, (WPARAM)kind, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the change is handled by a direct call.
    OnKindChanged(dialog, s);
    if (!ReadWord(rule, kFieldOption, &option)) return;
    SendDlgItemMessageA(dialog, IDC_REPEAT_OPTION, CB_SETCURSEL, (WPARAM)option, 0);
    TesDateTime start{};
    // A rule not yet stored takes the caller's start date if that is valid; a stored one keeps its
    // own.
    bool stored = BackRecIsStored(rule);
    if (!stored && s->start && UtilIsValidDate(s->start)) start = *s->start;
    else if (!ReadDate(rule, kFieldStart, &start)) return;
    ShowDate(s->startInner, s->startOuter, start);
    // Makes the next count that differs refill the units in the right wording.
    s->plural = -1;
    if (!ReadWord(rule, kFieldCount, &count)) return;
    SetDlgItemInt(dialog, IDC_REPEAT_COUNT, (UINT)count, FALSE);
    OnCountChanged(dialog, s);
    if (!ReadWord(rule, kFieldUnit, &unit)) return;
    // Possible just after OnCountChanged, which puts the units into the combo. lastUnit is set
    // along with it because no change report follows.
    SendDlgItemMessageA(dialog, IDC_REPEAT_UNIT, CB_SETCURSEL, (WPARAM)unit, 0);
    s->lastUnit = unit;
    // Read after the count is handled, since OnCountChanged ticks the "for" button and would undo
    // this choice.
    if (!ReadWord(rule, kFieldEndMode, &endMode)) return;
    // A stored rule shows its stored end; a new one the end mode it was given.
    CheckRadioButton(dialog, IDC_REPEAT_UNTIL, IDC_REPEAT_FOR,
                     stored || endMode != 1 ? IDC_REPEAT_UNTIL : IDC_REPEAT_FOR);
    Redescribe(dialog);
    TesDateTime end{};
    if (!ReadDate(rule, kFieldEnd, &end)) return;
    // Set before ShowDate, so that the report from the field does not move the radio button just
    // set above.
    s->cachedEnd = end;
    ShowDate(s->endInner, s->endOuter, end);
}

// The style packs two values: the id for the inner control above the low 8 bits and the field type
// below. OnCommand later receives change reports under that inner id.
HWND SetUpDate(HWND dialog, int id, WPARAM style) {
    HWND outer = Item(dialog, id);
    if (!outer || SendMessageA(outer, UTIL_FIELD_SETUP, style, 0) == UTIL_CTL_FAIL) Fail(5, "date field");
    LRESULT inner = SendMessageA(outer, UTIL_FIELD_INNER, 0, 0);
    if (inner == UTIL_CTL_FAIL || !inner) Fail(5, "date field");
    return (HWND)inner;
}

void Init(HWND dialog, RepeatDialogState* s) {
    // Must come first. The calls below can send messages back to this dialog, and Inner finds the
    // state by this key.
    s->dialog = (uintptr_t)dialog;
    BackRecord rule = *s->rule;
    int bytes = BackFieldGetSize(rule, kFieldDates);
    // Drops a trailing partial date: 20 bytes become 16, which is two dates.
    bytes -= bytes % 8;
    const void* stored = bytes > 0 ? BackFieldGet(rule, kFieldDates, nullptr) : nullptr;
    if (stored) {
        s->dates = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)bytes);
        if (!s->dates) {
            UtilRaiseError(4, (unsigned)bytes);
            throw UtilGetError();
        }
        BlockLock lock(s->dates);
        // The dialog edits this copy, so adding or removing dates leaves the record alone until
        // OnOk writes them.
        memcpy(lock.Bytes(), stored, (size_t)bytes);
        s->datesSize = bytes;
    }
    s->pickerInner = SetUpDate(dialog, IDC_REPEAT_PICKER, (IDC_REPEAT_PICKER_INNER << 8) | UTIL_FIELD_DATE);
    s->startInner = SetUpDate(dialog, IDC_REPEAT_START, (IDC_REPEAT_START_INNER << 8) | UTIL_FIELD_DATE);
    s->endInner = SetUpDate(dialog, IDC_REPEAT_END, (IDC_REPEAT_END_INNER << 8) | UTIL_FIELD_DATE);
    s->startOuter = Item(dialog, IDC_REPEAT_START);
    s->endOuter = Item(dialog, IDC_REPEAT_END);
    TesDateTime today{};
    UtilGetNow(&today);
    SendMessageA(s->pickerInner, UTIL_DATE_SET, 0, (LPARAM)&today);
    HFONT font = nullptr;
    try {
        HWND book = BookGetWindow(dialog);
        if (book) font = (HFONT)BookGetStockObject(book, kDescriptionFont, 0);
    } catch (CTesException*) {
        UtilClearError();  // the dialog's own font serves
    }
    SendDlgItemMessageA(dialog, IDC_REPEAT_TEXT, WM_SETFONT,
                        (WPARAM)(font ? font : (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0)), 0);
    // The combos must be filled before LoadRule selects positions in them.
    FillCombo(dialog, IDC_REPEAT_KIND, IDS_REPEAT_KIND_FIRST, kKinds);
    FillCombo(dialog, IDC_REPEAT_OPTION, IDS_REPEAT_OPTION_FIRST, kOptions);
    // The start is shown but not edited here; LoadRule and OnOk still set and read it.
    Enable(dialog, {IDC_REPEAT_START, IDC_REPEAT_START_LABEL}, false);
    LoadRule(dialog, s);
    // Both blocks come after LoadRule, because OnKindChanged enables controls by kind and would
    // undo them. Cancel is in neither list, so the dialog can still be closed.
    if (s->limited)
        Enable(dialog, {IDC_REPEAT_KIND, IDC_REPEAT_INTERVAL, IDC_REPEAT_ITEMS, IDC_REPEAT_START, IDC_REPEAT_UNIT,
                        IDC_REPEAT_OPTION, IDC_REPEAT_RELOAD, IDC_REPEAT_ADD, IDC_REPEAT_REMOVE, IDC_REPEAT_PICKER,
                        IDOK},
               false);
    if (s->readOnly)
        Enable(dialog, {IDC_REPEAT_TEXT, IDC_REPEAT_END, IDC_REPEAT_KIND, IDC_REPEAT_INTERVAL, IDC_REPEAT_ITEMS,
                        IDC_REPEAT_START, IDC_REPEAT_COUNT, IDC_REPEAT_UNIT, IDC_REPEAT_UNTIL, IDC_REPEAT_FOR,
                        IDC_REPEAT_OPTION, IDC_REPEAT_RELOAD, IDC_REPEAT_ADD, IDC_REPEAT_REMOVE, IDOK},
               false);
}

void OnAdd(HWND dialog, RepeatDialogState* s) {
    TesDateTime picked = InnerDate(s->pickerInner), start = InnerDate(s->startInner);
    if (!UtilIsValidDate(&picked)) return;
    // Days count here: the start's time of day does not make its own day "before" it.
    if (UtilCompareDates(&picked, &start) < 0) {
        UtilMessageBox(dialog, nullptr, nullptr, IDS_REPEAT_BEFORE_START, MB_OK | MB_ICONINFORMATION);
        return;
    }
    TesDateTime end = InnerDate(s->endInner);
    // A date after the end moves the end out to it. With an end of 10 March, adding 12 March makes
    // the end 12 March. cachedEnd is not set first, so OnEndChanged treats this like a user's edit
    // and ticks "until".
    if (!UtilIsValidDate(&end) || UtilCompareDates(&picked, &end) > 0) {
        ShowDate(s->endInner, s->endOuter, picked);
        Redescribe(dialog);
    }
    for (const TesDateTime& d : BlockDates(s))
        if (UtilCompareDates(&d, &picked) == 0) return;
    Check(BackRepeatAddDate(&picked, 0, &s->dates, &s->datesSize), "BackRepeatAddDate");
    // Relies on the new date standing last in the block: with three dates the size is 24, which
    // gives index 2.
    LRESULT at = AddListText(dialog, DateText(picked).c_str(), s->datesSize / 8 - 1);
    // An index of -1 with FALSE clears the whole selection, so the new line ends up as the one
    // selected.
    SendDlgItemMessageA(dialog, IDC_REPEAT_ITEMS, LB_SETSEL, FALSE, -1);
    SendDlgItemMessageA(dialog, IDC_REPEAT_ITEMS, LB_SETSEL, TRUE, at);
    OnItemsChanged(dialog, s);
    OnPickerChanged(dialog, s);
    // Add has just been disabled, and a disabled button that keeps the focus would leave the
    // keyboard without a target.
    SetFocus(Item(dialog, IDC_REPEAT_PICKER));
}

void OnRemove(HWND dialog, RepeatDialogState* s) {
    HWND list = Item(dialog, IDC_REPEAT_ITEMS);
    // Removes the line with the caret, one per click, even if several lines are selected.
    LRESULT at = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
    if (at == LB_ERR || at < 0 || at >= SendMessageA(list, LB_GETCOUNT, 0, 0)) return;
    int index = (int)SendMessageA(list, LB_GETITEMDATA, (WPARAM)at, 0);
    if (s->dates && index >= 0 && index < s->datesSize / 8) {
        {
            // The inner scope releases the lock before FreeBlock can run on the same block.
            BlockLock lock(s->dates);
            uint8_t* bytes = lock.Bytes();
            // Closes the gap. Removing index 1 of four dates moves the 16 bytes at offset 16 down
            // to offset 8.
            memmove(bytes + index * 8, bytes + (index + 1) * 8, (size_t)(s->datesSize - (index + 1) * 8));
        }
        s->datesSize -= 8;
        // With the handle gone, FillItems starts a fresh list from the start date the next time
        // kind 5 is chosen.
        if (s->datesSize == 0) FreeBlock(s);
        // The dates behind it moved down one place.
        LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        // The removed line is still in the list, but its data equals index and is left alone.
        // Removing index 1 from 0, 1, 2, 3 leaves 0, 1, 2 once that line is deleted.
        for (LRESULT i = 0; i < count; ++i) {
            int data = (int)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
            if (data > index) SendMessageA(list, LB_SETITEMDATA, (WPARAM)i, data - 1);
        }
    }
    SendMessageA(list, LB_DELETESTRING, (WPARAM)at, 0);
    OnItemsChanged(dialog, s);
    OnPickerChanged(dialog, s);
    SetFocus(Item(dialog, IDC_REPEAT_PICKER));
}

// The rule's sentence, and whether the rule is complete enough for OK. Nothing to draw
// gives an empty text.
std::string Describe(HWND dialog, RepeatDialogState* s) {
    int kind = Selected(dialog, IDC_REPEAT_KIND);
    int interval = Selected(dialog, IDC_REPEAT_INTERVAL);
    HWND list = Item(dialog, IDC_REPEAT_ITEMS);
    int chosen = (int)SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    // LB_ERR is negative and must not become the size of a vector.
    std::vector<int> at(chosen > 0 ? chosen : 0);
    if (chosen > 0) SendMessageA(list, LB_GETSELITEMS, (WPARAM)chosen, (LPARAM)at.data());
    std::vector<uint16_t> items;
    // LB_GETSELITEMS gives line positions, while the rule and the sentence work with the item
    // data.
    for (int i : at) items.push_back((uint16_t)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0));
    bool complete = true;
    // Kinds 1 to 3 need a selected line. Kind 5 needs a listed date, selected or not. Kinds 0 and
    // 4 are complete as they are.
    if (items.empty()) {
        if (kind >= 1 && kind <= 3) complete = false;
        if (kind == kDateKind) complete = SendMessageA(list, LB_GETCOUNT, 0, 0) > 0;
    }
    // The read-only and limited dialogs keep OK off whatever the rule.
    if (kind >= 0 && !s->readOnly && !s->limited) EnableWindow(Item(dialog, IDOK), complete);
    if (!complete) return std::string();
    char start[21] = "", end[21] = "";
    // The length passed is 20 for buffers of 21 bytes, which keeps one zeroed byte at the end.
    SendDlgItemMessageA(dialog, IDC_REPEAT_START, UTIL_FIELD_GET_TEXT, 20, (LPARAM)start);
    SendDlgItemMessageA(dialog, IDC_REPEAT_END, UTIL_FIELD_GET_TEXT, 20, (LPARAM)end);
    char* text = (char*)LocalAlloc(LPTR, 1024);
    if (!text) {
        UtilRaiseError(3, 1024u);
        throw UtilGetError();
    }
    BOOL ok = BackRepeatDescribe(text, 1024, s->entryKind, kind < 0 ? 0 : kind, interval,
                                 items.empty() ? nullptr : items.data(), (int)items.size(), start, end);
    // The text is copied and the block freed before Fail can throw; the other order would leak the
    // block on failure.
    std::string out = ok ? text : "";
    LocalFree(text);
    if (!ok) Fail(1, "BackRepeatDescribe");
    return out;
}

// Shared by measuring and drawing, since different flags would wrap the text differently and make
// the height wrong. DT_NOPREFIX keeps an ampersand in the text from turning into an underline.
UINT DrawFlags() { return DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP | DT_LEFT | DT_TOP; }

void OnMeasure(HWND dialog, RepeatDialogState* s, MEASUREITEMSTRUCT* item) {
    std::string text = Describe(dialog, s);
    if (text.empty()) {
        item->itemHeight = 0;
        return;
    }
    HWND box = Item(dialog, IDC_REPEAT_TEXT);
    HDC dc = GetDC(box);
    if (!dc) Fail(5, "GetDC");
    // A DC from GetDC starts with the system font, so the control's font has to be selected for
    // the height to match what is drawn. The old font goes back before the release.
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(box, WM_GETFONT, 0, 0));
    RECT r = {0, 0, (LONG)item->itemWidth, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DrawFlags() | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    item->itemHeight = (UINT)(r.bottom - r.top);
}

void OnDraw(HWND dialog, RepeatDialogState* s, DRAWITEMSTRUCT* item) {
    std::string text = Describe(dialog, s);
    if (text.empty()) return;
    // The DC belongs to the caller of the draw message, so the mode and the text colour are put
    // back at the end.
    int mode = SetBkMode(item->hDC, TRANSPARENT);
    COLORREF colour = SetTextColor(item->hDC, GetSysColor(IsWindowEnabled(item->hwndItem) ? COLOR_WINDOWTEXT
                                                                                           : COLOR_GRAYTEXT));
    RECT r = item->rcItem;
    DrawTextA(item->hDC, text.c_str(), -1, &r, DrawFlags());
    SetTextColor(item->hDC, colour);
    SetBkMode(item->hDC, mode);
}

// Writes straight into the open record and ends the dialog last. If a write fails, the dialog
// stays open with some fields already changed; another OK writes them again, and Cancel leads to
// the record being closed.
void OnOk(HWND dialog, RepeatDialogState* s) {
    BackRecord rule = *s->rule;
    int kind = Selected(dialog, IDC_REPEAT_KIND);
    WriteWord(rule, kFieldKind, kind < 0 ? 0 : kind);
    if (kind == kDateKind && s->dates && s->datesSize > 0) {
        BlockLock lock(s->dates);
        Check(BackFieldSet(rule, kFieldDates, lock.Bytes(), s->datesSize), "BackFieldSet");
    }
    int interval = Selected(dialog, IDC_REPEAT_INTERVAL);
    WriteWord(rule, kFieldInterval, interval < 0 ? 0 : interval);
    HWND list = Item(dialog, IDC_REPEAT_ITEMS);
    int chosen = (int)SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    if (chosen > 0) {
        std::vector<int> at(chosen);
        SendMessageA(list, LB_GETSELITEMS, (WPARAM)chosen, (LPARAM)at.data());
        std::vector<uint16_t> items;
        for (int i : at) items.push_back((uint16_t)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0));
        Check(BackFieldSet(rule, kFieldItems, items.data(), (int)(items.size() * 2)), "BackFieldSet");
    }
    TesDateTime start = InnerDate(s->startInner), end = InnerDate(s->endInner);
    Check(BackFieldSet(rule, kFieldStart, &start, 1) && BackFieldSet(rule, kFieldEnd, &end, 1), "BackFieldSet");
    // The reverse of LoadRule: 1 stands for a count of units and 0 for an end date.
    WriteWord(rule, kFieldEndMode, IsDlgButtonChecked(dialog, IDC_REPEAT_FOR) == BST_CHECKED ? 1 : 0);
    WriteWord(rule, kFieldCount, (int)s->lastCount);
    int unit = Selected(dialog, IDC_REPEAT_UNIT);
    // A count of 0 lists no unit: the unit last shown stays.
    WriteWord(rule, kFieldUnit, unit >= 0 ? unit : (s->lastUnit >= 0 ? s->lastUnit : 0));
    int option = Selected(dialog, IDC_REPEAT_OPTION);
    WriteWord(rule, kFieldOption, option < 0 ? 0 : option);
    EndDialog(dialog, IDOK);
}

void OnCommand(HWND dialog, RepeatDialogState* s, int id, int code) {
    switch (id) {
    case IDOK: OnOk(dialog, s); return;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return;
    case IDC_REPEAT_KIND:
        if (code == CBN_SELCHANGE) OnKindChanged(dialog, s);
        return;
    case IDC_REPEAT_INTERVAL:
        if (code == CBN_SELCHANGE) Redescribe(dialog);
        return;
    case IDC_REPEAT_UNIT:
        if (code == CBN_SELCHANGE) OnUnitChanged(dialog, s);
        return;
    case IDC_REPEAT_COUNT:
        if (code == EN_CHANGE) OnCountChanged(dialog, s);
        return;
    case IDC_REPEAT_ITEMS:
        if (code == LBN_SELCHANGE) OnItemsChanged(dialog, s);
        return;
    case IDC_REPEAT_ADD:
        if (code == BN_CLICKED) OnAdd(dialog, s);
        return;
    case IDC_REPEAT_REMOVE:
        if (code == BN_CLICKED) OnRemove(dialog, s);
        return;
    case IDC_REPEAT_RELOAD:
        if (code == BN_CLICKED) LoadRule(dialog, s);
        return;
    // This id and the two inner ids below were handed to the date fields by SetUpDate; the reports
    // come from the inner controls, not the outer ones.
    case IDC_REPEAT_PICKER_INNER:
        if (code == UTIL_NOTIFY_CHANGED) OnPickerChanged(dialog, s);
        return;
    case IDC_REPEAT_START_INNER:
        if (code == UTIL_NOTIFY_CHANGED) Redescribe(dialog);
        return;
    case IDC_REPEAT_END_INNER:
        if (code == UTIL_NOTIFY_CHANGED) OnEndChanged(dialog, s);
        return;
    default: return;
    }
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message number comes from a call at run time, so it cannot be a case label below.
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_REPEATING);
    }
    // Messages that arrive before Init has stored the key find no state, so the cases below test s
    // before using it.
    RepeatDialogState* s = message == WM_INITDIALOG ? (RepeatDialogState*)lParam
                                                    : (RepeatDialogState*)EntryListFind(g_dialogs, (uintptr_t)dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!s) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        try {
            Init(dialog, s);
        } catch (CTesException*) {
            // Ends the dialog with -1, which RepeatRunDialog takes as failure, and passes the
            // exception on for the outer procedure to report.
            EndDialog(dialog, -1);
            throw;
        }
        return TRUE;
    case WM_MEASUREITEM:
        if (!s || wParam != IDC_REPEAT_TEXT) break;
        OnMeasure(dialog, s, (MEASUREITEMSTRUCT*)lParam);
        // A dialog procedure's own return value just says that the message was handled; the answer
        // for the sender goes through DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_DRAWITEM:
        if (!s || wParam != IDC_REPEAT_TEXT) break;
        OnDraw(dialog, s, (DRAWITEMSTRUCT*)lParam);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_COMMAND:
        if (!s) break;
        // BN_CLICKED is 0, so a click on Add, Remove or Reload is recognised by its control handle
        // in lParam. Esc can arrive as IDCANCEL with neither a code nor a handle, so the two
        // standard ids are let through by name.
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK || HIWORD(wParam) != 0 ||
            lParam != 0) {
            OnCommand(dialog, s, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

// The procedure given to Windows. Handlers in Inner leave by throwing, and this layer stands
// between them and the system.
INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

}  // namespace

// Returns 1 after OK with the rule left open in *rule, 2 after Cancel with the rule closed and
// *rule set to 0, and 0 on failure.
int RepeatRunDialog(HWND owner, INT_PTR entry, INT_PTR* rule, const TesDateTime* start, const char* entryKind,
                    BOOL readOnly, TesDateTime* dateOut, BOOL limited) {
    auto* s = (RepeatDialogState*)EntryListAdd(&g_dialogs, sizeof(RepeatDialogState), 0);
    if (!s) return 0;
    // Its destructor covers each return below, so the node leaves the list on failure as well. The
    // dates are freed first because they are reached through the node.
    struct Remove {
        RepeatDialogState* s;
        ~Remove() {
            // The date block goes with the dialog whatever its end.
            if (s->dates) GlobalFree(s->dates);
            EntryListRemove(&g_dialogs, s);
        }
    } remove{s};
    s->rule = rule;
    s->entryKind = entryKind;
    s->start = start;
    s->readOnly = readOnly;
    s->limited = limited;
    // Zero is a real value for both fields, "plural" and the first unit, so they need -1 to mean
    // not yet set.
    s->plural = -1;
    s->lastUnit = -1;
    // Both 0 and -1 count as no record, even when the call itself reports success.
    if (!RepeatOpenRule(owner, entry, rule, 1, start) || !*rule || *rule == -1) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "RepeatOpenRule");
        return 0;
    }
    // A valid date passed in is kept. Otherwise the caller gets the end the rule holds now, before
    // the dialog runs, not the one edited in it.
    if (dateOut && !UtilIsValidDate(dateOut)) {
        TesDateTime end{};
        if (ReadDate(*rule, kFieldEnd, &end)) *dateOut = end;
    }
    INT_PTR result = UtilDialogBox(nullptr, "REPEATING", owner, Outer, (LPARAM)s);
    // Covers both a dialog that could not be created and one that Init gave up on.
    if (result == -1) {
        UtilRaiseError(5, "REPEATING");
        return 0;
    }
    if (result == IDCANCEL) {
        BackRecClose(*rule, 0);
        *rule = 0;
        return 2;
    }
    // The handle is taken out of the state first, so the destructor of remove does not free the
    // same block again.
    HGLOBAL dates = s->dates;
    s->dates = nullptr;
    s->datesSize = 0;
    if (dates && GlobalFree(dates)) {
        UtilRaiseError(37);
        return 0;
    }
    return 1;
}

// The editable, unlimited form of the dialog. start must point to a TesDateTime, and the end date
// read into dateOut is dropped on return.
int RepeatEditRule(HWND window, INT_PTR entry, INT_PTR* rule, const void* start, const char* entryKind) {
    TesDateTime dateOut;
    UtilClearDateTime(&dateOut);
    return RepeatRunDialog(window, entry, rule, static_cast<const TesDateTime*>(start), entryKind, FALSE, &dateOut,
                           FALSE);
}
