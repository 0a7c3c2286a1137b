// The book window as the widget library's frame: it reports its menu, gives up border
// space to an in-place object's tool bars and takes it back, and offers and takes the
// book's data formats through a drag source and a drop target. The objects are made in
// a fixed order and taken down in reverse.
#include "book_widget.h"

#include "app_data.h"
#include "book_handlers.h"
#include "entry_dragdrop.h"
#include "mrv.h"
#include "pump_msgs.h"
#include "rovuvo.h"
#include "tsutil.h"

#include <cstring>

namespace {

// Makes the book window a frame for in-place objects and for drag and drop. InstallSteps builds
// the objects, links later ones to earlier ones and keeps them in g_objects, from where
// UndoInstall clears a failed install and BookUninstallWidgetHandlers a finished one. A claim for
// border space reaches BookOleSetBorderSpace, which hides the icon bar and lays the book out in
// what is left; BookOleRestoreMenu later brings back the menu, icon bar and layout. Both find the
// window through g_book, which is set from install to uninstall.
MrvContext* g_context = nullptr;
BookWidgetObjects g_objects = {};
HWND g_book = nullptr;
PumpHandler* g_sizeHandler = nullptr;

// The book window's menu, read once and kept for restoring it after an in-place object.
class CTesContMenu : public CMrvFrameMenu {
public:
    CTesContMenu(MrvContext* context, HWND book) : CMrvFrameMenu(context), m_book(book) {}
    // Each out pointer may be null and is then skipped; widths, when given, needs room for six
    // values.
    HRESULT GetMenuInfo(HMENU* menu, int* count, LONG widths[6]) override {
        static const LONG kWidths[6] = { 0, 0, 4, 4, 0, 0 };
        if (menu) *menu = Menu();
        if (count) *count = 2;
        if (widths)
            for (int i = 0; i < 6; ++i) widths[i] = kWidths[i];
        return S_OK;
    }
    HMENU Menu() {
        // A flag, not a null test, marks the menu as read, so a window without one is asked only
        // once. Later calls give that first handle, whatever menu the window has by then.
        if (!m_menuRead) {
            m_menu = GetMenu(m_book);
            m_menuRead = true;
        }
        return m_menu;
    }

private:
    HWND m_book;
    HMENU m_menu = nullptr;
    bool m_menuRead = false;
};

// SetBorderSpace leads to BookOleSetBorderSpace, which comes back through BaseSetBorderSpace for
// the library's part. Calling the virtual SetBorderSpace from there would land in this override
// again and recurse without end.
class CTesBorderSpace : public CMrvBorder {
public:
    CTesBorderSpace(MrvContext* context, HWND book) : CMrvBorder(context) { m_window = book; }
    HRESULT GetBorder(RECT* out) override { return CMrvBorder::GetBorder(out); }
    HRESULT RequestBorderSpace(const RECT* widths) override { return CMrvBorder::RequestBorderSpace(widths); }
    HRESULT SetBorderSpace(const RECT* widths) override { return BookOleSetBorderSpace(widths); }
    HRESULT BaseSetBorderSpace(const RECT* widths) { return CMrvBorder::SetBorderSpace(widths); }
};

class CTesFrameWindow : public CMrvFrameWindow {
public:
    CTesFrameWindow(MrvContext* context, HWND book, int flags) : CMrvFrameWindow(context, book, flags) {}
    HWND RestoreMenu(int restore) override { return BookOleRestoreMenu(restore); }

protected:
    void OnDestroy() override { CMrvFrameWindow::OnDestroy(); }
};

// Answers the WM_SIZE that switching the icon bar off sends, so that the book does not
// lay itself out in between.
int AnswerSizeHandled(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

// Failures here are reported, never thrown: the library calls these from an object's call.
void ReportAndClear(HWND book) {
    if (UtilIsErrorPending()) {
        UtilReportError(book, UtilGetError(), -1);
        UtilClearError();
    }
}

// The command handlers of the icon bar's buttons, called directly.
int IconBarCommand(HWND book, UINT id, int (*command)(PumpMsg*, uintptr_t*)) {
    // The handler sees a WM_COMMAND for the book but gets null words, so it must not count on any.
    PumpMsg msg = {};
    msg.window = book;
    msg.message = WM_COMMAND;
    msg.wParam = id;
    return command(&msg, nullptr);
}

void* Allocate(size_t size) {
    void* block = MrvAlloc(size);
    if (!block) UtilRaiseError(3, (unsigned)size);
    return block;
}

// The object is built in a block from MrvAlloc, so its memory must go back through MrvFree and not
// through delete.
template <class T, class... A>
T* Make(A... args) {
    void* block = Allocate(sizeof(T));
    return block ? new (block) T(args...) : nullptr;
}

bool Initialised(HRESULT hr) {
    if (SUCCEEDED(hr)) return true;
    UtilRaiseError(114, (int)hr);
    return false;
}

// A failed install takes an object down completely: shut down, destroyed, terminated,
// its site forgotten, freed.
void TakeDown(CMrvObject* object) {
    // Null is accepted, so UndoInstall can pass slots that were never filled. The qualified names
    // call the base versions directly, even where a derived class overrides them.
    if (!object) return;
    object->Shutdown(1);
    object->CMrvHandlerSet::Destroy(0);
    object->CMrvHandlerSet::Term();
    object->CMrvObjectSite::Term();
    MrvFree(object);
}

void FreeFormatList(MrvFormatList* list) {
    MrvFormatListShutdown(list, 1);
    MrvFormatListShutdown(list, 1);
    MrvFree(list);
}

// Works from whatever InstallSteps has stored so far. The size handler is added in the last step,
// so a failed install has none to remove.
void UndoInstall() {
    TakeDown(g_objects.dropTarget);
    if (g_objects.formats) FreeFormatList(g_objects.formats);
    TakeDown(g_objects.dragSource);
    TakeDown(g_objects.frame);
    TakeDown(g_objects.accelerators);
    TakeDown(g_objects.borderSpace);
    TakeDown(g_objects.containerMenu);
    if (g_objects.acceleratorTable) DestroyAcceleratorTable(g_objects.acceleratorTable);
    g_objects = {};
    g_book = nullptr;
}

// The format is a function and not a value because the number of a registered format is known only
// at run time.
struct FormatRow {
    const char* name;
    UINT (*format)();
};
UINT VCardFormat() { return RegisterClipboardFormatA("+//ISBN 1-887687-00-9::versit::PDI//vCard"); }
UINT VCalendarFormat() { return RegisterClipboardFormatA("+//ISBN 1-887687-00-9::versit::PDI//vCalendar"); }
UINT TextFormat() { return CF_TEXT; }
const FormatRow kFormats[] = {
    { "+//ISBN 1-887687-00-9::versit::PDI//vCard", VCardFormat },
    { "+//ISBN 1-887687-00-9::versit::PDI//vCalendar", VCalendarFormat },
    { "CF_TEXT", TextFormat },
};

// Each object goes into g_objects before it is initialised, so a failure in that very step still
// leaves it where UndoInstall finds it.
BOOL InstallSteps(HWND window) {
    // 1
    auto* menu = Make<CTesContMenu>(g_context, window);
    if (!menu) return FALSE;
    g_objects.containerMenu = menu;
    if (!Initialised(menu->Initialize(0))) return FALSE;
    // 2
    auto* border = Make<CTesBorderSpace>(g_context, window);
    if (!border) return FALSE;
    g_objects.borderSpace = border;
    if (!Initialised(border->Initialize(0))) return FALSE;
    // 3
    auto* accelerators = Make<CMrvAccelerator>(g_context);
    if (!accelerators) return FALSE;
    g_objects.accelerators = accelerators;
    // One entry, key A for command 0, matching the count of 1 given to SetTable. The handle is
    // kept because the table is destroyed separately, after the accelerator object.
    ACCEL entry = { FVIRTKEY, 'A', 0 };
    g_objects.acceleratorTable = CreateAcceleratorTableA(&entry, 1);
    if (!g_objects.acceleratorTable) {
        UtilRaiseError(114, (int)HRESULT_FROM_WIN32(GetLastError()));
        return FALSE;
    }
    if (!Initialised(accelerators->SetTable(g_objects.acceleratorTable, 1))) return FALSE;
    // 4
    auto* frame = Make<CTesFrameWindow>(g_context, window, 0);
    if (!frame) return FALSE;
    g_objects.frame = frame;
    // Takes the menu, border and accelerators from steps 1 to 3, so the frame cannot be linked
    // earlier.
    if (!Initialised(frame->Link(window, 0, 0, menu, border, accelerators))) return FALSE;
    // 5
    auto* source = Make<CTesDragSource>(g_context, window, 0);
    if (!source) return FALSE;
    g_objects.dragSource = source;
    if (!source->Registered()) {
        UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
        return FALSE;
    }
    if (!Initialised(source->Initialize(0))) return FALSE;
    // 6
    auto* formats = static_cast<MrvFormatList*>(Allocate(sizeof(MrvFormatList)));
    if (!formats) return FALSE;
    g_objects.formats = formats;
    for (const FormatRow& row : kFormats) {
        FORMATETC f = { (CLIPFORMAT)row.format(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
        if (!MrvFormatListAdd(formats, &f, row.name, "%s")) {
            UtilRaiseError(3, (unsigned)strlen(row.name));
            return FALSE;
        }
    }
    // 7
    auto* target = Make<EntryDropTarget>(g_context, window, 0);
    if (!target) return FALSE;
    g_objects.dropTarget = target;
    // Needs both the drag source and the filled format list, so steps 5 and 6 come first.
    if (!Initialised(target->Link(window, source, formats))) return FALSE;
    // 8
    g_sizeHandler = PumpAddEventEvent(window, WM_SIZE, PUMP_APPEND, nullptr, BookOleOnSize, nullptr);
    if (!g_sizeHandler) {
        UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// Without a context (OLE would not start) the caller fails start-up with its own error.
int BookWidgetContextInit(HINSTANCE) {
    g_context = BackWidgetContext();
    return g_context != nullptr;
}

void BookWidgetContextTerm(void) { g_context = nullptr; }

MrvContext* BookGetWidgetContext(void) { return g_context; }

const BookWidgetObjects* BookGetWidgetObjects(void) { return &g_objects; }

BOOL BookInstallWidgetHandlers(HWND window) {
    g_book = window;
    BOOL ok = FALSE;
    try {
        ok = InstallSteps(window);
    } catch (CTesException*) {
        // The steps are undone before the exception travels on. A caller can thus meet either a
        // throw or FALSE, and in both cases g_objects and g_book are empty again.
        UndoInstall();
        throw;
    }
    if (!ok) UndoInstall();
    return ok;
}

// Each slot is tested and then emptied, so nothing is taken down twice. The drop target goes first
// because it was linked to the format list and the drag source.
void BookUninstallWidgetHandlers(HWND window) {
    // The window may already be gone, in which case only the pointer is dropped.
    if (g_sizeHandler && IsWindow(window)) PumpRemoveEventEvent(window, WM_SIZE, g_sizeHandler);
    g_sizeHandler = nullptr;
    if (g_objects.dropTarget) {
        g_objects.dropTarget->Shutdown(1);
        g_objects.dropTarget->Destroy(1);
        g_objects.dropTarget = nullptr;
    }
    if (g_objects.formats) {
        FreeFormatList(g_objects.formats);
        g_objects.formats = nullptr;
    }
    if (g_objects.dragSource) {
        g_objects.dragSource->Shutdown(1);
        g_objects.dragSource->Destroy(1);
        g_objects.dragSource = nullptr;
    }
    // The set is taken over from the drag source's code, so it is freed here.
    if (MrvFormatSet* formats = DragSourceTakeFormatSet()) {
        MrvFormatSetShutdown(formats);
        MrvFree(formats);
    }
    if (g_objects.accelerators) {
        g_objects.accelerators->Detach();
        g_objects.accelerators->CMrvHandlerSet::Term();
        MrvFree(g_objects.accelerators);
        g_objects.accelerators = nullptr;
    }
    if (g_objects.borderSpace) {
        g_objects.borderSpace->Destroy(0);
        g_objects.borderSpace->CMrvHandlerSet::Term();
        MrvFree(g_objects.borderSpace);
        g_objects.borderSpace = nullptr;
        // The frame was linked to this border and outlives it here, so its border is cleared
        // before the frame's own shutdown.
        if (g_objects.frame) g_objects.frame->ClearBorder();
    }
    if (g_objects.frame) {
        g_objects.frame->Shutdown(0);
        g_objects.frame->Destroy(1);
        g_objects.frame = nullptr;
    }
    if (g_objects.containerMenu) {
        g_objects.containerMenu->Destroy(0);
        g_objects.containerMenu->CMrvHandlerSet::Term();
        MrvFree(g_objects.containerMenu);
        g_objects.containerMenu = nullptr;
    }
    if (g_objects.acceleratorTable) {
        DestroyAcceleratorTable(g_objects.acceleratorTable);
        g_objects.acceleratorTable = nullptr;
    }
    g_book = nullptr;
}

// The answer is the base class's result: a CTesException during the layout is reported but does
// not change it. Null widths go to the base and end the call there, without a new layout.
HRESULT BookOleSetBorderSpace(const RECT* widths) {
    auto* border = static_cast<CTesBorderSpace*>(g_objects.borderSpace);
    if (!border) return E_UNEXPECTED;
    HRESULT hr = border->BaseSetBorderSpace(widths);
    if (FAILED(hr) || !widths) return hr;
    HWND book = g_book;
    AppData* data = AppGetData(book);
    if (!data) return hr;
    try {
        data->DateTrackerAllowed = FALSE;
        PumpHandler* guard = PumpAddEventEvent(book, WM_SIZE, PUMP_FRONT, nullptr, AnswerSizeHandled, nullptr);
        if (data->IconBarShown) {
            IconBarCommand(book, 3006, BookIconBarResetButtons);
            // Taken from the state after the command, so the flag is set only if the bar really
            // went away.
            data->IconBarHiddenForObject = !data->IconBarShown;
        }
        if (guard) PumpRemoveEventEvent(book, WM_SIZE, guard);
        RECT client;
        GetClientRect(book, &client);
        // The root object shrinks by the four widths: a client area of 800 by 600 with widths 30,
        // 40, 0 and 20 gives the rectangle 30, 40, 800, 580. Null and -1 both count as no object.
        if (PumpObject* root = PumpGetObjectFromID(book, 0); root && root != (PumpObject*)-1)
            SetRect(&root->block.rect, client.left + widths->left, client.top + widths->top,
                    client.right - widths->right, client.bottom - widths->bottom);
        InvalidateRect(book, nullptr, FALSE);
        bool haveDC = PumpGetSharedDC(book) != nullptr;
        // WM_SIZE was held back while the icon bar switched, so the layout is asked for here, with
        // the full client size and not the reduced one.
        PumpRaiseEventEvent(book, PUMP_MSG_LAYOUT, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom), nullptr,
                            nullptr);
        if (haveDC) PumpReleaseSharedDC(book);
    } catch (CTesException*) {
        ReportAndClear(book);
    }
    return hr;
}

// With restore 0 it changes nothing and answers the book window. nullptr means that the menu
// object or the book's data is missing, or that restoring failed.
HWND BookOleRestoreMenu(int restore) {
    HWND book = g_book;
    if (!restore) return book;
    auto* holder = static_cast<CTesContMenu*>(g_objects.containerMenu);
    AppData* data = AppGetData(book);
    if (!holder || !data) return nullptr;
    try {
        HMENU menu = holder->Menu();
        // The flag is cleared with the item, so a second call does not delete whatever then stands
        // at position 8.
        if (data->OleMenuItemAdded) {
            DeleteMenu(menu, 8, MF_BYPOSITION);
            data->OleMenuItemAdded = FALSE;
        }
        SetMenu(book, menu);
        data->DateTrackerAllowed = TRUE;
        data->IconBarHiddenForObject = FALSE;
        if (!data->IconBarShown && !IconBarCommand(book, 3007, BookIconBarUpdateButtons)) {
            ReportAndClear(book);
            return nullptr;
        }
        InvalidateRect(book, nullptr, FALSE);
        RECT client;
        GetClientRect(book, &client);
        PumpMsg msg = {};
        // Raised with the current client size so that the WM_SIZE handlers, BookOleOnSize among
        // them, can run on the restored window before the focus event.
        PumpRaiseEventEvent(book, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom), nullptr, &msg);
        PumpMsg focus = {};
        PumpRaiseEventEvent(book, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, &focus);
    } catch (CTesException*) {
        ReportAndClear(book);
        return nullptr;
    }
    return book;
}

int BookOleOnSize(PumpMsg*, uintptr_t*) {
    // The border may be gone while the handler is still installed, hence the test. PUMP_CONTINUE
    // lets other WM_SIZE handlers have the message too.
    if (g_objects.borderSpace) g_objects.borderSpace->Layout(0);
    return PUMP_CONTINUE;
}
