// The control's callback answered directly: its identity, the drop effects the keys choose
// (and the link-drop flag they leave), the data it refuses to hand out for drags, and the
// storages it gives new objects: in memory before a record's storage is set, then "Obj#n"
// inside it, counted on from the stored counter.
#include "mrv_richedit.h"
#include "platform/widget/mrv_container.h"
#include "rich_book.h"

namespace {

class RichTextCallback : public RichBook {};

TEST_F(RichTextCallback, KeysChooseTheDropEffectAndALinkDropIsRemembered) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 text}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    CMrvIRichEditOleCallbackImpl callback(editor);
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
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
        editor->m_linkDrop = !c.linkDrop;
        DWORD effect = c.allowed;
        EXPECT_EQ(callback.GetDragDropEffect(FALSE, c.keys, &effect), c.answer) << c.name;
        EXPECT_EQ(effect, c.effect) << c.name;
        EXPECT_EQ(editor->m_linkDrop, c.linkDrop) << c.name;
    }
    DWORD effect = all;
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
    out = &callback;
    EXPECT_EQ(callback.QueryInterface(IID_IOleObject, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(callback.Release(), 1u) << "counted, never freed";
    const struct {
        DWORD operation;
        HRESULT answer;
    } clipboard[] = { { RECO_DRAG, E_ACCESSDENIED }, { RECO_DROP, E_ACCESSDENIED }, { RECO_COPY, E_NOTIMPL },
                      { RECO_CUT, E_NOTIMPL } };
    for (const auto& c : clipboard) {
        IDataObject* data = (IDataObject*)&callback;
        EXPECT_EQ(callback.GetClipboardData(nullptr, c.operation, &data), c.answer) << c.operation;
        EXPECT_EQ(data, nullptr);
    }
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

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
    root->AddRef();
    rooted.m_storage = root;
    rooted.m_rootSet = TRUE;
    rooted.m_counter = 0x1e;
    ASSERT_EQ(rooted.GetNewStorage(&storage), S_OK);
    ASSERT_EQ(storage->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_STREQ(stat.pwcsName, L"Obj#1f") << "the next number, in lower-case hexadecimal";
    CoTaskMemFree(stat.pwcsName);
    storage->Release();
    EXPECT_EQ(rooted.m_counter, 0x1f);
    IStorage* inside = nullptr;
    EXPECT_EQ(root->OpenStorage(L"Obj#1f", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &inside), S_OK)
        << "made inside the record's storage";
    if (inside) inside->Release();
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

}  // namespace
