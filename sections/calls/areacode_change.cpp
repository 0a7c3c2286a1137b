// The area-code changer's result dialog "IDD_AREACODESELECTANDCHANGENUM": the numbers of the
// chosen Address sections that match the country's format with the old area code, listed
// for the user to pick; the picked ones are rewritten and each change goes into the log
// next to the book as soon as its entry is stored.
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "modeless.h"
#include "app_state.h"
#include "modeless.h"
#include "app_data.h"
#include "areacode_private.h"
#include "areacode_res.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "pump.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_date.h"
#include "util_dialog.h"
#include "util_text.h"

namespace {

// Runs a modeless dialog around one heap-allocated ChangeState, which travels from
// AreaCodeChangeOpen into a window property and is freed when the window is destroyed. Init fills
// it in order: list columns, parsed format, search, rows, log file. The list rows hold pointers to
// Match objects, and their text is fetched on demand. A change run takes the selected rows one by
// one, locks and rechecks the entry, stores the new number, logs it and drops the row. Errors
// travel as CTesException to the dialog procedure's handlers or to AreaCodeRunCommand.
enum { F_CURRENT = 7, F_FIRST = 17, F_MIDDLE = 18, F_LAST = 19, F_COUNTRY = 32, F_PHONE = 33 };
const int kSlots = 20;
const int kPages = 6;
// The label of a telephone slot is this id plus the slot: slot 0 is 1841 and slot 19 is 1860.
const UINT kPhoneLabel0 = 1841;
const int kSectionNameField = 3;

// One telephone slot of one entry. It holds its own reference to the entry, taken in Search and
// given back in Destroy. found is the number as the search read it; before and after are filled by
// ChangeOne.
struct Match {
    BackRecord entry;
    int slot;
    std::string found, before, after;
};

// Owns the matches and the log handle, but not settings, which outlives this dialog and is used
// again after the state is deleted.
struct ChangeState {
    AreaCodeSettings* settings;
    HWND dialog;
    std::string newCode;
    ParsedNumber format;
    std::vector<Match*> matches;
    // Matches whose rows have left the list, including those that no longer fitted when their turn
    // came. A match is in one of the two vectors at a time, so Destroy frees it once.
    std::vector<Match*> changed;
    HANDLE log = INVALID_HANDLE_VALUE;
    std::string logPath, bookPath;
    bool descending[3] = {false, false, false};
    int sortColumn = -1;
    // TRUE while the log file was absent before OpenLog and no change has been stored yet; Destroy
    // then deletes the file.
    BOOL logIsNew = FALSE;
    SectionInstance* oneSection = nullptr;  // the section searched, none when all were
};

const char kStateProp[] = "TesAreaCodeChange";

std::string LoadText(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) {
        UtilRaiseError(41, (int)id);
        return std::string();
    }
    std::string text = loaded;
    // The loaded string is a LocalAlloc block owned by the caller, so it is copied and freed here.
    LocalFree(loaded);
    return text;
}

// A resource format filled with texts, whole however long they are.
std::string Format(UINT id, std::initializer_list<const char*> texts) {
    std::string format = LoadText(id);
    // Room for the format, each text once, and 64 characters to spare.
    size_t size = format.size() + 64;
    for (const char* t : texts) size += strlen(t);
    std::vector<char> out(size);
    // Takes at most six texts. Places not given stay empty strings, so the formatter gets a valid
    // pointer for each of its six arguments.
    const char* a[6] = {"", "", "", "", "", ""};
    size_t n = 0;
    for (const char* t : texts) a[n++] = t;
    UtilFormatText(out.data(), (int)out.size(), format.c_str(), a[0], a[1], a[2], a[3], a[4], a[5]);
    return out.data();
}

std::string FieldText(BackRecord r, int field, int item) {
    const char* t = BackFieldGetText(r, field, item);
    return t ? t : "";
}

// An entry without the field yields 0, which Search accepts; entries that yield -1 are left out.
// The value is copied out as two bytes, so the field's alignment does not matter.
short Selector(BackRecord r) {
    const void* v = BackFieldGet(r, F_CURRENT, nullptr);
    short s = 0;
    if (v) memcpy(&s, v, sizeof s);
    return s;
}

std::string NameOf(BackRecord r) {
    // Both blanks are put in even when a part is empty, so a name without a middle part shows two
    // blanks in a row.
    return FieldText(r, F_FIRST, 0) + " " + FieldText(r, F_MIDDLE, 0) + " " + FieldText(r, F_LAST, 0);
}

// One fitting page among the six lets the whole entry through, and Search then looks at all its
// telephone slots, not just those of that page.
bool CountryPasses(ChangeState* c, BackRecord r) {
    AreaCodeSettings* s = c->settings;
    for (int page = 0; page < kPages; ++page) {
        std::string country = FieldText(r, F_COUNTRY, page);
        if (country.empty()) {
            // A page with no country is taken to lie in the user's own country, so it fits only
            // when that is the country being changed.
            if (s->userCountry == s->countryId) return true;
            continue;
        }
        if (lstrcmpiA(country.c_str(), s->countryName.c_str()) == 0) return true;
        for (const std::string& alt : s->altNames)
            if (lstrcmpiA(country.c_str(), alt.c_str()) == 0) return true;
    }
    return false;
}

// The book lists a section by the head that stands for it; the head's section holds the table.
SectionInstance* DataSection(SectionInstance* listed) {
    // CB_ERR is what the combo box returns for an item it cannot supply; it must not be followed
    // as a pointer.
    if (!listed || listed == (SectionInstance*)CB_ERR) return nullptr;
    if (listed->leafWord) {
        auto* leaf = (const SectionLeafData*)listed->ownerData;
        return leaf ? leaf->section : nullptr;
    }
    return listed;
}

// The result may hold null entries, which Search skips. The combo box belongs to the settings
// dialog, so that window has to exist while the search runs.
std::vector<SectionInstance*> ChosenSections(ChangeState* c) {
    std::vector<SectionInstance*> out;
    HWND combo = GetDlgItem(c->settings->dialog, IDC_AC_SECTIONS);
    int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    if (c->settings->allSections) {
        for (int i = 0; i < count; ++i)
            out.push_back(DataSection((SectionInstance*)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)i, 0)));
    } else {
        LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (at == CB_ERR) UtilRaiseError(1, "No section is chosen.");
        out.push_back(DataSection((SectionInstance*)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)at, 0)));
        // Set only for a single chosen section; Header uses it to pick between the two forms of
        // the log heading.
        c->oneSection = out.back();
    }
    return out;
}

void Search(ChangeState* c) {
    std::vector<SectionInstance*> sections = ChosenSections(c);
    long total = 0;
    // A first pass adds up the records so that the progress bar has its range. An empty total ends
    // the search before a bar is made.
    for (SectionInstance* s : sections)
        if (s && s->sectionTable > 0) total += BackIndexGetCount(s->sectionTable, 0);
    if (total <= 0) return;
    char caption[256] = "";
    GetWindowTextA(c->dialog, caption, sizeof caption);
    HANDLE progress = UtilProgressCreate(c->dialog, caption, 0, (int)total, 1);
    int done = 0;
    try {
        for (SectionInstance* s : sections) {
            if (!s || s->sectionTable <= 0) continue;
            for (BackRecord r = BackRecOpenAt(s->sectionTable, 0, BACK_POS_FIRST); r != 0;
                 r = BackRecOpenAt(s->sectionTable, 0, BACK_POS_NEXT)) {
                if (r == -1) UtilRaiseError(1, "BackRecOpenAt");
                if (Selector(r) != -1 && CountryPasses(c, r)) {
                    for (int slot = 0; slot < kSlots; ++slot) {
                        std::string number = FieldText(r, F_PHONE, slot);
                        if (!AreaCodeMatches(number, c->format, c->settings->oldCode)) continue;
                        // The loop closes its own reference to the record below, so each match
                        // needs another to keep the entry usable. An entry with three fitting
                        // numbers gives three matches and three extra references.
                        BackRecAddRef(r);
                        c->matches.push_back(new Match{r, slot, number, "", ""});
                    }
                }
                BackRecClose(r, 0);
                // Skipped entries count too, which lets the bar reach the total.
                if (progress) UtilProgressSetPos(progress, ++done);
            }
        }
    } catch (CTesException*) {
        // The bar is taken down before the error goes on to Init's caller, which reports it and
        // closes the dialog.
        if (progress) UtilProgressDestroy(progress);
        throw;
    }
    if (progress) UtilProgressDestroy(progress);
}

HWND List(ChangeState* c) { return GetDlgItem(c->dialog, IDC_AC_MATCHES); }

void ShowCount(ChangeState* c) {
    int n = (int)SendMessageA(List(c), LVM_GETSELECTEDCOUNT, 0, 0);
    char text[512];
    UtilFormatText(text, sizeof text, LoadText(IDS_AC_SELECTED).c_str(), n);
    SetDlgItemTextA(c->dialog, IDC_AC_COUNT, text);
}

void SetUpList(ChangeState* c) {
    HWND list = List(c);
    // A zero mask makes the control replace its whole set of extended styles with these two.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    RECT r;
    GetClientRect(list, &r);
    int third = (r.right - r.left) / 3;
    const UINT heads[3] = {IDS_AC_COLUMN_NUMBER, IDS_AC_COLUMN_NAME, IDS_AC_COLUMN_PHONE};
    for (int i = 0; i < 3; ++i) {
        std::string head = LoadText(heads[i]);
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        col.pszText = &head[0];
        // The last column takes what the division leaves over: a width of 400 gives 133, 133 and
        // 134.
        col.cx = i < 2 ? third : (r.right - r.left) - 2 * third;
        col.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)i, (LPARAM)&col);
    }
}

void FillList(ChangeState* c) {
    HWND list = List(c);
    for (size_t i = 0; i < c->matches.size(); ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = (int)i;
        // The control stores no text of its own and asks for it with LVN_GETDISPINFO, where lParam
        // leads back to the match. The match must therefore live as long as its row.
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = (LPARAM)c->matches[i];
        SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
    }
}

std::string CellText(const Match* m, int column) {
    // The number is the one found by the search, while the name is read from the entry each time
    // it is asked for.
    if (column == 0) return m->found;
    if (column == 1) return NameOf(m->entry);
    return LoadText(kPhoneLabel0 + (UINT)m->slot);
}

int CALLBACK Compare(LPARAM a, LPARAM b, LPARAM state) {
    auto* c = (ChangeState*)state;
    // Cells are compared as displayed text, numbers included. The column click sets sortColumn to
    // 0, 1 or 2 before it sorts, so the initial -1 is not used as an index here.
    int r = lstrcmpA(CellText((const Match*)a, c->sortColumn).c_str(), CellText((const Match*)b, c->sortColumn).c_str());
    return c->descending[c->sortColumn] ? -r : r;
}

// Runs last in Init, so a failed search leaves no log file behind.
void OpenLog(ChangeState* c) {
    AppData* app = AppGetData(c->settings->book);
    const VIRTUALFILE* vf = app && app->BookFile ? BackFileGetVF(app->BookFile) : nullptr;
    char path[MAX_PATH] = "";
    if (!vf || !VFToPlatformFile(vf, nullptr, path)) UtilRaiseError(21, "the book's path");
    c->bookPath = path;
    c->logPath = AreaCodeLogName(c->bookPath, AreaCodeMaxComponent(c->bookPath));
    if (c->logPath.empty()) UtilRaiseError(21, c->bookPath.c_str());
    // This test must come before CreateFile, because OPEN_ALWAYS creates the missing file and the
    // difference would be lost.
    c->logIsNew = GetFileAttributesA(c->logPath.c_str()) == INVALID_FILE_ATTRIBUTES;
    // Other programs may read the log while the dialog holds it open, which the view button
    // depends on. Write-through sends each line towards the disk without waiting in the system's
    // cache.
    c->log = CreateFileA(c->logPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (c->log == INVALID_HANDLE_VALUE) UtilRaiseError(21, c->logPath.c_str());
    // An existing log is continued at its end, not overwritten.
    SetFilePointer(c->log, 0, nullptr, FILE_END);
}

void Write(ChangeState* c, const std::string& text) {
    DWORD written = 0;
    // A short write counts as a failure, just like a refused one.
    if (!WriteFile(c->log, text.data(), (DWORD)text.size(), &written, nullptr) || written != text.size())
        UtilRaiseError(21, c->logPath.c_str());
}

std::string Header(ChangeState* c) {
    TesDateTime now = {};
    UtilGetNow(&now);
    char when[128] = "";
    UtilFormatDate(&now, nullptr, when, UTIL_DATE_LONG | UTIL_TIME_SHORT, (int)sizeof when);
    std::string text = std::string(when) + "\r\n";
    // A single section is named only if it has a record to read the name from; otherwise the
    // heading mentions the book alone.
    if (c->oneSection && c->oneSection->sectionRecord > 0)
        text += Format(IDS_AC_LOG_SECTION,
                       {c->bookPath.c_str(), FieldText(c->oneSection->sectionRecord, kSectionNameField, 0).c_str()});
    else
        text += Format(IDS_AC_LOG_ALL, {c->bookPath.c_str()});
    text += Format(IDS_AC_LOG_CODES, {c->settings->oldCode.c_str(), c->newCode.c_str()});
    return text;
}

// Holds an entry locked for the change; the lock goes with the guard.
struct EntryLock {
    BackRecord entry = 0;
    ~EntryLock() {
        // The lock is checked first because the entry may already have been unlocked by the time
        // the guard goes.
        if (entry && BackRecIsLocked(entry)) BackRecUnlock(entry);
    }
};

// The entry locked as the book holds it now: the lock reloads what was stored since the search.
// An entry open elsewhere (in its dialog, or by another user) is refused, and so is the change.
void LockEntry(ChangeState* c, Match* m, EntryLock* lock) {
    int refusal = 0;
    if (BookLockEntry(c->settings->book, m->entry, &refusal)) {
        lock->entry = m->entry;
        return;
    }
    // An error already pending from the lock attempt is kept and thrown as it is; the message
    // naming the entry is made only when there is none.
    if (!UtilIsErrorPending()) {
        std::string name;
        for (int field : {F_FIRST, F_MIDDLE, F_LAST}) {
            std::string part = FieldText(m->entry, field, 0);
            // Empty parts are dropped here, so the name in the message has single blanks between
            // its parts.
            if (!part.empty()) name += (name.empty() ? "" : " ") + part;
        }
        UtilRaiseError(86, ("The entry of " + name + " is open elsewhere; its number was not changed.").c_str());
    }
    throw UtilGetError();
}

// Rewrites one number of its entry, locked and reloaded, and stores the entry; its log line
// follows at once, so a change stored is a change logged even when a later one fails. False
// when the number no longer has the old area code: it is left as it is.
bool ChangeOne(ChangeState* c, Match* m, int index) {
    EntryLock lock;
    LockEntry(c, m, &lock);
    std::string current = FieldText(m->entry, F_PHONE, m->slot);
    // The lock has just reloaded the entry, so the number is tested again and the rewrite starts
    // from its current text, not from the one found by the search.
    if (!AreaCodeMatches(current, c->format, c->settings->oldCode)) return false;
    m->before = current;
    m->after = AreaCodeRewrite(current, c->format, c->settings->oldCode, c->newCode);
    if (!BackFieldSetText(m->entry, F_PHONE, m->slot, m->after.c_str(), (int)m->after.size()) ||
        !BackRecWrite(m->entry, 1)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The number could not be stored.");
        throw UtilGetError();
    }
    // From here the book holds a changed number, so the log must stay, even if writing its line
    // fails.
    c->logIsNew = FALSE;
    // index is the count of changes already made in this run, so the heading goes in front of the
    // first stored one and a run that stores nothing writes no heading.
    std::string text = index == 0 ? Header(c) : std::string();
    text += Format(IDS_AC_LOG_NUMBER, {FieldText(m->entry, F_FIRST, 0).c_str(), FieldText(m->entry, F_MIDDLE, 0).c_str(),
                                       FieldText(m->entry, F_LAST, 0).c_str(),
                                       LoadText(kPhoneLabel0 + (UINT)m->slot).c_str(), m->before.c_str(),
                                       m->after.c_str()});
    Write(c, text);
    return true;
}

void WriteCount(ChangeState* c, int written) {
    char line[512];
    UtilFormatText(line, sizeof line, LoadText(IDS_AC_LOG_COUNT).c_str(), written);
    Write(c, line);
}

void ChangeSelected(ChangeState* c) {
    HWND list = List(c);
    int n = (int)SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0);
    if (n <= 0) return;
    char count[16];
    wsprintfA(count, "%d", n);
    if (UtilMessageBox(c->dialog, UtilGetResourceModule(), nullptr, IDS_AC_CONFIRM, MB_YESNO | MB_ICONQUESTION,
                       count) != IDYES)
        return;
    UtilWaitScope busy;
    int written = 0;
    try {
        for (int k = 0; k < n; ++k) {
            // Each search starts from the top because deleting a row moves the later ones up. With
            // rows 2 and 5 selected, row 2 goes first and the other is then found at 4. The pass
            // must delete its row, or the next one would find it again.
            int item = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
            if (item < 0) break;
            LVITEMA row = {};
            row.mask = LVIF_PARAM;
            row.iItem = item;
            SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&row);
            auto* m = (Match*)row.lParam;
            // A refused or failed change leaves its match listed and selected for another try.
            if (ChangeOne(c, m, written)) ++written;
            // The match moves to the other vector before its row goes, so it remains owned
            // throughout.
            c->matches.erase(std::remove(c->matches.begin(), c->matches.end(), m), c->matches.end());
            c->changed.push_back(m);
            SendMessageA(list, LVM_DELETEITEM, (WPARAM)item, 0);
        }
    } catch (CTesException*) {
        // The numbers stored before the failure are logged with their count all the same.
        if (written > 0) WriteCount(c, written);
        ShowCount(c);
        throw;
    }
    if (written > 0) WriteCount(c, written);
    ShowCount(c);
}

void SelectAll(ChangeState* c, bool on) {
    HWND list = List(c);
    // The list takes the focus from the button, so the keyboard acts on the rows right after.
    SetFocus(list);
    int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    if (on && count > 0) {
        LVITEMA focus = {};
        focus.mask = LVIF_STATE;
        focus.stateMask = LVIS_FOCUSED;
        focus.state = LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, (LPARAM)&focus);
        // With the focus and the selection mark on the first row, a following Shift selection
        // extends from the top.
        SendMessageA(list, LVM_SETSELECTIONMARK, 0, 0);
    }
    for (int i = 0; i < count; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_STATE;
        item.stateMask = LVIS_SELECTED;
        item.state = on ? LVIS_SELECTED : 0;
        // Each row whose selection really changes sends LVN_ITEMCHANGED, which keeps the displayed
        // count current.
        SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)i, (LPARAM)&item);
    }
}

void Destroy(ChangeState* c) {
    for (Match* m : c->matches) {
        BackRecClose(m->entry, 0);
        delete m;
    }
    for (Match* m : c->changed) {
        BackRecClose(m->entry, 0);
        delete m;
    }
    // The handle has to be closed before the deletion below: the file was opened without delete
    // sharing, so DeleteFile would fail while it is open.
    if (c->log != INVALID_HANDLE_VALUE) CloseHandle(c->log);
    // A log made for this dialog that received nothing goes; one that existed stays.
    if (c->logIsNew && !c->logPath.empty()) DeleteFileA(c->logPath.c_str());
    // Copied out first because the settings are still needed after the state is gone.
    AreaCodeSettings* settings = c->settings;
    delete c;
    AreaCodeUpdateSearchButton(settings);
    ShowWindow(settings->dialog, SW_SHOW);
}

void Init(HWND dialog, ChangeState* c) {
    // Must be set before the edit field is filled: that sends EN_CHANGE, and its handler reads the
    // field through this window.
    c->dialog = dialog;
    c->newCode = c->settings->newCode;
    SendDlgItemMessageA(dialog, IDC_AC_NEW_CODE, EM_LIMITTEXT, 256, 0);
    SetDlgItemTextA(dialog, IDC_AC_NEW_CODE, c->newCode.c_str());
    SetUpList(c);
    // The search matches numbers against this parsed format, so it has to be ready first.
    c->format = AreaCodeParseFormat(c->settings->defaultFormat);
    Search(c);
    FillList(c);
    ShowCount(c);
    OpenLog(c);
}

std::string Trimmed(HWND window) {
    int n = GetWindowTextLengthA(window);
    // One extra character for the terminating zero, which the resize below cuts off again.
    std::string s((size_t)n + 1, '\0');
    GetWindowTextA(window, &s[0], n + 1);
    s.resize(strlen(s.c_str()));
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    // Blanks inside stay, since one may separate the new code from digits to insert. For two
    // blanks, "312 9" and one blank, a is 2 and b is 6, which keeps five characters. A field of
    // blanks alone gives an empty string.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

void OnCommand(ChangeState* c, int id, int code) {
    switch (id) {
    case IDC_AC_NEW_CODE:
        if (code == EN_CHANGE) c->newCode = Trimmed(GetDlgItem(c->dialog, id));
        return;
    case IDC_AC_SELECT_ALL:
        if (code == BN_CLICKED) SelectAll(c, true);
        return;
    case IDC_AC_SELECT_NONE:
        if (code == BN_CLICKED) SelectAll(c, false);
        return;
    case IDC_AC_VIEW_LOG:
        if (code == BN_CLICKED) UtilRunProgram(c->dialog, "Notepad.exe", 1, c->logPath.c_str());
        return;
    case IDOK:
        if (code == BN_CLICKED) ChangeSelected(c);
        return;
    case IDCANCEL:
        // Destroying the window deletes the state through WM_DESTROY before this call returns, so
        // nothing may use c afterwards.
        if (code == BN_CLICKED) DestroyWindow(c->dialog);
        return;
    }
}

LRESULT OnNotify(ChangeState* c, NMHDR* header) {
    if (header->idFrom != IDC_AC_MATCHES) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = (NMLVDISPINFOA*)header;
        if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return 0;
        // Text is asked for while the list is drawn, so an error is cleared here and leaves one
        // blank cell instead of leaving the notification. Longer texts are cut to the control's
        // buffer.
        try {
            std::string text = CellText((const Match*)info->item.lParam, info->item.iSubItem);
            lstrcpynA(info->item.pszText, text.c_str(), info->item.cchTextMax);
        } catch (CTesException*) {
            UtilClearError();
            info->item.pszText[0] = 0;
        }
        return 0;
    }
    case LVN_COLUMNCLICK: {
        int column = ((NMLISTVIEW*)header)->iSubItem;
        if (column < 0 || column > 2) return 0;
        // The flag turns before the sort, so the first click on a column sorts it descending and
        // the second ascending. Each column remembers its own direction.
        c->descending[column] = !c->descending[column];
        c->sortColumn = column;
        SendMessageA(List(c), LVM_SORTITEMS, (WPARAM)c, (LPARAM)Compare);
        return 0;
    }
    case LVN_ITEMCHANGED: {
        auto* change = (NMLISTVIEW*)header;
        // The exclusive or picks out a real change of selection; a row that merely gains or loses
        // the focus does not cause a recount.
        if ((change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED)) ShowCount(c);
        return 0;
    }
    }
    return 0;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_AREACODE_CHANGE);
    // Null before WM_INITDIALOG and after WM_DESTROY, so the messages that use it test it first.
    auto* c = (ChangeState*)GetPropA(dialog, kStateProp);
    switch (message) {
    case WM_INITDIALOG:
        c = (ChangeState*)lParam;
        // Stored before Init, because filling the controls already sends notifications that look
        // it up.
        SetPropA(dialog, kStateProp, c);
        try {
            Init(dialog, c);
        } catch (CTesException* e) {
            // Reported over the settings dialog, since this one is about to close.
            UtilReportError(c->settings->dialog, e, -1);
            UtilClearError();
            // Posted, not sent, so the window goes only after its creation has finished. The high
            // word is 0, which equals BN_CLICKED, so OnCommand treats it as a click on Cancel.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    case WM_NOTIFY:
        // The outer procedure makes the answer the message's result: 0 lets a change happen.
        if (c) return OnNotify(c, (NMHDR*)lParam);
        break;
    case WM_COMMAND:
        if (!c) break;
        AreaCodeRunCommand(dialog, [&] { OnCommand(c, LOWORD(wParam), HIWORD(wParam)); });
        return TRUE;
    case WM_SYSCOMMAND:
        if (AreaCodeCloseOnSysCommand(dialog, wParam)) return TRUE;
        break;
    case WM_DESTROY:
        if (c) {
            // The property goes before the state is freed, so a later message finds null instead
            // of a dangling pointer.
            RemovePropA(dialog, kStateProp);
            AppRemoveModeless(dialog);
            Destroy(c);
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK ChangeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

HWND AreaCodeChangeOpen(AreaCodeSettings* s) {
    // Registers the common control classes, including the list view, before the dialog template
    // needs them.
    InitCommonControls();
    auto* c = new ChangeState();
    c->settings = s;
    // The dialog receives the state as its WM_INITDIALOG parameter and frees it when destroyed.
    // The settings dialog is its owner window.
    HWND dialog = UtilCreateDialog(nullptr, "IDD_AREACODESELECTANDCHANGENUM", s->dialog, ChangeProc, (LPARAM)c);
    if (!dialog || !IsWindow(dialog)) UtilRaiseError(5, "UtilCreateDialog");
    AppAddModeless(dialog, 0, 0);
    ShowWindow(dialog, SW_SHOW);
    // After a failed Init the returned window still exists, but closes as soon as the posted
    // cancel is handled.
    return dialog;
}
