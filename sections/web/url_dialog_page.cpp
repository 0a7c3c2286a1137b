// The card dialog's captured page: the page at the card's address is read into a new page of
// the first Notepad that takes one, linked to the card both ways once both are stored, and
// offered again when the card's address changes.
//
// Stand-in: there is no browser engine here, so a page is read as served over WinINet (the
// Notepad's capture) and "showing" the captured page opens its address with the system's
// http handler rather than the stored copy.
#include "url_dialog_private.h"

#include <new>

#include "app_data.h"
#include "url_open.h"
#include "refresh.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "net/web_container.h"
#include "sections/notepad/note_private.h"
#include "sections/sect_private.h"
#include "tsutil.h"
#include "url_dialog_res.h"

namespace {

const DWORD kPageLink = 0x200001;
// Notepads whose row carries either flag take no captured page.
const DWORD kNoCaptureFlags = SECTION_FLAG_HIDDEN | SECTION_FLAG_SKIP_8;
const WORD kWebPageType = 1;

bool Usable(INT_PTR h) { return h != 0 && h != -1; }

bool Fail(const char* what) {
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    return false;
}

void ShowItem(UrlCardDialog* d, int id, bool on) {
    if (HWND item = UrlCardItem(d, id)) ShowWindow(item, on ? SW_SHOW : SW_HIDE);
}

DWORD RowFlags(const SectionInstance* s) {
    DWORD flags = 0;
    const void* value =
        Usable(s->sectionRecord) ? BackFieldGet(s->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr) : nullptr;
    if (value) memcpy(&flags, value, sizeof flags);
    return flags;
}

SectionInstance* CaptureNotepad(HWND book) {
    AppData* app = AppGetData(book);
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next)
        if (!s->leafWord && s->type == NOTE_PAGES_TYPE && Usable(s->sectionTable) && !(RowFlags(s) & kNoCaptureFlags))
            return s;
    return nullptr;
}

// The section that shows a Notepad's pages and the contents section before it, when there is one.
void QueuePagesRefresh(HWND book, SectionInstance* pages) {
    if (pages->prev && pages->prev->type == NOTE_CONTENTS_TYPE) AppQueueEntryRefresh(book, pages->prev);
    AppQueueEntryRefresh(book, pages);
}

void ReleaseHeldPage(UrlCardDialog* d) {
    if (Usable(d->page)) BackRecClose(d->page, 0);
    d->page = 0;
    d->pageSection = nullptr;
    d->pageCaptured = FALSE;
}

// The page a capture replaced goes once the card no longer names it: unlinked, and deleted
// from its Notepad unless the user keeps it. A delete that fails links it again, so a later
// store tries once more.
BOOL LetGoReplacedPage(UrlCardDialog* d) {
    const BackRecord old = d->replaced;
    if (!Usable(old)) return TRUE;
    if (!BackLinkRemove(d->record, old, kPageLink)) return FALSE;
    if (SendMessageA(UrlCardItem(d, IDC_URL_KEEP_PAGE), BM_GETCHECK, 0, 0) != BST_CHECKED) {
        EntryDeleteRequest request = {EntryFindSectionView(d->book, old), old, FALSE, 1};
        if (!request.view ||
            PumpRaiseEventEvent(d->book, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) == PUMP_FAIL) {
            if (!request.view) Fail("The captured page's Notepad is not open.");
            BackLinkCreate(d->record, old, kPageLink, kPageLink);
            return FALSE;
        }
    }
    BackRecClose(old, 0);
    d->replaced = 0;
    return TRUE;
}

}  // namespace

void UrlReleasePage(UrlCardDialog* d) {
    ReleaseHeldPage(d);
    if (Usable(d->replaced)) BackRecClose(d->replaced, 0);
    d->replaced = 0;
}

void UrlFillAttachedPage(UrlCardDialog* d) {
    UrlReleasePage(d);
    if (!d->newCard) d->page = UrlOpenAttachedPage(d->record);
    const bool attached = Usable(d->page);
    if (attached) ShowItem(d, IDC_URL_CAPTURE, false);
    ShowItem(d, IDC_URL_PAGE_TEXT, attached);
    ShowItem(d, IDC_URL_OPEN_PAGE, attached);
}

void UrlWarnAddressChanged(UrlCardDialog* d) {
    if (d->newCard || d->warned || !Usable(d->page)) return;
    d->warned = TRUE;
    SendMessageA(UrlCardItem(d, IDC_URL_WARN_ICON), STM_SETICON, (WPARAM)LoadIconA(nullptr, IDI_WARNING), 0);
    for (int id : {IDC_URL_WARN_ICON, IDC_URL_KEEP_PAGE, IDC_URL_WARN_TEXT, IDC_URL_WARN_MORE}) ShowItem(d, id, true);
}

BOOL UrlCapturePage(UrlCardDialog* d) {
    SectionInstance* notepad = CaptureNotepad(d->book);
    if (!notepad) return Fail("The book has no Notepad to keep the captured page in.");
    const std::string address = UrlCardItemText(d, IDC_URL_ADDRESS);
    // A capturing container of its own, hidden, gone again once the page is read.
    auto* container = new (std::nothrow) CTesIEContainer(d->book, UtilGetResourceModule(), WS_CHILD, 1, 0);
    if (!container) {
        UtilRaiseError(3, (int)sizeof(CTesIEContainer));
        return FALSE;
    }
    WebByteBuffer bytes;
    EnableWindow(d->dialog, FALSE);
    const int captured = container->CapturePage(&bytes, address.c_str());
    EnableWindow(d->dialog, TRUE);
    SetActiveWindow(d->dialog);
    delete container;
    if (!captured) {
        // The container told the user already.
        WebByteBufferFree(&bytes);
        return FALSE;
    }
    BackRecord page = BackRecCreate(notepad->sectionTable);
    if (!Usable(page)) {
        WebByteBufferFree(&bytes);
        return Fail("A new Notepad page could not be made.");
    }
    TesDateTime now = {};
    UtilGetNow(&now);
    const std::string title = UrlCardItemText(d, IDC_URL_TITLE);
    const bool filled = BackFieldSetText(page, NOTE_F_URL, 0, address.c_str(), -1) &&
                        BackFieldSetText(page, NOTE_F_TITLE, 0, title.c_str(), -1) &&
                        BackFieldSet(page, NOTE_F_NOTE, bytes.bytes, (int)bytes.length) &&
                        BackFieldSet(page, NOTE_F_TYPE, &kWebPageType, 1) &&
                        BackFieldSet(page, NOTE_F_URL_UPDATED, &now, 1) &&
                        NoteEnsurePageFields(d->book, notepad, page);
    WebByteBufferFree(&bytes);
    if (!filled) {
        BackRecClose(page, 0);
        return Fail("The captured page could not be kept.");
    }
    ReleaseHeldPage(d);
    d->page = page;
    d->pageSection = notepad;
    d->pageCaptured = TRUE;
    return TRUE;
}

BOOL UrlRecapturePage(UrlCardDialog* d) {
    // The new page is read first, and the old one stays linked and in its Notepad until the
    // card is stored with the new address: a capture or a store that fails loses neither.
    const BackRecord old = d->page;
    d->page = 0;
    if (!UrlCapturePage(d)) {
        d->page = old;
        return FALSE;
    }
    if (Usable(d->replaced)) BackRecClose(d->replaced, 0);
    d->replaced = old;
    return TRUE;
}

BOOL UrlStoreAttachedPage(UrlCardDialog* d) {
    if (!LetGoReplacedPage(d)) return FALSE;
    // A page attached before stays where it is in its Notepad; only a page captured here is
    // put after the Notepad's last page and linked.
    if (!Usable(d->page) || !d->pageCaptured) return TRUE;
    BackTable table = d->pageSection->sectionTable;
    {
        sect::TableWrite write(table);
        if (!write.IsOpen()) return FALSE;
        BackIndexEnsure(table, NOTE_F_SEQUENCE);
        const int32_t sequence = (int32_t)BackIndexGetCount(table, NOTE_F_SEQUENCE) + 1;
        if (!BackFieldSet(d->page, NOTE_F_SEQUENCE, &sequence, 1) || !BackRecWrite(d->page, 1) || !write.End(TRUE))
            return FALSE;
    }
    if (!BackLinkCreate(d->record, d->page, kPageLink, kPageLink)) return FALSE;
    d->pageCaptured = FALSE;
    QueuePagesRefresh(d->book, d->pageSection);
    return TRUE;
}

BOOL UrlShowCapturedPage(UrlCardDialog* d) {
    std::string address;
    if (Usable(d->page))
        if (const char* text = BackFieldGetText(d->page, NOTE_F_URL, 0)) address = text;
    if (address.empty()) address = UrlCardItemText(d, IDC_URL_ADDRESS);
    if (address.empty()) return Fail("The captured page has no address.");
    return AppOpenUrl(d->book, address.c_str());
}
