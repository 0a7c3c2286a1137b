// What the card dialog's files share: the dialog instance, and the contact and captured-page
// steps the storing runs.
#pragma once

#include <windows.h>

#include <string>

#include "rovuvo.h"
#include "web_private.h"

struct SectionInstance;

struct UrlCardDialog {
    SectionInstance* section;
    UrlSectionState* state;
    HWND dialog;
    HWND book;
    BackRecord record;
    BackDirCache cache;
    BOOL newCard;
    BOOL modal;
    BOOL closed;
    BOOL warned;
    std::string linkText;
    uintptr_t linkTarget;  // the entries to link the card to, handed by the caller
    // Told after the store when the card was made for another dialog's entry (5538).
    SectionInstance* notifySection;
    HWND notifyWindow;
    // The contact: the look-up's key and result, the chosen Address entry, the name last
    // resolved, and the picker while it is open.
    BackNameKey nameKey;
    BackNameResult* nameResult;
    BackRecord contact;
    std::string lastContact;
    HWND picker;
    // The attached web page and the Notepad pages section that holds it; a page captured here
    // is linked once both are stored.
    BackRecord page;
    SectionInstance* pageSection;
    BOOL pageCaptured;
    // The page a new capture replaces: it stays the card's until the card is stored.
    BackRecord replaced;
    HBITMAP bitmaps[3];  // the go, contact and page buttons' pictures
};

UrlCardDialog* UrlFindCardInstance(HWND dialog);
HWND UrlCardItem(const UrlCardDialog* d, int id);
std::string UrlCardItemText(const UrlCardDialog* d, int id);

// Contact (mode 0 on leaving the box, 1 on storing): 1 kept, changed or dropped, 0 failure.
BOOL UrlResolveContact(UrlCardDialog* d, int mode);
// The name picker over the directory; returns once it closed.
void UrlPickContact(UrlCardDialog* d);
// The stored card's contact link made to follow the chosen contact (kind 0x400001 both ways).
BOOL UrlUpdateContactLink(UrlCardDialog* d);
void UrlReleaseContact(UrlCardDialog* d);

// The attached page of a stored card, kept by the dialog; the page controls shown for it.
void UrlFillAttachedPage(UrlCardDialog* d);
// The address of 1001 captured into a new page of the first Notepad that takes one.
BOOL UrlCapturePage(UrlCardDialog* d);
// A changed address: the new page captured; the old one is let go when the card is stored.
BOOL UrlRecapturePage(UrlCardDialog* d);
// After the card is stored: the page it replaced unlinked and, unless kept, deleted; the held
// page stored: its Sequence, its links to the card, its Notepad told.
BOOL UrlStoreAttachedPage(UrlCardDialog* d);
BOOL UrlShowCapturedPage(UrlCardDialog* d);
// Once per dialog, a stored card with a page whose address is being changed shows the warning.
void UrlWarnAddressChanged(UrlCardDialog* d);
void UrlReleasePage(UrlCardDialog* d);
