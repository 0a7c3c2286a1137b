// A web page's update and open buttons: refetching the address into the stored page, and
// opening the address elsewhere.
#include "note_web.h"

#include <new>

#include "note_private.h"

#include "app/app_handlers.h"
#include "net/web_container.h"
#include "tsutil.h"

int NoteUpdateWebPage(HWND owner, BackRecord page) {
    if (!page) return 0;
    const char* address = BackFieldGetText(page, NOTE_F_URL, 0);
    const std::string url = address ? address : "";
    // A capturing container of its own, hidden, gone again once the page is read.
    auto* container = new (std::nothrow) CTesIEContainer(owner, UtilGetResourceModule(), WS_CHILD, 1, 0);
    if (!container) {
        UtilRaiseError(3, (int)sizeof(CTesIEContainer));
        return 0;
    }
    WebByteBuffer bytes;
    const int captured = container->CapturePage(&bytes, url.c_str());
    delete container;
    if (!captured) {
        WebByteBufferFree(&bytes);
        return 0;
    }
    TesDateTime now = {};
    UtilGetNow(&now);
    const bool stored = BackFieldSet(page, NOTE_F_NOTE, bytes.bytes, (int)bytes.length) &&
                        BackFieldSet(page, NOTE_F_URL_UPDATED, &now, 1) && BackRecWrite(page, 1);
    WebByteBufferFree(&bytes);
    return stored ? 2 : 0;
}

int NoteOpenWebAddress(HWND owner, BackRecord page) {
    const char* address = page ? BackFieldGetText(page, NOTE_F_URL, 0) : nullptr;
    if (address && *address) AppOpenUrl(owner, address);
    return 2;
}
