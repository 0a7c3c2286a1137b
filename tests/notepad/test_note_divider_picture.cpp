// The divider picture dialog on a real book window with the program's own section rows: a
// picture from a bitmap file or from the clipboard lands in the row's picture fields and is
// drawn on the divider page; the clipboard list follows the clipboard while the dialog is open;
// the placement controls follow the choices; the alignment dialog feeds only the alignment.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "book/book.h"
#include "dialogs.h"
#include "note_fixture.h"
#include "pixels.h"
#include "sections/notepad/note_dialogs_res.h"
#include "temp_dir.h"

namespace {

// Runs the real dialogs with scripted users. A test queues an answer, the dialog call runs the
// queued callback inside the open window, and the dialog then closes with the given button;
// answers are used in the order they were queued. Results are read from the divider row's open
// record: fields 13 and 14 hold the bitmaps of the first and second picture, 15 and 16 their
// metafiles, 17 and 18 their options. Drawing is checked by counting pixels, which needs AddPages
// to have created the page objects first.
const UINT kLeftPage = 0x80000210u, kRightPage = 0x80000220u;
const UINT kLeftBody = 0x80000222u, kRightBody = 0x80000223u;
const UINT kFace = 0x80000500u;

// The divider row of the book's first Notepad.
SectionInstance* DividerRow(TesNoteBook& book) {
    // Loads the book and steps back twice from the pages section: to the contents, then to the
    // divider before it.
    SectionInstance* pages = book.LoadOne("Ideas");
    SectionInstance* contents = NoteContentsOf(pages);
    return contents ? contents->prev : nullptr;
}

// Returns a bitmap that the caller has to delete or give away.
HBITMAP Solid(int w, int h, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would yield a bitmap without colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r = {0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // The bitmap has to leave the context before the context is deleted and before anyone else
    // uses it, for instance the clipboard.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// A .bmp file of one colour.
bool WriteBmp(const std::string& path, int w, int h, COLORREF colour) {
    HBITMAP bitmap = Solid(w, h, colour);
    HGLOBAL dib = UtilBitmapToDib(bitmap);
    DeleteObject(bitmap);
    if (!dib) return false;
    const SIZE_T size = GlobalSize(dib);
    const BYTE* bytes = (const BYTE*)GlobalLock(dib);
    const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)bytes;
    // The pixels start after the colour table, so its length is needed: the stated number, or 2 to
    // the power of the bit depth up to 8 bits, or none. With a 40 byte header and no table the
    // offset is 14 + 40 = 54.
    DWORD colours = info->biClrUsed ? info->biClrUsed : (info->biBitCount <= 8 ? 1u << info->biBitCount : 0);
    // In this form three colour masks of 4 bytes each stand where the table would be.
    if (info->biCompression == BI_BITFIELDS) colours = 3;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = (DWORD)(sizeof file + info->biSize + colours * 4);
    file.bfSize = (DWORD)(sizeof file + size);
    FILE* out = fopen(path.c_str(), "wb");
    bool ok = out && fwrite(&file, sizeof file, 1, out) == 1 && fwrite(bytes, size, 1, out) == 1;
    if (out) fclose(out);
    GlobalUnlock(dib);
    UtilFreeDib(dib);
    return ok;
}

// After success the clipboard owns the bitmap and the caller must not delete it; after a failure
// it is still the caller's.
bool PutBitmapOnClipboard(HWND owner, HBITMAP bitmap) {
    if (!OpenClipboard(owner)) return false;
    // Emptying also makes the given window the clipboard's owner, which has to come before setting
    // data.
    EmptyClipboard();
    const bool put = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    return put;
}

void EmptyTheClipboard(HWND owner) {
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

int FieldSize(BackRecord row, int field) {
    const void* value = BackFieldGet(row, field, nullptr);
    if (!value) return 0;
    const int size = BackFieldGetSize(row, field);
    // A single zero byte counts as an empty field and gives 0; one nonzero byte gives 1, and a
    // longer value gives its size.
    return size > 1 || (size == 1 && *(const BYTE*)value) ? size : 0;
}

DWORD Options(BackRecord row, int field) {
    // A marker for a field without a value, so that it is not mistaken for options of 0.
    DWORD options = 0xDEAD;
    if (const void* value = BackFieldGet(row, field, nullptr)) memcpy(&options, value, sizeof options);
    return options;
}

// Works the button itself, so its state changes and the dialog is notified, as with a mouse click.
void Click(HWND dialog, int control) { SendDlgItemMessageA(dialog, control, BM_CLICK, 0, 0); }

bool Ticked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

bool Enabled(HWND dialog, int control) { return IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE; }

// The book's pages and their bodies, where divider pages put their faces.
void AddPages(HWND window) {
    // Pages stand before bodies, because each body looks up its parent by id as it is added.
    const struct {
        UINT id;
        UINT parent;
        RECT rect;
    } objects[] = {
        {kLeftPage, 0, {20, 20, 220, 320}},
        {kRightPage, 0, {220, 20, 420, 320}},
        {kLeftBody, kLeftPage, {30, 40, 210, 300}},
        {kRightBody, kRightPage, {230, 40, 410, 300}},
    };
    for (const auto& o : objects) {
        struct PumpObjectAttributes attr = {};
        attr.type = 10;
        attr.id = o.id;
        attr.rect = o.rect;
        PumpObject* parent = o.parent ? PumpGetObjectFromID(window, o.parent) : nullptr;
        ASSERT_NE(PumpAppendChildObject(window, parent, &attr, nullptr, nullptr), nullptr);
    }
}

// The divider page of a side built and its face painted: the pixels of the colour.
int PaintedPixels(HWND window, SectionInstance* row, int side, COLORREF colour) {
    // Failures give -1, -2 or -3 according to the step that failed, so they cannot be taken for a
    // face with no pixels of the colour.
    if (!BookBuildDividerPage(window, row, side, 0, nullptr)) return -1;
    PumpObject* page = PumpGetObjectFromID(window, side ? kRightPage : kLeftPage);
    PumpObject* face = page ? PumpGetChildObjectFromID(window, page, kFace) : nullptr;
    if (!face) return -2;
    // Larger than the page objects, which end at 420 by 320, so nothing drawn inside them is cut
    // off.
    TesCanvas canvas(440, 340, RGB(255, 255, 255));
    if (!face->paint(window, canvas.Dc(), face, PumpObjectAttributes(face))) return -3;
    RECT all = {0, 0, 440, 340};
    const int count = canvas.CountColour(colour, all);
    // Taken away again so that the next call for this side finds the face built for it and not
    // this one.
    PumpRemoveObject(window, face);
    return count;
}

}  // namespace

TEST(NoteDividerPicture, APictureFromABitmapFileAndOneFromTheClipboardAreStoredAndDrawnOnTheDividerPage) {
    TesNoteBook book;
    SectionInstance* row = DividerRow(book);
    ASSERT_TRUE(row);
    ASSERT_TRUE(UtilControlsInit());
    AddPages(book.Hwnd());
    TesTempDir dir;
    const std::string path = dir.File("blue.bmp");
    const COLORREF blue = RGB(20, 40, 220), red = RGB(220, 30, 20);
    ASSERT_TRUE(WriteBmp(path, 30, 20, blue));

    TesScriptedDialogs dialogs;
    // The first picture (the row's section is not on the left page) from the file.
    dialogs.Answer(IDOK, [&](HWND dialog) {
        EXPECT_TRUE(Ticked(dialog, IDC_DIVPIC_FIRST));
        EXPECT_TRUE(Ticked(dialog, IDC_DIVPIC_NONE)) << "the row has no picture yet";
        EXPECT_FALSE(Enabled(dialog, IDC_DIVPIC_CURRENT));
        Click(dialog, IDC_DIVPIC_FROM_FILE);
        SetDlgItemTextA(dialog, IDC_DIVPIC_FILE_NAME, path.c_str());
        Click(dialog, IDC_DIVPIC_ACTUAL_SIZE);
    });
    EXPECT_EQ(NoteDividerPictureDialog(book.Hwnd(), row, 0), 1) << TesNoteError();
    BackRecord r = row->sectionRecord;
    // The picture has 600 pixels, so a DIB with at least a byte for each, plus its header, is
    // larger than that.
    EXPECT_GT(FieldSize(r, 13), 30 * 20) << "the DIB of the first picture";
    EXPECT_EQ(FieldSize(r, 15), 0) << "no metafile beside it";
    // The high word is the scale, 100 per cent, and 0x10 is the mark of a bitmap.
    EXPECT_EQ(Options(r, 17), (100u << 16) | 0x10u) << std::hex << Options(r, 17);
    EXPECT_TRUE(BackRecIsModified(r)) << "the row waits for its owner to store it";
    // The first picture belongs to the right-hand page, hence side 1. At actual size the 30 by 20
    // bitmap must cover exactly 600 pixels.
    EXPECT_EQ(PaintedPixels(book.Hwnd(), row, 1, blue), 30 * 20);

    // The second picture (the section on the left page) from a bitmap on the clipboard.
    HBITMAP copied = Solid(16, 12, red);
    // From here the clipboard owns the bitmap, so the test does not delete it.
    ASSERT_TRUE(PutBitmapOnClipboard(book.Hwnd(), copied));
    dialogs.Answer(IDOK, [&](HWND dialog) {
        EXPECT_TRUE(Ticked(dialog, IDC_DIVPIC_SECOND));
        EXPECT_FALSE(Enabled(dialog, IDC_DIVPIC_CHOICE_B)) << "the second picture has no choice";
        EXPECT_GE(SendDlgItemMessageA(dialog, IDC_DIVPIC_FORMAT, CB_GETCOUNT, 0, 0), 1);
        Click(dialog, IDC_DIVPIC_FROM_CLIPBOARD);
        Click(dialog, IDC_DIVPIC_ACTUAL_SIZE);
    });
    EXPECT_EQ(NoteDividerPictureDialog(book.Hwnd(), row, 1), 1) << TesNoteError();
    EXPECT_GT(FieldSize(r, 14), 16 * 12);
    EXPECT_EQ(FieldSize(r, 16), 0);
    // Only the low word is compared here, leaving the scale out.
    EXPECT_EQ(Options(r, 18) & 0xffff, 0x10u | 0x1u) << std::hex << Options(r, 18);
    // The second picture shows on the left page, so side 0 must give its 16 * 12 = 192 red pixels.
    EXPECT_EQ(PaintedPixels(book.Hwnd(), row, 0, red), 16 * 12);
    EXPECT_EQ(PaintedPixels(book.Hwnd(), row, 1, blue), 30 * 20) << "the first picture stays";
    EmptyTheClipboard(book.Hwnd());
    EXPECT_EQ(dialogs.Count(), 2u);
}

TEST(NoteDividerPicture, TheClipboardListFollowsTheClipboardWhileTheDialogIsOpen) {
    TesNoteBook book;
    SectionInstance* row = DividerRow(book);
    ASSERT_TRUE(row);
    ASSERT_TRUE(UtilControlsInit());
    // Starts from a known clipboard, as it is shared with the whole desktop.
    EmptyTheClipboard(book.Hwnd());
    const DWORD before = Options(row->sectionRecord, 17);
    TesScriptedDialogs dialogs;
    // Each member starts with the value that fails its check, so a callback that never ran cannot
    // pass.
    struct Seen {
        LRESULT emptyCount = -1, copiedCount = -1;
        bool emptyOffered = true, copiedOffered = false, fellBack = false, offeredAfter = true;
    } seen;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_DIVPIC_FORMAT);
        seen.emptyCount = SendMessageA(list, CB_GETCOUNT, 0, 0);
        // Joined with "or", so both controls must be disabled; the check after copying uses "and",
        // so both must be enabled.
        seen.emptyOffered = Enabled(dialog, IDC_DIVPIC_FROM_CLIPBOARD) || Enabled(dialog, IDC_DIVPIC_FORMAT);
        HBITMAP bitmap = Solid(8, 8, RGB(1, 200, 1));
        PutBitmapOnClipboard(book.Hwnd(), bitmap);
        // Raised by hand on the book window, where the open dialog listens, so the test does not
        // wait for Windows to announce the change.
        book.Raise(WM_DRAWCLIPBOARD, 0);
        seen.copiedCount = SendMessageA(list, CB_GETCOUNT, 0, 0);
        seen.copiedOffered = Enabled(dialog, IDC_DIVPIC_FROM_CLIPBOARD) && Enabled(dialog, IDC_DIVPIC_FORMAT);
        // Chosen before the clipboard is emptied, so that the dialog loses the very source it is
        // set to.
        Click(dialog, IDC_DIVPIC_FROM_CLIPBOARD);
        EmptyTheClipboard(book.Hwnd());
        book.Raise(WM_DRAWCLIPBOARD, 0);
        seen.fellBack = Ticked(dialog, IDC_DIVPIC_NONE) && !Ticked(dialog, IDC_DIVPIC_FROM_CLIPBOARD);
        seen.offeredAfter = Enabled(dialog, IDC_DIVPIC_FROM_CLIPBOARD);
    });
    EXPECT_EQ(NoteDividerPictureDialog(book.Hwnd(), row, 0), 2);
    EXPECT_EQ(seen.emptyCount, 0) << "an empty clipboard offers nothing";
    EXPECT_FALSE(seen.emptyOffered);
    EXPECT_GE(seen.copiedCount, 1) << "a bitmap copied meanwhile is offered at once";
    EXPECT_TRUE(seen.copiedOffered);
    EXPECT_TRUE(seen.fellBack) << "the clipboard source falls back to no picture";
    EXPECT_FALSE(seen.offeredAfter);
    // Compared with the value read before opening, since the row may already hold options.
    EXPECT_EQ(Options(row->sectionRecord, 17), before) << "Cancel changes nothing";
    // The dialog's clipboard handler went with it.
    EXPECT_EQ(book.Raise(WM_DRAWCLIPBOARD, 0), PUMP_CONTINUE);
}

TEST(NoteDividerPicture, PlacementControlsFollowTheSourceAndATypedScaleChoosesScaling) {
    TesNoteBook book;
    SectionInstance* row = DividerRow(book);
    ASSERT_TRUE(row);
    ASSERT_TRUE(UtilControlsInit());
    // The eight controls that are enabled and disabled together; the loops below add up how many
    // are enabled.
    const int placement[] = {IDC_DIVPIC_CENTRED, IDC_DIVPIC_TILED,  IDC_DIVPIC_ACTUAL_SIZE, IDC_DIVPIC_FIT,
                             IDC_DIVPIC_SCALED,  IDC_DIVPIC_BORDER, IDC_DIVPIC_ALIGNMENT,   IDC_DIVPIC_PLACE_LABEL};
    TesScriptedDialogs dialogs;
    struct Seen {
        int enabledWithNone = -1, enabledWithFile = -1;
        bool browseWithFile = false, browseWithNone = true, scaleBefore = true, scaled = false, scaleAfter = false;
    } seen;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        Click(dialog, IDC_DIVPIC_NONE);
        // Replaces the -1 that marks a callback that did not run, then counts.
        seen.enabledWithNone = 0;
        for (int control : placement) seen.enabledWithNone += Enabled(dialog, control);
        seen.browseWithNone = Enabled(dialog, IDC_DIVPIC_BROWSE);
        Click(dialog, IDC_DIVPIC_FROM_FILE);
        seen.enabledWithFile = 0;
        for (int control : placement) seen.enabledWithFile += Enabled(dialog, control);
        seen.browseWithFile = Enabled(dialog, IDC_DIVPIC_BROWSE);
        // Puts scaling off first, so the switch caused by the typed text can be seen.
        Click(dialog, IDC_DIVPIC_ACTUAL_SIZE);
        seen.scaleBefore = Enabled(dialog, IDC_DIVPIC_SCALE);
        // Setting the text makes the edit control notify the dialog even though it is disabled,
        // which is what triggers the change to scaling.
        SetDlgItemTextA(dialog, IDC_DIVPIC_SCALE, "50");
        seen.scaled = Ticked(dialog, IDC_DIVPIC_SCALED) && !Ticked(dialog, IDC_DIVPIC_ACTUAL_SIZE);
        Click(dialog, IDC_DIVPIC_SCALED);
        seen.scaleAfter = Enabled(dialog, IDC_DIVPIC_SCALE);
    });
    EXPECT_EQ(NoteDividerPictureDialog(book.Hwnd(), row, 0), 2);
    EXPECT_EQ(seen.enabledWithNone, 0) << "no picture: nothing to place";
    EXPECT_FALSE(seen.browseWithNone);
    EXPECT_EQ(seen.enabledWithFile, 8);
    EXPECT_TRUE(seen.browseWithFile);
    EXPECT_FALSE(seen.scaleBefore) << "the scale only with scaling";
    EXPECT_TRUE(seen.scaled) << "a typed scale chooses scaling by itself";
    EXPECT_TRUE(seen.scaleAfter);
}

TEST(NoteDividerPicture, OnlyTheFrontCoverOffersTheChoiceOfWhere) {
    TesNoteBook book;
    SectionInstance* row = DividerRow(book);
    ASSERT_TRUE(row);
    ASSERT_TRUE(UtilControlsInit());
    const struct {
        DWORD type;
        bool shown;
        const char* title;
    } cases[] = {
        {0xFEFFFFFEu, true, "Front"},
        {0xFEFFFFFDu, false, "Back"},
        {SECTION_TYPE_DIVIDER_LEAF, false, "Ideas"},
    };
    for (const auto& c : cases) {
        // A copy with another type, sharing the real row's record; each pass cancels, so the
        // record is not changed through it.
        SectionInstance probe = *row;
        probe.type = c.type;
        TesScriptedDialogs dialogs;
        int visible = -1;
        std::string title;
        dialogs.Answer(IDCANCEL, [&](HWND dialog) {
            visible = 0;
            // Reads the style bit of each control, because IsWindowVisible would also depend on
            // the dialog itself being shown.
            for (int control : {IDC_DIVPIC_CHOICE_LABEL, IDC_DIVPIC_CHOICE_A, IDC_DIVPIC_CHOICE_B})
                visible += (GetWindowLongA(GetDlgItem(dialog, control), GWL_STYLE) & WS_VISIBLE) ? 1 : 0;
            char text[256] = "";
            GetWindowTextA(dialog, text, sizeof text);
            title = text;
        });
        EXPECT_EQ(NoteDividerPictureDialog(book.Hwnd(), &probe, 2), 2) << c.title;
        EXPECT_EQ(visible, c.shown ? 3 : 0) << c.title;
        EXPECT_NE(title.find(c.title), std::string::npos) << title;
    }
}

TEST(NoteDividerPicture, TheAlignmentDialogFeedsOnlyTheAlignmentAndOkSavesTheRestFromTheControls) {
    TesNoteBook book;
    SectionInstance* row = DividerRow(book);
    ASSERT_TRUE(row);
    ASSERT_TRUE(UtilControlsInit());
    // Stored: centred both ways, scaled to 50 %, tiled.
    const DWORD stored = (50u << 16) | 0x8 | 0x2 | 0x100 | 0x400;
    // Set in the open record only, which is where the dialog reads its starting values.
    ASSERT_TRUE(BackFieldSet(row->sectionRecord, 17, &stored, 1));
    TesScriptedDialogs dialogs;
    struct Seen {
        bool centreAcross = false, middleDown = false;
    } seen;
    // The callback clicks the alignment button, which opens the second dialog inside this one, so
    // the answer queued next is used before this callback ends. No picture is chosen last, so
    // nothing is loaded on OK.
    dialogs.Answer(IDOK, [&](HWND dialog) {
        Click(dialog, IDC_DIVPIC_FROM_FILE);  // enables the placement, the alignment button among it
        Click(dialog, IDC_DIVPIC_ALIGNMENT);
        Click(dialog, IDC_DIVPIC_NONE);
        Click(dialog, IDC_DIVPIC_FIT);
        // Changes the check box without notifying the dialog, so the border bit can come only from
        // reading the control on OK.
        CheckDlgButton(dialog, IDC_DIVPIC_BORDER, BST_UNCHECKED);
    });
    dialogs.Answer(IDOK, [&](HWND alignment) {
        seen.centreAcross = Ticked(alignment, IDC_ALIGN_CENTRE);
        seen.middleDown = Ticked(alignment, IDC_ALIGN_MIDDLE);
        CheckRadioButton(alignment, IDC_ALIGN_LEFT, IDC_ALIGN_RIGHT, IDC_ALIGN_RIGHT);
        CheckRadioButton(alignment, IDC_ALIGN_TOP, IDC_ALIGN_BOTTOM, IDC_ALIGN_BOTTOM);
    });
    EXPECT_EQ(NoteDividerPictureDialog(book.Hwnd(), row, 0), 1) << TesNoteError();
    EXPECT_TRUE(seen.centreAcross) << "the alignment dialog opens on the stored alignment";
    EXPECT_TRUE(seen.middleDown);
    // Tiled and the scale from the controls, fit, no border, right and bottom; no picture.
    EXPECT_EQ(Options(row->sectionRecord, 17), (50u << 16) | 0x2u | 0x4u | 0x40u | 0x80u | 0x200u)
        << std::hex << Options(row->sectionRecord, 17);
    EXPECT_EQ(dialogs.Count(), 2u);
}

TEST(NoteAlignmentDialog, SelectsTheFlagsGivenAndAnswersTheChosenOnesOrTheGivenOnesOnCancel) {
    TesNoteBook book;
    ASSERT_TRUE(UtilControlsInit());
    // The flags add one value for each direction: 0, 1, 2 for left, centre, right and 0, 4, 8 for
    // top, middle, bottom. So 0 opens on left and top, and choosing centre and middle answers 1 +
    // 4 = 5.
    const struct {
        int given;
        int across, down;
        BOOL horizontal, vertical;
        int answer;  // IDOK or IDCANCEL
        int expected;
    } cases[] = {
        {0, IDC_ALIGN_LEFT, IDC_ALIGN_TOP, TRUE, TRUE, IDOK, 1 | 4},
        {2 | 8, IDC_ALIGN_RIGHT, IDC_ALIGN_BOTTOM, TRUE, FALSE, IDCANCEL, 2 | 8},
        {1 | 4, IDC_ALIGN_CENTRE, IDC_ALIGN_MIDDLE, FALSE, TRUE, IDOK, 1 | 4},
    };
    for (const auto& c : cases) {
        TesScriptedDialogs dialogs;
        bool across = false, down = false;
        int enabledAcross = -1, enabledDown = -1;
        dialogs.Answer(c.answer, [&](HWND dialog) {
            across = Ticked(dialog, c.across);
            down = Ticked(dialog, c.down);
            enabledAcross = Enabled(dialog, IDC_ALIGN_LEFT) + Enabled(dialog, IDC_ALIGN_CENTRE) + Enabled(dialog, IDC_ALIGN_RIGHT);
            enabledDown = Enabled(dialog, IDC_ALIGN_TOP) + Enabled(dialog, IDC_ALIGN_MIDDLE) + Enabled(dialog, IDC_ALIGN_BOTTOM);
            // The same choice is made in each case; the cancelled one must still answer its given
            // 2 + 8 = 10.
            CheckRadioButton(dialog, IDC_ALIGN_LEFT, IDC_ALIGN_RIGHT, IDC_ALIGN_CENTRE);
            CheckRadioButton(dialog, IDC_ALIGN_TOP, IDC_ALIGN_BOTTOM, IDC_ALIGN_MIDDLE);
        });
        int result = -1;
        // The function answers true after Cancel too, so the caller learns the outcome from the
        // result value alone.
        EXPECT_TRUE(NoteAlignmentDialog(book.Hwnd(), c.given, &result, c.horizontal, c.vertical));
        EXPECT_TRUE(across && down) << "given " << c.given;
        EXPECT_EQ(enabledAcross, c.horizontal ? 3 : 0);
        EXPECT_EQ(enabledDown, c.vertical ? 3 : 0);
        EXPECT_EQ(result, c.expected) << "given " << c.given;
    }
}

TEST(NoteDividerPicture, AMetafileFileReplacesTheBitmapOfItsPicture) {
    TesNoteBook book;
    SectionInstance* row = DividerRow(book);
    ASSERT_TRUE(row);
    ASSERT_TRUE(UtilControlsInit());
    TesTempDir dir;
    const std::string bmp = dir.File("first.bmp"), wmf = dir.File("first.wmf");
    ASSERT_TRUE(WriteBmp(bmp, 10, 10, RGB(5, 5, 5)));
    // A null name records the metafile in memory; its bits are then copied out and written to disk
    // unchanged.
    HDC recorder = CreateMetaFileA(nullptr);
    Rectangle(recorder, 0, 0, 10, 10);
    HMETAFILE metafile = CloseMetaFile(recorder);
    // The first call, without a buffer, only asks for the size.
    const UINT bits = GetMetaFileBitsEx(metafile, 0, nullptr);
    std::string bytes(bits, '\0');
    GetMetaFileBitsEx(metafile, bits, &bytes[0]);
    DeleteMetaFile(metafile);
    FILE* out = fopen(wmf.c_str(), "wb");
    ASSERT_TRUE(out);
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    TesScriptedDialogs dialogs;
    for (const std::string* file : {&bmp, &wmf})
        dialogs.Answer(IDOK, [file](HWND dialog) {
            Click(dialog, IDC_DIVPIC_FROM_FILE);
            SetDlgItemTextA(dialog, IDC_DIVPIC_FILE_NAME, file->c_str());
        });
    ASSERT_EQ(NoteDividerPictureDialog(book.Hwnd(), row, 0), 1) << TesNoteError();
    BackRecord r = row->sectionRecord;
    // Makes sure a bitmap is stored first, or its absence after the second dialog would prove
    // nothing.
    ASSERT_GT(FieldSize(r, 13), 0);
    ASSERT_EQ(NoteDividerPictureDialog(book.Hwnd(), row, 0), 1) << TesNoteError();
    EXPECT_EQ(FieldSize(r, 13), 0) << "the bitmap gives way";
    EXPECT_GT(FieldSize(r, 15), 0) << "to the metafile";
    // The mask 0x30 covers the two marks of the picture's kind: 0x10 for a bitmap, 0x20 for a
    // metafile. Just the second may be left.
    EXPECT_EQ(Options(r, 17) & 0x30u, 0x20u) << std::hex << Options(r, 17);
}
