// The Notepad page dialog "NOTEPADPAGE": makes a text page or edits a stored page's title,
// categories, place, privacy and appearance. It is modeless; several can be open at once. A
// save stores the page inside one update of the pages table and moves it into its Sequence
// place, so the manual order stays gap-free. Web pages come with the page's web controls.
#include <stdio.h>
#include <string.h>

#include <new>
#include <string>

#include "note_page_dialog_res.h"
#include "note_page_view.h"
#include "note_private.h"
#include "note_web.h"

#include "app_data.h"
#include "refresh.h"
#include "modeless.h"
#include "combo_fit.h"
#include "url_open.h"
#include "modeless.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "net/web_container.h"
#include "render/render_handlers.h"
#include "sections/address/address.h"
#include "sections/address/address_dialog.h"
#include "sections/sect_private.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_draw.h"
#include "util_tabs.h"

namespace {

const int kTitleLimit = 1000;
const WPARAM kCategorySetup = 1794;
const LPARAM kCategoryStyle = 16;
const COLORREF kDefaultColour = 0x02FFFFFF;
const UINT kCloseText = 1702;
const int kTurnToSaved = 8200;
const UINT kLeftPage = 0x80000210u, kRightPage = 0x80000220u;

struct PageDialog {
    PageDialog* prev;
    PageDialog* next;
    HWND dialog;
    HWND book;
    SectionInstance* contents;
    SectionInstance* pages;
    uintptr_t linkTarget;
    int requestedPage;  // 1-based; 0 none
    BackRecord page;
    const char* linkCaption;
    int groupBreak;
    int numberGuard;
    int fromContents;
    int savedAndNew;
    int appearanceChanged;
    COLORREF colour;
    WORD style;
    int isNew;
    // The web page's controls: whether the address was edited on a stored page since it was
    // last fetched, and the bitmaps made for the open and fetch buttons.
    int addressChanged;
    HBITMAP buttonBitmaps[2];
    // The Web addresses card linked to the page (seen from the page as kind 0x200000), or 0,
    // and whether this dialog linked it (a card made for the page from a card dialog).
    BackRecord card;
    int cardMadeHere;
};
PageDialog* g_dialogs;

bool Usable(INT_PTR handle) { return handle != 0 && handle != -1; }

PageDialog* Find(HWND dialog) {
    for (PageDialog* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

bool Listed(const PageDialog* d) {
    for (PageDialog* walk = g_dialogs; walk; walk = walk->next)
        if (walk == d) return true;
    return false;
}

std::string Load(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, (int)id);
    return text;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

HWND Inner(HWND dialog, int id) {
    LRESULT inner = SendDlgItemMessageA(dialog, id, UTIL_FIELD_INNER, 0, 0);
    return inner && inner != UTIL_CTL_FAIL ? (HWND)inner : nullptr;
}

void Show(HWND dialog, int id, bool on) {
    HWND control = GetDlgItem(dialog, id);
    ShowWindow(control, on ? SW_SHOW : SW_HIDE);
    EnableWindow(control, on ? TRUE : FALSE);
}

NotepadState* State(const PageDialog* d) { return NoteGetState(d->pages); }

// The Notepad's name: its divider row's, before the contents section.
std::string NotepadName(const PageDialog* d) {
    SectionInstance* divider = d->contents ? d->contents->prev : nullptr;
    const char* name = nullptr;
    if (divider && divider->sectionRecord > 0) name = BackFieldGetText(divider->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0);
    if (!name && d->pages->sectionRecord > 0) name = BackFieldGetText(d->pages->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0);
    return name ? name : "";
}

std::string Text(HWND dialog, int id) {
    const int length = GetWindowTextLengthA(GetDlgItem(dialog, id));
    std::string text((size_t)length + 1, '\0');
    GetDlgItemTextA(dialog, id, &text[0], length + 1);
    text.resize(strlen(text.c_str()));
    return text;
}

void SetNumber(PageDialog* d, long number) {
    char text[32];
    snprintf(text, sizeof text, "%ld", number);
    d->numberGuard = 1;
    SetDlgItemTextA(d->dialog, IDC_NOTEPAGE_NUMBER, text);
    d->numberGuard = 0;
}

// The page number (1-based) the page has now, or the one after the last for a new page.
long CurrentNumber(PageDialog* d) {
    if (d->isNew) return NoteGetPageCount(d->pages) + 1;
    const int page = NotePageOfRecord(d->pages, d->page, 0);
    return page < 0 ? 1 : page + 1;
}

// While the address box is in use it must hold an address, and not the new page's hint.
bool AddressUsable(PageDialog* d) {
    HWND box = GetDlgItem(d->dialog, IDC_NOTEPAGE_URL);
    if (!IsWindowVisible(box) || !IsWindowEnabled(box)) return true;
    const std::string address = Text(d->dialog, IDC_NOTEPAGE_URL);
    return !address.empty() && _stricmp(address.c_str(), Load(IDS_NOTEPAGE_NEW_URL).c_str()) != 0;
}

void UpdateButtons(PageDialog* d) {
    const bool titled = GetWindowTextLengthA(GetDlgItem(d->dialog, IDC_NOTEPAGE_TITLE)) > 0;
    const bool ready = titled && AddressUsable(d);
    EnableWindow(GetDlgItem(d->dialog, IDOK), ready);
    if (d->isNew) EnableWindow(GetDlgItem(d->dialog, IDC_NOTEPAGE_NEW), ready);
    EnableWindow(GetDlgItem(d->dialog, IDC_NOTEPAGE_BREAK), titled);
}

void FillAppearance(PageDialog* d) {
    HWND dialog = d->dialog;
    SendDlgItemMessageA(dialog, IDC_NOTEPAGE_COLOUR, UTIL_CPM_SETCOLOR, 0, (LPARAM)d->colour);
    CheckDlgButton(dialog, IDC_NOTEPAGE_OPTION, (d->style & NOTE_STYLE_OPTION) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_NOTEPAGE_BREAK, (d->style & NOTE_STYLE_BREAK) ? BST_CHECKED : BST_UNCHECKED);
}

void ReadAppearance(PageDialog* d) {
    HWND dialog = d->dialog;
    COLORREF colour = d->colour;
    if (SendDlgItemMessageA(dialog, IDC_NOTEPAGE_COLOUR, UTIL_CPM_GETCOLOR, 0, (LPARAM)&colour) && colour != d->colour) {
        d->colour = colour;
        d->appearanceChanged = 1;
    }
    WORD style = (WORD)(d->style & ~(NOTE_STYLE_OPTION | NOTE_STYLE_BREAK));
    if (Checked(dialog, IDC_NOTEPAGE_OPTION)) style |= NOTE_STYLE_OPTION;
    if (Checked(dialog, IDC_NOTEPAGE_BREAK)) style |= NOTE_STYLE_BREAK;
    d->style = style | NOTE_STYLE_STORED;
}

std::string DateLine(UINT format, const void* stored) {
    TesDateTime when{};
    if (stored) memcpy(&when, stored, sizeof when);
    char date[128] = "", time[64] = "", line[512] = "";
    UtilFormatDate(&when, nullptr, date, UTIL_DATE_SHORT, sizeof date);
    UtilFormatDate(&when, nullptr, time, UTIL_TIME_SHORT, sizeof time);
    snprintf(line, sizeof line, Load(format).c_str(), date, time);
    return line;
}

bool LoadStored(PageDialog* d);

// A caller's page not yet stored (a drop's) is the new page, its fields already filled.
bool TakeGivenPage(PageDialog* d) {
    if (!LoadStored(d)) return false;
    SetDlgItemTextA(d->dialog, IDC_NOTEPAGE_CREATED, Load(IDS_NOTEPAGE_NEW_CREATED).c_str());
    SetDlgItemTextA(d->dialog, IDC_NOTEPAGE_CHANGED, Load(IDS_NOTEPAGE_NEW_CHANGED).c_str());
    return true;
}

// The place combo in Sequence order: item 1 shows the number box, item 0 hides it and puts the
// page's present number in it.
void ShowPlace(PageDialog* d, int item) {
    SendDlgItemMessageA(d->dialog, IDC_NOTEPAGE_PLACE, CB_SETCURSEL, (WPARAM)item, 0);
    Show(d->dialog, IDC_NOTEPAGE_NUMBER, item == 1);
    if (item == 0) SetNumber(d, CurrentNumber(d));
}

// ---- The web page's controls

WORD PageType(const PageDialog* d) {
    WORD type = 0;
    const void* stored = Usable(d->page) ? BackFieldGet(d->page, NOTE_F_TYPE, nullptr) : nullptr;
    if (stored) memcpy(&type, stored, sizeof type);
    return type;
}

// The button's picture with its corner colour turned into the button face, kept in the slot
// until the dialog ends.
void NoteLoadButtonBitmap(PageDialog* d, int id, int bitmapId, HBITMAP* slot) {
    if (*slot) return;
    auto source = (HBITMAP)LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0,
                                      LR_CREATEDIBSECTION);
    if (!source) {
        UtilRaiseError(6, "LoadImage");
        return;
    }
    BITMAP info{};
    GetObjectA(source, sizeof info, &info);
    HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (copy && from && to) {
        HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, copy);
        RECT all = {0, 0, info.bmWidth, info.bmHeight};
        FillRect(to, &all, GetSysColorBrush(COLOR_BTNFACE));
        UtilTransparentBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, GetPixel(from, 0, 0));
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
    DeleteObject(source);
    if (!copy) return;
    if (auto old = (HBITMAP)SendDlgItemMessageA(d->dialog, id, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)copy))
        if (old != copy) DeleteObject(old);
    *slot = copy;
}

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
void Visible(HWND dialog, int id, bool on) { ShowWindow(GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE); }

// The page-kind list shows the kind the controls are set for, and can be chosen from while the
// web check box can be: a ruled page cannot become a web page, nor a stored web page a text page.
void SyncKindList(HWND dialog, bool web) {
    SendDlgItemMessageA(dialog, IDC_NOTEPAGE_KIND, LB_SETCURSEL, web ? 1 : 0, 0);
    Enable(dialog, IDC_NOTEPAGE_KIND, IsWindowEnabled(GetDlgItem(dialog, IDC_NOTEPAGE_WEB)) != FALSE);
}

// The controls of a web page (web 1) or of a text page (web 0). A text page can become a web
// page through the web check box; a stored web page shows when it was fetched and offers its
// address to open and to fetch again.
void NotePageKindControls(PageDialog* d, bool web) {
    HWND dialog = d->dialog;
    if (!web) {
        for (int id : {IDC_NOTEPAGE_URL_CARD, IDC_NOTEPAGE_URL_LABEL, IDC_NOTEPAGE_URL}) Enable(dialog, id, false);
        Show(dialog, IDC_NOTEPAGE_WEB, true);
        CheckDlgButton(dialog, IDC_NOTEPAGE_WEB, BST_UNCHECKED);
        for (int id : {IDC_NOTEPAGE_URL_OPEN, IDC_NOTEPAGE_URL_FETCH, IDC_NOTEPAGE_URL_FETCHED, IDC_NOTEPAGE_URL_CARD,
                       IDC_NOTEPAGE_URL_RULE})
            Visible(dialog, id, false);
        if (d->isNew) Enable(dialog, IDC_NOTEPAGE_OPTION, true);
        else Show(dialog, IDC_NOTEPAGE_EDIT_TEXT, true);
        // A ruled page cannot become a web page.
        if (Checked(dialog, IDC_NOTEPAGE_OPTION)) Enable(dialog, IDC_NOTEPAGE_WEB, false);
        SyncKindList(dialog, false);
        return;
    }
    CheckDlgButton(dialog, IDC_NOTEPAGE_OPTION, BST_UNCHECKED);
    Enable(dialog, IDC_NOTEPAGE_OPTION, false);
    Show(dialog, IDC_NOTEPAGE_EDIT_TEXT, false);
    const char* stored = Usable(d->page) ? BackFieldGetText(d->page, NOTE_F_URL, 0) : nullptr;
    const bool hasAddress = stored && *stored;
    if (d->isNew || PageType(d) != 1) {
        for (int id : {IDC_NOTEPAGE_URL_CARD, IDC_NOTEPAGE_URL_LABEL, IDC_NOTEPAGE_URL, IDC_NOTEPAGE_WEB})
            Enable(dialog, id, true);
        Visible(dialog, IDC_NOTEPAGE_URL_CARD, true);
        Visible(dialog, IDC_NOTEPAGE_WEB, true);
        CheckDlgButton(dialog, IDC_NOTEPAGE_WEB, BST_CHECKED);
        for (int id : {IDC_NOTEPAGE_URL_OPEN, IDC_NOTEPAGE_URL_FETCH, IDC_NOTEPAGE_URL_FETCHED, IDC_NOTEPAGE_URL_RULE})
            Show(dialog, id, false);
        SyncKindList(dialog, true);
        return;
    }
    Enable(dialog, IDC_NOTEPAGE_URL_LABEL, true);
    Enable(dialog, IDC_NOTEPAGE_URL, true);
    Show(dialog, IDC_NOTEPAGE_URL_CARD, false);
    Show(dialog, IDC_NOTEPAGE_WEB, false);
    Visible(dialog, IDC_NOTEPAGE_URL_RULE, true);
    SyncKindList(dialog, true);
    for (int id : {IDC_NOTEPAGE_URL_OPEN, IDC_NOTEPAGE_URL_FETCH, IDC_NOTEPAGE_URL_FETCHED}) Show(dialog, id, hasAddress);
    if (!hasAddress) return;
    NoteLoadButtonBitmap(d, IDC_NOTEPAGE_URL_OPEN, IDB_NOTEPAGE_URL_OPEN, &d->buttonBitmaps[0]);
    NoteLoadButtonBitmap(d, IDC_NOTEPAGE_URL_FETCH, IDB_NOTEPAGE_URL_FETCH, &d->buttonBitmaps[1]);
    char fetched[128] = "";
    NoteUrlBarText(d->page, NOTE_F_URL_UPDATED, fetched, sizeof fetched);
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL_FETCHED, fetched);
}

// Fetches the page at the address in the box into the page: its text, web page kind and the
// moment. False when the box is empty or the capture failed (the container showed its box).
bool NoteCaptureWebPage(PageDialog* d) {
    const std::string address = Text(d->dialog, IDC_NOTEPAGE_URL);
    if (address.empty()) return false;
    auto* container = new (std::nothrow) CTesIEContainer(d->book, UtilGetResourceModule(), WS_CHILD, 1, 0);
    if (!container) {
        UtilRaiseError(3, (int)sizeof(CTesIEContainer));
        return false;
    }
    if (container->Window()) ShowWindow(container->Window(), SW_HIDE);
    EnableWindow(d->dialog, FALSE);
    WebByteBuffer bytes;
    bool stored = container->CapturePage(&bytes, address.c_str()) != 0;
    EnableWindow(d->dialog, TRUE);
    SetActiveWindow(d->dialog);
    delete container;
    if (stored) {
        const WORD web = 1;
        TesDateTime now = {};
        stored = BackFieldSet(d->page, NOTE_F_NOTE, bytes.bytes, (int)bytes.length) &&
                 BackFieldSet(d->page, NOTE_F_TYPE, &web, 1) && UtilGetNow(&now) &&
                 BackFieldSet(d->page, NOTE_F_URL_UPDATED, &now, 1);
    }
    WebByteBufferFree(&bytes);
    return stored;
}

const DWORD kCardLinks = 0x200000;
const DWORD kCardLink = 0x200001;

void ShowCardQuestion(PageDialog* d, bool on) {
    for (int id : {IDC_NOTEPAGE_CARD_ASK, IDC_NOTEPAGE_CARD_UPDATE, IDC_NOTEPAGE_CARD_NEW, IDC_NOTEPAGE_CARD_ICON})
        Show(d->dialog, id, on);
    if (on) {
        CheckDlgButton(d->dialog, IDC_NOTEPAGE_CARD_UPDATE, BST_CHECKED);
        CheckDlgButton(d->dialog, IDC_NOTEPAGE_CARD_NEW, BST_UNCHECKED);
    }
}

void ReleaseCard(PageDialog* d) {
    if (Usable(d->card)) BackRecClose(d->card, 0);
    d->card = 0;
    d->cardMadeHere = 0;
}

// Cancel: a card made here for a page that is not stored goes again, links and all; a stored
// page keeps its card.
void DropCardMadeHere(PageDialog* d) {
    if (!Usable(d->card) || !d->cardMadeHere || !d->isNew) return;
    if (BackLinkExists(d->page, d->card, kCardLink) && !BackLinkRemove(d->page, d->card, kCardLink)) return;
    if (BackLinkExists(d->card, d->page, kCardLink) && !BackLinkRemove(d->card, d->page, kCardLink)) return;
    const BackTable table = BackRecGetTable(d->card);
    sect::TableWrite write(table);
    if (!write.IsOpen() || !BackRecLock(d->card) || !BackRecDelete(d->card) || !write.End(TRUE)) return;
    if (AppData* app = AppGetData(d->book)) {
        if (app->LeftSection) AppQueueEntryRefresh(d->book, app->LeftSection);
        if (app->RightSection && app->RightSection != app->LeftSection) AppQueueEntryRefresh(d->book, app->RightSection);
    }
}

// The card the stored page is linked to as its web address, kept while the dialog is open.
void OpenCard(PageDialog* d) {
    ReleaseCard(d);
    if (!Usable(d->page) || !BackRecHasLinks(d->page, kCardLinks)) return;
    BackLink link = BackLinkOpenFirst(d->page, kCardLinks);
    if (!link || link == (BackLink)-1) return;
    const BackRecord card = BackLinkOpenDestRecEx(link, 1);
    BackLinkClose(link);
    if (Usable(card)) d->card = card;
}

// Stores the card through its own section, which keeps its index keys and address register.
bool StoreCard(PageDialog* d) {
    EntryCommitRequest store = {};
    store.entry = d->card;
    return PumpRaiseEventEvent(d->book, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&store, nullptr, nullptr) != PUMP_FAIL;
}

// After the address of a stored page with a card changed: the card takes the new address, or
// it stays as it was, no longer linked, and a new card is filed for the new address.
bool SaveCardAnswer(PageDialog* d) {
    if (!Usable(d->card) || !IsWindowVisible(GetDlgItem(d->dialog, IDC_NOTEPAGE_CARD_ASK))) return true;
    if (Checked(d->dialog, IDC_NOTEPAGE_CARD_UPDATE)) {
        const char* text = BackFieldGetText(d->page, NOTE_F_URL, 0);
        const std::string address = text ? text : "";
        return BackFieldSet(d->card, 14, address.c_str(), -1) && StoreCard(d);
    }
    if (!BackLinkRemove(d->page, d->card, kCardLink)) return false;
    ReleaseCard(d);
    return NoteAddWebAddressCard(d->book, d->page, &d->card) != FALSE;
}

void OpenStoredAddress(PageDialog* d) {
    const char* stored = Usable(d->page) ? BackFieldGetText(d->page, NOTE_F_URL, 0) : nullptr;
    if (stored && *stored) AppOpenUrl(d->dialog, stored);
}

// The kind, the address and, for a web page not yet fetched or whose address changed, the page
// itself: a failed fetch fails the save.
bool StoreWebFields(PageDialog* d) {
    HWND dialog = d->dialog;
    BackRecord r = d->page;
    WORD type = d->isNew ? 0 : PageType(d);
    if (IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_WEB))) type = Checked(dialog, IDC_NOTEPAGE_WEB) ? 1 : 0;
    if (!BackFieldSet(r, NOTE_F_TYPE, &type, 1)) return false;
    if (!BackFieldSet(r, NOTE_F_URL, Text(dialog, IDC_NOTEPAGE_URL).c_str(), -1)) return false;
    if (type != 1) return true;
    const int size = BackFieldGetSize(r, NOTE_F_NOTE);
    const char* note = size > 0 ? (const char*)BackFieldGet(r, NOTE_F_NOTE, nullptr) : nullptr;
    if (note && *note && !d->addressChanged) return true;
    // A capture that failed showed its own box; the dialog stays open to mend the address.
    if (!NoteCaptureWebPage(d)) return false;
    d->addressChanged = 0;
    return true;
}

bool PrepareNew(PageDialog* d) {
    if (Usable(d->page) && !BackRecIsStored(d->page) && !d->savedAndNew) return TakeGivenPage(d);
    HWND dialog = d->dialog;
    ReleaseCard(d);
    if (Usable(d->page)) {
        BackRecRevert(d->page);
        if (BackRecIsLocked(d->page)) BackRecUnlock(d->page);
        BackRecClose(d->page, 0);
    }
    d->page = BackRecCreate(d->pages->sectionTable);
    if (!Usable(d->page)) {
        d->page = 0;
        return false;
    }
    d->isNew = 1;
    d->colour = kDefaultColour;
    d->style = 0;
    d->groupBreak = 0;
    ShowPlace(d, 0);
    SendDlgItemMessageA(dialog, IDC_NOTEPAGE_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM) "");
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_CREATED, Load(IDS_NOTEPAGE_NEW_CREATED).c_str());
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_CHANGED, Load(IDS_NOTEPAGE_NEW_CHANGED).c_str());
    CheckDlgButton(dialog, IDC_NOTEPAGE_PRIVATE, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_NOTEPAGE_URL_CARD, BST_UNCHECKED);
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, Load(IDS_NOTEPAGE_NEW_URL).c_str());
    d->addressChanged = 0;
    FillAppearance(d);
    NotePageKindControls(d, false);
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, Load(IDS_NOTEPAGE_DEFAULT_TITLE).c_str());
    return true;
}

bool LoadStored(PageDialog* d) {
    HWND dialog = d->dialog;
    BackRecord r = d->page;
    if (const void* colour = BackFieldGet(r, NOTE_F_COLOUR, nullptr)) memcpy(&d->colour, colour, sizeof d->colour);
    if (const void* style = BackFieldGet(r, NOTE_F_STYLE, nullptr)) memcpy(&d->style, style, sizeof d->style);
    d->groupBreak = (d->style & NOTE_STYLE_BREAK) ? 1 : 0;
    const int size = BackFieldGetSize(r, NOTE_F_CATEGORIES);
    const char* categories = size > 0 ? (const char*)BackFieldGet(r, NOTE_F_CATEGORIES, nullptr) : nullptr;
    SendDlgItemMessageA(dialog, IDC_NOTEPAGE_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM)(categories ? categories : ""));
    int32_t privateMark = 0;
    if (const void* value = BackFieldGet(r, 1, nullptr)) memcpy(&privateMark, value, sizeof privateMark);
    CheckDlgButton(dialog, IDC_NOTEPAGE_PRIVATE, privateMark ? BST_CHECKED : BST_UNCHECKED);
    if (d->isNew && !d->requestedPage && State(d)->sortOrder == NOTE_ORDER_SEQUENCE) {
        // A page made by a drop comes with its place written: the number box offers that place.
        int32_t place = 0;
        if (const void* value = BackFieldGet(r, NOTE_F_SEQUENCE, nullptr)) memcpy(&place, value, sizeof place);
        int page = 0;
        if (place > 0 && NotePageOfPosition(d->pages, place, nullptr, nullptr, nullptr, &page))
            d->requestedPage = page + 1;
    }
    const long number = d->requestedPage ? d->requestedPage : CurrentNumber(d);
    if (State(d)->sortOrder != NOTE_ORDER_SEQUENCE) {
        SendDlgItemMessageA(dialog, IDC_NOTEPAGE_PLACE, CB_SETCURSEL, 0, 0);
        EnableWindow(GetDlgItem(dialog, IDC_NOTEPAGE_PLACE), FALSE);
        Show(dialog, IDC_NOTEPAGE_NUMBER, false);
        SetNumber(d, number);
    } else if (d->requestedPage) {
        SendDlgItemMessageA(dialog, IDC_NOTEPAGE_PLACE, CB_SETCURSEL, 1, 0);
        Show(dialog, IDC_NOTEPAGE_NUMBER, true);
        SetNumber(d, number);
    } else {
        ShowPlace(d, 0);
    }
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_CREATED, DateLine(IDS_NOTEPAGE_CREATED, BackFieldGet(r, NOTE_F_CREATED, nullptr)).c_str());
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_CHANGED, DateLine(IDS_NOTEPAGE_CHANGED, BackFieldGet(r, 2, nullptr)).c_str());
    FillAppearance(d);
    const WORD type = PageType(d);
    const char* address = type != 0 ? BackFieldGetText(r, NOTE_F_URL, 0) : nullptr;
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, address ? address : Load(IDS_NOTEPAGE_NEW_URL).c_str());
    d->addressChanged = 0;
    OpenCard(d);
    NotePageKindControls(d, type != 0);
    const char* title = BackFieldGetText(r, NOTE_F_TITLE, 0);
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, title ? title : "");
    return true;
}

bool Init(HWND dialog, PageDialog* d) {
    d->dialog = dialog;
    SendDlgItemMessageA(dialog, IDC_NOTEPAGE_TITLE, EM_LIMITTEXT, kTitleLimit, 0);
    char caption[512];
    snprintf(caption, sizeof caption, Load(d->isNew ? IDS_NOTEPAGE_NEW_CAPTION : IDS_NOTEPAGE_EDIT_CAPTION).c_str(),
             NotepadName(d).c_str());
    SetWindowTextA(dialog, caption);
    Show(dialog, d->isNew ? IDC_NOTEPAGE_EDIT_TEXT : IDC_NOTEPAGE_NEW, false);
    HWND place = GetDlgItem(dialog, IDC_NOTEPAGE_PLACE);
    const std::string places = Load(IDS_NOTEPAGE_PLACES);
    for (size_t start = 0; start <= places.size();) {
        size_t end = places.find(';', start);
        if (end == std::string::npos) end = places.size();
        const LRESULT index = SendMessageA(place, CB_ADDSTRING, 0, (LPARAM)places.substr(start, end - start).c_str());
        if (index >= 0) SendMessageA(place, CB_SETITEMDATA, (WPARAM)index, index);
        start = end + 1;
    }
    AppFitComboDropDown(d->book, dialog, IDC_NOTEPAGE_PLACE);
    // The kinds draw their own names and pictures: each item holds its index.
    for (LPARAM kind = 0; kind < 2; ++kind) SendDlgItemMessageA(dialog, IDC_NOTEPAGE_KIND, LB_ADDSTRING, 0, kind);
    if (SendDlgItemMessageA(dialog, IDC_NOTEPAGE_CATEGORIES, UTIL_FIELD_SETUP, kCategorySetup, kCategoryStyle) ==
        UTIL_CTL_FAIL) {
        UtilRaiseError(5, "NOTEPADPAGE");
        return false;
    }
    if (HWND list = Inner(dialog, IDC_NOTEPAGE_CATEGORIES)) CatFillListBox(list);
    HWND link = GetDlgItem(dialog, IDC_NOTEPAGE_LINK);
    if (d->linkCaption) {
        SetWindowTextA(link, d->linkCaption);
        CheckDlgButton(dialog, IDC_NOTEPAGE_LINK, BST_CHECKED);
    } else {
        Show(dialog, IDC_NOTEPAGE_LINK, false);
    }
    const bool loaded = d->isNew ? PrepareNew(d) : LoadStored(d);
    SendDlgItemMessageA(dialog, IDC_NOTEPAGE_CARD_ICON, STM_SETICON, (WPARAM)LoadIconA(nullptr, (LPCSTR)IDI_WARNING), 0);
    ShowCardQuestion(d, false);
    UpdateButtons(d);
    return loaded;
}

bool StoreCategories(PageDialog* d) {
    HWND categories = GetDlgItem(d->dialog, IDC_NOTEPAGE_CATEGORIES);
    LRESULT length = SendMessageA(categories, UTIL_FIELD_TEXT_LENGTH, 0, 0);
    if (length == UTIL_CTL_FAIL) return false;
    std::string list(2, '\0');
    if (length > 0) {
        list.assign((size_t)length + 2, '\0');
        LRESULT got = SendMessageA(categories, UTIL_FIELD_GET_TEXT, (WPARAM)list.size(), (LPARAM)&list[0]);
        if (got == UTIL_CTL_FAIL) return false;
        list.resize((size_t)got < 2 ? 2 : (size_t)got);
    }
    if (!BackFieldSet(d->page, NOTE_F_CATEGORIES, list.data(), 1)) return false;
    // An empty list names nothing to add.
    return list[0] == '\0' || CatAddMissingNames(d->book, list.data()) != FALSE;
}

// The page's Sequence from the place controls: in Sequence order the number box holds a page
// number, clamped (and the user told) past the last page the page can take.
bool StorePlace(PageDialog* d) {
    NotepadState* state = State(d);
    BackTable table = d->pages->sectionTable;
    int32_t sequence = 0;
    if (state->sortOrder != NOTE_ORDER_SEQUENCE) {
        BackIndexEnsure(table, NOTE_F_SEQUENCE);
        if (d->isNew) {
            const long count = BackIndexGetCount(table, NOTE_F_SEQUENCE);
            if (count < 0) return false;
            sequence = (int32_t)(count + 1);
        } else {
            return true;  // a stored page keeps its place
        }
    } else {
        long number = UtilParseNumber(Text(d->dialog, IDC_NOTEPAGE_NUMBER).c_str());
        const long largest = NoteGetPageCount(d->pages) + (d->isNew ? 1 : 0);
        if (number > largest) {
            number = largest;
            UtilMessageBox(d->dialog, nullptr, nullptr, IDS_NOTEPAGE_TOO_FAR, MB_OK | MB_ICONINFORMATION,
                           NotepadName(d).c_str(), (int)largest);
            SetNumber(d, number);
        }
        if (number < 1) number = 1;
        const long position = NotePositionOfPage(d->pages, (int)(number - 1));
        if (position < 0) return false;
        sequence = (int32_t)position;
    }
    return BackFieldSet(d->page, NOTE_F_SEQUENCE, &sequence, 1) != FALSE;
}

bool StoreFields(PageDialog* d) {
    HWND dialog = d->dialog;
    BackRecord r = d->page;
    if (!StoreWebFields(d)) return false;
    if (!BackFieldSet(r, NOTE_F_TITLE, Text(dialog, IDC_NOTEPAGE_TITLE).c_str(), -1)) return false;
    if (!StoreCategories(d) || !StorePlace(d)) return false;
    const int32_t privateMark = Checked(dialog, IDC_NOTEPAGE_PRIVATE) ? 1 : 0;
    if (!BackFieldSet(r, 1, &privateMark, 1)) return false;
    {
        // Only tables that have the field get it.
        UtilTrap missing(1);
        BackFieldSet(r, NOTE_F_EXCLUDE, "D", -1);
        if (UtilIsErrorPending()) UtilClearError();
    }
    if (d->isNew) {
        TesDateTime now{};
        if (!UtilGetNow(&now) || !BackFieldSet(r, NOTE_F_CREATED, &now, 1)) return false;
    }
    return BackFieldSet(r, NOTE_F_COLOUR, &d->colour, 1) && BackFieldSet(r, NOTE_F_STYLE, &d->style, 1);
}

void RepaintPages(HWND book) {
    for (UINT id : {kLeftPage, kRightPage})
        if (PumpObject* page = PumpGetObjectFromID(book, id)) PumpInvalidateObject(book, page);
}

bool Save(PageDialog* d) {
    UtilWaitScope busy;
    BackTable table = d->pages->sectionTable;
    sect::TableWrite write(table);
    if (!write.IsOpen()) return false;
    if (!PumpRaiseEventEvent(d->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return false;
    ReadAppearance(d);
    if (!StoreFields(d)) return false;
    if (!BookSetUndoWrite(d->book, d->page)) return false;
    {
        sect::RecordHandle stored(BackRecOpenAttached(d->page));
        if (stored.get() == -1) return false;
        long from = -1;
        if (stored.get()) {
            int32_t sequence = 0;
            if (const void* value = BackFieldGet(stored.get(), NOTE_F_SEQUENCE, nullptr)) memcpy(&sequence, value, sizeof sequence);
            from = sequence;
        }
        int32_t to = 0;
        if (const void* value = BackFieldGet(d->page, NOTE_F_SEQUENCE, nullptr)) memcpy(&to, value, sizeof to);
        stored.Close();
        if (!NoteMovePage(d->book, d->pages, d->page, from, to) || !BackRecWrite(d->page, 1)) return false;
    }
    if (IsWindowEnabled(GetDlgItem(d->dialog, IDC_NOTEPAGE_URL_CARD)) && Checked(d->dialog, IDC_NOTEPAGE_URL_CARD) &&
        !NoteAddWebAddressCard(d->book, d->page, nullptr))
        return false;
    if (Usable(d->card) && d->cardMadeHere && !BackLinkExists(d->page, d->card, kCardLink) &&
        !BackLinkCreate(d->page, d->card, kCardLink, kCardLink))
        return false;
    if (!SaveCardAnswer(d)) return false;
    if (d->linkTarget && Checked(d->dialog, IDC_NOTEPAGE_LINK) &&
        !LinkSelectionToEntry(d->book, d->page, (PumpObject*)d->linkTarget, FALSE))
        return false;
    if (!write.End(TRUE)) return false;
    if (d->contents) PumpRaiseEventEvent(d->book, PUMP_MSG_REFRESH_SECTION, 1, (LPARAM)d->contents, nullptr, nullptr);
    PumpRaiseEventEvent(d->book, PUMP_MSG_REFRESH_SECTION, 1, (LPARAM)d->pages, nullptr, nullptr);
    if (d->appearanceChanged) RepaintPages(d->book);
    if (State(d)->preferences & NOTE_PREF_TURN_TO_SAVED) {
        const int page = NotePageOfRecord(d->pages, d->page, 0);
        if (page < 0 || !BookTurnTo(d->book, kTurnToSaved, d->pages, page, page % 2 == 0 ? 1 : 0) ||
            !BookSelectEntry(d->book, d->page))
            return false;
    } else if (!d->isNew && !AddrRefreshLinkPane(d->book, d->page)) {
        // A contact's link pane beside the book lists this page: it shows the page as stored.
        return false;
    }
    d->isNew = 0;
    return true;
}

void Close(PageDialog* d) {
    if (d->linkTarget) EntryReleaseTempRecord(d->book, (PumpObject*)d->linkTarget);
    d->linkTarget = 0;
    if (Usable(d->page)) {
        BackRecRevert(d->page);
        if (BackRecIsLocked(d->page)) BackRecUnlock(d->page);
        BackRecClose(d->page, 0);
    }
    d->page = 0;
    ReleaseCard(d);
    if (HWND list = Inner(d->dialog, IDC_NOTEPAGE_CATEGORIES)) CatReleaseListItems(list);
    SendDlgItemMessageA(d->dialog, IDC_NOTEPAGE_COLOUR, UTIL_CPM_CLOSE, 0, 0);
    for (HBITMAP& bitmap : d->buttonBitmaps) {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }
    PumpRaiseEventEvent(d->book, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)d->pages, nullptr, nullptr);
    AppRemoveModeless(d->dialog);
    PumpListUnlink(&g_dialogs, d);
    LocalFree(d);
}

void ReportAndClear(HWND dialog) {
    if (!UtilIsErrorPending()) return;
    UtilReportError(dialog, UtilGetError(), -1);
    UtilClearError();
}

void OnCommand(PageDialog* d, int id, int code) {
    HWND dialog = d->dialog;
    switch (id) {
    case IDC_NOTEPAGE_PLACE:
        if (code == CBN_SELCHANGE) ShowPlace(d, (int)SendDlgItemMessageA(dialog, IDC_NOTEPAGE_PLACE, CB_GETCURSEL, 0, 0));
        return;
    case IDC_NOTEPAGE_TITLE:
        if (code == EN_CHANGE) UpdateButtons(d);
        return;
    case IDC_NOTEPAGE_COST:
        if (code == BN_CLICKED) CostRunCostDialog(dialog, d->page);
        return;
    case IDC_NOTEPAGE_URL:
        if (code != EN_CHANGE) return;
        UpdateButtons(d);
        if (d->isNew) return;
        if (Usable(d->card) && !IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_CARD_ASK))) ShowCardQuestion(d, true);
        d->addressChanged = 1;
        return;
    case IDC_NOTEPAGE_WEB:
        if (code != BN_CLICKED) return;
        NotePageKindControls(d, Checked(dialog, IDC_NOTEPAGE_WEB));
        UpdateButtons(d);
        return;
    case IDC_NOTEPAGE_KIND: {
        // Choosing a kind is ticking or clearing the web check box.
        if (code != LBN_SELCHANGE) return;
        const LRESULT kind = SendDlgItemMessageA(dialog, IDC_NOTEPAGE_KIND, LB_GETCURSEL, 0, 0);
        if (kind == LB_ERR) return;
        CheckDlgButton(dialog, IDC_NOTEPAGE_WEB, kind == 1 ? BST_CHECKED : BST_UNCHECKED);
        NotePageKindControls(d, kind == 1);
        UpdateButtons(d);
        return;
    }
    case IDC_NOTEPAGE_OPTION:
        // A ruled page cannot be a web page.
        if (code == BN_CLICKED && IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_WEB))) {
            if (Checked(dialog, IDC_NOTEPAGE_OPTION)) CheckDlgButton(dialog, IDC_NOTEPAGE_WEB, BST_UNCHECKED);
            Enable(dialog, IDC_NOTEPAGE_WEB, !Checked(dialog, IDC_NOTEPAGE_OPTION));
            SyncKindList(dialog, Checked(dialog, IDC_NOTEPAGE_WEB));
        }
        return;
    case IDC_NOTEPAGE_URL_OPEN:
        if (code == BN_CLICKED) OpenStoredAddress(d);
        return;
    case IDC_NOTEPAGE_URL_FETCH:
        if (code != BN_CLICKED) return;
        try {
            if (NoteCaptureWebPage(d)) {
                NotePageKindControls(d, true);
                d->addressChanged = 0;
            }
        } catch (CTesException*) {
        }
        ReportAndClear(dialog);
        return;
    case IDC_NOTEPAGE_NEW: {
        bool saved = false;
        try {
            saved = Save(d);
        } catch (CTesException*) {
            saved = false;
        }
        if (!saved) {
            ReportAndClear(dialog);
            return;
        }
        if (!d->savedAndNew) {
            SetDlgItemTextA(dialog, IDCANCEL, Load(kCloseText).c_str());
            d->savedAndNew = 1;
        }
        PrepareNew(d);
        UpdateButtons(d);
        SendDlgItemMessageA(dialog, IDC_NOTEPAGE_TITLE, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, IDC_NOTEPAGE_TITLE));
        return;
    }
    case IDOK:
    case IDC_NOTEPAGE_EDIT_TEXT: {
        bool saved = false;
        try {
            saved = Save(d);
        } catch (CTesException*) {
            saved = false;
        }
        if (!saved && UtilGetErrorCode() != 127) {
            ReportAndClear(dialog);
            return;
        }
        UtilClearError();
        if (id == IDC_NOTEPAGE_EDIT_TEXT && saved) {
            // The book shows the page, the focus steps from its title down to its text, and
            // the text opens for editing in place, its entry locked as any in-place edit's.
            BookShowEntryRecord show{(uintptr_t)d->pages, (uintptr_t)d->page, 0};
            PumpRaiseEventEvent(d->book, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&show, nullptr, nullptr);
            if (UtilIsErrorPending()) UtilClearError();
            SendMessageA(d->book, WM_KEYDOWN, VK_DOWN, 0);
            if (UtilIsErrorPending()) UtilClearError();
            if (PumpObject* focused = PumpGetFocusState(d->book)->focused) RenderFieldEdit(d->book, focused, 1);
            if (UtilIsErrorPending()) UtilClearError();
        }
        DestroyWindow(dialog);
        return;
    }
    case IDCANCEL:
        try {
            DropCardMadeHere(d);
        } catch (CTesException*) {
        }
        ReportAndClear(dialog);
        DestroyWindow(dialog);
        return;
    }
}

INT_PTR InnerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PageDialog* d = message == WM_INITDIALOG ? (PageDialog*)lParam : Find(dialog);
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        const int topic = d && !d->isNew ? HELP_ID_NOTEPAGE_STORED : HELP_ID_NOTEPAGE_NEW;
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, topic);
        return topic;
    }
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        try {
            ok = d && Init(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) DestroyWindow(dialog);
        else AddrCentreDialog(dialog);  // over the book, as the other entry dialogs open
        return TRUE;
    }
    // Besides the colour box, the one owner-drawn control is the category list inside its
    // field host, which reaches here under the list's own id.
    case WM_MEASUREITEM: {
        auto* item = (MEASUREITEMSTRUCT*)lParam;
        if (!item) break;
        if (item->CtlID == IDC_NOTEPAGE_COLOUR) item->itemHeight = 16;
        else if (item->CtlID == IDC_NOTEPAGE_KIND) return NotePageKindMeasure(dialog, item);
        else CatMeasureListItem(dialog, item);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = (DRAWITEMSTRUCT*)lParam;
        if (!item) break;
        if (item->CtlID == IDC_NOTEPAGE_COLOUR) SendMessageA(item->hwndItem, WM_DRAWITEM, wParam, lParam);
        else if (item->CtlID == IDC_NOTEPAGE_KIND) return NotePageKindDraw(item);
        else CatDrawListItem(dialog, item);
        return TRUE;
    }
    case WM_CTLCOLORLISTBOX:
        if ((HWND)lParam == GetDlgItem(dialog, IDC_NOTEPAGE_KIND)) return (INT_PTR)GetStockObject(WHITE_BRUSH);
        break;
    case WM_COMMAND:
        if (!d) break;
        OnCommand(d, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        if (d) Close(d);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)InnerProc);
}

}  // namespace

int NoteOpenPageDialog(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (SectionOpenEntryRequest*)msg->lParam;
    if (!NoteGetState(section) || !request || request->section != section) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        auto* d = (PageDialog*)LocalAlloc(LPTR, sizeof(PageDialog));
        if (!d) {
            UtilRaiseError(3, (int)sizeof(PageDialog));
            return PUMP_FAIL;
        }
        d->book = window;
        d->pages = section;
        d->contents = NoteContentsOf(section);
        d->linkCaption = request->linkCaption;
        d->linkTarget = request->linkEntry;
        d->page = (BackRecord)request->entry;
        if (Usable(d->page)) {
            // The dialog holds the page's lock and its own reference until it closes; a page not
            // yet stored has no lock to take and is saved as a new page.
            d->isNew = BackRecIsStored(d->page) ? 0 : 1;
            if (!d->isNew && !BackRecIsLocked(d->page) && BookLockEntry(window, d->page, nullptr) != 1) {
                LocalFree(d);
                return PUMP_FAIL;
            }
            BackRecAddRef(d->page);
        } else {
            d->page = 0;
            d->isNew = 1;
        }
        PumpListInsertAfter(&g_dialogs, d, nullptr);
        HWND dialog = UtilCreateDialog(nullptr, "NOTEPADPAGE", window, Outer, (LPARAM)d);
        if (!dialog || dialog == (HWND)-1 || !IsWindow(dialog)) {
            // A set-up that failed destroyed the dialog, which took the record with it.
            if (Listed(d)) {
                PumpListUnlink(&g_dialogs, d);
                if (Usable(d->page)) {
                    if (BackRecIsLocked(d->page)) BackRecUnlock(d->page);
                    BackRecClose(d->page, 0);
                }
                LocalFree(d);
            }
            if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilCreateDialog");
            return PUMP_FAIL;
        }
        AppAddModeless(dialog, (uintptr_t)section, (uintptr_t)Find(dialog));
        ShowWindow(dialog, SW_SHOW);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

HWND NoteFindPageDialog(SectionInstance* pages) {
    for (PageDialog* d = g_dialogs; d; d = d->next)
        if (d->pages == pages) return d->dialog;
    return nullptr;
}

namespace {

// A card made for the page from a card dialog: the first one becomes the page's card, linked
// both ways; the card's address, when it differs, becomes the page's, to be fetched again.
int OnWebCardMade(PageDialog* d, BackRecord card) {
    if (!Usable(d->card)) {
        // A page not stored yet is linked to its card when it is saved.
        if (BackRecIsStored(d->page) && !BackLinkCreate(d->page, card, kCardLink, kCardLink)) return PUMP_FAIL;
        BackRecAddRef(card);
        d->card = card;
        d->cardMadeHere = 1;
    }
    if (BackRecGetId(d->card) != BackRecGetId(card)) return PUMP_CONTINUE;
    // The page's address: stored, or for a page not stored yet the one in the box.
    const char* text = BackFieldGetText(d->page, NOTE_F_URL, 0);
    if (!text && !BackRecIsStored(d->page)) text = "";
    if (!text) return PUMP_FAIL;
    const std::string page = text[0] ? std::string(text) : Text(d->dialog, IDC_NOTEPAGE_URL);
    text = BackFieldGetText(card, 14, 0);
    const std::string address = text ? text : "";
    if (address != page) {
        const char empty = 0;
        if (!BackFieldSet(d->page, NOTE_F_URL, address.c_str(), -1) || !BackFieldSet(d->page, NOTE_F_NOTE, &empty, 1))
            return PUMP_FAIL;
        // The box shows what the page now holds; the question is not the user's to answer.
        SetDlgItemTextA(d->dialog, IDC_NOTEPAGE_URL, address.c_str());
        ShowCardQuestion(d, false);
    }
    const LRESULT kind = SendDlgItemMessageA(d->dialog, IDC_NOTEPAGE_KIND, LB_GETCURSEL, 0, 0);
    if (kind != LB_ERR) NotePageKindControls(d, kind == 1);
    UpdateButtons(d);
    return PUMP_CONTINUE;
}

}  // namespace

int NoteOnWebCardMade(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* words = (uintptr_t*)msg->lParam;
    if (!words || (SectionInstance*)words[0] != section) return PUMP_CONTINUE;
    PageDialog* d = Find((HWND)words[1]);
    const auto card = (BackRecord)words[2];
    if (!d || !Usable(card)) return PUMP_CONTINUE;
    try {
        return OnWebCardMade(d, card);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
