// The formatting and object commands of the focused rich-text editor: bound each time the
// book window's menu bar opens, for the editor that has the focus then, with the menu's
// check marks showing the selection's format.
#include "rtf_private.h"

#include <commdlg.h>
#include <oledlg.h>

#include "app_data.h"
#include "mrv_richedit.h"
#include "tsutil.h"
#include "util_late.h"

// Serves the rich-text menu commands through transient handlers that last from one menu opening to
// the next. RtfOnInitMenu ends the previous set, looks up the focused editor and hands its
// control, editor and owning object to the new handlers as data words. It also sets the check
// marks, and the toggle commands later read those marks to choose between on and off, so marks and
// bindings belong together. The simple commands send format messages to the control; the font,
// Insert Object and Paste Special commands run system dialogs and apply the result.
int ClipboardPasteIntoControl(PumpMsg* msg, uintptr_t* data);
int RtfParagraphCommand(PumpMsg* msg, uintptr_t* data);
int RtfTabsCommand(PumpMsg* msg, uintptr_t* data);

namespace {

// The three alignment ids must stay consecutive in the order left, right, centre: OnAlign and the
// menu marks compute the paragraph alignment from the distance to kAlignLeft.
enum : UINT {
    kFont = 8000, kAlignLeft = 8001, kAlignRight = 8002, kAlignCentre = 8003, kParagraph = 8004, kWordWrap = 8005,
    kBullet = 8006, kPlain = 8007, kBold = 8008, kItalic = 8009, kUnderline = 8010, kStrikeout = 8011, kTabs = 8012,
    kInsertObject = 4003, kPaste = 2004, kPasteSpecial = 2007
};
const UINT kPasteEnds = 5362;
const int kHelpSet = 21;

// The word positions here and in ControlOf must match the data array that RtfOnInitMenu builds.
CMrvRichEdit* EditorOf(const uintptr_t* data) { return (CMrvRichEdit*)data[1]; }
HWND ControlOf(const uintptr_t* data) { return (HWND)data[0]; }

// The menu mark serves as the state of a toggle. Without a menu bar the answer is false, so a
// toggle then switches its format on.
bool Checked(HWND window, UINT id) {
    HMENU menu = GetMenu(window);
    return menu && (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED);
}

void Check(HWND window, UINT id, bool on) {
    if (HMENU menu = GetMenu(window)) CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// On return dwMask holds only the attributes that are the same over the whole selection. Callers
// must test the mask bit before trusting a value.
CHARFORMATA SelectionFormat(HWND control) {
    CHARFORMATA f = {};
    f.cbSize = sizeof f;
    SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&f);
    return f;
}

// Attributes in mask but not in effects are switched off, and those outside mask keep their state.
// With mask CFM_BOLD and effects 0, bold is removed and italic is untouched.
void ApplyCharFormat(HWND control, DWORD mask, DWORD effects) {
    CHARFORMATA f = {};
    f.cbSize = sizeof f;
    f.dwMask = mask;
    f.dwEffects = effects;
    SendMessageA(control, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&f);
}

struct Effect {
    UINT command;
    DWORD mask;
    DWORD effect;
};
// Read by both OnEffect and RtfOnInitMenu, so a new toggle needs a row here as well as one in
// kCharacterCommands.
const Effect kEffects[] = { { kBold, CFM_BOLD, CFE_BOLD },
                            { kItalic, CFM_ITALIC, CFE_ITALIC },
                            { kUnderline, CFM_UNDERLINE, CFE_UNDERLINE },
                            { kStrikeout, CFM_STRIKEOUT, CFE_STRIKEOUT } };

int OnPlain(PumpMsg*, uintptr_t* data) {
    // Only the four effects are cleared; typeface, size and colour stay.
    ApplyCharFormat(ControlOf(data), CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT, 0);
    return PUMP_CONTINUE;
}

// A selection that is only partly bold shows Bold unchecked, so the first use makes all of it bold
// and the next one removes it.
int OnEffect(PumpMsg* msg, uintptr_t* data) {
    const UINT id = LOWORD(msg->wParam);
    for (const Effect& e : kEffects)
        if (e.command == id) ApplyCharFormat(ControlOf(data), e.mask, Checked(msg->window, id) ? 0 : e.effect);
    return PUMP_CONTINUE;
}

int OnAlign(PumpMsg* msg, uintptr_t* data) {
    PARAFORMAT p = {};
    p.cbSize = sizeof p;
    p.dwMask = PFM_ALIGNMENT;
    // PFA_LEFT, PFA_RIGHT and PFA_CENTER are 1, 2 and 3. The centre command gives 8003 - 8001 + 1
    // = 3.
    p.wAlignment = (WORD)(LOWORD(msg->wParam) - kAlignLeft + PFA_LEFT);
    SendMessageA(ControlOf(data), EM_SETPARAFORMAT, 0, (LPARAM)&p);
    return PUMP_CONTINUE;
}

int OnBullet(PumpMsg* msg, uintptr_t* data) {
    HWND control = ControlOf(data);
    const CHARFORMATA f = SelectionFormat(control);
    PARAFORMAT p = {};
    p.cbSize = sizeof p;
    // Both members are always in the mask. When the bullet is already on they stay zero, which
    // removes the bullet and its hanging indent together.
    p.dwMask = PFM_NUMBERING | PFM_OFFSET;
    if (!Checked(msg->window, kBullet)) {
        p.wNumbering = PFN_BULLET;
        // Heights and offsets are in twips, 20 to a point. 10-point text (200) gets the minimum of
        // 360, a quarter inch; 24-point text (480) gets 480, so that the bullet has room.
        p.dxOffset = f.yHeight > 360 ? f.yHeight : 360;
    }
    SendMessageA(control, EM_SETPARAFORMAT, 0, (LPARAM)&p);
    return PUMP_CONTINUE;
}

int OnWordWrap(PumpMsg*, uintptr_t* data) {
    CMrvRichEdit* editor = EditorOf(data);
    editor->SetWordWrap(editor->WordWrapState() == 0);
    return PUMP_CONTINUE;
}

// The help hook of the font dialog answers the program's help message with the dialogs' set.
UINT_PTR CALLBACK FontHook(HWND, UINT message, WPARAM, LPARAM lParam) {
    // The help message's number is known only at run time, hence a comparison with a call. Its
    // lParam points to the request to be filled in.
    if (message == UtilGetHelpMessage() && lParam) {
        auto* request = (UtilHelpRequest*)lParam;
        request->module = (uintptr_t)UtilGetResourceModule();
        request->helpFile = kHelpSet;
    }
    // Zero leaves the message to the dialog's own processing.
    return 0;
}

// Turns the selection's format into the dialog's LOGFONT and point size, then turns the choice
// back into a character format. Attributes that vary over the selection are shown as not selected.
int OnFont(PumpMsg* msg, uintptr_t* data) {
    UTIL_LATE(ChooseFontA, "comdlg32.dll");
    UTIL_LATE(CommDlgExtendedError, "comdlg32.dll");
    HWND control = ControlOf(data);
    CHARFORMATA f = SelectionFormat(control);
    HDC windowDc = GetDC(msg->window);
    HDC memory = CreateCompatibleDC(windowDc);
    ReleaseDC(msg->window, windowDc);
    LOGFONTA logical = {};
    CHOOSEFONTA choice = {};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = msg->window;
    choice.hDC = memory;
    choice.lpLogFont = &logical;
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    choice.lpfnHook = FontHook;
    // The dialog counts in tenths of a point: 240 twips / 2 = 120, that is 12 points.
    choice.iPointSize = f.yHeight / 2;
    // The negative sign asks for character height rather than cell height. For 12 points at 96
    // dots per inch this is -(12 * 96 / 72) = -16.
    logical.lfHeight = -MulDiv(choice.iPointSize / 10, GetDeviceCaps(memory, LOGPIXELSY), 72);
    if (!(f.dwMask & CFM_SIZE)) choice.Flags |= CF_NOSIZESEL;
    if (!(f.dwMask & CFM_FACE)) choice.Flags |= CF_NOFACESEL;
    const DWORD uniform = CFM_COLOR | CFM_OFFSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    // The dialog's effects are offered only when every one of these attributes is uniform. A
    // single mixed one hides them and leaves the style unselected, and the same flag decides below
    // what is written back.
    const bool effects = (f.dwMask & uniform) == uniform;
    choice.Flags |= effects ? CF_EFFECTS : CF_NOSTYLESEL;
    lstrcpynA(logical.lfFaceName, f.szFaceName, LF_FACESIZE);
    logical.lfCharSet = f.bCharSet;
    logical.lfPitchAndFamily = f.bPitchAndFamily;
    logical.lfWeight = (f.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    logical.lfItalic = (f.dwEffects & CFE_ITALIC) ? 1 : 0;
    logical.lfUnderline = (f.dwEffects & CFE_UNDERLINE) ? 1 : 0;
    logical.lfStrikeOut = (f.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
    choice.rgbColors = f.crTextColor;
    choice.nFontType = SCREEN_FONTTYPE;
    choice.hInstance = (HINSTANCE)UtilGetResourceModule();
    int answer = PUMP_CONTINUE;
    // Cancel also returns false, but with an extended error of 0, so it passes the error branch
    // and ends with PUMP_CONTINUE and the text unchanged. When the dialog library's functions
    // can't be had, CDERR_INITIALIZATION stands in as the error.
    if (Late_ChooseFontA && Late_ChooseFontA(&choice)) {
        CHARFORMATA out = {};
        out.cbSize = sizeof out;
        // "Every attribute" of this record, not every bit: the control would read members of
        // the larger record that this one lacks, the background colour among them.
        out.dwMask = effects ? CFM_ALL : 0xB0000013;
        // Any weight above 400 counts as bold, since the character format used here has just an
        // on/off bold bit.
        if (logical.lfWeight > FW_NORMAL) out.dwEffects |= CFE_BOLD;
        if (logical.lfItalic) out.dwEffects |= CFE_ITALIC;
        if (effects) {
            if (logical.lfUnderline) out.dwEffects |= CFE_UNDERLINE;
            if (logical.lfStrikeOut) out.dwEffects |= CFE_STRIKEOUT;
            out.crTextColor = choice.rgbColors;
        }
        lstrcpynA(out.szFaceName, logical.lfFaceName, LF_FACESIZE);
        out.bCharSet = logical.lfCharSet;
        out.bPitchAndFamily = logical.lfPitchAndFamily;
        // Back from tenths of a point to twips: 120 * 2 = 240.
        out.yHeight = choice.iPointSize * 2;
        SendMessageA(control, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&out);
    } else if (DWORD failure = Late_CommDlgExtendedError ? Late_CommDlgExtendedError() : CDERR_INITIALIZATION) {
        DeleteDC(memory);
        // The dialog took the focus; it goes back to the editor before the error is raised.
        SetFocus(control);
        UtilRaiseError(53, "ChooseFont", (int)failure);
        return PUMP_FAIL;
    }
    DeleteDC(memory);
    SetFocus(control);
    return answer;
}

// An icon picture the OLE dialogs hand back: a metafile picture in a global block.
void FreeIconPicture(HGLOBAL picture) {
    // Null is normal: the user did not ask for an icon.
    if (!picture) return;
    if (auto* metafile = (METAFILEPICT*)GlobalLock(picture)) {
        // Freeing the global block does not free the metafile it names, so the metafile goes
        // first, while the block is locked.
        DeleteMetaFile(metafile->hMF);
        GlobalUnlock(picture);
    }
    GlobalFree(picture);
}

// The classes registered as controls, which Insert Object does not offer.
std::vector<CLSID> ControlClasses() {
    std::vector<CLSID> classes;
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &root) != ERROR_SUCCESS) return classes;
    char name[81];
    for (DWORD i = 0;; ++i) {
        // Reset on each pass, because RegEnumKeyExA overwrites it with the length of the name it
        // returned.
        DWORD size = sizeof name;
        if (RegEnumKeyExA(root, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        char sub[100];
        // At most 79 characters are copied; with the 8 of the suffix and the terminator that makes
        // 88, within the 100 of sub.
        lstrcpynA(sub, name, 80);
        lstrcatA(sub, "\\Control");
        HKEY control = nullptr;
        // A class without a Control subkey is no control and may be offered.
        if (RegOpenKeyExA(root, sub, 0, KEY_READ, &control) != ERROR_SUCCESS) continue;
        RegCloseKey(control);
        WCHAR wide[81];
        MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 81);
        CLSID clsid;
        if (FAILED(CLSIDFromString(wide, &clsid))) break;
        classes.push_back(clsid);
    }
    RegCloseKey(root);
    return classes;
}

int OnInsertObject(PumpMsg* msg, uintptr_t* data) {
    UTIL_LATE(OleUIInsertObjectA, "oledlg.dll");
    CMrvRichEdit* editor = EditorOf(data);
    // The dialog's record points into this vector, so it must live until the dialog returns.
    std::vector<CLSID> excluded = ControlClasses();
    char file[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, file, sizeof file);
    // Cuts the program's path after its last backslash, so the dialog starts in the program's
    // folder. The same buffer brings back the file the user picks.
    if (char* slash = strrchr(file, '\\')) slash[1] = 0;
    OLEUIINSERTOBJECTA insert = {};
    insert.cbStruct = sizeof insert;
    insert.dwFlags = IOF_SHOWHELP | IOF_SELECTCREATENEW | IOF_HIDECHANGEICON;
    insert.hWndOwner = msg->window;
    insert.lpszFile = file;
    insert.cchFile = sizeof file;
    insert.cClsidExclude = (UINT)excluded.size();
    insert.lpClsidExclude = excluded.empty() ? nullptr : excluded.data();
    const UINT result = Late_OleUIInsertObjectA ? Late_OleUIInsertObjectA(&insert) : OLEUI_ERR_STANDARDMIN;
    // The system's dialogs library may answer Cancel with OLEUI_FALSE.
    if (result == OLEUI_CANCEL || result == OLEUI_FALSE) return PUMP_CONTINUE;
    // Stays a failure unless the dialog answered OK, so a dialog error or a missing dialog library
    // reaches the error below.
    HRESULT hr = E_FAIL;
    if (result == OLEUI_OK) {
        RtfSetHostNames(msg->window, (PumpObject*)data[2], editor);
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, file, -1, wide, MAX_PATH);
        const BOOL asIcon = (insert.dwFlags & IOF_CHECKDISPLAYASICON) != 0;
        // Creating from a file passes the path and no class, and may make a link. Creating a new
        // object passes the class alone and never links.
        if (insert.dwFlags & IOF_SELECTCREATEFROMFILE)
            hr = editor->InsertNew(nullptr, wide, (insert.dwFlags & IOF_CHECKLINK) != 0, asIcon, insert.hMetaPict);
        else
            hr = editor->InsertNew(&insert.clsid, nullptr, FALSE, asIcon, insert.hMetaPict);
    }
    // The icon picture still belongs to this method after InsertNew, whether that succeeded or
    // not.
    FreeIconPicture(insert.hMetaPict);
    if (FAILED(hr)) {
        SetFocus(msg->window);
        UtilRaiseError(105, (int)hr);
        return PUMP_FAIL;
    }
    MSG pending;
    // Takes out a left button-up still queued for the book window, which could otherwise be
    // handled as the end of a click the window never saw begin.
    PeekMessageA(&pending, msg->window, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
    return PUMP_CONTINUE;
}

// Offers the formats of the shared paste list for the clipboard's data object, then either lets
// the control paste the chosen one or inserts it as an object.
int OnPasteSpecial(PumpMsg* msg, uintptr_t* data) {
    UTIL_LATE(OleUIPasteSpecialA, "oledlg.dll");
    CMrvRichEdit* editor = EditorOf(data);
    RtfPasteEntries* list = RtfPasteEntryList;
    IDataObject* clip = nullptr;
    if (!list || FAILED(OleGetClipboard(&clip))) {
        UtilRaiseError(106, 0);
        return PUMP_FAIL;
    }
    // Both arrays have nine rows, so a paste list of more entries needs them enlarged. The entries
    // point into texts, which must therefore outlive the dialog.
    OLEUIPASTEENTRYA entries[9] = {};
    char texts[9][2][256] = {};
    for (int i = 0; i < list->count; ++i) {
        LoadStringA(UtilGetResourceModule(), list->entries[i].nameId, texts[i][0], 256);
        LoadStringA(UtilGetResourceModule(), list->entries[i].resultId, texts[i][1], 256);
        entries[i].fmtetc = list->entries[i].format;
        entries[i].lpstrFormatName = texts[i][0];
        entries[i].lpstrResultText = texts[i][1];
        entries[i].dwFlags = list->entries[i].flags;
    }
    OLEUIPASTESPECIALA paste = {};
    paste.cbStruct = sizeof paste;
    paste.hWndOwner = msg->window;
    paste.lpSrcDataObj = clip;
    paste.arrPasteEntries = entries;
    paste.cPasteEntries = list->count;
    paste.arrLinkTypes = list->linkTypes;
    paste.cLinkTypes = list->linkTypeCount;
    const UINT result = Late_OleUIPasteSpecialA ? Late_OleUIPasteSpecialA(&paste) : OLEUI_ERR_STANDARDMIN;
    HRESULT hr = S_OK;
    if (result == OLEUI_OK) {
        // The dialog answers with an index into the array it was given, so entries must keep its
        // order until here.
        const FORMATETC& chosen = entries[paste.nSelectedIndex].fmtetc;
        // Text, rich text and enhanced metafiles are pasted by the control itself. Registering a
        // format name again gives the same number, which makes the comparison valid.
        const bool control = chosen.cfFormat == CF_TEXT || chosen.cfFormat == CF_ENHMETAFILE ||
                             chosen.cfFormat == RegisterClipboardFormatA("Rich Text Format");
        if (control) SendMessageA(ControlOf(data), EM_PASTESPECIAL, chosen.cfFormat, 0);
        else {
            const DWORD aspect = (paste.dwFlags & PSF_CHECKDISPLAYASICON) ? DVASPECT_ICON : DVASPECT_CONTENT;
            // The link choice is tested first, so a linked bitmap becomes a link and not a static
            // picture. Unlinked bitmaps and metafile pictures become static; everything else is
            // embedded.
            const int mode = paste.fLink ? CMrvRichEdit::CREATE_LINK
                             : chosen.cfFormat == CF_DIB || chosen.cfFormat == CF_BITMAP ||
                                     chosen.cfFormat == CF_METAFILEPICT
                                 ? CMrvRichEdit::CREATE_STATIC
                                 : CMrvRichEdit::CREATE_EMBEDDED;
            hr = editor->InsertFromData(clip, mode, aspect, FALSE);
        }
    }
    FreeIconPicture(paste.hMetaPict);
    // The data object is held until the insertion is over, then released on success and failure
    // alike.
    clip->Release();
    if (result != OLEUI_OK && result != OLEUI_CANCEL) hr = E_FAIL;
    // S_FALSE is not a failure code to FAILED, so it is tested separately and reported the same
    // way.
    if (FAILED(hr) || hr == S_FALSE) {
        UtilRaiseError(106, (int)hr);
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

struct CommandRow {
    UINT id;
    PumpHandlerProc handler;
};
// Bound before the paragraph commands, in a separate step; each handler receives the data words of
// RtfOnInitMenu.
const CommandRow kCharacterCommands[] = { { kFont, OnFont },          { kPlain, OnPlain },
                                          { kBold, OnEffect },        { kItalic, OnEffect },
                                          { kUnderline, OnEffect },   { kStrikeout, OnEffect } };
const CommandRow kParagraphCommands[] = { { kAlignLeft, OnAlign },
                                          { kAlignRight, OnAlign },
                                          { kAlignCentre, OnAlign },
                                          { kBullet, OnBullet },
                                          { kParagraph, RtfParagraphCommand },
                                          { kWordWrap, OnWordWrap },
                                          { kTabs, RtfTabsCommand },
                                          { kInsertObject, OnInsertObject } };

// Stops at the first refusal. All rows share RTF_MSG_END_MENU as their end, so raising it once
// removes the whole set.
bool Register(HWND window, const CommandRow* rows, size_t count, const uintptr_t* data) {
    for (size_t i = 0; i < count; ++i)
        if (!PumpAddTransientCommandEvent(window, rows[i].id, PUMP_APPEND, data, rows[i].handler, nullptr,
                                          RTF_MSG_END_MENU))
            return false;
    return true;
}

// The editor whose window had the focus before the menu opened, or none.
RtfEditorNode* FocusedEditor(HWND window) {
    AppData* app = AppGetData(window);
    HWND focus = app ? app->FocusWindow : nullptr;
    char name[41] = "";
    // A remembered window may be gone or be some other control. Only a live window of the
    // rich-edit class goes on to the lookup.
    if (!focus || !IsWindow(focus) || !GetClassNameA(focus, name, sizeof name) || lstrcmpiA(name, "RICHEDIT20A") != 0)
        return nullptr;
    return PumpFindChildWindowGlobal(focus);
}

} // namespace

int RtfOnInitMenu(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    // Must come before any binding: otherwise each menu opening would add another set, and one
    // command would run several times, also for editors focused earlier.
    if (!PumpRaiseEventEvent(window, RTF_MSG_END_MENU, 0, 0, nullptr, nullptr)) return PUMP_CONTINUE;
    RtfEditorNode* node = FocusedEditor(window);
    // With no editor focused the commands stay unbound, as the old set has just been ended.
    if (!node) return PUMP_CONTINUE;
    CMrvRichEdit* editor = node->editor;
    // The commands work on the text: all of it.
    RtfEnsureFullText(editor);
    HWND control = editor->GetSafeHwnd();
    // The clipboard service reads the control from the fourth word.
    const uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)control, (uintptr_t)editor, (uintptr_t)node->owner,
                                                (uintptr_t)control, 0 };
    if (!Register(window, kCharacterCommands, sizeof kCharacterCommands / sizeof *kCharacterCommands, data))
        return PUMP_FAIL;
    const CHARFORMATA f = SelectionFormat(control);
    bool any = false, allUniform = true;
    // Starts unchecked and is set only after the loop, when all four effects are known to be off.
    Check(window, kPlain, false);
    for (const Effect& e : kEffects) {
        // An effect that varies over the selection has its mask bit clear. With half the text
        // bold, Bold shows unchecked and allUniform turns false, so Plain stays unchecked too.
        const bool uniform = (f.dwMask & e.mask) != 0;
        const bool on = uniform && (f.dwEffects & e.effect);
        Check(window, e.command, on);
        any = any || on;
        allUniform = allUniform && uniform;
    }
    if (!any && allUniform) Check(window, kPlain, true);
    if (!Register(window, kParagraphCommands, sizeof kParagraphCommands / sizeof *kParagraphCommands, data))
        return PUMP_FAIL;
    PARAFORMAT p = {};
    editor->GetParaFormat(&p);
    // Paragraphs that differ leave the mask bit clear and the mark off, so the next Bullet command
    // puts bullets on all of them.
    Check(window, kBullet, (p.dwMask & PFM_NUMBERING) && p.wNumbering == PFN_BULLET);
    // The inverse of the sum in OnAlign: for kAlignRight, 8002 - 8001 + 1 = 2, which is PFA_RIGHT.
    // Mixed alignment marks none of the three.
    for (UINT id : { kAlignLeft, kAlignRight, kAlignCentre })
        Check(window, id, (p.dwMask & PFM_ALIGNMENT) && p.wAlignment == id - kAlignLeft + PFA_LEFT);
    Check(window, kWordWrap, editor->WordWrapState() != 0);
    // The paste target's state: what the clipboard holds that the editor can take.
    bool paste = false;
    // One available format is enough. Without a paste list, or with no match, neither paste
    // command is bound here.
    if (RtfPasteEntries* list = RtfPasteEntryList)
        for (int i = 0; i < list->count && !paste; ++i)
            paste = IsClipboardFormatAvailable(list->entries[i].format.cfFormat) != 0;
    if (paste) {
        // Paste goes to the front of its chain, ahead of handlers already bound to the command,
        // and ends with kPasteEnds; Paste Special ends with the rest of the menu set.
        if (!PumpAddTransientCommandEvent(window, kPasteSpecial, PUMP_APPEND, data, OnPasteSpecial, nullptr,
                                          RTF_MSG_END_MENU) ||
            !PumpAddTransientCommandEvent(window, kPaste, PUMP_FRONT, data, ClipboardPasteIntoControl, nullptr,
                                          kPasteEnds))
            return PUMP_FAIL;
    }
    // The links command is bound only when there is a link to work on. The count comes after
    // RtfEnsureFullText, so it is taken on the complete text.
    if (RtfLinkCount(editor) > 0 &&
        !PumpAddTransientCommandEvent(window, RTF_LINKS_COMMAND, PUMP_APPEND, data, RtfLinksCommand, nullptr,
                                      RTF_MSG_END_MENU))
        return PUMP_FAIL;
    return PUMP_CONTINUE;
}
