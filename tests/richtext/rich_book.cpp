// The rich-text tests' book: a real book file in a temp folder with a table of notes.
#include "rich_book.h"

#include <ole2.h>

#include "mrv_richedit.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"

namespace {

const DWORD kBookTags[] = { BACK_FORMAT_CURRENT, 0 };
// The ids match the FIELD_ values in rich_book.h, and 40 is left out so that FIELD_UNDEFINED names
// no field. The row count is repeated as a literal 3 in SetUp, so a new row has to change both the
// count passed and the count expected.
const BackFieldRow kNoteFields[] = {
    { 3, "Text", BACK_KIND_RICHTEXT, 1 },
    { 4, "Plain", BACK_KIND_TEXT, 255 },
    { 5, "Other", BACK_KIND_RICHTEXT, 1 },
};

}  // namespace

// A failed ASSERT only leaves SetUp; the test body is then skipped but TearDown still runs. That
// is why m_file and m_table start at 0 and are tested there.
void RichBook::SetUp() {
    ASSERT_TRUE(RtfLoadRichEditLibrary());
    ASSERT_TRUE(BackInit());
    VIRTUALFILE vf{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, m_dir.File("Notes.TS6").c_str()));
    if (BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1))
        m_file = BackFileOpenConvert(nullptr, 0, &vf, kBookTags, 0, nullptr, 5, 66, nullptr);
    // Freed ahead of the next assertion, which would return past it if the book had not opened.
    if (vf.block) GlobalFree(vf.block);
    ASSERT_GT(m_file, 0);
    ASSERT_TRUE(BackTableCreate(m_file, "Notes", 1296));
    m_table = BackTableOpen(m_file, "Notes");
    ASSERT_GT(m_table, 0);
    ASSERT_EQ(BackDefineFields(m_table, kNoteFields, 3), 3);
}

// Closes from the inside out: the table, its file, then the store that BackInit started.
void RichBook::TearDown() {
    if (m_table > 0) BackTableClose(m_table, 0);
    if (m_file > 0) BackFileClose(m_file);
    BackTerm();
}

// Rich text is stored with its byte count, so embedded zero bytes count; plain text is passed with
// -1 instead of a length. EXPECT is used because ASSERT can't return from a function that has a
// result.
BackRecord RichBook::Note(int field, const std::string& bytes) {
    BackRecord r = BackRecCreate(m_table);
    EXPECT_GT(r, 0);
    if (field) {
        const bool text = field == FIELD_PLAIN;
        EXPECT_TRUE(BackFieldSet(r, field, bytes.c_str(), text ? -1 : (int)bytes.size()));
    }
    EXPECT_TRUE(BackRecWrite(r, 1));
    return r;
}

// The length comes from the store and not from a terminator, so a stored trailing zero shows up in
// the comparison. An unset field reads as an empty string.
std::string RichBook::Stored(BackRecord record, int field) {
    const char* value = (const char*)BackFieldGet(record, field, nullptr);
    if (!value) return std::string();
    return std::string(value, (size_t)BackFieldGetSize(record, field));
}

CMrvRichEdit* RichBook::Editor(BackRecord record, int field) {
    const COLORREF background = 0;
    try {
        return RtfCreateEditor(m_window.Hwnd(), nullptr, 0, nullptr, 0x5101, (uintptr_t)record, field, 0, nullptr,
                               &background);
    } catch (CTesException* error) {
        // The code and text go into the failure message before UtilClearError drops the pending
        // error.
        ADD_FAILURE() << "error " << UtilGetErrorCode() << ": " << error->m_text;
        UtilClearError();
        return nullptr;
    }
}

std::string RichBook::Text(CMrvRichEdit* editor) {
    HWND control = editor->GetSafeHwnd();
    // One extra character makes room for the terminator GetWindowTextA writes; the resize to the
    // count it returns cuts that off again.
    std::string text((size_t)GetWindowTextLengthA(control) + 1, '\0');
    text.resize((size_t)GetWindowTextA(control, &text[0], (int)text.size()));
    return text;
}

void RichBook::Type(CMrvRichEdit* editor, const char* text) {
    HWND control = editor->GetSafeHwnd();
    // A start of -1 drops the selection, so the next message inserts text instead of replacing
    // what was selected. TRUE makes the insertion undoable.
    SendMessageA(control, EM_SETSEL, -1, -1);
    SendMessageA(control, EM_REPLACESEL, TRUE, (LPARAM)text);
}

std::string RichBook::ObjectStorageFile(BackRecord record) {
    std::string path = m_dir.File("objects.stg");
    DeleteFileA(path.c_str());
    IStorage* source = BackRecGetObjectStorage(record, 0);
    EXPECT_NE(source, nullptr);
    if (!source) return path;
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    IStorage* copy = nullptr;
    EXPECT_EQ(StgCreateDocfile(wide, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &copy), S_OK);
    if (copy) {
        EXPECT_EQ(source->CopyTo(0, nullptr, nullptr, copy), S_OK);
        // The copy is committed and released here because it was opened for exclusive use; the
        // caller can then open the file by its path.
        copy->Commit(STGC_DEFAULT);
        copy->Release();
    }
    source->Release();
    BackRecReleaseObjectStorage(record);
    return path;
}

// The pixels follow the header directly. At 32 bits a row needs no padding, so the default side of
// 24 takes 40 + 24 * 24 * 4 = 2344 bytes. The clipboard needs a movable block and owns it once
// SetClipboardData succeeds.
bool RichBook::PutRedPicture(HWND owner, int side) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + (SIZE_T)side * side * 4);
    auto* header = block ? (BITMAPINFOHEADER*)GlobalLock(block) : nullptr;
    if (!header) return false;
    header->biSize = sizeof *header;
    header->biWidth = side;
    header->biHeight = side;
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    auto* pixels = (DWORD*)(header + 1);
    for (int i = 0; i < side * side; ++i) pixels[i] = 0x00FF0000;
    GlobalUnlock(block);
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    const bool put = SetClipboardData(CF_DIB, block) != nullptr;
    CloseClipboard();
    return put;
}
