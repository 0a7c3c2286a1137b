// Drags onto the tools column: selected entries burnt in the trash or copied by the
// clipboard tool, a tool burnt in the trash; and the drag cursors for selected entries,
// which the section's entry objects and the page drops share.
#include "tools_column.h"

#include "book_handlers.h"
#include "book_input.h"
#include "undo_private.h"

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "section_class.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_draw.h"
#include "util_error.h"

namespace {

const int kBurnSound = 13;
const int kClipboardSound = 11;
const UINT kCopyCommand = 2003;
const UINT kCopySpecialCommand = 2006;
const UINT kMixedCopyCursor = 120;
const UINT kMixedMoveCursor = 100;

// The window's device context for one drawing, given back on every way out.
class WindowDc {
public:
    explicit WindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDc() {
        if (m_dc) ReleaseDC(m_window, m_dc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// The flames over the drop point; only a picture, so a failure to draw leaves the burnt
// entries burnt.
void DrawBurn(HWND window, POINT at) {
    WindowDc dc(window);
    if (!dc.Get()) UtilRaiseError(5, "GetDC");
    UtilDrawResourceText(dc.Get(), at, UtilGetResourceModule(), 53, 12, 1, 2, 12, 55, 0x02808000, 0, 0, 1);
}

// From the cursor set the user chose. A cursor the module lacks leaves the drag its default
// cursor rather than stopping it.
HCURSOR LoadFrom(HMODULE module, UINT id) {
    return id ? PrefsLoadCursor(module, (int)id) : nullptr;
}

} // namespace

int BookGetSelectionRecordType(HWND window, DWORD* type) {
    SelectionNode* node = nullptr;
    if (!SelGetFirstEntry(window, nullptr, &node) || !node) return 0;
    int count = 0;
    DWORD first = 0;
    bool mixed = false;
    for (; node; SelGetNextEntry(window, nullptr, &node)) {
        DWORD t = BackRecGetTableType((BackRecord)node->entry);
        if (!t) return -1;
        if (count++ == 0) first = t;
        else if (t != first) mixed = true;
    }
    if (mixed) return 3;
    if (type) *type = first;
    return count == 1 ? 1 : 2;
}

HCURSOR BookSelectionDragCursor(HWND window, const SectionClass* cls, BOOL copy) {
    DWORD type = 0;
    switch (BookGetSelectionRecordType(window, &type)) {
    case 1:
        if (!cls) return nullptr;
        return LoadFrom(cls->resourceModule, copy ? cls->resourceIds[1] : cls->moveCursorId);
    case 2:
        if (!cls) return nullptr;
        return LoadFrom(cls->resourceModule, copy ? cls->resourceIds[2] : cls->resourceIds[0]);
    case 3:
        return LoadFrom(UtilGetResourceModule(), copy ? kMixedCopyCursor : kMixedMoveCursor);
    case 0:
        UtilRaiseError(86, "No entry is selected.");
        return nullptr;
    default:
        UtilRaiseError(1, "BookGetSelectionRecordType");
        return nullptr;
    }
}

int BookAcceptSelectedEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SelectionNode* node = nullptr;
    SelGetFirstEntry(msg->window, nullptr, &node);
    if (!node) return PUMP_CONTINUE;
    return BookAnswerObject(msg, object, attr);
}

int BookBurnEntries(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    try {
        ToolsBusyState busy;
        PumpMsg burnt = {};
        if (!PumpRaiseEventEvent(window, PUMP_MSG_DELETE_SELECTED, 0, 0, nullptr, &burnt)) return PUMP_FAIL;
        if (!burnt.result) return PUMP_CONTINUE;
        PrefsPlaySoundEvent(window, kBurnSound, FALSE);
        DrawBurn(window, msg->pt);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookBurnTool(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    const uintptr_t* drag = (const uintptr_t*)msg->lParam;
    PumpObject* tool = drag ? (PumpObject*)drag[BOOK_DRAG_OBJECT] : nullptr;
    if (!tool) return PUMP_CONTINUE;
    try {
        PumpMsg burn = {};
        burn.window = window;
        burn.message = PUMP_MSG_TOOL_BURNED;
        burn.lParam = msg->lParam;
        burn.pt = msg->pt;
        if (!PumpSendObjectEvent(window, tool, &burn, 0)) return PUMP_FAIL;
        PrefsPlaySoundEvent(window, kBurnSound, FALSE);
        DrawBurn(window, msg->pt);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookCopyToClipboardTool(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_CLIPBOARD_RESET, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    PrefsPlaySoundEvent(window, kClipboardSound, FALSE);
    UINT command = (GetKeyState(VK_SHIFT) & 0x8000) ? kCopySpecialCommand : kCopyCommand;
    SendMessageA(window, WM_COMMAND, command, 0);
    return PUMP_CONTINUE;
}

int BookToolDragCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!attr || !attr->keyData) return PUMP_CONTINUE;
    if (HCURSOR cursor = PrefsLoadCursor(UtilGetResourceModule(), (int)attr->keyData)) msg->result = (LRESULT)cursor;
    return PUMP_CONTINUE;
}

namespace {

// The section of a dragged entry object: its key data word when that names a section of the
// book (it names a view state in the Address cards), else the section that shows its entry.
const SectionInstance* DraggedSection(HWND window, const struct PumpObjectAttributes* attr) {
    AppData* data = AppGetData(window);
    for (SectionInstance* s = data ? data->SectionInstances : nullptr; s; s = s->next)
        if ((uintptr_t)s == attr->keyData) return s;
    return attr->entry ? BookUndoFindView(window, (BackRecord)attr->entry) : nullptr;
}

}  // namespace

int BookPaneClickSelect(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data || !attr) return PUMP_CONTINUE;
    for (PumpObject* walk = data->EditedObject; walk; walk = walk->parent) {
        if (walk != object) continue;
        int left = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
        if (left == PUMP_FAIL) return PUMP_FAIL;
        if (left == PUMP_HANDLED) return PUMP_CONTINUE;
        break;
    }
    DWORD type = 0;
    int kind = BookGetSelectionRecordType(window, &type);
    if (kind == 0) return PUMP_CONTINUE;
    if (kind < 0) return PUMP_FAIL;
    try {
        const SectionInstance* section = DraggedSection(window, attr);
        HCURSOR cursor = BookSelectionDragCursor(window, section ? section->sectionClass : nullptr,
                                                 (GetKeyState(VK_CONTROL) & 0x8000) != 0);
        msg->result = (LRESULT)cursor;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookObjectSetFlagsIfEditable(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!attr || !attr->entry || !BackRecIsStored((BackRecord)attr->entry)) return PUMP_CONTINUE;
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}
