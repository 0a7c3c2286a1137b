// The covers' test book and window.
#include "cover_fixture.h"

#include <vector>

#include "tsutil.h"

namespace {

// AddRow writes ids 3, 4, 5, 12 and 17 to 19 from this table; 6 and the picture fields 13 to 16
// are defined but left unset.
const BackFieldRow kSectionFields[] = {
    {3, "Table Name", BACK_KIND_TEXT, 64},      {4, "Page Color", BACK_KIND_COLOUR, 1},
    {5, "Section Type", BACK_KIND_I32, 1},      {6, "Sequence", BACK_KIND_I32, 1},
    {12, "Heuristics", BACK_KIND_I32, 1},       {13, "Front Bitmap", BACK_KIND_BITMAP, 1},
    {14, "Back Bitmap", BACK_KIND_BITMAP, 1},   {15, "Front metafile", BACK_KIND_METAFILE, 1},
    {16, "Back metafile", BACK_KIND_METAFILE, 1}, {17, "Front details", BACK_KIND_I32, 1},
    {18, "Back details", BACK_KIND_I32, 1},     {19, "Divider Text", BACK_KIND_TEXT, 1024},
};

// The two pages meet at x = 220, and each body sits 10 in from its page's sides and 20 from its
// top and bottom, so left 20..220 holds body 30..210.
const RECT kLeftPage = {20, 20, 220, 320}, kRightPage = {220, 20, 420, 320};
const RECT kLeftBody = {30, 40, 210, 300}, kRightBody = {230, 40, 410, 300};

PumpObject* Add(HWND window, PumpObject* parent, UINT id, RECT rect) {
    struct PumpObjectAttributes attr = {};
    attr.type = 10;
    attr.id = id;
    attr.rect = rect;
    return PumpAppendChildObject(window, parent, &attr, nullptr, nullptr);
}

} // namespace

// Each step needs the one before it, so the first failure returns early with m_table not above 0.
// Nothing is thrown, so a test has to check Ok() before using the book.
CoverBook::CoverBook() {
    BackInit();
    m_path = m_dir.File("Covers.TS6");
    VIRTUALFILE vf = {};
    PlatformFileToVF(&vf, nullptr, m_path.c_str());
    BOOL made = BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1);
    if (vf.block) GlobalFree(vf.block);
    if (!made || !Open(66)) return;
    if (!BackTableCreate(m_file, "__SECTIONS", 0xfeffffff)) return;
    m_table = BackTableOpen(m_file, "__SECTIONS");
    if (m_table > 0) BackDefineFields(m_table, kSectionFields, (int)(sizeof kSectionFields / sizeof *kSectionFields));
}

CoverBook::~CoverBook() {
    if (m_table > 0) BackTableClose(m_table, 0);
    if (m_file > 0) BackFileClose(m_file);
    // ReopenReadOnly may have left the file read-only, and Windows refuses to delete such a file.
    // m_dir is destroyed only after this body, so the attribute is cleared in time.
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    BackTerm();
}

// Overwrites m_file without closing it, so a caller must have closed the earlier handle. The block
// in vf is freed whether or not the open succeeded.
bool CoverBook::Open(int access) {
    VIRTUALFILE vf = {};
    PlatformFileToVF(&vf, nullptr, m_path.c_str());
    static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    m_file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, access, nullptr);
    if (vf.block) GlobalFree(vf.block);
    return m_file > 0;
}

BackRecord CoverBook::AddRow(DWORD type, DWORD frontDetails, DWORD backDetails, const char* note) {
    BackRecord row = BackRecCreate(m_table);
    if (row <= 0) return 0;
    COLORREF colour = 0x02C0C0C0;
    DWORD flags = 0;
    bool ok = BackFieldSet(row, 3, "__FRONTCOVER__", -1) && BackFieldSet(row, 4, &colour, 1) &&
              BackFieldSet(row, 5, &type, 1) && BackFieldSet(row, 12, &flags, 1) &&
              BackFieldSet(row, 17, &frontDetails, 1) && BackFieldSet(row, 18, &backDetails, 1) &&
              BackFieldSet(row, 19, note, -1) && BackRecWrite(row, 1);
    // The && chain stops at the first field that fails. The row is closed here in that case, so
    // the caller owns a handle only when the result is above 0.
    if (!ok) {
        BackRecClose(row, 0);
        return 0;
    }
    return row;
}

bool CoverBook::ReopenReadOnly() {
    if (m_table > 0) BackTableClose(m_table, 0);
    if (m_file > 0) BackFileClose(m_file);
    // Zeroed before the reopen so that, if it fails, the destructor does not close the old handles
    // a second time and Ok() answers false.
    m_table = 0;
    m_file = 0;
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY);
    if (!Open(66)) return false;
    m_table = BackTableOpen(m_file, "__SECTIONS");
    return m_table > 0;
}

BackRecord CoverBook::FirstRow() { return BackRecOpenAt(m_table, 0, BACK_POS_FIRST); }

// Pages are added first because their pointers become the parents of the bodies.
CoverWindow::CoverWindow() {
    HWND window = m_book.Hwnd();
    PumpObject* left = Add(window, nullptr, COVER_LEFT_PAGE, kLeftPage);
    PumpObject* right = Add(window, nullptr, COVER_RIGHT_PAGE, kRightPage);
    Add(window, left, COVER_LEFT_BODY, kLeftBody);
    Add(window, right, COVER_RIGHT_BODY, kRightBody);
}

// Both pages use the same COVER_FACE id, so the search starts from the page and not from the
// window.
PumpObject* CoverWindow::Face(UINT pageId) const {
    PumpObject* page = Object(pageId);
    return page ? PumpGetChildObjectFromID(Hwnd(), page, COVER_FACE) : nullptr;
}

// Only copies the row and file handles; the caller still closes them.
SectionInstance CoverInstance(DWORD type, BackRecord row, BackFile file) {
    SectionInstance instance = {};
    instance.tag = SECTION_INSTANCE_TAG;
    instance.type = type;
    instance.pageCount = 2;
    instance.sectionRecord = row;
    instance.bookFile = file;
    instance.lastPage = -1;
    return instance;
}

std::string StoredDib(int w, int h, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    // Made from the screen DC, since a new memory DC holds a monochrome bitmap and one compatible
    // with it would lose the colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r = {0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // The bitmap must be out of the DC before its bits are read and before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    HGLOBAL dib = UtilBitmapToDib(bitmap);
    DeleteObject(bitmap);
    std::string stored;
    if (!dib) return stored;
    stored.resize(UtilStoredPictureSize(dib));
    // An empty string tells the caller of failure, here as when no DIB was made.
    if (!UtilWriteStoredPicture(dib, &stored[0])) stored.clear();
    UtilFreeDib(dib);
    return stored;
}
