// The book window's drop target: data dropped from another program goes to the object
// under the drop point (event 13771), in the first format of a fixed preference that the
// data offers; objects say whether they take drops at a point (event 13769).
#include "entry_dragdrop.h"

#include "pump_msgs.h"
#include "tsutil.h"

namespace {
// Most wanted first: the richest card and calendar renditions, then plain text.
const char* const kDropFormatNames[] = {
    "-//IETF//NONSGML vCard version 3.0//EN",
    "+//ISBN 1-887687-00-9::versit::PDI//vCard",
    "-//IETF//NONSGML iCalendar version 2.0//EN",
    "-//IETF/CALSCH//NONSGML iCalendar v1.0//EN",
    "+//ISBN 1-887687-00-9::versit::PDI//vCalendar",
};
enum { kDropFormatCount = sizeof kDropFormatNames / sizeof kDropFormatNames[0] + 1 };
UINT g_dropFormats[kDropFormatCount];

// Reports a failed raise where the system called us: nothing may be thrown back into it.
void ReportFailure(HWND book) {
    if (UtilIsErrorPending()) {
        UtilReportError(book, UtilGetError(), -1);
        UtilClearError();
    }
}

int RaiseAt(HWND book, UINT message, LPARAM lParam, POINT client) {
    PumpMsg msg = {};
    int result = 0;
    try {
        result = PumpRaiseEventEvent(book, message, 0, lParam, &client, &msg);
    } catch (CTesException*) {
        result = 0;
    }
    if (!result) ReportFailure(book);
    return result;
}
}  // namespace

const UINT* EntryDropFormats(int* count) {
    if (!g_dropFormats[0]) {
        for (int i = 0; i < kDropFormatCount - 1; ++i) g_dropFormats[i] = RegisterClipboardFormatA(kDropFormatNames[i]);
        g_dropFormats[kDropFormatCount - 1] = CF_TEXT;
    }
    if (count) *count = kDropFormatCount;
    return g_dropFormats;
}

EntryDropTarget::EntryDropTarget(MrvContext* context, HWND book, int) : CMrvDropTarget(context, book, 0), m_book(book) {}

int EntryDropTarget::OnOwnDrag() {
    // The book's own drag came back over its window: the system drag ends, the book's goes on.
    if (auto* source = static_cast<CTesDragSource*>(Source())) source->SetCancel(TRUE);
    return 0;
}

int EntryDropTarget::HitTest(POINT screen) {
    POINT client = screen;
    ScreenToClient(m_book, &client);
    m_accept = FALSE;
    RaiseAt(m_book, PUMP_MSG_DROP_ACCEPTED, (LPARAM)&m_accept, client);
    return 0;
}

int EntryDropTarget::Effect(DWORD* effect) {
    if (!m_accept && effect) *effect = DROPEFFECT_NONE;
    return 0;
}

int EntryDropTarget::OnDrop(IDataObject* data, POINT screen, DWORD* effect) {
    // The object under the point imports a copy; the source keeps its data.
    DWORD taken = effect && (*effect & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (effect) *effect = DROPEFFECT_NONE;
    POINT client = screen;
    ScreenToClient(m_book, &client);
    int count = 0;
    const UINT* formats = EntryDropFormats(&count);
    for (int i = 0; i < count; ++i) {
        FORMATETC f = { (CLIPFORMAT)formats[i], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
        if (data->QueryGetData(&f) != S_OK) continue;
        STGMEDIUM medium = {};
        if (SUCCEEDED(data->GetData(&f, &medium))) {
            EntryDropRequest request = { this, medium.tymed, medium.hGlobal, medium.pUnkForRelease, { 0, 0 }, formats[i] };
            if (RaiseAt(m_book, PUMP_MSG_DROP_FORWARD, (LPARAM)&request, client) && effect) *effect = taken;
            ReleaseStgMedium(&medium);
        }
        break;
    }
    return 1;
}
