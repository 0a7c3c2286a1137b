// The writer of a Web addresses section's "Url Options" record: the options dialog and the view
// and sort commands keep the section's choices in the book through it.
#include "web_private.h"

#include <string.h>

#include "app_state.h"
#include "framework/section_instance.h"
#include "rovuvo_owner.h"
#include "sections/sect_private.h"
#include "tsutil.h"
#include "url_options_res.h"

namespace {

enum { kSectionId = 3, kSecurity = 15, kListViewName = 17 };
enum { kCommandSortFirst = 3060, kCommandSortLast = 3062 };
const int kWriteAccess = 3;

bool Set16(BackRecord row, int field, int16_t value) { return BackFieldSet(row, field, &value, 1) != FALSE; }
bool Set32(BackRecord row, int field, BOOL value) {
    DWORD word = value ? 1 : 0;
    return BackFieldSet(row, field, &word, 1) != FALSE;
}

template <typename T>
bool Get(BackRecord row, int field, T* out) {
    const void* value = BackFieldGet(row, field, nullptr);
    if (!value) return false;
    *out = 0;
    int size = BackFieldGetSize(row, field);
    memcpy(out, value, size < (int)sizeof *out ? size : sizeof *out);
    return true;
}

// Account security is written unless it is being turned off, which needs the book's password;
// a refusal leaves it on, in the record and in the state.
bool WriteSecurity(HWND window, BackTable table, BackRecord row, UrlOptions* options) {
    int16_t stored = 0;
    const bool known = Get(row, kSecurity, &stored);
    if (known && stored == 1 && options->accountSecurity == 0) {
        bool confirmed = false;
        try {
            confirmed = BackConfirmPassword(window, table) != FALSE;
        } catch (CTesException*) {
            confirmed = false;
        }
        if (!confirmed) {
            // A wrong or cancelled password is this notice's whole answer.
            UtilClearError();
            UtilMessageBox(window, UtilGetResourceModule(), nullptr, IDS_URL_SECURITY_KEPT, MB_OK | MB_ICONEXCLAMATION);
            options->accountSecurity = 1;
            return true;
        }
    }
    return Set16(row, kSecurity, options->accountSecurity);
}

// The attached layout record's choices against the state's: a change measures the pages again.
bool CheckLayout(BackRecord row, UrlSectionState* state) {
    BackRecord attached = BackRecOpenAttached(row);
    if (attached == -1) return false;
    DWORD indexLine = 1, tabs = 1;
    int16_t sort = 0, foreground = 0;
    if (attached != 0) {
        int32_t mustA = 0, mustB = 0;
        bool read = Get(attached, 10, &indexLine) && Get(attached, 9, &tabs) && Get(attached, 4, &mustA) &&
                    Get(attached, 8, &mustB);
        Get(attached, 5, &sort);
        Get(attached, 7, &foreground);
        BackRecClose(attached, 0);
        if (!read) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The options' layout record lacks a field.");
            return false;
        }
    }
    const UrlOptions& o = state->options;
    if ((indexLine != 0) != (o.showIndexLine != 0) || (tabs != 0) != (o.showTabs != 0) || sort != o.sort ||
        foreground != o.foregroundTab)
        state->cardsPerPage = 0;
    return true;
}

// The book menu's sort item, and the marks of the page bars' view and sort menus.
BOOL CheckSortItem(HWND window, UrlSectionState* state) {
    const int sort = state->options.sort;
    HMENU menu = window ? GetMenu(window) : nullptr;
    if (menu && sort >= 0 && sort <= kCommandSortLast - kCommandSortFirst) {
        CheckMenuRadioItem(menu, kCommandSortFirst, kCommandSortLast, kCommandSortFirst + sort, MF_BYCOMMAND);
        DrawMenuBar(window);
    }
    return UrlMarkPaneMenus(window, state);
}

}  // namespace

BOOL UrlWriteOptions(HWND window, SectionInstance* section, BOOL withSecurity) {
    UrlSectionState* state = UrlGetState(section);
    if (!state) return FALSE;
    const char* name = g_App.UrlOptionsName ? g_App.UrlOptionsName : "Url Options";
    sect::TableHandle table(BackTableOpen(section->bookFile, name));
    if (table.get() == 0) {
        UtilRaiseError(1, "The book has no Web addresses options table.");
        return FALSE;
    }
    if (table.get() == -1) return FALSE;
    // A reader keeps the change for this session only; the indexes still follow the sort.
    if (BackTableGetAccess(table.get()) < kWriteAccess)
        return UrlSetIndexFlags(section, state) && CheckSortItem(window, state);

    sect::TableWrite write(table.get());
    if (!write.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), kSectionId, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    const bool made = row.get() == 0;
    if (made) {
        row.reset(BackRecCreate(table.get()));
        if (row.get() <= 0) return FALSE;
    } else if (!BackRecLock(row.get())) {
        return FALSE;
    }
    BackRecord r = row.get();
    UrlOptions& o = state->options;
    bool ok = BackFieldSet(r, kSectionId, section->storedId, 1) && Set16(r, 4, o.viewMode) && Set16(r, 5, o.sort) &&
              Set16(r, 6, o.display) && Set16(r, 7, o.foregroundTab) && Set16(r, 8, o.paging) &&
              Set16(r, 14, o.defaultType);
    if (ok && withSecurity) ok = WriteSecurity(window, table.get(), r, &o);
    // A record made by a view or sort choice would read back as security off: it starts with
    // the section's own, which turning off through the dialog alone can change.
    else if (ok && made) ok = Set16(r, kSecurity, o.accountSecurity);
    ok = ok && Set32(r, 9, o.showTabs) && Set32(r, 10, o.showIndexLine) && Set32(r, 11, o.showConfidentialIcon) &&
         Set32(r, 12, o.setAcctConfidential) && Set32(r, 13, o.turnAfterEdit) && Set32(r, 16, o.autoFill) &&
         BackFieldSetText(r, kListViewName, 0, o.listViewName ? o.listViewName : "", -1);
    ok = ok && CheckLayout(r, state) && BackRecWrite(r, 1);
    if (!ok) {
        BackRecRevert(r);
        return FALSE;
    }
    if (!UrlSetIndexFlags(section, state)) return FALSE;
    if (!write.End(TRUE)) return FALSE;
    return CheckSortItem(window, state);
}
