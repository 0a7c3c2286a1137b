// A record's field into an editor and back. Rich text leaves the control through a
// temporary file so that the field is written once, at the exact size the control gave.
#include "rtf_private.h"

#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mrv_richedit.h"
#include "rovuvo.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"

namespace {

const DWORD kTypeRichText = 12;

struct MemoryReader {
    const char* data;
    LONG size;
    LONG at;
    bool rich; // read as rich text: its header may need its case folded
};

DWORD CALLBACK RtfStreamFromMemory(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    auto* reader = (MemoryReader*)cookie;
    LONG left = reader->size - reader->at;
    LONG n = wanted < left ? wanted : left;
    if (n > 0) memcpy(buffer, reader->data + reader->at, (size_t)n);
    // The header is recognised in any case, but the system's control reads only "{\rtf".
    // Plain text is the user's own and keeps its case.
    if (reader->rich)
        for (LONG i = 0; i < n && reader->at + i < 5; ++i) buffer[i] = (BYTE)tolower(buffer[i]);
    reader->at += n;
    *given = n;
    return 0;
}

DWORD CALLBACK RtfStreamToFile(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written) {
    DWORD put = 0;
    if (!WriteFile((HANDLE)cookie, buffer, (DWORD)size, &put, nullptr) || put != (DWORD)size) return 1;
    *written = (LONG)put;
    return 0;
}

DWORD CALLBACK RtfStreamToString(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written) {
    ((std::string*)cookie)->append((const char*)buffer, (size_t)size);
    *written = size;
    return 0;
}

LONG CharCount(HWND control) {
    GETTEXTLENGTHEX ask = { GTL_NUMCHARS | GTL_PRECISE, 1200 };
    return (LONG)SendMessageA(control, EM_GETTEXTLENGTHEX, (WPARAM)&ask, 0);
}

PARAFORMAT2 ParagraphAt(HWND control, LONG at) {
    PARAFORMAT2 format = {};
    format.cbSize = sizeof format;
    SendMessageA(control, EM_SETSEL, at, at);
    SendMessageA(control, EM_GETPARAFORMAT, 0, (LPARAM)&format);
    return format;
}

// The control reads a piece into a selection with the paragraph formats of the place it
// lands on mixed into the piece's paragraphs, and keeps an empty paragraph of its own at
// the end: each gathered paragraph that came out otherwise takes the editor's format for
// it, and the gathered text ends where the editor's text ends, so that saving again and
// again changes nothing. Setting a format costs the control a new layout, so only the
// paragraphs that differ are set.
void KeepParagraphs(HWND control, HWND gathered, const std::vector<LONG>& objects) {
    const LONG length = CharCount(control);
    const LONG expected = length - (LONG)objects.size();
    if (CharCount(gathered) > expected) {
        SendMessageA(gathered, EM_SETSEL, expected, -1);
        SendMessageA(gathered, EM_REPLACESEL, FALSE, (LPARAM) "");
    }
    std::wstring text((size_t)length + 1, L'\0');
    GETTEXTEX ask = { (DWORD)(text.size() * sizeof(WCHAR)), GT_DEFAULT, 1200, nullptr, nullptr };
    text.resize((size_t)SendMessageW(control, EM_GETTEXTEX, (WPARAM)&ask, (LPARAM)&text[0]));
    size_t before = 0; // objects ahead of the paragraph
    // Walking the paragraphs moves the selection: a shown editor is not drawn meanwhile
    // (turning drawing back on shows a window, so a hidden one is left as it is), and the
    // gathered control, which goes after the save, is never drawn.
    const bool shown = IsWindowVisible(control) != 0;
    if (shown) SendMessageA(control, WM_SETREDRAW, FALSE, 0);
    SendMessageA(gathered, WM_SETREDRAW, FALSE, 0);
    for (LONG start = 0; start < (LONG)text.size();) {
        while (before < objects.size() && objects[before] < start) ++before;
        PARAFORMAT2 wanted = ParagraphAt(control, start);
        const LONG mapped = start - (LONG)before;
        const PARAFORMAT2 got = ParagraphAt(gathered, mapped);
        if (memcmp(&wanted, &got, sizeof wanted) != 0) {
            // The start indent read back is where the paragraph starts, not a step from there.
            wanted.dwMask &= ~PFM_OFFSETINDENT;
            SendMessageA(gathered, EM_SETPARAFORMAT, 0, (LPARAM)&wanted);
        }
        const size_t end = text.find(L'\r', (size_t)start);
        if (end == std::wstring::npos) break;
        start = (LONG)end + 1;
    }
    if (shown) SendMessageA(control, WM_SETREDRAW, TRUE, 0);
}

// Rich text without its objects. The system's control ends its rich text at the first
// object it cannot write itself, dropping the text after it, so the text between objects is
// gathered, a piece at a time, in a control without objects, and that one is written. An
// object leaves no character behind: its stored position puts it back between the pieces.
void StreamOutAroundObjects(CMrvRichEdit* editor, EDITSTREAM* out) {
    HWND control = editor->GetSafeHwnd();
    std::vector<LONG> at;
    for (int i = 0, count = editor->ObjectCount(); i < count; ++i) {
        REOBJECT r = {};
        r.cbStruct = sizeof r;
        if (SUCCEEDED(editor->RichEditOle()->GetObject(i, &r, REO_GETOBJ_NO_INTERFACES))) at.push_back(r.cp);
    }
    std::sort(at.begin(), at.end());
    HWND gathered = CreateWindowExA(0, "RICHEDIT20A", "", WS_CHILD | ES_MULTILINE, 0, 0, 640, 480, HWND_MESSAGE,
                                    nullptr, nullptr, nullptr);
    if (!gathered) {
        out->dwError = 1;
        return;
    }
    SendMessageA(gathered, EM_EXLIMITTEXT, 0, RTF_TEXT_LIMIT);
    CHARRANGE selection = {};
    SendMessageA(control, EM_EXGETSEL, 0, (LPARAM)&selection);
    const BOOL notify = editor->m_notifyOn;
    editor->m_notifyOn = FALSE;
    LONG from = 0;
    for (size_t i = 0; i <= at.size(); ++i) {
        // The last piece runs to the end of the text.
        const LONG to = i < at.size() ? at[i] : -1;
        if (to < 0 || to > from) {
            std::string piece;
            CHARRANGE range = { from, to };
            SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&range);
            EDITSTREAM write = { (DWORD_PTR)&piece, 0, RtfStreamToString };
            SendMessageA(control, EM_STREAMOUT, SF_RTF | SFF_SELECTION, (LPARAM)&write);
            MemoryReader reader = { piece.data(), (LONG)piece.size(), 0, true };
            EDITSTREAM read = { (DWORD_PTR)&reader, 0, RtfStreamFromMemory };
            SendMessageA(gathered, EM_SETSEL, -1, -1);
            SendMessageA(gathered, EM_STREAMIN, SF_RTF | SFF_SELECTION, (LPARAM)&read);
        }
        if (i < at.size()) from = at[i] + 1;
    }
    KeepParagraphs(control, gathered, at);
    SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&selection);
    editor->m_notifyOn = notify;
    SendMessageA(gathered, EM_STREAMOUT, SF_RTF, (LPARAM)out);
    DestroyWindow(gathered);
}

bool IsRichField(BackRecord record, int fieldId) {
    return (BackFieldGetType(BackRecGetTable(record), fieldId) & 0xff) == kTypeRichText;
}

bool StartsRich(const char* text, int size) { return size >= 5 && _strnicmp(text, "{\\rtf", 5) == 0; }

// The temporary file of one save: closed and deleted on every way out.
class TempFile {
public:
    ~TempFile() {
        if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
        if (m_name[0]) DeleteFileA(m_name);
    }
    bool Create() {
        char folder[257] = "";
        DWORD length = GetTempPathA(sizeof folder - 1, folder);
        if (length == 0 || length >= sizeof folder - 1 || !GetTempFileNameA(folder, "RTF", 0, m_name)) {
            m_name[0] = 0;
            UtilRaiseError(22, (int)GetLastError(), folder);
            return false;
        }
        m_file = CreateFileA(m_name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (m_file == INVALID_HANDLE_VALUE) {
            UtilRaiseError(22, (int)GetLastError(), m_name);
            return false;
        }
        return true;
    }
    HANDLE Handle() const { return m_file; }
    const char* Name() const { return m_name; }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    char m_name[MAX_PATH] = "";
};

// A movable global block, freed on every way out.
class GlobalBlock {
public:
    explicit GlobalBlock(SIZE_T size) : m_block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size)) {}
    ~GlobalBlock() {
        if (m_locked) GlobalUnlock(m_block);
        if (m_block) GlobalFree(m_block);
    }
    HGLOBAL Get() const { return m_block; }
    char* Lock() {
        m_locked = (char*)GlobalLock(m_block);
        return m_locked;
    }
    // Gives the block back; false when the system refuses.
    bool Free() {
        if (m_locked) GlobalUnlock(m_block);
        m_locked = nullptr;
        HGLOBAL block = m_block;
        m_block = nullptr;
        return GlobalFree(block) == nullptr;
    }

private:
    HGLOBAL m_block;
    char* m_locked = nullptr;
};

} // namespace

void RtfClearText(HWND control) {
    if (!control) return;
    // The system's control takes long over deleting a long text at once; from its end
    // backwards, a slice at a time, it takes about half as long.
    const LONG kSlice = 16384;
    for (LONG length = (LONG)SendMessageA(control, WM_GETTEXTLENGTH, 0, 0); length > 0;) {
        const LONG from = length > kSlice ? length - kSlice : 0;
        SendMessageA(control, EM_SETSEL, from, -1);
        SendMessageA(control, EM_REPLACESEL, FALSE, (LPARAM) "");
        const LONG left = (LONG)SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
        if (left >= length) break;
        length = left;
    }
    SetWindowTextA(control, "");
}

void RtfStreamRich(HWND control, const char* text, LONG size) {
    MemoryReader reader = { text, size > 0 ? size : 0, 0, true };
    EDITSTREAM stream = { (DWORD_PTR)&reader, 0, RtfStreamFromMemory };
    SendMessageA(control, EM_STREAMIN, SF_RTF, (LPARAM)&stream);
}

BOOL RtfLoadFieldText(HWND window, CMrvRichEdit* editor, const char* text, LONG size, bool rich,
                      int postLinkUpdate) {
    const WPARAM format = rich && StartsRich(text, size) ? SF_RTF : SF_TEXT;
    MemoryReader reader = { text, size > 0 ? size : 0, 0, format == SF_RTF };
    EDITSTREAM stream = { (DWORD_PTR)&reader, 0, RtfStreamFromMemory };
    RtfClearText(editor->GetSafeHwnd());
    SendMessageA(editor->GetSafeHwnd(), EM_STREAMIN, format, (LPARAM)&stream);
    HRESULT hr = editor->LoadStoredObjects();
    if (FAILED(hr)) {
        UtilRaiseError(113, (int)hr);
        if (CTesException* error = UtilGetError()) UtilReportError(window, error, -1);
        UtilClearError();
    }
    // The control now holds what the store holds: emptying it first marked it changed.
    SendMessageA(editor->GetSafeHwnd(), EM_SETMODIFY, FALSE, 0);
    if (postLinkUpdate && !RtfLinksUpdatePending) {
        RtfLinksUpdatePending = 1;
        PostMessageA(window, RTF_MSG_UPDATE_LINKS, 0, 0);
    }
    return TRUE;
}

BOOL RtfLoadField(HWND window, CMrvRichEdit* editor, INT_PTR record, int fieldId, int postLinkUpdate) {
    UtilTrap trap(113);
    auto rec = (BackRecord)record;
    const char* value = (const char*)BackFieldGet(rec, fieldId, nullptr);
    if (!value || !editor) return FALSE;
    // The whole text replaces a beginning read ahead of it.
    RtfForgetPrefix(editor->GetSafeHwnd());
    const bool rich = IsRichField(rec, fieldId);
    const LONG size = rich ? BackFieldGetSize(rec, fieldId) : (LONG)strlen(value);
    return RtfLoadFieldText(window, editor, value, size, rich, postLinkUpdate);
}

BOOL RtfSaveField(CMrvRichEdit* editor, INT_PTR record, int fieldId, int writeRecord) {
    if (!editor) return FALSE;
    RtfEnsureFullText(editor);
    editor->ShutdownActiveObjects();
    HWND control = editor->GetSafeHwnd();
    if (!SendMessageA(control, EM_GETMODIFY, 0, 0)) return TRUE;
    auto rec = (BackRecord)record;
    const bool rich = IsRichField(rec, fieldId);
    TempFile file;
    if (!file.Create()) return FALSE;
    const WPARAM format = !rich ? SF_TEXT : editor->RootStorage() ? SF_RTFNOOBJS : SF_RTF;
    EDITSTREAM stream = { (DWORD_PTR)file.Handle(), 0, RtfStreamToFile };
    if (format == SF_TEXT || editor->ObjectCount() == 0) SendMessageA(control, EM_STREAMOUT, format, (LPARAM)&stream);
    else StreamOutAroundObjects(editor, &stream);
    if (stream.dwError) {
        UtilRaiseError(21, file.Name());
        return FALSE;
    }
    if (editor->RootStorage() && FAILED(editor->SaveStoredObjects())) {
        UtilRaiseError(116);
        return FALSE;
    }
    DWORD written = GetFileSize(file.Handle(), nullptr);
    const SIZE_T size = (SIZE_T)written + (rich ? 0 : 1);
    GlobalBlock block(size ? size : 1);
    if (!block.Get()) {
        UtilRaiseError(4, (int)size);
        return FALSE;
    }
    char* bytes = block.Lock();
    DWORD read = 0;
    if (!bytes || SetFilePointer(file.Handle(), 0, nullptr, FILE_BEGIN) != 0 ||
        !ReadFile(file.Handle(), bytes, written, &read, nullptr) || read != written) {
        UtilRaiseError(21, file.Name());
        return FALSE;
    }
    // Rich text is stored without a terminating zero, though the control may write one.
    SIZE_T length = size;
    if (rich)
        while (length > 0 && bytes[length - 1] == 0) --length;
    else
        bytes[size - 1] = 0;
    bool stored = BackFieldSet(rec, fieldId, bytes, rich ? (int)length : -1) != 0;
    if (stored && writeRecord) stored = BackRecWrite(rec, 1) != 0;
    if (!stored) return FALSE;
    if (editor->RootStorage()) editor->DeleteUnusedStorages();
    if (!block.Free()) {
        UtilRaiseError(37);
        return FALSE;
    }
    SendMessageA(control, EM_SETMODIFY, FALSE, 0);
    return TRUE;
}
