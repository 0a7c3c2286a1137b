// The new-entry button and the clipboard tool dragged onto a section tab: the tab takes them
// when its section can be written, and the clipboard's entries are pasted into that section
// whichever section is on show.
#include "entry_handlers.h"

#include "section_class.h"
#include "app_data.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "clipboard_private.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_error.h"

namespace {

const UINT kNewEntryButton = 4001;
const UINT kPasteCommand = 2004;
const int kPasteSound = 12;

// The section whose tab it is: the tab's divider names it.
SectionInstance* TabSection(struct PumpObjectAttributes* attr) {
    auto* leaf = attr ? (SectionInstance*)attr->kindWord : nullptr;
    if (!leaf || leaf->tag != SECTION_INSTANCE_TAG || !leaf->leafWord) return nullptr;
    const auto* state = (const SectionLeafData*)leaf->ownerData;
    return state ? state->section : nullptr;
}

const SectionLeafData* TabState(struct PumpObjectAttributes* attr) {
    auto* leaf = attr ? (SectionInstance*)attr->kindWord : nullptr;
    if (!leaf || leaf->tag != SECTION_INSTANCE_TAG || !leaf->leafWord) return nullptr;
    return (const SectionLeafData*)leaf->ownerData;
}

UINT DraggedId(const PumpMsg* msg) {
    const uintptr_t* drag = (const uintptr_t*)msg->lParam;
    const struct PumpObjectAttributes* attr =
        drag ? (const struct PumpObjectAttributes*)drag[BOOK_DRAG_ATTR] : nullptr;
    return attr ? attr->id : 0;
}

}  // namespace

BOOL ClipboardHoldsEntries(void) {
    const UINT formats[] = {g_App.ClipboardFormats[APP_CF_ENTRIES], g_App.CurrentVCardFormat,
                            g_App.ClipboardFormats[APP_CF_VCALENDAR]};
    for (UINT format : formats)
        if (format && IsClipboardFormatAvailable(format)) return TRUE;
    return FALSE;
}

namespace {

bool Writable(HWND window, const SectionInstance* section) {
    if (!section || section->sectionTable <= 0) return false;
    BackFile file = BackTableGetFile(section->sectionTable);
    if (file <= 0) {
        AppData* data = AppGetData(window);
        file = data ? data->BookFile : 0;
    }
    return file > 0 && BackFileGetAccess(file) > 2;
}

}  // namespace

int ClipboardCanPaste(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        SectionInstance* section = TabSection(attr);
        if (!Writable(msg->window, section)) return PUMP_CONTINUE;
        const UINT dragged = DraggedId(msg);
        if (dragged == kNewEntryButton || (dragged == TOOLS_CLIPBOARD_ID && ClipboardHoldsEntries())) {
            const SectionClass* cls = section->sectionClass;
            msg->result = (LRESULT)object;
            HCURSOR cursor = cls && cls->moveCursorId ? PrefsLoadCursor(cls->resourceModule, (int)cls->moveCursorId)
                                                      : nullptr;
            msg->wParam = (WPARAM)cursor;
        }
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int ClipboardObjectCommand(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    try {
        const SectionLeafData* state = TabState(attr);
        SectionInstance* section = state ? state->section : nullptr;
        if (!section) return PUMP_HANDLED;
        const UINT dragged = DraggedId(msg);
        if (dragged == kNewEntryButton) {
            // Raised rather than sent, so that a failure is this drop's to answer and report.
            const int made = PumpRaiseEventEvent(window, WM_COMMAND, state->newEntryCommand, 0, nullptr, nullptr);
            return made == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
        }
        if (dragged != TOOLS_CLIPBOARD_ID) return PUMP_HANDLED;
        return ClipboardPasteIntoSection(window, section);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int ClipboardPasteIntoSection(HWND window, SectionInstance* section) {
    try {
        // Until the paste ends, each pasted record goes to the tab's section, and the page on
        // show does not prepare for it.
        const uintptr_t target[PUMP_CALLER_WORDS] = {0, 0, 0, 0, (uintptr_t)section};
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_INSERT_ENTRY, PUMP_FRONT, target, ClipboardCopyCommand,
                                        nullptr, CLIPBOARD_MSG_PASTE_END) ||
            !PumpAddTransientEventEvent(window, CLIPBOARD_MSG_PASTE_PREPARE, PUMP_FRONT, nullptr, BookEventHandled, nullptr,
                                        CLIPBOARD_MSG_PASTE_END)) {
            PumpRaiseEventEvent(window, CLIPBOARD_MSG_PASTE_END, 0, 0, nullptr, nullptr);
            if (!UtilIsErrorPending()) UtilRaiseError(5, "registering the tab's paste");
            return PUMP_FAIL;
        }
        int pasted;
        {
            UtilWaitScope busy;
            pasted = PumpRaiseEventEvent(window, WM_COMMAND, kPasteCommand, 0, nullptr, nullptr);
        }
        // A paste that never ran leaves its registrations behind otherwise.
        PumpRaiseEventEvent(window, CLIPBOARD_MSG_PASTE_END, 0, 0, nullptr, nullptr);
        if (pasted == PUMP_FAIL) return PUMP_FAIL;
        PrefsPlaySoundEvent(window, kPasteSound, FALSE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
