// Objects in rich text: a pasted picture becomes an object of the record's storage, listed
// in "OBJECT_LIST_300" (read back with python3-olefile), and comes back when the field is
// loaded again; a deleted object leaves its storage; damaged lists are reported once and
// the text still loads.
#include <ole2.h>

#include "host_python.h"
#include "message_boxes.h"
#include "mrv_richedit.h"
#include "pixels.h"
#include "rich_book.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"

namespace {

class RichTextObjects : public RichBook {
protected:
    // Another process reads the storage file, so the listing shows what was really written and not
    // what the editor holds in memory.
    std::vector<std::string> Listing(BackRecord note) {
        return RunHostPython("tests/richtext/readback.py", { "objects", HostPath(ObjectStorageFile(note)) });
    }
};


// Red pixels of the editor's window, shown on the screen.
int RedPixels(HWND window, CMrvRichEdit* editor) {
    HWND control = editor->GetSafeHwnd();
    SetWindowPos(window, HWND_TOP, 0, 0, 320, 240, SWP_SHOWWINDOW);
    SetWindowPos(control, nullptr, 0, 0, 200, 100, SWP_SHOWWINDOW | SWP_NOZORDER);
    // The control has to paint before this call returns, otherwise the copy below could take old
    // pixels.
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    TesCanvas canvas(200, 100);
    HDC screen = GetDC(control);
    BitBlt(canvas.Dc(), 0, 0, 200, 100, screen, 0, 0, SRCCOPY);
    ReleaseDC(control, screen);
    ShowWindow(control, SW_HIDE);
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF c = canvas.Pixel(x, y);
            // The limits leave room for small colour changes in drawing, while white paper and
            // black text stay out.
            if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60) ++red;
        }
    return red;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// Follows one record through paste, save, reopening, deletion and a second save. Each editor is
// released before the listing is read.
TEST_F(RichTextObjects, APastedPictureIsListedStoredAndBroughtBackAndDeletingKeepsItsStorage) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 before }");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PutRedPicture(m_window.Hwnd()));
    HWND control = editor->GetSafeHwnd();
    // "before " has 7 characters, so the picture goes to the end of the text, and the empty
    // selection means that nothing is replaced.
    SendMessageA(control, EM_SETSEL, 7, 7);
    SendMessageA(control, WM_PASTE, 0, 0);
    ASSERT_EQ(editor->ObjectCount(), 1) << "the picture is an object of the text";
    EXPECT_GT(RedPixels(m_window.Hwnd(), editor), 100) << "pasted, it shows";
    ASSERT_TRUE(RtfSaveField(editor, (INT_PTR)note, FIELD_RICH, 1));
    RtfReleaseEditor(editor, (uintptr_t)note);

    std::vector<std::string> listing = Listing(note);
    ASSERT_FALSE(listing.empty());
    // The first number is the count of listed objects, which falls to 0 after the deletion below.
    // The second stays 1 although the object is gone.
    EXPECT_EQ(listing[0].substr(0, 9), "list 1 1 ") << listing[0];
    // 56 is the size of an entry's record and 7 the position where the picture was pasted.
    EXPECT_TRUE(Has(listing, "entry 56 7 Obj#1")) << listing[0];
    EXPECT_TRUE(Has(listing, "storage Obj#1"));

    editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ObjectCount(), 1) << "reopened, the object is back";
    EXPECT_GT(RedPixels(m_window.Hwnd(), editor), 100) << "and shows its picture";

    // From 0 to -1 selects the whole text, so the replacement takes the object away together with
    // the words.
    SendMessageA(editor->GetSafeHwnd(), EM_SETSEL, 0, -1);
    SendMessageA(editor->GetSafeHwnd(), EM_REPLACESEL, TRUE, (LPARAM) "after");
    EXPECT_EQ(editor->ObjectCount(), 0);
    ASSERT_TRUE(RtfSaveField(editor, (INT_PTR)note, FIELD_RICH, 1));
    RtfReleaseEditor(editor, (uintptr_t)note);
    listing = Listing(note);
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(listing[0].substr(0, 9), "list 0 1 ") << listing[0];
    EXPECT_TRUE(Has(listing, "storage Obj#1")) << "a deleted object's storage stays";
    BackRecClose(note, 0);
}

// Joins 32-bit values in the machine's own byte order with nothing between them, so two values
// give 8 bytes.
std::string Bytes(std::initializer_list<int32_t> words) {
    std::string out;
    for (int32_t w : words) out.append((const char*)&w, 4);
    return out;
}

// An entry's 56-byte record with the structure size given.
std::string Entry(int32_t size) {
    // Two values and 48 zeros always make 56 bytes, whatever size is claimed, so Entry(57) differs
    // from a good record in that one number only.
    std::string record = Bytes({ size, 0 });
    record.append(48, '\0');
    return record;
}

// A character takes two bytes and no zero is added: "Obj#1" gives 10 bytes and a length of 5.
std::string Name(const wchar_t* name) { return std::string((const char*)name, wcslen(name) * 2); }

TEST_F(RichTextObjects, ARecordWithoutAListLoadsItsTextWithNoObjectsAndNothingToTell) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 only text}");
    TesScriptedMessageBoxes boxes;
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor), "only text");
    EXPECT_EQ(editor->ObjectCount(), 0);
    EXPECT_EQ(editor->ObjectCounter(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

// A list starts with the number of entries and a counter. Each entry has its 56-byte record, the
// length of its name in characters and the name. Each row breaks one thing: a length of 10
// promises 20 bytes where "Ob" gives 4, while the length of 40 has all its 80 bytes and is refused
// for itself.
TEST_F(RichTextObjects, ADamagedListIsReportedOnceAndTheTextStillLoads) {
    const struct {
        const char* name;
        std::string list;
    } cases[] = {
        { "n -1", Bytes({ -1, 0 }) },
        { "m -1", Bytes({ 1, 1 }) + Entry(56) + Bytes({ -1 }) },
        { "m 40", Bytes({ 1, 1 }) + Entry(56) + Bytes({ 40 }) + std::string(80, 'A') },
        { "m past the end", Bytes({ 1, 1 }) + Entry(56) + Bytes({ 10 }) + Name(L"Ob") },
        { "entry past the end", Bytes({ 2, 1 }) + Entry(56) },
        { "size 57", Bytes({ 1, 1 }) + Entry(57) + Bytes({ 5 }) + Name(L"Obj#1") },
    };
    for (const auto& c : cases) {
        BackRecord note = Note(FIELD_RICH, "{\\rtf1 text kept}");
        IStorage* storage = BackRecGetObjectStorage(note, 1);
        ASSERT_NE(storage, nullptr);
        IStream* stream = nullptr;
        // The stream is opened for exclusive use, so it has to be released before the editor can
        // open the list. The stream is committed before the storage that holds it.
        ASSERT_EQ(storage->CreateStream(L"OBJECT_LIST_300", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                        &stream),
                  S_OK);
        ULONG written = 0;
        stream->Write(c.list.data(), (ULONG)c.list.size(), &written);
        stream->Commit(STGC_DEFAULT);
        stream->Release();
        storage->Commit(STGC_DEFAULT);
        storage->Release();
        BackRecReleaseObjectStorage(note);

        // The boxes are caught from before the load, and a new catcher in each row starts the
        // count at zero.
        TesScriptedMessageBoxes boxes;
        CMrvRichEdit* editor = Editor(note, FIELD_RICH);
        ASSERT_NE(editor, nullptr) << c.name;
        EXPECT_EQ(Text(editor), "text kept") << c.name;
        EXPECT_EQ(boxes.Count(), 1u) << c.name << ": reported once";
        EXPECT_EQ(editor->ObjectCount(), 0) << c.name;
        RtfReleaseEditor(editor, (uintptr_t)note);
        BackRecClose(note, 0);
    }
}

}  // namespace
