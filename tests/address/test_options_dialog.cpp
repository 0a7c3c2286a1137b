// ADDRESSOPTIONS on a real book window and book: the defaults of a section without a record,
// OK writing the options and the default address format, a new custom sort field rebuilding
// every contact's spare index (and the same field again rebuilding nothing), and Cancel
// writing nothing; the rebuild leaves the tab records alone.
#include <functional>

#include "address_fixture.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "render/settings.h"
#include "sections/address/address_formats.h"
#include "sections/address/address_options_dialog_res.h"

namespace {

using AddressOptionsDialog = AddressBookTest;

// A field of the contact as the book holds it now, read through a fresh handle.
std::string Bytes(BackRecord r, int field) {
    // Field 0 holds the eight-byte id by which the record is found again. It is copied out first,
    // so the seek doesn't depend on the pointer BackFieldGet returned.
    BYTE id[8] = {};
    if (const void* value = BackFieldGet(r, 0, nullptr)) memcpy(id, value, sizeof id);
    long position = 0;
    BackRecord fresh = BackRecSeek(BackRecGetTable(r), 0, id, 1, &position);
    const char* p = fresh > 0 ? (const char*)BackFieldGet(fresh, field, nullptr) : nullptr;
    const int size = p ? BackFieldGetSize(fresh, field) : 0;
    // The size is passed explicitly because a key can contain nulls, as "MARK" followed by two
    // nulls does below. A record or field that can't be read gives an empty string.
    std::string out(p ? p : "", (size_t)(size > 0 ? size : 0));
    // The seek may hand back the caller's own handle, which the caller still uses and closes
    // itself.
    if (fresh > 0 && fresh != r) BackRecClose(fresh, 0);
    return out;
}

// Selects the sort combo's item whose data is the field.
void ChooseCustomField(HWND dialog, int field) {
    const LRESULT count = SendDlgItemMessageA(dialog, IDC_ADDROPT_SORT, CB_GETCOUNT, 0, 0);
    // Items 0 to 4 are the fixed sort orders, so the search for a custom field starts at 5. If no
    // item carries the field, the selection stays as it was.
    for (LRESULT i = 5; i < count; ++i)
        if (SendDlgItemMessageA(dialog, IDC_ADDROPT_SORT, CB_GETITEMDATA, (WPARAM)i, 0) == field)
            SendDlgItemMessageA(dialog, IDC_ADDROPT_SORT, CB_SETCURSEL, (WPARAM)i, 0);
}

}  // namespace

// Drives the options command through the window's message pump. Bind attaches AddrOptionsCommand
// to the section options message, and Run raises that message while a scripted dialog supplies the
// answer. Bind has to come first, or Run has no command to reach.
class AddressOptionsDialogTest : public AddressBookTest {
protected:
    void Bind(SectionInstance* s) {
        // The first caller word carries the section to the command; the remaining words are zero.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)s};
        ASSERT_TRUE(PumpAddEventEvent(m_window.Hwnd(), PUMP_MSG_SECTION_OPTIONS, PUMP_APPEND, words,
                                      AddrOptionsCommand, nullptr));
    }
    // The answer is queued before the message is raised, because the dialog opens and closes
    // inside Raise. The step works on the open dialog before the button is pressed. The return
    // value is the command's answer, which the tests expect to be 2 after OK.
    int Run(SectionInstance* s, int button, TesScriptedDialogs::Step fill) {
        TesScriptedDialogs dialogs;
        dialogs.Answer(button, fill);
        const int answer = Raise(PUMP_MSG_SECTION_OPTIONS, (LPARAM)s);
        EXPECT_EQ(dialogs.Count(), 1u);
        return answer;
    }
};

TEST_F(AddressOptionsDialogTest, ASectionWithoutARecordOpensWithTheBuiltInSettings) {
    SectionInstance* s = AddSection("Contacts");
    View(s);
    Bind(s);
    // The dialog's controls are gone once Run returns, so the step copies their values here for
    // the checks. The -1 defaults match no expected selection, so a step that never ran would fail
    // the test.
    struct Seen {
        LRESULT view = -1, sort = -1, shown = -1, headings = -1, format = -1;
        int track = 0;
        std::string customLabel, preview;
    } seen;
    Run(s, IDCANCEL, [&](HWND dialog) {
        seen.view = SendDlgItemMessageA(dialog, IDC_ADDROPT_VIEW, CB_GETCURSEL, 0, 0);
        seen.sort = SendDlgItemMessageA(dialog, IDC_ADDROPT_SORT, CB_GETCURSEL, 0, 0);
        seen.shown = SendDlgItemMessageA(dialog, IDC_ADDROPT_ADDRESS_SHOWN, CB_GETCURSEL, 0, 0);
        seen.headings = SendDlgItemMessageA(dialog, IDC_ADDROPT_HEADINGS, CB_GETCURSEL, 0, 0);
        seen.format = SendDlgItemMessageA(dialog, IDC_ADDROPT_FORMAT, CB_GETCURSEL, 0, 0);
        seen.track = IsDlgButtonChecked(dialog, IDC_ADDROPT_TRACK);
        char text[256] = "";
        // This changes the sort combo, so it has to come after the default selection has been
        // read. The combo's own text is then the name of the chosen field.
        ChooseCustomField(dialog, ADDR_F_ZIP);
        GetDlgItemTextA(dialog, IDC_ADDROPT_SORT, text, sizeof text);
        seen.customLabel = text;
        GetDlgItemTextA(dialog, IDC_ADDROPT_PREVIEW, text, sizeof text);
        seen.preview = text;
    });
    EXPECT_EQ(seen.view, 2);
    EXPECT_EQ(seen.sort, 0);
    EXPECT_EQ(seen.shown, 0);
    EXPECT_EQ(seen.headings, 3);
    EXPECT_EQ(seen.format, AddrDefaultFormat());
    EXPECT_EQ(seen.track, BST_CHECKED);
    char zip[128] = "";
    AddrFieldLabelText(s, ADDR_F_ZIP, zip, sizeof zip);
    EXPECT_EQ(seen.customLabel, zip) << "the custom field is named by its label";
    EXPECT_NE(seen.preview.find(zip), std::string::npos) << "the preview shows the labels: " << seen.preview;
    // The step had moved the combo to a custom field, so an order of 0 proves that the selection
    // was dropped.
    EXPECT_EQ(View(s)->options.sortOrder, 0) << "Cancel changes nothing";
}

TEST_F(AddressOptionsDialogTest, OkWritesTheOptionsAndTheDefaultAddressFormat) {
    SectionInstance* s = AddSection("Contacts");
    View(s);
    Bind(s);
    EXPECT_EQ(Run(s, IDOK,
                  [](HWND dialog) {
                      SendDlgItemMessageA(dialog, IDC_ADDROPT_VIEW, CB_SETCURSEL, 1, 0);
                      // Position 2 in the combo becomes sort order 2, for which the view must then
                      // use the company index.
                      SendDlgItemMessageA(dialog, IDC_ADDROPT_SORT, CB_SETCURSEL, 2, 0);
                      SendDlgItemMessageA(dialog, IDC_ADDROPT_HEADINGS, CB_SETCURSEL, 1, 0);
                      SendDlgItemMessageA(dialog, IDC_ADDROPT_FORMAT, CB_SETCURSEL, 2, 0);
                      CheckDlgButton(dialog, IDC_ADDROPT_TURN_AFTER, BST_CHECKED);
                  }),
              2)
        << UtilGetErrorCode();
    const AddrOptions& o = View(s)->options;
    EXPECT_EQ(o.viewMode, 1);
    EXPECT_EQ(o.sortOrder, 2);
    EXPECT_EQ(o.tabPageMode, 1);
    EXPECT_EQ(o.turnAfterEdit, 1);
    EXPECT_EQ(View(s)->sortIndex, ADDR_F_COMPANY_INDEX);
    // The fallback of 0 differs from the expected 3, so a setting that was never stored can't
    // pass.
    EXPECT_EQ(AppReadSettingInt(ADDR_ROOT_KEY, ADDR_DEFAULT_FORMAT_VALUE, 0, UTIL_PROFILE_USER), 3)
        << "the third format's position + 1";
    // Read back from the book.
    if (AddrViewState* view = AddrGetViewState(s)) AddrFreeViewState(view);
    // The pointer is cleared because the state behind it was just freed; View then has to load a
    // new one from the stored record. The reference o points into the freed state and must not be
    // used from here on.
    s->sectionData = nullptr;
    EXPECT_EQ(View(s)->options.viewMode, 1);
    EXPECT_EQ(View(s)->options.sortOrder, 2);
}

TEST_F(AddressOptionsDialogTest, ANewCustomSortFieldRebuildsEveryContactsSpareIndexAndTheSameFieldNothing) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    Bind(s);
    // The two zips differ, so each contact's key can be recognised by its own digits.
    TesContact a, b;
    a.last = "Adams";
    a.zip = {"30301"};
    b.last = "Baker";
    b.zip = {"90210"};
    BackRecord ra = AddContact(s, a), rb = AddContact(s, b);
    ASSERT_NE(Bytes(ra, ADDR_F_SPARE_INDEX).find("30301"), std::string::npos) << "Zip is the default field";

    // Country: the contacts have none, so their spare keys go.
    ASSERT_EQ(Run(s, IDOK, [](HWND dialog) { ChooseCustomField(dialog, ADDR_F_COUNTRY); }), 2) << UtilGetErrorCode();
    // The view pointer fetched at the start is still the section's state: OK changes it in place.
    EXPECT_EQ(view->options.customSortField, ADDR_F_COUNTRY);
    EXPECT_EQ(Bytes(ra, ADDR_F_SPARE_INDEX).find("30301"), std::string::npos);
    EXPECT_EQ(Bytes(rb, ADDR_F_SPARE_INDEX).find("90210"), std::string::npos);

    // Zip again: rebuilt from the zips.
    ASSERT_EQ(Run(s, IDOK, [](HWND dialog) { ChooseCustomField(dialog, ADDR_F_ZIP); }), 2) << UtilGetErrorCode();
    EXPECT_NE(Bytes(ra, ADDR_F_SPARE_INDEX).find("30301"), std::string::npos);
    EXPECT_NE(Bytes(rb, ADDR_F_SPARE_INDEX).find("90210"), std::string::npos);

    // The same field once more rebuilds nothing: a key changed behind its back stays.
    ASSERT_EQ(BackRecLock(rb), 1);
    // The nulls are appended one by one as characters, so the string keeps them and its size is 6.
    // A single literal with embedded nulls would have been cut at the first.
    const std::string marked = std::string("MARK") + '\0' + '\0';
    ASSERT_TRUE(BackFieldSet(rb, ADDR_F_SPARE_INDEX, marked.data(), (int)marked.size()));
    ASSERT_TRUE(BackRecWrite(rb, 1));
    ASSERT_EQ(Run(s, IDOK, [](HWND dialog) { ChooseCustomField(dialog, ADDR_F_ZIP); }), 2) << UtilGetErrorCode();
    // A rebuild would have replaced the marker with a key made from 90210, so finding it shows
    // that the contact was left alone.
    EXPECT_NE(Bytes(rb, ADDR_F_SPARE_INDEX).find("MARK"), std::string::npos);
    BackRecClose(ra, 0);
    BackRecClose(rb, 0);
}

namespace {

// The child of the field-label dialog that holds the first tab page's list and edit.
BOOL CALLBACK FindLabelPage(HWND child, LPARAM found) {
    // A page is recognised by having both controls, and the shown one by its own WS_VISIBLE style.
    // IsWindowVisible would also depend on whether the parent windows are visible.
    if (GetDlgItem(child, 150) && GetDlgItem(child, 151) && (GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE)) {
        *(HWND*)found = child;
        // Returning FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

// Renames the first label of the first page in the field-label dialog.
void RenameFirstLabel(HWND fields, const char* text) {
    HWND page = nullptr;
    EnumChildWindows(fields, FindLabelPage, (LPARAM)&page);
    // A failed assertion returns from this helper only; the scripted dialog still gets its answer.
    ASSERT_TRUE(page);
    SendDlgItemMessageA(page, 150, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no notification, so the selection change is reported by hand, to the
    // dialog and not to the page. It goes out before the text is set, so that the new text belongs
    // to the newly selected label.
    SendMessageA(fields, WM_COMMAND, MAKEWPARAM(150, LBN_SELCHANGE), (LPARAM)GetDlgItem(page, 150));
    SetDlgItemTextA(page, 151, text);
}

}  // namespace

TEST_F(AddressOptionsDialogTest, LabelsRenamedFromTheDialogTakeEffectOnOkAndNotOnCancel) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    Bind(s);
    // The first entry of the first page is label 7 of the flat field label list, not label 0.
    const std::string before = AddrLabelNth(view->fieldLabels, 7);
    ASSERT_FALSE(before.empty());
    struct Row {
        int button;
        bool renamed;
    };
    // Cancel runs first because OK changes the label for good, and the Cancel row compares with
    // the original text.
    const Row rows[] = {{IDCANCEL, false}, {IDOK, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        TesScriptedDialogs dialogs;
        // The options dialog takes the first answer. Its step opens the label dialog, which takes
        // the second and closes before SendMessageA returns. The label dialog is confirmed in both
        // rows, so the outer button alone decides whether the new name is kept.
        dialogs.Answer(row.button, [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDC_ADDROPT_LABELS, 0); });
        dialogs.Answer(IDOK, [](HWND fields) { RenameFirstLabel(fields, "Job title"); });
        Raise(PUMP_MSG_SECTION_OPTIONS, (LPARAM)s);
        EXPECT_EQ(dialogs.Count(), 2u);
        EXPECT_EQ(view->pendingFieldLabels, nullptr) << "nothing stays pending";
        EXPECT_EQ(std::string(AddrLabelNth(view->fieldLabels, 7)), row.renamed ? "Job title" : before);
    }
}

TEST_F(AddressOptionsDialogTest, ANewCustomSortFieldRebuildsTheContactsAndLeavesTheTabRecordsAlone) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    Bind(s);
    TesContact a;
    a.last = "Adams";
    a.zip = {"30301"};
    BackRecord ra = AddContact(s, a);
    // Another user of the book holds a tab record: a rebuild that touched it would stop there.
    char tableName[128] = "";
    // The name comes from the open section table, so that the second opening of the book reaches
    // the same table.
    ASSERT_TRUE(BackTableGetName(s->sectionTable, tableName, sizeof tableName));
    VIRTUALFILE vf{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, m_path.c_str()));
    // Opening the same path again gives a separate file handle, and a lock taken through it acts
    // as another user's.
    BackFile other = BackFileOpenConvert(nullptr, 0, &vf, Tags(), 0, nullptr, 5, 66, nullptr);
    if (vf.block) GlobalFree(vf.block);
    ASSERT_GT(other, 0) << UtilGetErrorCode();
    BackTable otherTable = BackTableOpen(other, tableName);
    ASSERT_GT(otherTable, 0);
    BackRecord held = 0;
    const long count = BackIndexGetCount(otherTable, ADDR_F_LAST_NAME_INDEX);
    // Index positions start at 1. The loop ends at the first tab record, which stays open in held,
    // and closes the other records it opened on the way.
    for (long position = 1; position <= count && !held; ++position) {
        BackRecord r = BackRecOpenAt(otherTable, ADDR_F_LAST_NAME_INDEX, position);
        if (r > 0 && AddrIsTabRecord(r)) held = r;
        else if (r > 0) BackRecClose(r, 0);
    }
    ASSERT_GT(held, 0) << "the section has its letter tabs";
    // The lock lasts until after the dialog run, so it covers the whole rebuild.
    ASSERT_EQ(BackRecLock(held), 1);

    // OK pressed from the dialog's own step: a dialog that OK leaves open is cancelled after.
    TesScriptedMessageBoxes boxes;
    const int answer = Run(s, IDCANCEL, [](HWND dialog) {
        ChooseCustomField(dialog, ADDR_F_COUNTRY);
        // SendMessageA returns only after OK has been handled, so the rebuild runs inside this
        // step.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(boxes.Count(), 0u) << "OK applied without a complaint: " << (boxes.Count() ? boxes.Shown()[0] : "");
    BackRecUnlock(held);
    BackRecClose(held, 0);
    BackTableClose(otherTable, 0);
    BackFileClose(other);
    // The answer is checked after the second opening has been released, and the contact's key is
    // read with no foreign lock left in the book.
    EXPECT_EQ(answer, 2) << UtilGetErrorCode();
    EXPECT_EQ(view->options.customSortField, ADDR_F_COUNTRY);
    EXPECT_EQ(Bytes(ra, ADDR_F_SPARE_INDEX).find("30301"), std::string::npos) << "the contact's key is rebuilt";
    BackRecClose(ra, 0);
}
