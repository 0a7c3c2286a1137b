// The import book of these tests.
#include "import_book.h"

#include <stdio.h>
#include <string.h>

#include "app_data.h"
#include "bookfile/settings_hooks.h"
#include "entry/entry_handlers.h"
#include "render/settings.h"
#include "sections/address/address.h"
#include "sections/sect_create.h"
#include "tsutil.h"

namespace {

// The name serves three times: for the registered kind, and as both name arguments when Make
// creates the section.
const char* TableName(DWORD type) {
    switch (type) {
    case 256: return "Calendar";
    case 512: return "Planner";
    case 768: return "Tasks";
    case 1024: return "Addresses";
    case 1536: return "Anniversaries";
    default: return "Other";
    }
}

}  // namespace

// The kinds are registered first, ahead of making and opening the book. A calendar brings the kind
// 258 with it, but Make creates no section for that one. An existing path is opened as it stands
// if the file is there; otherwise a new book is made at that path.
ImportBook::ImportBook(std::vector<DWORD> kinds, const std::string& existing) {
    for (DWORD type : kinds) {
        m_kinds.push_back(std::make_unique<TesFakeSectionKind>(Hwnd(), type, TableName(type), true));
        if (type == 256) m_kinds.push_back(std::make_unique<TesFakeSectionKind>(Hwnd(), 258, "Year", false));
    }
    m_path = existing.empty() ? m_dir.File("Import.TS6") : existing;
    if (existing.empty() || GetFileAttributesA(existing.c_str()) == INVALID_FILE_ATTRIBUTES) Make(kinds);
    m_opened = m_window.Open(m_path) != PUMP_FAIL && Data()->BookFile;
    EXPECT_TRUE(m_opened) << "the import book did not open";
    // The section borrows m_calendar, a member of this object. The pointer is taken back before
    // each close, so that closing the book does not find a state it does not own.
    if (SectionInstance* calendar = Section(256)) calendar->sectionData = &m_calendar;
}

ImportBook::~ImportBook() {
    if (SectionInstance* calendar = Section(256)) calendar->sectionData = nullptr;
    if (Data()->BookFile) m_window.Close(1);
    UtilClearError();
}

// Section instances and record handles taken before this call belong to the closed book and must
// be fetched again. The borrowed calendar state is attached anew, as the instance is new too.
void ImportBook::Reopen() {
    if (SectionInstance* calendar = Section(256)) calendar->sectionData = nullptr;
    m_window.Close(1);
    m_opened = m_window.Open(m_path) != PUMP_FAIL && Data()->BookFile;
    ASSERT_TRUE(m_opened);
    if (SectionInstance* calendar = Section(256)) calendar->sectionData = &m_calendar;
}

void ImportBook::SetDefaultLength(int minutes) { m_calendar.options.defaultDuration = (int16_t)minutes; }

BackFile ImportBook::File() const { return Data()->BookFile; }

// A reference has to be returned even for an unknown type, so the test is marked failed and the
// first kind stands in; at least one kind must exist.
TesFakeSectionKind& ImportBook::Kind(DWORD type) {
    for (auto& kind : m_kinds)
        if (kind->Type() == type) return *kind;
    ADD_FAILURE() << "no kind " << type;
    return *m_kinds.front();
}

void ImportBook::Make(const std::vector<DWORD>& kinds) {
    TesMakeNamedBook(m_path);
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, m_path.c_str()));
    try {
        BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
        ASSERT_GT(file, 0);
        // The settings and all sections go in under one write, with one sequence counter passed
        // along by address. The list is closed before the write ends, and the file is flushed and
        // closed before the window opens it.
        ASSERT_TRUE(BackFileBeginWrite(file));
        BackTable list = TesAddSettingsAndCovers(Hwnd(), file);
        int sequence = 1;
        for (DWORD type : kinds)
            EXPECT_TRUE(SectCreateKindSection(nullptr, type, file, list, TableName(type), TableName(type), &sequence,
                                              nullptr, nullptr))
                << "section " << type;
        BackTableClose(list, 0);
        EXPECT_TRUE(BackFileEndWrite(file, 1));
        BackFileFlush(file);
        BackFileClose(file);
    } catch (CTesException* error) {
        ADD_FAILURE() << "making the import book: " << error->m_text;
        UtilClearError();
    }
    AppFreeVirtualFile(&name);
}

SectionInstance* ImportBook::Section(DWORD type) const {
    // Takes the first instance of the type that has an open table and no leafWord; null when there
    // is none, which the callers check.
    for (SectionInstance* s = Data()->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

// The records come back open and the caller hands them to Release. Records that are not entries of
// their own are closed and skipped.
std::vector<BackRecord> ImportBook::Entries(DWORD type) const {
    std::vector<BackRecord> rows;
    SectionInstance* s = Section(type);
    if (!s) return rows;
    for (BackRecord r = BackRecOpenAt(s->sectionTable, 0, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(s->sectionTable, 0, BACK_POS_NEXT)) {
        // Number reads a two-byte field unsigned, so a stored -1 comes back as 65535 and matches
        // 0xFFFF.
        if (type == 1024 && Number(r, ADDR_F_CURRENT_ADDRESS) == 0xFFFF) {
            BackRecClose(r, 0);
            continue;
        }
        // All the signs must hold together: a planner record with a text, a date or a field 19 is
        // kept as an entry.
        if (type == 512 && Text(r, 9).empty() && Date(r, 7).year == 0 && !BackFieldGet(r, 19, nullptr)) {
            BackRecClose(r, 0);  // the key record
            continue;
        }
        rows.push_back(r);
    }
    return rows;
}

size_t ImportBook::Count(DWORD type) const {
    std::vector<BackRecord> rows = Entries(type);
    size_t n = rows.size();
    Release(rows);
    return n;
}

bool ImportBook::ImportText(const std::string& text, ImpImportReport* report) {
    ImportObjectNode* list = nullptr;
    BOOL ok = FALSE;
    m_lastError.clear();
    try {
        ok = ImpImportCalendarText(Hwnd(), text.c_str(), Data(), &list, report);
    } catch (CTesException* error) {
        m_lastError = error->m_text;
        ok = FALSE;
    }
    UtilClearError();
    // The result is a list of lists: each outer payload is the head of a chain of nodes whose
    // payloads are record handles. Each record is written before its links are added, and the list
    // is freed last. Nodes left by a failed import go the same way.
    for (ImportObjectNode* object = list; object; object = object->next) {
        for (auto* node = (ImportObjectNode*)object->payload; node; node = node->next) {
            EXPECT_TRUE(BackRecWrite((BackRecord)node->payload, 1));
            if (node->urls) {
                EXPECT_TRUE(ImpLinkUrls(Hwnd(), (BackRecord)node->payload, node->urls));
            }
        }
    }
    ImpFreeResultList(&list);
    return ok != FALSE;
}

bool ImportBook::ImportFile(const std::string& text, SectionInstance* target, ImpImportReport* report) {
    std::string path = m_dir.File("import.ics");
    // Binary mode keeps the line ends exactly as the test wrote them. The same file name is
    // overwritten on each call.
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    m_lastError.clear();
    try {
        return ImpReadCalendarFilePath(Hwnd(), Data(), target, path.c_str(), report) != FALSE;
    } catch (CTesException* error) {
        m_lastError = error->m_text;
        UtilClearError();
        return false;
    }
}

// A negative item reads the whole field as one text; zero or more reads that item of it. A missing
// value gives "".
std::string ImportBook::Text(BackRecord record, int field, int item) {
    if (item >= 0) {
        const char* text = BackFieldGetText(record, field, item);
        return text ? text : "";
    }
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    return text ? text : "";
}

std::vector<std::string> ImportBook::List(BackRecord record, int field) {
    std::vector<std::string> out;
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    int size = BackFieldGetSize(record, field);
    // The field holds zero-ended strings end to end: for "ab" and "cd" in 6 bytes, the position
    // goes 0, 3, 6 and stops at the size. An empty string ends the list early.
    for (int at = 0; text && at < size && text[at]; at += (int)strlen(text + at) + 1) out.push_back(text + at);
    return out;
}

TesDateTime ImportBook::Date(BackRecord record, int field) {
    // A missing field leaves the date zeroed, which is why Entries can test for year 0.
    TesDateTime date = {};
    if (const void* value = BackFieldGet(record, field, nullptr)) memcpy(&date, value, sizeof date);
    return date;
}

// A missing value answers -1. Two-byte values are widened unsigned, so a stored -1 gives 65535 and
// stays distinct from missing; a four-byte -1 does not. Kinds other than the two named are read as
// four bytes.
long ImportBook::Number(BackRecord record, int field) {
    const BYTE* value = (const BYTE*)BackFieldGet(record, field, nullptr);
    if (!value) return -1;
    int type = BackFieldGetType(BackRecGetTable(record), field) & 0xFF;
    if (type == BACK_KIND_U8) return value[0];
    if (type == BACK_KIND_I16) {
        int16_t v;
        memcpy(&v, value, 2);
        return (long)(uint16_t)v;
    }
    int32_t v;
    memcpy(&v, value, 4);
    return v;
}

std::vector<std::string> ImportBook::Links(BackRecord record) {
    std::vector<std::string> out;
    for (BackLink link = BackLinkOpenFirst(record, 1); link > 0; link = BackLinkOpenNext(record)) {
        // The destination is opened to see whether it is a web link; other links are passed over.
        // Both handles are closed on each round.
        BackRecord dest = BackLinkOpenDestRecEx(link, 1);
        if (dest > 0) {
            if (BackRecIsWebLink(dest)) out.push_back(Text(dest, 4));
            BackRecClose(dest, 0);
        }
        BackLinkClose(link);
    }
    return out;
}

// Clearing the vector keeps closed handles from being used or closed again.
void Release(std::vector<BackRecord>& records) {
    for (BackRecord r : records) BackRecClose(r, 0);
    records.clear();
}

// Zero-padded fields give a fixed form such as "2025-06-09 08:30:00", so stamps with four-digit
// years compare as text in time order.
std::string Stamp(const TesDateTime& d) {
    char text[32];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}
