// The widget library on its own: its allocator refuses a double free, its strings and
// format lists, border requests, an accelerator holder that never translates its
// command-0 key, and the drop base's offered effect.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "mrv.h"
#include "test_data_object.h"

// Counts are compared with the value read at the start, because blocks made elsewhere in the
// process may still be live. The refused second free must leave the count at that value rather
// than one below it.
TEST(WidgetAllocator, BlocksAreZeroFilledCountedAndADoubleFreeIsRefused) {
    long before = MrvLiveBlocks();
    auto* block = static_cast<unsigned char*>(MrvAlloc(64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(MrvLiveBlocks(), before + 1);
    MrvFree(block);
    EXPECT_EQ(MrvLiveBlocks(), before);
    MrvFree(block);  // refused, not a heap corruption
    EXPECT_EQ(MrvLiveBlocks(), before);
    MrvFree(nullptr);
}

namespace {
// g_refuseAt is the zero-based number of the MrvAlloc call to refuse, counted from the last reset
// of g_allocs; -1 refuses none.
int g_refuseAt = -1, g_allocs = 0;
// Returning 0 refuses the traced call and 1 lets it go on. Calls other than MrvAlloc pass without
// being counted. The counter is compared before it is raised, so with g_refuseAt at 1 the first
// allocation sees 0 and passes, and the second sees 1 and is refused.
int RefuseNth(const char* call, const void*, size_t) {
    if (strcmp(call, "MrvAlloc") != 0) return 1;
    return g_allocs++ == g_refuseAt ? 0 : 1;
}
}  // namespace

TEST(WidgetAllocator, ARefusedAllocationAnswersNoneAndAStringStaysEmpty) {
    g_refuseAt = 0;
    g_allocs = 0;
    // The previous hook is put back before the last check, so that allocations in later tests are
    // not counted or refused here.
    MrvTraceProc old = MrvSetTraceHook(RefuseNth);
    EXPECT_EQ(MrvAlloc(8), nullptr);
    CMrvString s;
    // The second round lets allocation 0, made by Copy, succeed and refuses allocation 1, made by
    // Assign. The string therefore holds "x" when the refusal comes.
    g_refuseAt = 1;
    g_allocs = 0;
    EXPECT_TRUE(s.Copy(L"x"));
    EXPECT_FALSE(s.Assign("y"));
    MrvSetTraceHook(old);
    EXPECT_STREQ(s.Get(), "") << "a refused copy leaves the string empty, not the old text";
}

TEST(WidgetString, AssignAndCopyKeepTheirOwnCopy) {
    struct Row {
        const char* narrow;
        const wchar_t* wide;
        const char* expected;
    };
    const Row rows[] = {
        { "CF_TEXT", nullptr, "CF_TEXT" },
        { nullptr, L"+//ISBN 1-887687-00-9::versit::PDI//vCard", "+//ISBN 1-887687-00-9::versit::PDI//vCard" },
        { "", nullptr, "" },
        { nullptr, nullptr, "" },
    };
    long before = MrvLiveBlocks();
    for (const Row& r : rows) {
        // The string lives inside the loop body, so its destructor has run for every row by the
        // time the block count is compared.
        CMrvString s;
        char source[64] = "";
        if (r.narrow) {
            strcpy(source, r.narrow);
            EXPECT_TRUE(s.Assign(source));
            // Changing the source afterwards shows whether the string has its own copy: one that
            // only kept the pointer would now read "#F_TEXT".
            source[0] = '#';
        } else {
            // The last row passes a null pointer, which counts as success and gives an empty
            // string.
            EXPECT_TRUE(s.Copy(r.wide));
        }
        EXPECT_STREQ(s.Get(), r.expected);
    }
    EXPECT_EQ(MrvLiveBlocks(), before) << "each copy is freed with its string";
}

TEST(WidgetFormats, AListKeepsItsEntriesWithoutTargetDeviceAndShutsDownToEmpty) {
    long before = MrvLiveBlocks();
    // No constructor runs on this block. The list relies on MrvAlloc's zero fill to begin with a
    // count of 0 and empty strings.
    auto* list = static_cast<MrvFormatList*>(MrvAlloc(sizeof(MrvFormatList)));
    ASSERT_NE(list, nullptr);
    DVTARGETDEVICE device = {};
    // The format points at a local device on purpose: the stored entry must hold a null ptd
    // instead of a pointer into the caller's memory.
    FORMATETC f = { CF_TEXT, &device, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    for (int i = 0; i < MrvFormatList::MaxEntries; ++i) ASSERT_TRUE(MrvFormatListAdd(list, &f, "CF_TEXT", "%s"));
    EXPECT_FALSE(MrvFormatListAdd(list, &f, "one too many", "%s"));
    EXPECT_EQ(list->count, MrvFormatList::MaxEntries);
    EXPECT_EQ(list->entries[3].format.ptd, nullptr);
    EXPECT_STREQ(list->entries[3].name.Get(), "CF_TEXT");
    EXPECT_STREQ(list->entries[3].text.Get(), "%s");
    // Shutdown empties the list but does not free the list block, which MrvFree does below. The
    // second call checks that an already empty list can be shut down again.
    MrvFormatListShutdown(list, 1);
    MrvFormatListShutdown(list, 1);
    EXPECT_EQ(list->count, 0);
    MrvFree(list);
    EXPECT_EQ(MrvLiveBlocks(), before);
}

namespace {
struct Frame {
    HWND hwnd;
    MrvContext* context;
    Frame() {
        context = MrvCreateContext();
        // A popup without border or caption has a client area as large as the window, so the
        // border rows below work with 300 by 200.
        hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    }
    ~Frame() {
        DestroyWindow(hwnd);
        MrvDestroyContext(context);
    }
};
class TestBorder : public CMrvBorder {
public:
    // The base constructor takes only the context, so the window is set here for the border to
    // measure.
    TestBorder(MrvContext* c, HWND w) : CMrvBorder(c) { m_window = w; }
};
}  // namespace

TEST(WidgetBorder, RequestsThatDoNotFitTheClientAreaAreRefusedAndKeepTheHeldWidths) {
    Frame frame;
    RECT client;
    GetClientRect(frame.hwnd, &client);
    TestBorder border(frame.context, frame.hwnd);
    struct Row {
        RECT widths;
        bool taken;
    };
    // Opposite widths are added and may fill the client area exactly: 150 + 150 = 300 is taken,
    // while 300 + 1 = 301 across and 200 + 1 = 201 down are refused. Negative widths are refused
    // too. The rows depend on their order, since a refused row must leave the widths of the last
    // taken one.
    const Row rows[] = {
        { { 0, 30, 0, 0 }, true },
        { { 10, 10, 10, 10 }, true },
        { { -1, 0, 0, 0 }, false },
        { { 0, client.bottom, 0, 1 }, false },
        { { client.right / 2, 0, client.right / 2, 0 }, true },
        { { client.right, 0, 1, 0 }, false },
    };
    for (const Row& r : rows) {
        RECT before = border.HeldWidths();
        HRESULT hr = border.SetBorderSpace(&r.widths);
        EXPECT_EQ(SUCCEEDED(hr), r.taken) << r.widths.left << "," << r.widths.top;
        RECT held = border.HeldWidths();
        EXPECT_TRUE(EqualRect(&held, r.taken ? &r.widths : &before));
    }
    // A null pointer is a valid request that gives up the held widths, so all four go back to 0.
    EXPECT_EQ(border.SetBorderSpace(nullptr), S_OK);
    RECT none = {}, held = border.HeldWidths();
    EXPECT_TRUE(EqualRect(&held, &none));
}

TEST(WidgetAccelerators, TheCommandZeroKeyIsNeverTranslatedWhileAnotherCommandIs) {
    Frame frame;
    CMrvAccelerator holder(frame.context);
    // Both keys are in the table, so 'A' is held back for its command 0 and not for being unknown;
    // 'C' covers the key that is not listed.
    ACCEL entries[] = { { FVIRTKEY, 'A', 0 }, { FVIRTKEY, 'B', 77 } };
    HACCEL table = CreateAcceleratorTableA(entries, 2);
    ASSERT_EQ(holder.SetTable(table, 2), S_OK);
    struct Row {
        WPARAM key;
        HRESULT expected;
    };
    const Row rows[] = { { 'A', S_FALSE }, { 'B', S_OK }, { 'C', S_FALSE } };
    for (const Row& r : rows) {
        MSG msg = { frame.hwnd, WM_KEYDOWN, r.key, 1, 0, {} };
        EXPECT_EQ(holder.Translate(frame.hwnd, &msg), r.expected) << (char)r.key;
    }
    holder.Detach();
    // 'B' was translated before, so S_FALSE here can only come from the Detach.
    MSG msg = { frame.hwnd, WM_KEYDOWN, 'B', 1, 0, {} };
    EXPECT_EQ(holder.Translate(frame.hwnd, &msg), S_FALSE) << "a detached holder translates nothing";
    holder.Term();
    DestroyAcceleratorTable(table);
}

TEST(WidgetDropBase, OffersCopyOnlyForDataInAListedFormat) {
    Frame frame;
    CMrvDropTarget target(frame.context, frame.hwnd, 0);
    MrvFormatList list = {};
    FORMATETC text = { CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    ASSERT_TRUE(MrvFormatListAdd(&list, &text, "CF_TEXT", "%s"));
    ASSERT_EQ(target.Link(frame.hwnd, nullptr, &list), S_OK);
    TestDataObject* withText = TestDataObject::Make({ { CF_TEXT, "hello" } });
    // This object carries only CF_UNICODETEXT, which the list does not name.
    TestDataObject* withBitmapOnly = TestDataObject::Make({ { CF_UNICODETEXT, "x" } });
    struct Row {
        IDataObject* data;
        DWORD allowed, expected;
    };
    // Copy is chosen when the source allows it, and move when that is all it allows. Data without
    // a listed format, or no data, gives none.
    const Row rows[] = {
        { withText, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY },
        { withText, DROPEFFECT_MOVE, DROPEFFECT_MOVE },
        { withBitmapOnly, DROPEFFECT_COPY, DROPEFFECT_NONE },
        { nullptr, DROPEFFECT_COPY, DROPEFFECT_NONE },
    };
    for (const Row& r : rows) EXPECT_EQ(target.OfferedEffect(r.data, r.allowed), r.expected);
    // A drop through the system's interface reaches the base, which takes nothing.
    DWORD effect = DROPEFFECT_COPY;
    POINTL pt = { 1, 1 };
    // The effect goes in as copy, so reading none afterwards shows that the drop wrote it.
    EXPECT_EQ(target.Target()->Drop(withText, 0, pt, &effect), S_OK);
    EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE);
    target.Shutdown(1);
    EXPECT_EQ(RevokeDragDrop(frame.hwnd), DRAGDROP_E_NOTREGISTERED) << "shut down revokes the registration";
    target.Term();
    MrvFormatListShutdown(&list, 1);
    withText->Release();
    withBitmapOnly->Release();
}
