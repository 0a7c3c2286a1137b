// The control's callback answered directly: its identity, the drop effects the keys choose
// (and the link-drop flag they leave), the data it refuses to hand out for drags, and the
// storages it gives new objects: in memory before a record's storage is set, then "Obj#n"
// inside it, counted on from the stored counter.
#include "app_data.h"
#include "book.h"
#include "book_widget.h"
#include "mrv.h"
#include "mrv_richedit.h"
#include "platform/widget/mrv_container.h"
#include "rich_book.h"

namespace {

// The tests build a CMrvIRichEditOleCallbackImpl on the stack over a real editor and call its
// methods as the control would, so no drag, paste or object server is needed. The editor's flags
// and the callback's members are read and set directly. Each test releases its editor before
// closing the record beneath it.
class RichTextCallback : public RichBook {};

TEST_F(RichTextCallback, KeysChooseTheDropEffectAndALinkDropIsRemembered) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 text}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    CMrvIRichEditOleCallbackImpl callback(editor);
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // One value serves as both input and output: "allowed" goes in and "effect" is expected back.
    // Where the answer is E_NOTIMPL the two are equal, because the callback leaves the proposal
    // alone. Ctrl and Shift with only DROPEFFECT_COPY allowed, for example, returns
    // DROPEFFECT_COPY unchanged and no link flag.
    const struct {
        const char* name;
        DWORD keys, allowed;
        HRESULT answer;
        DWORD effect;
        BOOL linkDrop;
    } cases[] = {
        { "Ctrl and Shift link", MK_CONTROL | MK_SHIFT, all, S_OK, DROPEFFECT_LINK, TRUE },
        { "Ctrl copies", MK_CONTROL, all, S_OK, DROPEFFECT_COPY, FALSE },
        { "Alt moves", MK_ALT, all, S_OK, DROPEFFECT_MOVE, FALSE },
        { "Alt with Ctrl copies", MK_ALT | MK_CONTROL, all, S_OK, DROPEFFECT_COPY, FALSE },
        { "no key chooses nothing", 0, all, E_NOTIMPL, all, FALSE },
        { "a link not allowed stays as proposed", MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY, E_NOTIMPL,
          DROPEFFECT_COPY, FALSE },
        { "a proposed link alone is remembered", 0, DROPEFFECT_LINK, E_NOTIMPL, DROPEFFECT_LINK, TRUE },
    };
    for (const auto& c : cases) {
        // Starts from the opposite of the expected flag, so a call that failed to write it would
        // be caught in every row.
        editor->m_linkDrop = !c.linkDrop;
        DWORD effect = c.allowed;
        EXPECT_EQ(callback.GetDragDropEffect(FALSE, c.keys, &effect), c.answer) << c.name;
        EXPECT_EQ(effect, c.effect) << c.name;
        EXPECT_EQ(editor->m_linkDrop, c.linkDrop) << c.name;
    }
    DWORD effect = all;
    // The same Ctrl key gave S_OK and a copy in the table above; only the first argument differs
    // here.
    EXPECT_EQ(callback.GetDragDropEffect(TRUE, MK_CONTROL, &effect), E_NOTIMPL) << "asked as a drag source";
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

TEST_F(RichTextCallback, ItAnswersForItselfOnlyAndHandsNoDataToDrags) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 text}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    CMrvIRichEditOleCallbackImpl callback(editor);
    void* out = nullptr;
    EXPECT_EQ(callback.QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<IRichEditOleCallback*>(&callback));
    // A non-null start value proves that the refused query writes null itself.
    out = &callback;
    EXPECT_EQ(callback.QueryInterface(IID_IOleObject, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // Gives back the reference taken by the successful query. The callback is a local variable, so
    // a release that deleted it would free stack memory.
    EXPECT_EQ(callback.Release(), 1u) << "counted, never freed";
    const struct {
        DWORD operation;
        HRESULT answer;
    } clipboard[] = { { RECO_DRAG, E_ACCESSDENIED }, { RECO_DROP, E_ACCESSDENIED }, { RECO_COPY, E_NOTIMPL },
                      { RECO_CUT, E_NOTIMPL } };
    for (const auto& c : clipboard) {
        // The pointer is only a non-null marker and must come back null for refused and
        // unimplemented operations alike.
        IDataObject* data = (IDataObject*)&callback;
        EXPECT_EQ(callback.GetClipboardData(nullptr, c.operation, &data), c.answer) << c.operation;
        EXPECT_EQ(data, nullptr);
    }
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

// Two callbacks over one editor show both sources of storage: "loose" keeps its initial state,
// while "rooted" is given the record's storage and a counter by hand.
TEST_F(RichTextCallback, NewObjectsGetMemoryStoragesUntilTheRecordsStorageThenTheNextObjName) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 text}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    IStorage* root = editor->RootStorage();
    ASSERT_NE(root, nullptr) << "the record's storage is the editor's root";

    CMrvIRichEditOleCallbackImpl loose(editor);
    IStorage* storage = nullptr;
    ASSERT_EQ(loose.GetNewStorage(&storage), S_OK);
    STATSTG stat = {};
    ASSERT_EQ(storage->Stat(&stat, STATFLAG_NONAME), S_OK);
    storage->Release();
    EXPECT_EQ(loose.m_counter, 0) << "a storage in memory takes no number";

    CMrvIRichEditOleCallbackImpl rooted(editor);
    // m_storage gets a reference of its own, apart from the one the editor works with.
    root->AddRef();
    rooted.m_storage = root;
    rooted.m_rootSet = TRUE;
    // 0x1e is 30, so the next number is 31, or 1f. The value is picked to contain a letter: a
    // decimal name would read "Obj#31" and an upper-case one "Obj#1F".
    rooted.m_counter = 0x1e;
    ASSERT_EQ(rooted.GetNewStorage(&storage), S_OK);
    // STATFLAG_DEFAULT makes Stat allocate the name, which the caller frees with CoTaskMemFree.
    // The earlier call with STATFLAG_NONAME had nothing to free.
    ASSERT_EQ(storage->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_STREQ(stat.pwcsName, L"Obj#1f") << "the next number, in lower-case hexadecimal";
    CoTaskMemFree(stat.pwcsName);
    // Has to go before the OpenStorage below: a child storage is opened exclusively, so a second
    // open fails while this one is still held.
    storage->Release();
    EXPECT_EQ(rooted.m_counter, 0x1f);
    IStorage* inside = nullptr;
    EXPECT_EQ(root->OpenStorage(L"Obj#1f", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &inside), S_OK)
        << "made inside the record's storage";
    if (inside) inside->Release();
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

// Runs through the life of the shared in-place frame: absent before the book hosts widgets, handed
// out while it does, used by an activated object, and absent again after the hosting ends.
TEST_F(RichTextCallback, ObjectsGetTheBookWindowsInPlaceFrameAndGiveTheBookItsMenuBackWhenTheyGo) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 text}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    CMrvIRichEditOleCallbackImpl callback(editor);
    HWND book = m_window.Hwnd();
    HMENU own = CreateMenu();
    // Nine items give the book's own menu a size that can be checked after the object's menu has
    // come and gone.
    for (int i = 0; i < 9; ++i) AppendMenuA(own, MF_STRING, 100 + i, "item");
    SetMenu(book, own);

    // No frame hosted by the book yet: objects open in their own windows.
    IOleInPlaceFrame* frame = (IOleInPlaceFrame*)&callback;
    // Both out pointers start as non-null markers, so the nulls checked below must have been
    // written by the call.
    IOleInPlaceUIWindow* document = (IOleInPlaceUIWindow*)&callback;
    OLEINPLACEFRAMEINFO info = {};
    EXPECT_EQ(callback.GetInPlaceContext(&frame, &document, &info), S_OK);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(document, nullptr);

    // The context is set up before the handlers are installed on the window, and the end of the
    // test undoes the two in reverse order.
    ASSERT_EQ(BookWidgetContextInit(GetModuleHandleA(nullptr)), 1);
    ASSERT_TRUE(BookInstallWidgetHandlers(book));
    IOleInPlaceFrame* shared = BookGetWidgetObjects()->frame->InPlaceFrame();
    ASSERT_NE(shared, nullptr);
    const struct {
        const char* why;
        BOOL allowed;
        bool framed;
    } cases[] = { { "in-place activation allowed", TRUE, true }, { "in-place activation off", FALSE, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        editor->m_inPlaceActivation = c.allowed;
        frame = nullptr;
        document = (IOleInPlaceUIWindow*)&callback;
        info = {};
        ASSERT_EQ(callback.GetInPlaceContext(&frame, &document, &info), S_OK);
        EXPECT_EQ(document, nullptr) << "no document window";
        if (!c.framed) {
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_EQ(frame, shared);
        HWND window = nullptr;
        EXPECT_EQ(frame->GetWindow(&window), S_OK);
        EXPECT_EQ(window, book) << "the frame's window is the book window";
        EXPECT_EQ(info.cb, sizeof(OLEINPLACEFRAMEINFO));
        EXPECT_FALSE(info.fMDIApp);
        EXPECT_EQ(info.hwndFrame, book);
        EXPECT_EQ(info.haccel, nullptr);
        EXPECT_EQ(info.cAccelEntries, 0u);
        // AddRef returns the new count: one reference from before the call, one handed out by
        // GetInPlaceContext and this one make 3. The two releases drop the last two, leaving the
        // frame as it was for the next row.
        EXPECT_EQ(frame->AddRef(), 3u) << "handed out with a reference";
        frame->Release();
        frame->Release();
    }
    // The last row of the table switched it off.
    editor->m_inPlaceActivation = TRUE;

    // An object activated in place: the container is hidden and the book's bar holds the
    // object's menu; when it goes the container is shown and the book's menu is back.
    HMENU merged = CreateMenu();
    AppendMenuA(merged, MF_STRING, 900, "Object");
    ASSERT_EQ(callback.ShowContainerUI(FALSE), S_OK);
    EXPECT_TRUE(editor->m_objectActive);
    EXPECT_FALSE(editor->m_notifyOn);
    OLEMENUGROUPWIDTHS groups = {};
    // InsertMenus adds the container's items to the merged menu and fills in the group widths,
    // which the descriptor is built from; the descriptor in turn is needed by SetMenu. The three
    // calls can't change places.
    ASSERT_EQ(shared->InsertMenus(merged, &groups), S_OK);
    HOLEMENU descriptor = OleCreateMenuDescriptor(merged, &groups);
    ASSERT_NE(descriptor, nullptr);
    ASSERT_EQ(shared->SetMenu(merged, descriptor, editor->GetSafeHwnd()), S_OK);
    EXPECT_EQ(GetMenu(book), merged);
    ASSERT_EQ(callback.ShowContainerUI(TRUE), S_OK);
    EXPECT_FALSE(editor->m_objectActive);
    EXPECT_TRUE(editor->m_notifyOn);
    EXPECT_EQ(GetMenu(book), own) << "the book's menu is back";
    EXPECT_EQ(GetMenuItemCount(own), 9);
    // Takes out what InsertMenus added, leaving the single "Object" item appended above.
    EXPECT_EQ(shared->RemoveMenus(merged), S_OK);
    EXPECT_EQ(GetMenuItemCount(merged), 1) << "the object's own item";
    OleDestroyMenuDescriptor(descriptor);
    DestroyMenu(merged);

    BookUninstallWidgetHandlers(book);
    BookWidgetContextTerm();
    frame = (IOleInPlaceFrame*)&callback;
    // Also shows that the document and info pointers may be null when there is no frame to
    // describe.
    EXPECT_EQ(callback.GetInPlaceContext(&frame, nullptr, nullptr), S_OK);
    EXPECT_EQ(frame, nullptr) << "the frame went with the book's hosting";
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

}  // namespace
