// A whole section into one calendar file: the first entry's text gives the header, every
// later entry only its own component, and one "END:VCALENDAR" closes the file.
#include "calobj.h"

#include <string.h>

#include <string>

#include "framework/section_instance.h"
#include "framework/section_view.h"
#include "exchange.h"
#include "pump.h"
#include "pump_msgs.h"
#include "rovuvo_record_ref.h"
#include "tsutil.h"

namespace {

const char kEnd[] = "END:VCALENDAR";
const char kICal20[] = "-//IETF//NONSGML iCalendar version 2.0//EN";
const char kICal10[] = "-//IETF/CALSCH//NONSGML iCalendar v1.0//EN";
const int kRenderClipboardFormat = 3;  // 5453: the entry's data in a clipboard format

struct FileGuard {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~FileGuard() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// The rendered block, freed on every way out; Free says when freeing failed.
struct BlockGuard {
    HGLOBAL block = nullptr;
    const char* text = nullptr;
    ~BlockGuard() {
        if (text) GlobalUnlock(block);
        if (block) GlobalFree(block);
    }
    void Free() {
        if (text) GlobalUnlock(block);
        text = nullptr;
        HGLOBAL left = block ? GlobalFree(block) : nullptr;
        block = nullptr;
        if (left) UtilRaiseError(37, "GlobalFree");
    }
};

// The path with its extension (after the last dot of the last name) replaced.
std::string WithExtension(const char* path, const char* extension) {
    std::string name = path ? path : "";
    size_t slash = name.find_last_of("\\/");
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + "." + extension;
}

void Write(HANDLE file, const char* text, size_t length) {
    DWORD written = 0;
    if (length && (!WriteFile(file, text, (DWORD)length, &written, nullptr) || written != length))
        UtilRaiseError(22, (int)GetLastError(), "");
}

struct ReadBracket {
    BackFile file = 0;
    ~ReadBracket() {
        if (file) BackFileEndRead(file);
    }
};

// One entry's part of the file; false when the section refused to render it.
bool WriteEntry(HWND window, SectionInstance* section, BackRecord record, UINT format, const char* cut, HANDLE file,
                bool* first) {
    EntryTextRequest request = {};
    request.view = (EntrySectionView*)section;
    request.record = record;
    request.format = kRenderClipboardFormat;
    request.reserved[2] = format;
    if (PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr) == PUMP_FAIL)
        return false;
    BlockGuard block;
    block.block = (HGLOBAL)request.reserved[0];
    // An entry that renders nothing is left out; the rest of the section still goes.
    if (!block.block) return true;
    block.text = (const char*)GlobalLock(block.block);
    if (!block.text) return true;
    size_t size = GlobalSize(block.block);
    const char* start = block.text;
    const char* stop = start + strnlen(start, size);
    std::string whole(start, stop);
    size_t from = 0;
    if (!*first) {
        size_t marker = whole.find(cut);
        if (marker != std::string::npos) from = marker;
    }
    size_t end = whole.find(kEnd, from);
    if (end == std::string::npos) end = whole.size();
    Write(file, whole.data() + from, end - from);
    *first = false;
    block.Free();
    return true;
}

}  // namespace

BOOL ExpWriteCalendarFile(HWND window, ImpExpInstance* instance) {
    try {
        if (!instance || !instance->section) return FALSE;
        SectionInstance* section = instance->section;
        if (section->type == 1296 || section->type == 1024) return TRUE;  // no calendar file of these
        const bool iCal20 = instance->currentType && instance->currentType->code == 7;
        const UINT format = RegisterClipboardFormatA(iCal20 ? kICal20 : kICal10);
        const char* cut = section->type == 768 ? "BEGIN:VTODO" : "BEGIN:VEVENT";

        std::string path = WithExtension(instance->file, iCal20 ? "ics" : "lcs");
        if (path.size() >= sizeof instance->file) return FALSE;
        strcpy(instance->file, path.c_str());
        if (instance->fileTitle[0]) {
            std::string title = WithExtension(instance->fileTitle, iCal20 ? "ics" : "lcs");
            if (title.size() < sizeof instance->fileTitle) strcpy(instance->fileTitle, title.c_str());
        }

        BackRecordRef record(BackRecOpenAt(section->sectionTable, 0, BACK_POS_FIRST));
        if (record.get() == -1) return FALSE;
        FileGuard file;
        file.handle = CreateFileA(instance->file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.handle == INVALID_HANDLE_VALUE) {
            UtilRaiseError(1, instance->file);
            return FALSE;
        }
        // One view of the book for all its entries: without it each entry's reads take the
        // book's locks again.
        ReadBracket view;
        if (BackFileBeginRead(section->bookFile)) view.file = section->bookFile;
        bool first = true;
        while (record.ok()) {
            if (!WriteEntry(window, section, record.get(), format, cut, file.handle, &first)) return FALSE;
            long position = BackRecGetPos(record.get(), 0);
            if (position < 0) return FALSE;
            record.Reset(0);
            record.Reset(BackRecOpenAt(section->sectionTable, 0, position + 1));
            if (record.get() == -1) return FALSE;
        }
        Write(file.handle, kEnd, strlen(kEnd));
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
