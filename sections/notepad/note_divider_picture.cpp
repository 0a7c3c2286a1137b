// The divider picture dialog "DIVIDERPICTURE": the first or second picture of a divider or a
// cover row, taken from a bitmap or metafile file, from the clipboard, none, or the current one,
// with its placement, into the row's picture fields (13-16) and options (17, 18). The row is
// changed in memory only; its owner stores the section rows after OK.
#include <stdio.h>
#include <string.h>

#include <string>

#include "note_dialogs_res.h"
#include "note_private.h"

#include "app_data.h"
#include "combo_fit.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "util_dialog.h"
#include "util_draw.h"
#include "util_late.h"

namespace {

// Runs a modal dialog that edits one of a row's two pictures and the option word beside it. The
// option word is read from the row into the controls, and on OK the controls are turned back into
// a picture block and a new option word, both written to the row's fields. The alignment has no
// control of its own here, so it travels in a working copy of the word between loading and saving.
// While the dialog is up, a handler on the book window refills the list of clipboard formats
// whenever the clipboard changes. That handler holds a bare pointer to the dialog's state, so it
// has to be removed before the state is freed.
const DWORD kFrontCoverKind = 0xFEFFFFFEu;
const DWORD kBackCoverKind = 0xFEFFFFFDu;
const UINT kFrontCoverName = 48;
const UINT kBackCoverName = 49;
const UINT kCloseText = 1702;

// Option bits of a picture.
enum : DWORD {
    // The low 16 bits of the option word hold these flags and the high 16 bits hold the scale
    // number. A tiled DIB at scale 100 is 0x64 << 16 | 0x2 | 0x10 = 0x00640012.
    OPT_CHOICE_B = 0x1,
    OPT_TILED = 0x2,
    OPT_FIT = 0x4,
    OPT_SCALED = 0x8,
    OPT_DIB = 0x10,
    OPT_METAFILE = 0x20,
    OPT_NO_BORDER = 0x40,
    // Covers the four alignment bits 0x80, 0x100, 0x200 and 0x400 that Alignment sets; SavePicture
    // copies them as a group.
    OPT_ALIGN_MASK = 0x780,
    OPT_KEEP = 0x800,
};

// The fields of each picture: DIB, metafile, options.
struct PictureFields {
    // Field numbers in the row's record. StorePicture fills one of the first two and empties the
    // other, and the option word's OPT_DIB or OPT_METAFILE bit tells which one counts.
    int dib, metafile, options;
};
const PictureFields kPictures[2] = {{13, 15, 17}, {14, 16, 18}};

// The controls that place a picture: usable only with a picture.
const int kPlacement[] = {IDC_DIVPIC_CENTRED, IDC_DIVPIC_TILED,      IDC_DIVPIC_ALIGNMENT, IDC_DIVPIC_PLACE_LABEL,
                          IDC_DIVPIC_ACTUAL_SIZE, IDC_DIVPIC_FIT, IDC_DIVPIC_SCALED, IDC_DIVPIC_SCALE,
                          IDC_DIVPIC_BORDER};

struct PictureDialog {
    PictureDialog* prev;
    PictureDialog* next;
    HWND dialog;
    HWND book;
    SectionInstance* row;
    PumpHandler* clipboardHandler;
    int changed;
    // The option word as loaded, or just the alignment bits once Alignment has run. SavePicture
    // takes nothing but the alignment from it.
    DWORD working;
    int mode;
    bool loading;  // the controls are being set from the options, not by the user
};
PictureDialog* g_dialogs;

// Finds the state by window handle. It gives null for messages that arrive before WM_INITDIALOG,
// because Init is what stores the handle, so callers have to test the result.
PictureDialog* Find(HWND dialog) {
    for (PictureDialog* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

// Text longer than 511 characters is cut off. A string that cannot be loaded raises an error with
// its id.
std::string Load(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, (int)id);
    return text;
}

bool Checked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

void Enable(HWND dialog, int control, bool on) { EnableWindow(GetDlgItem(dialog, control), on ? TRUE : FALSE); }

// The result is also the index into kPictures: 0 for the first picture, 1 for the second.
int Picture(HWND dialog) { return Checked(dialog, IDC_DIVPIC_SECOND) ? 1 : 0; }

// CheckRadioButton clears every button between the two ids before checking one, so the four source
// ids 108 to 111 must stay consecutive.
void SelectSource(HWND dialog, int source) {
    CheckRadioButton(dialog, IDC_DIVPIC_FROM_FILE, IDC_DIVPIC_CURRENT, source);
}

// Zero is a valid option word as well as the failure result, so callers ask UtilIsErrorPending to
// tell the two apart.
DWORD ReadOptions(BackRecord row, int field) {
    const void* value = BackFieldGet(row, field, nullptr);
    if (!value) {
        UtilRaiseError(1, "The row has no picture options.");
        return 0;
    }
    DWORD options = 0;
    memcpy(&options, value, sizeof options);
    return options;
}

// Derives the enabled states purely from what is checked now, so it has to run after the checks
// have been changed.
void SetEnabledStates(HWND dialog) {
    const bool picture = !Checked(dialog, IDC_DIVPIC_NONE);
    Enable(dialog, IDC_DIVPIC_BROWSE, Checked(dialog, IDC_DIVPIC_FROM_FILE));
    for (int control : kPlacement) Enable(dialog, control, picture);
    // This must follow the loop, which has just enabled the scale box along with the other
    // placement controls; the box is usable only while the scaled size is chosen.
    Enable(dialog, IDC_DIVPIC_SCALE, picture && Checked(dialog, IDC_DIVPIC_SCALED));
}

// Sets the controls from the stored word of the given picture. It overwrites whatever the controls
// showed, so settings not yet saved for the other picture are dropped when the user switches.
bool LoadPictureOptions(PictureDialog* d, int picture) {
    HWND dialog = d->dialog;
    const DWORD options = ReadOptions(d->row->sectionRecord, kPictures[picture].options);
    if (UtilIsErrorPending()) return false;
    d->loading = true;
    if (picture == 0) {
        CheckRadioButton(dialog, IDC_DIVPIC_CHOICE_A, IDC_DIVPIC_CHOICE_B,
                         (options & OPT_CHOICE_B) ? IDC_DIVPIC_CHOICE_B : IDC_DIVPIC_CHOICE_A);
    } else {
        for (int control : {IDC_DIVPIC_CHOICE_LABEL, IDC_DIVPIC_CHOICE_A, IDC_DIVPIC_CHOICE_B})
            Enable(dialog, control, false);
        // Choice B is fixed for the second picture, so SavePicture writes OPT_CHOICE_B into its
        // word whatever was stored before.
        CheckRadioButton(dialog, IDC_DIVPIC_CHOICE_A, IDC_DIVPIC_CHOICE_B, IDC_DIVPIC_CHOICE_B);
    }
    d->working = options;
    // A picture exists when either type bit is set; the picture fields themselves are not looked
    // at. Without one, the "current" source is disabled and "none" is checked.
    const bool stored = (options & (OPT_DIB | OPT_METAFILE)) != 0;
    Enable(dialog, IDC_DIVPIC_CURRENT, stored);
    SelectSource(dialog, stored ? IDC_DIVPIC_CURRENT : IDC_DIVPIC_NONE);
    CheckDlgButton(dialog, IDC_DIVPIC_BORDER, (options & OPT_NO_BORDER) ? BST_UNCHECKED : BST_CHECKED);
    CheckRadioButton(dialog, IDC_DIVPIC_CENTRED, IDC_DIVPIC_TILED, (options & OPT_TILED) ? IDC_DIVPIC_TILED : IDC_DIVPIC_CENTRED);
    // When both size bits are set, OPT_FIT wins over OPT_SCALED; with neither, the actual size is
    // chosen.
    CheckRadioButton(dialog, IDC_DIVPIC_ACTUAL_SIZE, IDC_DIVPIC_SCALED,
                     (options & OPT_FIT) ? IDC_DIVPIC_FIT : (options & OPT_SCALED) ? IDC_DIVPIC_SCALED
                                                                               : IDC_DIVPIC_ACTUAL_SIZE);
    // A word below 0x10000 has no scale in its high half and shows 100, while 0x00320010 shows 50.
    // Setting the text sends EN_CHANGE, which would switch the size to scaled if the loading flag
    // did not hold it back.
    SetDlgItemInt(dialog, IDC_DIVPIC_SCALE, options < 0x10000 ? 100u : (UINT)(options >> 16), FALSE);
    d->loading = false;
    return true;
}

// The clipboard's bitmaps, in the clipboard's order, each with its format as its data.
void FillClipboardList(PictureDialog* d) {
    HWND dialog = d->dialog;
    HWND list = GetDlgItem(dialog, IDC_DIVPIC_FORMAT);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    if (OpenClipboard(dialog)) {
        // Windows offers CF_DIB for a CF_BITMAP and the other way round, so one copied picture
        // usually gives two entries.
        for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
            UINT text = format == CF_BITMAP ? IDS_DIVPIC_BITMAP : format == CF_DIB ? IDS_DIVPIC_DIB : 0;
            if (!text) continue;
            const LRESULT index = SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)Load(text).c_str());
            // The format is attached at the index the list returned, so it stays with its text
            // even if the list orders its items itself.
            if (index >= 0) SendMessageA(list, CB_SETITEMDATA, (WPARAM)index, (LPARAM)format);
        }
        CloseClipboard();
    }
    // The list is also empty when another window holds the clipboard open, and then the clipboard
    // source is disabled until the next refill.
    const bool offered = SendMessageA(list, CB_GETCOUNT, 0, 0) > 0;
    if (offered) {
        SendMessageA(list, CB_SETCURSEL, 0, 0);
    } else if (Checked(dialog, IDC_DIVPIC_FROM_CLIPBOARD)) {
        // The clipboard button is about to be disabled, so it must not stay the chosen source.
        SelectSource(dialog, IDC_DIVPIC_NONE);
    }
    Enable(dialog, IDC_DIVPIC_FROM_CLIPBOARD, offered);
    Enable(dialog, IDC_DIVPIC_FORMAT, offered);
}

// Runs on the book window's message, not on one of the dialog's own, and finds the dialog through
// the pointer Init put into the first word. Errors are cleared because the user did nothing here
// that a message could answer.
int OnClipboardChanged(PumpMsg*, uintptr_t* data) {
    auto* d = (PictureDialog*)data[0];
    if (d && d->dialog) {
        try {
            FillClipboardList(d);
            SetEnabledStates(d->dialog);
        } catch (CTesException*) {
            UtilClearError();
        }
    }
    return PUMP_CONTINUE;  // the book's own viewer handling goes on
}

// Can be called repeatedly, since the pointer is cleared after removal. OK, Cancel, a failed start
// and the final cleanup all come through here.
void DropClipboardHandler(PictureDialog* d) {
    if (!d->clipboardHandler) return;
    PumpRemoveEventEvent(d->book, WM_DRAWCLIPBOARD, d->clipboardHandler);
    d->clipboardHandler = nullptr;
}

std::string RowName(const SectionInstance* row) {
    if (row->type == kFrontCoverKind) return Load(kFrontCoverName);
    if (row->type == kBackCoverKind) return Load(kBackCoverName);
    const char* name = row->sectionRecord > 0 ? BackFieldGetText(row->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0) : nullptr;
    return name ? name : "";
}

bool Init(HWND dialog, PictureDialog* d) {
    d->dialog = dialog;
    // Mode 1 starts on the second picture, mode 2 does so only for the back cover, and any other
    // case starts on the first.
    const int first = (d->mode == 2 && d->row->type == kBackCoverKind) || d->mode == 1 ? IDC_DIVPIC_SECOND
                                                                                      : IDC_DIVPIC_FIRST;
    CheckRadioButton(dialog, IDC_DIVPIC_FIRST, IDC_DIVPIC_SECOND, first);
    const bool choice = d->row->type == kFrontCoverKind;
    for (int control : {IDC_DIVPIC_CHOICE_LABEL, IDC_DIVPIC_CHOICE_A, IDC_DIVPIC_CHOICE_B})
        ShowWindow(GetDlgItem(dialog, control), choice ? SW_SHOW : SW_HIDE);
    SendDlgItemMessageA(dialog, IDC_DIVPIC_FILE_NAME, EM_LIMITTEXT, MAX_PATH, 0);
    if (!LoadPictureOptions(d, Picture(dialog))) return false;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)d};
    // The clipboard notification is handled at the book window, so the handler is added there with
    // the dialog's state as its data.
    d->clipboardHandler = PumpAddEventEvent(d->book, WM_DRAWCLIPBOARD, PUMP_APPEND, words, OnClipboardChanged, nullptr);
    if (!d->clipboardHandler) return false;
    FillClipboardList(d);
    AppFitComboDropDown(d->book, dialog, IDC_DIVPIC_FORMAT);
    SetEnabledStates(dialog);
    char title[512];
    snprintf(title, sizeof title, Load(IDS_DIVPIC_TITLE).c_str(), RowName(d->row).c_str());
    SetWindowTextA(dialog, title);
    return true;
}

// Stores a picture block (a DIB or a metafile picture) into its field in its stored form and
// empties the picture's other field.
bool StorePicture(BackRecord row, int field, int otherField, HGLOBAL picture) {
    // A size of zero means the block has no stored form, and it is refused before the row is
    // touched.
    const DWORD size = UtilStoredPictureSize(picture);
    if (!size) {
        UtilRaiseError(1, "The picture cannot be stored.");
        return false;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        UtilRaiseError(4, (int)size);
        return false;
    }
    bool ok = false;
    if (void* bytes = GlobalLock(block)) {
        // The order protects the row: the stored form is built first, so a failed conversion
        // leaves both fields as they were. The other field is emptied before the new one is set,
        // so the two never hold a picture together.
        ok = UtilWriteStoredPicture(picture, bytes) && BackFieldSet(row, otherField, "", 1) &&
             BackFieldSet(row, field, bytes, (int)size);
        GlobalUnlock(block);
    } else {
        UtilRaiseError(4, (int)size);
    }
    // Only the temporary stored form is freed here; the picture passed in stays with the caller.
    if (GlobalFree(block) != nullptr) UtilRaiseError(37, "GlobalFree");
    return ok;
}

// A copy of the clipboard's picture in the chosen format as a DIB block; none when the
// clipboard no longer has it.
HGLOBAL ClipboardDib(HWND dialog, UINT format) {
    if (!OpenClipboard(dialog)) return nullptr;
    HGLOBAL dib = nullptr;
    if (format == CF_DIB) {
        // The handle belongs to the clipboard and is good only while the clipboard is open, so the
        // bytes are copied into a block of our own and the original is unlocked but not freed.
        HGLOBAL held = (HGLOBAL)GetClipboardData(CF_DIB);
        const SIZE_T size = held ? GlobalSize(held) : 0;
        const void* bytes = held ? GlobalLock(held) : nullptr;
        if (bytes && size) {
            dib = GlobalAlloc(GMEM_MOVEABLE, size);
            if (void* copy = dib ? GlobalLock(dib) : nullptr) {
                memcpy(copy, bytes, size);
                GlobalUnlock(dib);
            }
        }
        if (bytes) GlobalUnlock(held);
    } else if (format == CF_BITMAP) {
        HBITMAP bitmap = (HBITMAP)GetClipboardData(CF_BITMAP);
        HPALETTE palette = (HPALETTE)GetClipboardData(CF_PALETTE);
        if (bitmap) {
            // The bitmap's colours are read through the clipboard's palette when it has one.
            HDC screen = GetDC(nullptr);
            HPALETTE old = palette ? SelectPalette(screen, palette, FALSE) : nullptr;
            if (palette) RealizePalette(screen);
            dib = UtilBitmapToDib(bitmap);
            if (old) SelectPalette(screen, old, FALSE);
            ReleaseDC(nullptr, screen);
        }
    }
    CloseClipboard();
    return dib;
}

// Collects the flags, stores the picture, and writes the option word last. When a picture cannot
// be stored, the old word therefore stays in place.
bool SavePicture(PictureDialog* d) {
    HWND dialog = d->dialog;
    const int picture = Picture(dialog);
    const PictureFields& fields = kPictures[picture];
    BackRecord row = d->row->sectionRecord;
    const DWORD stored = ReadOptions(row, fields.options);
    if (UtilIsErrorPending()) return false;
    DWORD flags = 0;
    if (Checked(dialog, IDC_DIVPIC_CHOICE_B)) flags |= OPT_CHOICE_B;
    if (Checked(dialog, IDC_DIVPIC_TILED)) flags |= OPT_TILED;
    if (Checked(dialog, IDC_DIVPIC_FIT)) flags |= OPT_FIT;
    else if (Checked(dialog, IDC_DIVPIC_SCALED)) flags |= OPT_SCALED;
    // No control in this dialog shows the alignment, so it comes from the working word.
    flags |= d->working & OPT_ALIGN_MASK;
    if (!Checked(dialog, IDC_DIVPIC_BORDER)) flags |= OPT_NO_BORDER;
    if (Checked(dialog, IDC_DIVPIC_FROM_FILE)) {
        char name[MAX_PATH + 1] = "";
        GetDlgItemTextA(dialog, IDC_DIVPIC_FILE_NAME, name, sizeof name);
        if (!name[0]) strcpy(name, " ");
        if (HGLOBAL dib = UtilLoadDibFile(name)) {
            const bool ok = StorePicture(row, fields.dib, fields.metafile, dib);
            UtilFreeDib(dib);
            if (!ok) return false;
            flags |= OPT_DIB;
        } else {
            // A file that is not a bitmap may still be a metafile. The first failure has to be
            // cleared, or the check below would mistake it for an error from the metafile loader.
            UtilClearError();
            HGLOBAL metafile = UtilLoadMetafileFile(name);
            if (!metafile) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "The file is neither a bitmap nor a metafile.");
                return false;
            }
            const bool ok = StorePicture(row, fields.metafile, fields.dib, metafile);
            UtilFreeMetafile(metafile);
            if (!ok) return false;
            flags |= OPT_METAFILE;
        }
    } else if (Checked(dialog, IDC_DIVPIC_FROM_CLIPBOARD)) {
        const LRESULT item = SendDlgItemMessageA(dialog, IDC_DIVPIC_FORMAT, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL answers -1 when nothing is selected.
        if (item < 0) {
            UtilRaiseError(1, "No clipboard picture is chosen.");
            return false;
        }
        const UINT format = (UINT)SendDlgItemMessageA(dialog, IDC_DIVPIC_FORMAT, CB_GETITEMDATA, (WPARAM)item, 0);
        HGLOBAL dib = ClipboardDib(dialog, format);
        if (!dib) {
            UtilRaiseError(1, "The clipboard no longer holds the picture.");
            return false;
        }
        const bool ok = StorePicture(row, fields.dib, fields.metafile, dib);
        UtilFreeDib(dib);
        if (!ok) return false;
        flags |= OPT_DIB;
    } else if (Checked(dialog, IDC_DIVPIC_NONE)) {
        if (!BackFieldSet(row, fields.dib, "", 1) || !BackFieldSet(row, fields.metafile, "", 1)) return false;
    } else {
        // The picture fields are left alone, so their type bits must be carried over; without them
        // the next load would show the row as having no picture.
        flags |= stored & (OPT_DIB | OPT_METAFILE | OPT_KEEP);
    }
    BOOL read = FALSE;
    const UINT scale = GetDlgItemInt(dialog, IDC_DIVPIC_SCALE, &read, FALSE);
    // An empty or unreadable scale counts as 100, and a larger number keeps just its low 16 bits.
    // Scale 50 with a tiled DIB gives 0x32 << 16 | 0x12 = 0x00320012.
    const DWORD options = ((read ? scale & 0xffff : 100u) << 16) | (flags & 0xffff);
    return BackFieldSet(row, fields.options, &options, 1) != FALSE;
}

// A section shown on neither side of the open book needs no refresh after OK.
bool Shows(HWND book, const SectionInstance* row) {
    AppData* app = AppGetData(book);
    return app && (app->LeftSection == row || app->RightSection == row);
}

void Browse(HWND dialog) {
    std::string filter = Load(IDS_DIVPIC_FILTER);
    if (!filter.empty()) {
        // The resource ends with its own separator character. With "|" as that character,
        // "Bitmaps|*.bmp|" becomes "Bitmaps", NUL, "*.bmp", NUL, and the NUL appended below gives
        // the double ending that the open-file dialog requires.
        const char separator = filter.back();
        for (char& c : filter)
            if (c == separator) c = '\0';
    }
    filter.push_back('\0');
    char name[MAX_PATH + 1] = "";
    GetDlgItemTextA(dialog, IDC_DIVPIC_FILE_NAME, name, sizeof name);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    DWORD failure = 0;
    if (UtilLateOpenFileName(&ofn, &failure)) {
        SetDlgItemTextA(dialog, IDC_DIVPIC_FILE_NAME, name);
        return;
    }
    // A failure code of zero means the user cancelled, which is not an error.
    if (failure) UtilRaiseError(53, "GetOpenFileNameA", (unsigned)failure);
}

// Translates between the option bits and the alignment dialog's own flags: 0x80 is 2, 0x100 is 1,
// 0x400 is 4 and 0x200 is 8. A working value of 0x500 opens the dialog with 1 | 4 = 5, and an
// answer of 5 turns back into 0x500. Cancelling leaves the working word unchanged.
void Alignment(PictureDialog* d) {
    int flags = 0;
    if (d->working & 0x80) flags |= 2;
    else if (d->working & 0x100) flags |= 1;
    if (d->working & 0x400) flags |= 4;
    else if (d->working & 0x200) flags |= 8;
    int chosen = flags;
    if (!NoteAlignmentDialog(d->dialog, flags, &chosen, TRUE, TRUE)) return;
    // Only the alignment survives in the working options; the rest is read from the controls.
    DWORD working = 0;
    if (chosen & 2) working |= 0x80;
    if (chosen & 1) working |= 0x100;
    if (chosen & 4) working |= 0x400;
    if (chosen & 8) working |= 0x200;
    d->working = working;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        // A dialog procedure passes a message's result back through DWLP_MSGRESULT; its own return
        // value merely says that the message was handled.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_DIVPIC);
        return HELP_ID_DIVPIC;
    }
    // Find cannot succeed during WM_INITDIALOG because the handle is not stored yet, so the state
    // comes from the creation parameter.
    PictureDialog* d = message == WM_INITDIALOG ? (PictureDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        try {
            ok = d && Init(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) {
            if (d) DropClipboardHandler(d);
            EndDialog(dialog, -1);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        // Notifications caused by LoadPictureOptions setting the controls are not user changes and
        // go to the default handling.
        if (!d || d->loading) break;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        switch (id) {
        case IDOK:
            // The page is redrawn only after the row has been saved, and only when it is on show.
            // If either step fails, the dialog stays open.
            if (SavePicture(d) && (!Shows(d->book, d->row) || BookRefreshSectionPage(d->book, d->row, -1))) {
                DropClipboardHandler(d);
                EndDialog(dialog, 1);
            } else if (UtilIsErrorPending()) {
                UtilReportError(dialog, UtilGetError(), -1);
                UtilClearError();
            }
            return TRUE;
        case IDCANCEL:
            DropClipboardHandler(d);
            EndDialog(dialog, 2);
            return TRUE;
        case IDC_DIVPIC_FIRST:
        case IDC_DIVPIC_SECOND:
            if (code != BN_CLICKED) break;
            SetDlgItemTextA(dialog, IDCANCEL, Load(kCloseText).c_str());
            LoadPictureOptions(d, Picture(dialog));
            SetEnabledStates(dialog);
            return TRUE;
        case IDC_DIVPIC_SCALE:
            if (code != EN_CHANGE) break;
            // Typing a scale chooses the scaled size by itself, so the number takes effect without
            // another click.
            CheckRadioButton(dialog, IDC_DIVPIC_ACTUAL_SIZE, IDC_DIVPIC_SCALED, IDC_DIVPIC_SCALED);
            d->changed = 1;
            return TRUE;
        case IDC_DIVPIC_BROWSE: Browse(dialog); return TRUE;
        case IDC_DIVPIC_FROM_FILE:
        case IDC_DIVPIC_FROM_CLIPBOARD:
        case IDC_DIVPIC_NONE:
        case IDC_DIVPIC_CURRENT:
        case IDC_DIVPIC_CENTRED:
        case IDC_DIVPIC_TILED:
        case IDC_DIVPIC_ACTUAL_SIZE:
        case IDC_DIVPIC_FIT:
        case IDC_DIVPIC_SCALED:
            if (code != BN_CLICKED) break;
            d->changed = 1;
            SetEnabledStates(dialog);
            return TRUE;
        case IDC_DIVPIC_ALIGNMENT:
            if (code == BN_CLICKED) Alignment(d);
            return TRUE;
        }
        break;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

// Returns 1 after OK, 2 after Cancel and 0 when the dialog could not be run. The row must already
// have a record, as the pictures are fields of it.
int NoteDividerPictureDialog(HWND window, SectionInstance* row, int mode) {
    if (!row || row->sectionRecord <= 0) {
        UtilRaiseError(1, "The divider picture dialog needs a section row.");
        return 0;
    }
    // LPTR zeroes the block. The cleanup relies on that, because a null clipboardHandler means
    // there is nothing to remove.
    auto* d = (PictureDialog*)LocalAlloc(LPTR, sizeof(PictureDialog));
    if (!d) {
        UtilRaiseError(3, (int)sizeof(PictureDialog));
        return 0;
    }
    d->book = window;
    d->row = row;
    d->mode = mode;
    // The state must be in the list before the dialog starts, since its messages look it up there
    // while the box is running.
    PumpListInsertAfter(&g_dialogs, d, nullptr);
    INT_PTR answer = -1;
    try {
        answer = UtilDialogBox(nullptr, "DIVIDERPICTURE", window, Outer, (LPARAM)d);
    } catch (CTesException*) {
        answer = -1;
    }
    // Covers the ways out that did not pass through OK or Cancel. The handler and the list entry
    // both point at the state, so they go before it is freed.
    DropClipboardHandler(d);
    PumpListUnlink(&g_dialogs, d);
    LocalFree(d);
    if (answer == 1) return 1;
    if (answer == 2) return 2;
    return 0;
}
