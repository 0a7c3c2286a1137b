// A file dropped on the book window: a book becomes the pending name for the open handler
// behind this one; a calendar or card file is imported into a section instead, and the
// pending name keeps naming the open book (Save relies on it).
#include <windows.h>
#include <shellapi.h>
#include <string.h>

#include <string>

#include "refresh.h"
#include "render/current_section.h"
#include "bookfile.h"
#include "bookfile_handlers.h"
#include "exchange/calobj/calobj_import.h"
#include "file_private.h"

namespace {

const DWORD kAddressKind = 1024;
const DWORD kNotepadKind = 1296;

// The first section of a kind in book order.
SectionInstance* FirstOfKind(AppData* app, DWORD kind) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == kind) return s;
    return nullptr;
}

} // namespace

DWORD FileDroppedKind(const char* path) {
    if (!path) return FILE_DROP_BOOK;
    // Only the file's own extension counts: a folder "x.vcf" holds books like any other.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    const char* dot = strrchr(name, '.');
    if (!dot) return FILE_DROP_BOOK;
    if (lstrcmpiA(dot, ".VCF") == 0) return FILE_DROP_CARDS;
    for (const char* calendar : { ".LCS", ".ICS", ".VCS" })
        if (lstrcmpiA(dot, calendar) == 0) return FILE_DROP_CALENDAR;
    return FILE_DROP_BOOK;
}

int FileDropFiles(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    auto drop = (HDROP)msg->wParam;
    if (!app || !drop) return PUMP_FAIL;
    char path[MAX_PATH + 1] = "";
    UINT length = DragQueryFileA(drop, 0, path, sizeof path);
    DragFinish(drop);
    if (!length) return PUMP_FAIL;

    FileName name;
    try {
        UtilTrap badName(90);
        if (!PlatformFileToVF(&name.vf, nullptr, path) || !BackOsFileExists(&name.vf, nullptr)) {
            UtilClearError();
            return PUMP_FAIL;
        }
    } catch (CTesException*) {
        UtilClearError();
        return PUMP_FAIL;
    }

    DWORD kind = FileDroppedKind(path);
    if (kind == FILE_DROP_BOOK) {
        auto* pending = data && data[2] ? (VIRTUALFILE*)data[2] : &app->BookFileNameCopy;
        FileCopyName(pending, &name.vf);
        return PUMP_CONTINUE;
    }

    if (!app->BookFile) return PUMP_FAIL;
    SectionInstance* current = BookGetCurrentSection(window);
    SectionInstance* target = current;
    if (kind == FILE_DROP_CARDS && !(current && current->type == kAddressKind))
        target = FirstOfKind(app, kAddressKind);
    if (!target) return PUMP_FAIL;
    ImpImportReport report;
    BOOL imported = ImpReadCalendarFilePath(window, app, target, path, &report);
    // What was left out or refused is told even when the import stopped half way.
    ImpShowImportReport(window, report);
    if (!imported) return PUMP_FAIL;
    AppQueueRefresh(window, target, 1);
    if (app->LeftSection && app->LeftSection != target) AppQueueRefresh(window, app->LeftSection, 1);
    if (target->type == kNotepadKind && target->prev) AppQueueRefresh(window, target->prev, 1);
    return PUMP_HANDLED;
}
