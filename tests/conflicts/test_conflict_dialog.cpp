// The conflicts dialog on a real book, run under Xvfb with scripted answers: the tree of every
// conflicted entry (or one entry's group) with its versions and their pictures from the image
// list, a missing version, which items may be kept or deleted, keeping and deleting with the
// tree item going only after success, showing a version, help and the dialog's answers.
#include "conflict_world.h"

#include "dialogs.h"
#include "entry/conflicts_res.h"
#include "entry/links_res.h"
#include "message_boxes.h"

namespace {

using conflictworld::Differences;
using conflictworld::DrawExpectedIcon;
using conflictworld::kMarkMain;
using conflictworld::kMarkVersion;
using conflictworld::kSectionBitmap;
using conflictworld::Loaded;
using conflictworld::Same;

// Fetched by control id on each call, so the helpers below need only the dialog's handle.
HWND Tree(HWND dialog) { return GetDlgItem(dialog, IDC_CONFLICT_TREE); }

// A null answer means there is no such neighbour, and it ends the sibling loops in Read and Roots.
// The item may be null only for TVGN_ROOT, which starts from the tree itself.
HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
    return (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, how, (LPARAM)item);
}

// A copy of one tree item and everything beneath it. The text, image index and children stay
// usable after the dialog has closed; the item handle means something only while that tree exists,
// so select with it inside the scripted answer.
struct Node {
    std::string text;
    int image;
    HTREEITEM item;
    std::vector<Node> children;
};

// Reads the item, then calls itself for the first child and each following sibling, so children
// holds the versions in the order the tree shows them.
Node Read(HWND tree, HTREEITEM item) {
    char text[300] = "";
    TVITEMA info = {};
    // The mask decides which members the tree fills in; TVIF_HANDLE says that hItem names the item
    // asked about.
    info.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_HANDLE;
    info.hItem = item;
    info.pszText = text;
    // Counted in characters, which equals the byte size for this ANSI call; a text longer than 299
    // characters would be cut.
    info.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&info);
    Node node = {text, info.iImage, item, {}};
    for (HTREEITEM child = Next(tree, item, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT))
        node.children.push_back(Read(tree, child));
    return node;
}

// Each call walks the live tree afresh, so calling it again after a click shows which items went.
// An empty tree gives an empty vector; check its size before indexing.
std::vector<Node> Roots(HWND dialog) {
    std::vector<Node> roots;
    HWND tree = Tree(dialog);
    for (HTREEITEM item = Next(tree, nullptr, TVGN_ROOT); item; item = Next(tree, item, TVGN_NEXT))
        roots.push_back(Read(tree, item));
    return roots;
}

// The texts of a group: the root's, then its versions'.
std::vector<std::string> Texts(const Node& root) {
    std::vector<std::string> out = {root.text};
    for (const Node& child : root.children) out.push_back(child.text);
    return out;
}

// Moving the caret makes the tree notify the dialog before SendMessage returns, so the buttons'
// state can be read on the very next line.
void Select(HWND dialog, HTREEITEM item) { SendMessageA(Tree(dialog), TVM_SELECTITEM, TVGN_CARET, (LPARAM)item); }

// Sends the dialog the command its button would send, and returns only when the dialog has handled
// it. The button itself is bypassed, so a disabled one does not stop the command; tests of what is
// offered have to ask Enabled.
void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

class ConflictDialogTest : public conflictworld::World {
protected:
    // Entry 0 asks for every conflicted entry of the book instead of one group. The answers the
    // tests expect are 1 after IDOK, 2 after IDCANCEL and 0 when the tree could not be filled.
    int RunForBook() { return ConflictRunDialogForEntry(window.Hwnd(), 0); }
};

TEST_F(ConflictDialogTest, TheBookListsEveryConflictedEntryWithItsVersionsBeneathIt) {
    BackRecord a = Add("A"), b = Add("B");
    // Has no versions, so it must stay out of the tree: three entries are added but only two roots
    // are expected.
    Add("plain");
    Version(a, "A one");
    Version(a, "A two");
    Version(b, "B one");
    TesScriptedDialogs dialogs;
    std::vector<Node> roots;
    bool expanded = false;
    // The callback runs while the dialog is open, and its findings leave through the captured
    // references to be checked after the dialog has ended.
    dialogs.Answer(IDOK, [&](HWND d) {
        roots = Roots(d);
        if (!roots.empty()) {
            // Asked here because the state lives in the tree and is lost with it. The answer is
            // masked again so that only the expanded bit counts.
            expanded = (SendMessageA(Tree(d), TVM_GETITEMSTATE, (WPARAM)roots[0].item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        }
    });
    EXPECT_EQ(RunForBook(), 1);
    // Fatal, because the lines after it index both roots.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(Texts(roots[0]), std::vector<std::string>({"A", "A one", "A two"}));
    EXPECT_EQ(Texts(roots[1]), std::vector<std::string>({"B", "B one"}));
    EXPECT_TRUE(expanded);
    // One picture per (section picture, side): the roots share one, the versions another.
    EXPECT_EQ(roots[0].image, roots[1].image);
    EXPECT_EQ(roots[0].children[0].image, roots[1].children[0].image);
    EXPECT_NE(roots[0].image, roots[0].children[0].image);
}

TEST_F(ConflictDialogTest, TheTreesPicturesAreTheMarkOfTheSideBesideTheSectionsPictureOnRealPixels) {
    BackRecord a = Add("A");
    Version(a, "A one");
    // Added after the readable version, so it is the second child below, the one compared as
    // missingDiff.
    MissingVersion(a);
    TesScriptedDialogs dialogs;
    struct Drawn {
        // Starting at -1 makes all four checks at the end fail if a fatal assertion leaves the
        // callback early, since none of them accepts a negative count.
        int rootDiff = -1, versionDiff = -1, missingDiff = -1, rootAsVersion = -1;
    } drawn;
    dialogs.Answer(IDOK, [&](HWND d) {
        std::vector<Node> roots = Roots(d);
        ASSERT_EQ(roots.size(), 1u);
        ASSERT_EQ(roots[0].children.size(), 2u);
        auto images = (HIMAGELIST)SendMessageA(Tree(d), TVM_GETIMAGELIST, TVSIL_NORMAL, 0);
        ASSERT_TRUE(images);
        // The program binds the common controls' functions it calls at their first call: the
        // image list's own are taken from the library the open dialog has loaded.
        HMODULE controls = GetModuleHandleA("comctl32.dll");
        ASSERT_TRUE(controls);
        // The cast passes through void* because GetProcAddress returns a generic function pointer;
        // the signature and WINAPI convention written here must match the library's own.
        auto iconSize = (BOOL(WINAPI*)(HIMAGELIST, int*, int*))(void*)GetProcAddress(controls, "ImageList_GetIconSize");
        auto draw = (BOOL(WINAPI*)(HIMAGELIST, int, HDC, int, int, UINT))(void*)GetProcAddress(controls, "ImageList_Draw");
        ASSERT_TRUE(iconSize && draw);
        int w = 0, h = 0;
        iconSize(images, &w, &h);
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 16);
        const COLORREF back = RGB(0x20, 0x40, 0x60);
        RECT all = {0, 0, 32, 16};
        // Draws the list's image and the expected picture on two canvases of the same colour and
        // counts the pixels that differ: 0 is an exact match, 512 (32 x 16) the most possible.
        // Transparent drawing lets the background through, so a clear part must show it too.
        auto compare = [&](int image, UINT mark, UINT section) {
            TesCanvas got(32, 16, back), want(32, 16, back);
            draw(images, image, got.Dc(), 0, 0, ILD_TRANSPARENT);
            DrawExpectedIcon(want, 0, 0, mark, section);
            return Differences(got, want, all);
        };
        drawn.rootDiff = compare(roots[0].image, kMarkMain, kSectionBitmap);
        drawn.versionDiff = compare(roots[0].children[0].image, kMarkVersion, kSectionBitmap);
        // Section 0 draws nothing in the expected right half, so those 16 columns must remain
        // plain background in the list's image as well.
        drawn.missingDiff = compare(roots[0].children[1].image, kMarkVersion, 0);
        // A deliberate mismatch: the root is compared with the version's mark. Were this 0 too,
        // the zero counts above could not tell one mark from the other.
        drawn.rootAsVersion = compare(roots[0].image, kMarkVersion, kSectionBitmap);
    });
    EXPECT_EQ(RunForBook(), 1);
    EXPECT_EQ(drawn.rootDiff, 0) << "the main version: mark 2725 and the section's picture";
    EXPECT_EQ(drawn.versionDiff, 0) << "a competing version: mark 2728 and the section's picture";
    EXPECT_EQ(drawn.missingDiff, 0) << "a missing version: mark 2728, its other half clear";
    EXPECT_GT(drawn.rootAsVersion, 0) << "the two marks look alike";
}

TEST_F(ConflictDialogTest, TheDialogOfAnEntryOrOfOneOfItsVersionsShowsOnlyThatGroup) {
    BackRecord a = Add("A"), b = Add("B");
    BackRecord a1 = Version(a, "A one");
    Version(b, "B one");
    // Started from the entry or from its version, the dialog must show the same group, with the
    // main entry as its root. Each pass scripts its own single answer.
    for (BackRecord from : {a, a1}) {
        TesScriptedDialogs dialogs;
        std::vector<Node> roots;
        dialogs.Answer(IDCANCEL, [&](HWND d) { roots = Roots(d); });
        EXPECT_EQ(ConflictRunDialogForEntry(window.Hwnd(), from), 2);
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(Texts(roots[0]), std::vector<std::string>({"A", "A one"})) << TesTestBook::Name(from);
    }
}

TEST_F(ConflictDialogTest, AMissingVersionReadsAsUnreadableCannotBeSettledAndShowTellsItCannotBeOpened) {
    BackRecord a = Add("A");
    MissingVersion(a);
    TesScriptedDialogs dialogs;
    TesScriptedMessageBoxes boxes;
    std::vector<Node> roots;
    // Both start as true, so the checks for false below also fail if the callback never gets as
    // far as reading the buttons.
    bool keep = true, remove = true;
    dialogs.Answer(IDOK, [&](HWND d) {
        roots = Roots(d);
        ASSERT_EQ(roots.size(), 1u);
        ASSERT_EQ(roots[0].children.size(), 1u);
        Select(d, roots[0].children[0].item);
        keep = Enabled(d, IDC_CONFLICT_KEEP);
        remove = Enabled(d, IDC_CONFLICT_DELETE);
        // Show stays usable on a missing version, but it ends in one message box, which the
        // scripted boxes catch.
        Click(d, IDC_CONFLICT_SHOW);
    });
    EXPECT_EQ(RunForBook(), 1);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(Texts(roots[0]), std::vector<std::string>({"A", Loaded(IDS_LINK_ROW_UNREADABLE)}));
    EXPECT_FALSE(keep);
    EXPECT_FALSE(remove);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Shown()[0], Loaded(IDS_LINK_UNREADABLE));
}

TEST_F(ConflictDialogTest, KeepAndDeleteAreOfferedForACompetingVersionOnly) {
    BackRecord a = Add("A");
    Version(a, "A one");
    TesScriptedDialogs dialogs;
    struct State {
        bool keep, remove;
    };
    // Three samples in order: before any selection, on the version, on the main entry.
    std::vector<State> seen;
    dialogs.Answer(IDOK, [&](HWND d) {
        seen.push_back({Enabled(d, IDC_CONFLICT_KEEP), Enabled(d, IDC_CONFLICT_DELETE)});
        std::vector<Node> roots = Roots(d);
        ASSERT_EQ(roots.size(), 1u);
        // The version comes first so that the buttons must turn on and then off again; in the
        // reverse order a failure to disable them would go unseen.
        for (HTREEITEM item : {roots[0].children[0].item, roots[0].item}) {
            Select(d, item);
            seen.push_back({Enabled(d, IDC_CONFLICT_KEEP), Enabled(d, IDC_CONFLICT_DELETE)});
        }
    });
    EXPECT_EQ(RunForBook(), 1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].keep || seen[0].remove) << "nothing selected";
    EXPECT_TRUE(seen[1].keep && seen[1].remove) << "a competing version";
    EXPECT_FALSE(seen[2].keep || seen[2].remove) << "the main version";
}

TEST_F(ConflictDialogTest, DeleteRemovesTheLinksAndTheVersionKeepOnlyTheLinks) {
    struct Case {
        int button;
        bool versionStays;
    } const kCases[] = {{IDC_CONFLICT_DELETE, false}, {IDC_CONFLICT_KEEP, true}};
    for (const Case& row : kCases) {
        // Both cases share one book. The second pass adds another entry named A, while the first
        // one is still there without conflicts, so the tree again has a single root.
        BackRecord a = Add("A");
        BackRecord a1 = Version(a, "A one");
        BackRecord a2 = Version(a, "A two");
        TesScriptedDialogs dialogs;
        TesScriptedMessageBoxes boxes;
        std::vector<std::string> after;
        dialogs.Answer(IDOK, [&](HWND d) {
            std::vector<Node> roots = Roots(d);
            ASSERT_EQ(roots.size(), 1u);
            ASSERT_EQ(roots[0].children.size(), 2u);
            Select(d, roots[0].children[0].item);
            Click(d, row.button);
            // The tree is read again after the click. The root can be indexed because the second
            // version keeps the group in conflict.
            after = Texts(Roots(d)[0]);
        });
        EXPECT_EQ(RunForBook(), 1) << row.button;
        EXPECT_EQ(after, std::vector<std::string>({"A", "A two"})) << "the version's item went " << row.button;
        // A conflict is linked in both directions, so both links have to be gone whichever button
        // was used.
        EXPECT_FALSE(BackLinkExists(a, a1, BACK_LINK_CONFLICT)) << row.button;
        EXPECT_FALSE(BackLinkExists(a1, a, BACK_LINK_CONFLICT)) << row.button;
        // Stored looks the row up again by its id, because the test's own handle a1 stays open
        // whether or not the row was deleted.
        EXPECT_EQ(Stored(a1), row.versionStays) << row.button;
        EXPECT_TRUE(BackLinkExists(a, a2, BACK_LINK_CONFLICT)) << "the other version is untouched " << row.button;
        EXPECT_TRUE(Stored(a));
        EXPECT_EQ(boxes.Count(), 0u) << row.button;
        if (row.versionStays) {
            EXPECT_EQ(ConflictRole(a1), CONFLICT_ROLE_NONE) << "an ordinary entry now";
        }
        // The next case starts from a book without conflicts.
        ASSERT_TRUE(BackLinkRemove(a, a2, BACK_LINK_CONFLICT));
    }
}

TEST_F(ConflictDialogTest, AVersionInUseIsNotDeletedAndKeepsItsItemAndLinks) {
    BackRecord a = Add("A");
    BackRecord a1 = Version(a, "A one");
    // Another handle of the version holds its lock, as an open entry dialog would.
    BackRecord other = BackRecFind(book.Table(), 0, BackFieldGet(a1, 0, nullptr), 1);
    ASSERT_GT(other, 0);
    // An answer of 1 means the lock was obtained; without it the delete below would meet no
    // obstacle.
    ASSERT_EQ(BackRecLock(other), 1);
    TesScriptedDialogs dialogs;
    TesScriptedMessageBoxes boxes;
    std::vector<std::string> after;
    dialogs.Answer(IDOK, [&](HWND d) {
        std::vector<Node> roots = Roots(d);
        ASSERT_EQ(roots.size(), 1u);
        ASSERT_EQ(roots[0].children.size(), 1u);
        Select(d, roots[0].children[0].item);
        Click(d, IDC_CONFLICT_DELETE);
        after = Texts(Roots(d)[0]);
    });
    EXPECT_EQ(RunForBook(), 1);
    EXPECT_EQ(after, std::vector<std::string>({"A", "A one"})) << "the item stays while its version does";
    EXPECT_EQ(boxes.Count(), 1u) << "the failure is told";
    EXPECT_TRUE(Stored(a1));
    // The refused delete must leave nothing half done: the row and the links in both directions
    // are all still there.
    EXPECT_TRUE(BackLinkExists(a, a1, BACK_LINK_CONFLICT));
    EXPECT_TRUE(BackLinkExists(a1, a, BACK_LINK_CONFLICT));
    // This handle is not in the fixture's records, so the test has to unlock and close it itself.
    BackRecUnlock(other);
    BackRecClose(other, 0);
}

TEST_F(ConflictDialogTest, ShowAsksTheSectionThatShowsTheVersion) {
    BackRecord a = Add("A");
    Version(a, "A one");
    // The handle shown goes with the dialog: its row's name is kept.
    struct Seen {
        int count = 0;
        std::string name;
    } seen;
    // The pump takes a plain function, so the lambda captures nothing and reaches seen through the
    // first caller word. The message's lParam points to an array of words whose second one is the
    // record to show.
    auto record = [](PumpMsg* msg, uintptr_t* data) -> int {
        auto* s = (Seen*)data[0];
        ++s->count;
        s->name = TesTestBook::Name((BackRecord)((uintptr_t*)msg->lParam)[1]);
        return PUMP_HANDLED;
    };
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&seen};
    // Registered on the book window before the dialog runs, standing in for a section that can
    // show the entry.
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, words, record, nullptr));
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        std::vector<Node> roots = Roots(d);
        ASSERT_EQ(roots.size(), 1u);
        Select(d, roots[0].children[0].item);
        Click(d, IDC_CONFLICT_SHOW);
    });
    EXPECT_EQ(RunForBook(), 2);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.name, "A one");
}

TEST_F(ConflictDialogTest, HelpNamesTheDialogsTopicInTheDialogsHelpFile) {
    BackRecord a = Add("A");
    Version(a, "A one");
    TesScriptedDialogs dialogs;
    LRESULT topic = 0;
    UtilHelpRequest request = {};
    // The dialog answers the help message with its topic number as the result and fills in the
    // request with the help file and module, so both are checked.
    dialogs.Answer(IDOK, [&](HWND d) { topic = SendMessageA(d, UtilGetHelpMessage(), 0, (LPARAM)&request); });
    EXPECT_EQ(RunForBook(), 1);
    EXPECT_EQ(topic, 7010);
    EXPECT_EQ(request.helpFile, 21u);
    EXPECT_EQ(request.module, (uintptr_t)UtilGetResourceModule());
}

TEST_F(ConflictDialogTest, ABookWithoutConflictsShowsAnEmptyTree) {
    Add("plain");
    TesScriptedDialogs dialogs;
    // Starts at -1 so that 0 can only come from the tree itself, not from a callback that never
    // ran.
    int count = -1;
    dialogs.Answer(IDCANCEL, [&](HWND d) { count = (int)SendMessageA(Tree(d), TVM_GETCOUNT, 0, 0); });
    EXPECT_EQ(RunForBook(), 2);
    EXPECT_EQ(count, 0);
}

// A tree that cannot be filled (here the window's book is no longer open) ends the dialog at
// once with no report of its own: the runner answers 0 with the error left for its caller.
TEST_F(ConflictDialogTest, ATreeThatCannotBeFilledEndsTheDialogWithTheErrorLeftForTheCaller) {
    BackRecord a = Add("A"), b = Add("B");
    Version(a, "A one");
    Version(b, "B one");
    AppData* app = window.Data();
    // Kept so that the second half of the test can put the same book back and show that only its
    // absence caused the failure.
    const BackFile file = app->BookFile;
    app->BookFile = 0;
    {
        // The block ends these scripted objects before the second run sets up its own.
        TesScriptedMessageBoxes boxes;
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK);
        EXPECT_EQ(RunForBook(), 0);
        EXPECT_TRUE(UtilIsErrorPending()) << "the error is the caller's to report";
        // Cleared here so that the second run starts with no error pending.
        UtilClearError();
        EXPECT_EQ(dialogs.Count(), 0u) << "no dialog was left open to answer";
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Shown()[0] : "");
    }
    app->BookFile = file;
    // With nothing failing the same book fills its tree.
    TesScriptedDialogs dialogs;
    size_t items = 0;
    dialogs.Answer(IDOK, [&](HWND d) { items = (size_t)SendMessageA(Tree(d), TVM_GETCOUNT, 0, 0); });
    EXPECT_EQ(RunForBook(), 1);
    // Two roots with one version each; the count covers every item, whether or not its parent is
    // expanded.
    EXPECT_EQ(items, 4u);
}

} // namespace
