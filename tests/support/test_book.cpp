// A fresh book in a temp folder with tables of named rows.
#include "test_book.h"

namespace {

// Creates a store file in a temp folder with one table of name and order fields, adds a second
// such table on demand, and hands out record handles that the caller closes. The constructor stops
// at the first failed step and leaves the table handle 0, which Ok reports.
const DWORD kTags[] = { BACK_FORMAT_CURRENT, 0 };

const BackFieldRow kRows[] = {
    { TesTestBook::FIELD_NAME, "Name", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 60 },
    { TesTestBook::FIELD_ORDER, "Order", BACK_KIND_I32 | BACK_TYPE_INDEXED, 1 },
};

BackTable MakeTable(BackFile file, const char* name) {
    if (!BackTableCreate(file, name, 0x100)) return 0;
    BackTable t = BackTableOpen(file, name);
    if (t <= 0) return 0;
    // The call answers the number of fields defined, so anything but 2 means the table is unusable
    // and is closed again.
    if (BackDefineFields(t, kRows, 2) != 2) {
        BackTableClose(t, 0);
        return 0;
    }
    return t;
}

}  // namespace

TesTestBook::TesTestBook() {
    if (!BackInit()) return;
    std::string path = m_dir.File("Test.TS6");
    VIRTUALFILE vf{};
    if (!PlatformFileToVF(&vf, nullptr, path.c_str())) return;
    if (BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1))
        m_file = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, nullptr);
    if (vf.block) GlobalFree(vf.block); // the name object is ours to free
    if (m_file <= 0) {
        // A negative handle becomes 0, because the destructor and Table test only for non-zero.
        m_file = 0;
        return;
    }
    m_table = MakeTable(m_file, "Rows");
}

TesTestBook::~TesTestBook() {
    // Tables close before the file that holds them, and the store shuts down last.
    if (m_other > 0) BackTableClose(m_other, 0);
    if (m_table > 0) BackTableClose(m_table, 0);
    if (m_file) BackFileClose(m_file);
    BackTerm();
}

BackTable TesTestBook::Table(int which) {
    if (!which) return m_table;
    // A failed attempt leaves 0, so the next call tries again.
    if (!m_other && m_file) m_other = MakeTable(m_file, "Other rows");
    return m_other;
}

BackRecord TesTestBook::Add(const char* name, int order, int which) {
    BackRecord r = BackRecCreate(Table(which));
    if (r <= 0) return 0;
    int32_t value = order;
    if (!BackFieldSet(r, FIELD_NAME, name, -1) || !BackFieldSet(r, FIELD_ORDER, &value, 1) || !BackRecWrite(r, 1)) {
        BackRecClose(r, 0);
        return 0;
    }
    return r;
}

BackRecord TesTestBook::At(int index, long position, int which) {
    return BackRecOpenAt(Table(which), index, position);
}

bool TesTestBook::Delete(BackRecord record) {
    // The row must be locked before it is deleted; without the lock it stays in the book.
    if (BackRecLock(record) != 1) return false;
    return BackRecDelete(record) != 0;
}

std::string TesTestBook::Name(BackRecord record) {
    const char* name = static_cast<const char*>(BackFieldGet(record, FIELD_NAME, nullptr));
    return name ? name : "";
}
