// The book window's drag source: a drag of entries that leaves for another program goes on as
// the system's drag and drop, offering the entries as a card or calendar object, as a temporary
// file (by name and as a dropped file) and as text; coming back over the book it is cancelled so
// that the book's own drag carries on.
#include "entry_dragdrop.h"

#include "book/book_handlers.h"
#include "clipboard_private.h"
#include "entry.h"
#include "entry_handlers.h"
#include "pump_msgs.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_error.h"

#include <string>

namespace {

MrvFormatSet* g_formatSet = nullptr;
UINT g_fileNameFormat = 0;

const DWORD kCalendarType = 256;
const DWORD kPlannerType = 512;
const DWORD kTodoType = 768;
const DWORD kAddressType = 1024;
const DWORD kAnniversaryType = 1536;
const DWORD kCallsType = 1792;
const int kMixedClass = 3;
enum { kFirstName = 17, kLastName = 19 };

bool DatedType(DWORD type) {
    return type == kCalendarType || type == kPlannerType || type == kTodoType || type == kAnniversaryType;
}

UINT VCalendarFormat() { return g_App.ClipboardFormats[APP_CF_VCALENDAR]; }

void FreeFormatSet() {
    if (!g_formatSet) return;
    MrvFormatSetShutdown(g_formatSet);
    MrvFree(g_formatSet);
    g_formatSet = nullptr;
}

// The selection's class and the table type of its last selected entry; the last node out.
int SelectionOf(HWND book, DWORD* type, SelectionNode** last) {
    *type = 0;
    *last = nullptr;
    SelGetLastEntry(book, nullptr, last);
    if (!*last) return 0;
    DWORD first = 0;
    const int selectionClass = BookGetSelectionRecordType(book, &first);
    *type = BackRecGetType((BackRecord)(*last)->entry);
    return selectionClass;
}

// The rendition a requested format is given in, or 0 when it is not offered.
UINT RenditionFor(UINT requested, int selectionClass, DWORD type) {
    const bool plain = selectionClass != kMixedClass;
    const bool card = plain && type == kAddressType;
    const bool calendar = plain && DatedType(type);
    if (requested == CF_TEXT) return CF_TEXT;
    if (card && requested == g_App.CurrentVCardFormat) return requested;
    if (calendar && requested == VCalendarFormat()) return requested;
    if (requested == CF_HDROP || (requested && requested == g_fileNameFormat)) {
        if (card) return g_App.CurrentVCardFormat;
        if (calendar) return VCalendarFormat();
    }
    return 0;
}

std::string FieldText(BackRecord entry, int field) {
    const char* text = (const char*)BackFieldGet(entry, field, nullptr);
    return text ? text : "";
}

int ReleaseEntry(HWND, uintptr_t* data) {
    if ((BackRecord)data[0] > 0) BackRecClose((BackRecord)data[0], 0);
    return 1;
}

// Frees the collector's renditions on every way out.
struct Collected {
    ClipboardCollector collector;
    explicit Collected(UINT format) : collector{format, 1, 0, -1, nullptr, 0} {}
    ~Collected() {
        if (collector.list && !ClipboardFreeRenditions(&collector)) UtilClearError();
    }
    Collected(const Collected&) = delete;
    Collected& operator=(const Collected&) = delete;
};

// The selected entries' renditions joined as the clipboard joins them; the name of a single
// contact out when asked for. None on failure.
HGLOBAL CollectSelected(HWND book, SelectionNode* last, UINT rendition, std::string* name) {
    int entries = 0;
    for (SelectionNode* node = last; node; SelGetPrevEntry(book, nullptr, &node)) {
        BackRecord entry = (BackRecord)node->entry;
        if (name && entries == 0) {
            *name = FieldText(entry, kFirstName);
            const std::string lastName = FieldText(entry, kLastName);
            if (!lastName.empty()) *name += " " + lastName;
        }
        ++entries;
        BackRecAddRef(entry);
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)entry};
        // Each collector answers the next collection once and goes.
        if (!PumpAddTransientEventEvent(book, CLIPBOARD_MSG_COLLECT, PUMP_APPEND, words, ClipboardCollectEntry,
                                        ReleaseEntry, CLIPBOARD_MSG_COLLECT)) {
            BackRecClose(entry, 0);
            // Ends the collectors registered so far.
            Collected dropped(rendition);
            PumpRaiseEventEvent(book, CLIPBOARD_MSG_COLLECT, 0, (LPARAM)&dropped.collector, nullptr, nullptr);
            if (!UtilIsErrorPending()) UtilRaiseError(5, "registering a dragged entry");
            return nullptr;
        }
    }
    // A file of several entries is named by the system.
    if (name && entries > 1) name->clear();
    Collected scope(rendition);
    if (PumpRaiseEventEvent(book, CLIPBOARD_MSG_COLLECT, 0, (LPARAM)&scope.collector, nullptr, nullptr) == PUMP_FAIL)
        return nullptr;
    return ClipboardBuildTextBlock(&scope.collector);
}

}  // namespace

UINT DragFileNameFormat(void) {
    if (!g_fileNameFormat) g_fileNameFormat = RegisterClipboardFormatA("FileName");
    return g_fileNameFormat;
}

int DragOfferedFormats(int selectionClass, DWORD tableType, UINT* formats, int room) {
    UINT chosen[4];
    int count = 0;
    if (selectionClass <= 0) return 0;
    const bool known = DatedType(tableType) || tableType == kAddressType || tableType == kCallsType;
    if (!known) return 0;
    if (selectionClass != kMixedClass && tableType != kCallsType) {
        chosen[count++] = tableType == kAddressType ? g_App.CurrentVCardFormat : VCalendarFormat();
        chosen[count++] = DragFileNameFormat();
        chosen[count++] = CF_HDROP;
    }
    chosen[count++] = CF_TEXT;
    if (count > room) count = room;
    for (int i = 0; i < count; ++i) formats[i] = chosen[i];
    return count;
}

CTesDragSource::CTesDragSource(MrvContext* context, HWND book, int) : CMrvDragSource(context, book, 0), m_book(book) {
    // Registered for other programs that ask for it by name; the book never offers it.
    RegisterClipboardFormatA("FileContents");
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
    FreeFormatSet();
    DWORD type = 0;
    SelectionNode* last = nullptr;
    const int selectionClass = SelectionOf(m_book, &type, &last);
    if (!last) return nullptr;
    UINT formats[4];
    const int count = DragOfferedFormats(selectionClass, type, formats, 4);
    if (!count) return nullptr;
    FORMATETC entries[4];
    for (int i = 0; i < count; ++i) entries[i] = {(CLIPFORMAT)formats[i], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    auto* set = (MrvFormatSet*)MrvAlloc(sizeof(MrvFormatSet));
    if (!set) {
        UtilRaiseError(3, (unsigned)sizeof(MrvFormatSet));
        return nullptr;
    }
    HRESULT filled = MrvFormatSetFill(set, entries, count);
    if (FAILED(filled)) {
        MrvFree(set);
        UtilRaiseError(71, (int)filled);
        return nullptr;
    }
    g_formatSet = set;
    return set;
}

HRESULT CTesDragSource::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_OUTOFMEMORY;
    try {
        DWORD type = 0;
        SelectionNode* last = nullptr;
        const int selectionClass = SelectionOf(m_book, &type, &last);
        if (!last) return E_OUTOFMEMORY;
        const UINT requested = format->cfFormat;
        const UINT rendition = RenditionFor(requested, selectionClass, type);
        if (!rendition) return E_OUTOFMEMORY;
        const bool toFile = requested == CF_HDROP || requested == g_fileNameFormat;
        std::string name;
        const bool named = toFile && rendition == g_App.CurrentVCardFormat;
        HGLOBAL text = CollectSelected(m_book, last, rendition, named ? &name : nullptr);
        if (!text) return E_OUTOFMEMORY;
        HGLOBAL block = text;
        if (toFile) {
            block = requested == CF_HDROP ? DragWriteDroppedFile(text, rendition, name.c_str())
                                          : DragWriteNamedFile(text, rendition, name.c_str());
            GlobalFree(text);
            if (!block) return E_OUTOFMEMORY;
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    } catch (CTesException*) {
        // The system asked: the error is reported here, not thrown back into it.
        if (UtilIsErrorPending()) {
            UtilReportError(m_book, UtilGetError(), -1);
            UtilClearError();
        }
        return E_OUTOFMEMORY;
    }
}

int DragSourceRunOleDrag(PumpMsg* msg, uintptr_t* data) {
    auto* source = (CTesDragSource*)data[0];
    HWND book = msg->window;
    if (!source) return PUMP_CONTINUE;
    try {
        // Whatever comes of the drag, its temporary files are forgotten on the way out.
        struct ForgetFiles {
            ~ForgetFiles() { DragForgetFiles(); }
        } forget;
        ReleaseCapture();
        source->SetCancel(FALSE);
        DWORD effect = DROPEFFECT_NONE;
        source->RunDragLoop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        SetCapture(book);
        // Back over the book: its own drag goes on, and nothing was handed over.
        if (source->Cancelled()) return PUMP_CONTINUE;
        PumpMsg ended = PumpMsg();
        if (PumpRaiseEventEvent(book, PUMP_MSG_DROP_LEAVE, 0, 0, nullptr, &ended) == PUMP_FAIL) return PUMP_FAIL;
        // The release happened out there: the book's own drag ends where it began.
        PostMessageA(book, WM_LBUTTONUP, 0, msg->lParam);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

MrvFormatSet* DragSourceTakeFormatSet(void) {
    MrvFormatSet* set = g_formatSet;
    g_formatSet = nullptr;
    return set;
}
