// The book window's drag source: a drag of entries that leaves for another program
// goes on as the system's drag and drop; coming back over the book it is cancelled so
// that the book's own drag carries on.
#include "entry_dragdrop.h"

#include "pump_msgs.h"
#include "tsutil.h"

namespace {
CMrvObject* g_dragData = nullptr;
}

CTesDragSource::CTesDragSource(MrvContext* context, HWND book, int) : CMrvDragSource(context, book, 0), m_book(book) {
    uintptr_t data[1] = { (uintptr_t)this };
    try {
        m_handler = PumpAddEventEvent(book, PUMP_MSG_DRAG_OUT, PUMP_APPEND, data, DragSourceRunOleDrag, nullptr);
    } catch (CTesException*) {
        // The creator sees the missing registration and raises its own error.
        UtilClearError();
        m_handler = nullptr;
    }
}

void CTesDragSource::OnDestroy() {
    if (m_handler && IsWindow(m_book)) PumpRemoveEventEvent(m_book, PUMP_MSG_DRAG_OUT, m_handler);
    m_handler = nullptr;
}

HRESULT CTesDragSource::QueryDragContinue(BOOL escape, DWORD keyState) {
    HRESULT answer = CMrvDragSource::QueryDragContinue(escape, keyState);
    if (answer == S_OK) return m_cancel ? DRAGDROP_S_CANCEL : S_OK;
    m_cancel = FALSE;
    return answer;
}

MrvFormatSet* CTesDragSource::QueryFormatSet() {
    TES_NOT_YET_BUILT("CTesDragSource::QueryFormatSet");
    return nullptr;  // nothing is offered until the entries' renditions exist
}

HRESULT CTesDragSource::GetData(FORMATETC*, STGMEDIUM*) {
    TES_NOT_YET_BUILT("CTesDragSource::GetData");
    return E_OUTOFMEMORY;
}

int DragSourceRunOleDrag(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("DragSourceRunOleDrag");
    return PUMP_CONTINUE;  // the book's own drag goes on
}

CMrvObject* DragSourceTakeDataObject(void) {
    CMrvObject* data = g_dragData;
    g_dragData = nullptr;
    return data;
}
