// The web-address register in the real registry of the run's Wine prefix: which cards it holds
// (an address, account data and prefill), that an address is named without its query, that the
// book file is its data and is listed under "UrlFiles", what a card dialog's edit moves, and the
// options writer that keeps account security on when the book's password is refused.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "dialogs.h"
#include "entry/entry_handlers.h"
#include "message_boxes.h"
#include "rovuvo_owner.h"
#include "sections/web/url_options_res.h"
#include "web_fixture.h"

namespace {

const char kUrls[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\Urls";
const char kUrlFiles[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\UrlFiles";

void ClearRegister() {
    RegDeleteKeyA(HKEY_CURRENT_USER, kUrls);
    RegDeleteKeyA(HKEY_CURRENT_USER, kUrlFiles);
}

// The text of a value, or "<none>" when the key or value is missing.
std::string Value(const char* key, const char* name) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
    char data[1024] = "";
    DWORD size = sizeof data - 1, type = 0;
    LONG status = RegQueryValueExA(k, name, nullptr, &type, (BYTE*)data, &size);
    RegCloseKey(k);
    if (status != ERROR_SUCCESS) return "<none>";
    return data;
}

int ValueCount(const char* key) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return 0;
    DWORD values = 0;
    RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(k);
    return (int)values;
}

std::string Text(const char* text) { return text ? text : "<none>"; }

TEST(UrlRegister, WhatAnEditMovesFollowsTheAddressTheAccountAndThePrefill) {
    struct Case {
        const char* what;
        bool isNew;
        UrlRegisterCard stored;
        UrlRegisterCard typed;
        const char* removed;
        const char* added;
    };
    static const Case kCases[] = {
        {"new card with account and prefill", true, {}, {"a.com", 1, 1}, nullptr, "a.com"},
        {"new card, prefill without account", true, {}, {"a.com", 0, 1}, nullptr, nullptr},
        {"new card, account without prefill", true, {}, {"a.com", 1, 0}, nullptr, nullptr},
        {"new card without address", true, {}, {"", 1, 1}, nullptr, nullptr},
        {"only the case changes", false, {"a.com/X", 1, 1}, {"A.COM/x", 1, 1}, nullptr, nullptr},
        {"the address moves", false, {"a.com", 1, 1}, {"b.com", 1, 1}, "a.com", "b.com"},
        {"the address moves off an unregistered card", false, {"a.com", 1, 0}, {"b.com", 1, 1}, nullptr, "b.com"},
        {"the account goes", false, {"a.com", 1, 1}, {"a.com", 0, 1}, "a.com", nullptr},
        {"the prefill goes", false, {"a.com", 1, 1}, {"a.com", 1, 0}, "a.com", nullptr},
        {"the account comes", false, {"a.com", 0, 1}, {"a.com", 1, 1}, nullptr, "a.com"},
        {"the address is cleared", false, {"a.com", 1, 1}, {"", 1, 1}, "a.com", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        UrlRegisterPlan plan = UrlRegisterDecide(c.isNew ? nullptr : &c.stored, c.typed, TRUE);
        EXPECT_EQ(Text(plan.removeAddress), Text(c.removed));
        EXPECT_EQ(Text(plan.addAddress), Text(c.added));
    }
    // Stored for another subsystem, the card is registered as it stands.
    UrlRegisterCard stored{"c.com", 1, 1};
    EXPECT_EQ(Text(UrlRegisterDecide(&stored, {}, FALSE).addAddress), "c.com");
    stored.prefill = 0;
    EXPECT_EQ(Text(UrlRegisterDecide(&stored, {}, FALSE).addAddress), "<none>");

    char name[64];
    UrlRegisterValueName("http://a.com/x?user=1?b", name, sizeof name);
    EXPECT_STREQ(name, "http://a.com/x");
    UrlRegisterValueName("http://a.com/x", name, 8);
    EXPECT_STREQ(name, "http://");
}

class UrlRegisterBook : public testing::Test {
protected:
    void SetUp() override {
        ClearRegister();
        section = book.LoadOne();
        ASSERT_NE(section, nullptr);
        ASSERT_EQ(BackSessionOpen(book.Hwnd(), &session), 1);
        ASSERT_TRUE(BackSessionAttachFile(session, book.File()));
        cache = BackDirCacheOpen(session);
        ASSERT_NE(cache, nullptr);
    }
    void TearDown() override {
        if (cache) BackDirCacheClose(cache);
        if (session) BackSessionClose(session);
        ClearRegister();
    }
    // A stored card with the register's fields.
    BackRecord Card(const char* title, const char* address, const char* account, DWORD login, int16_t prefill) {
        BackRecord card = book.Add(section->sectionTable, title, address, account);
        EXPECT_GT(card, 0);
        EXPECT_TRUE(BackTableBeginWrite(section->sectionTable));
        EXPECT_TRUE(BackRecLock(card));
        EXPECT_TRUE(BackFieldSet(card, URL_F_NEED_LOGIN, &login, 1));
        EXPECT_TRUE(BackFieldSet(card, URL_F_PREFILL, &prefill, 1));
        EXPECT_TRUE(BackRecWrite(card, 1));
        EXPECT_TRUE(BackTableEndWrite(section->sectionTable, 1));
        return card;
    }
    std::string FileName() {
        char file[MAX_PATH * 2] = "";
        EXPECT_TRUE(BackDirCacheGetFileName(cache, file, sizeof file));
        return file;
    }

    TesUrlBook book;
    SectionInstance* section = nullptr;
    BackSession session = 0;
    BackDirCache cache = nullptr;
};

TEST_F(UrlRegisterBook, TheCacheNamesTheBookFileTheRegisterHoldsUnderEveryAddress) {
    const std::string file = FileName();
    EXPECT_EQ(lstrcmpiA(file.c_str(), book.Path().c_str()), 0) << file << " / " << book.Path();
    {
        UtilTrap t80(80);
        char tiny[4];
        EXPECT_FALSE(BackDirCacheGetFileName(cache, tiny, sizeof tiny));
        EXPECT_EQ(UtilGetErrorCode(), 80);
        UtilClearError();
    }

    // Two addresses that differ only after '?' share one value; deleting either removes it.
    BackRecord first = Card("Shop", "http://shop.example/login?a=1", "ann", 1, 1);
    BackRecord second = Card("Shop two", "http://shop.example/login?b=2", "bob", 1, 1);
    BackRecord noAccount = Card("News", "http://news.example/", "", 0, 1);
    for (BackRecord card : {first, second, noAccount}) EXPECT_TRUE(UrlRegisterUpdate(nullptr, card, cache, FALSE));
    EXPECT_EQ(Value(kUrls, "http://shop.example/login"), file);
    EXPECT_EQ(Value(kUrlFiles, file.c_str()), "");
    EXPECT_EQ(ValueCount(kUrls), 1);  // a card with prefill but no account data is not registered
    EXPECT_EQ(ValueCount(kUrlFiles), 1);
    EXPECT_TRUE(UrlRegisterRemove(second));
    EXPECT_EQ(Value(kUrls, "http://shop.example/login"), "<none>");
    EXPECT_EQ(ValueCount(kUrlFiles), 1);  // the file list only grows
    EXPECT_TRUE(UrlRegisterRemove(noAccount));
    for (BackRecord card : {first, second, noAccount}) BackRecClose(card, 0);
}

// A card dialog stand-in: the address on the dialog, the account fields on a page below it.
struct CardControls {
    HWND dialog, page, address, account, password, prefill;
    CardControls() {
        dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        page = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 300, 150, dialog, (HMENU)3, nullptr, nullptr);
        address = Make(dialog, "EDIT", 1001, 0);
        account = Make(page, "EDIT", 1017, 0);
        password = Make(page, "EDIT", 1018, 0);
        prefill = Make(page, "BUTTON", 1044, BS_AUTOCHECKBOX);
    }
    ~CardControls() { DestroyWindow(dialog); }
    static HWND Make(HWND parent, const char* cls, int id, DWORD style) {
        return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 100, 20, parent, (HMENU)(INT_PTR)id, nullptr,
                               nullptr);
    }
    void Type(const char* web, const char* name, const char* secret, bool fill) {
        SetWindowTextA(address, web);
        SetWindowTextA(account, name);
        SetWindowTextA(password, secret);
        SendMessageA(prefill, BM_SETCHECK, fill ? BST_CHECKED : BST_UNCHECKED, 0);
    }
};

TEST_F(UrlRegisterBook, TheCardDialogsEditsMoveTheAddressesValue) {
    const std::string file = FileName();
    CardControls controls;
    ASSERT_NE(controls.prefill, nullptr);
    BackRecord card = Card("Bank", "https://bank.example/in", "ann", 1, 1);
    ASSERT_TRUE(UrlRegisterUpdate(nullptr, card, cache, FALSE));
    ASSERT_EQ(Value(kUrls, "https://bank.example/in"), file);

    // Only the case: the value stays as it was named.
    controls.Type("HTTPS://BANK.EXAMPLE/IN", "ann", "", true);
    EXPECT_TRUE(UrlRegisterUpdate(controls.dialog, card, cache, FALSE));
    EXPECT_EQ(ValueCount(kUrls), 1);
    // A new address moves the value; the password alone is account data.
    controls.Type("https://bank.example/new?x=1", "", "pw", true);
    EXPECT_TRUE(UrlRegisterUpdate(controls.dialog, card, cache, FALSE));
    EXPECT_EQ(Value(kUrls, "https://bank.example/new"), file);
    EXPECT_EQ(ValueCount(kUrls), 1);
    // A new card with prefill but no account data is not registered.
    controls.Type("https://other.example/", "", "", true);
    EXPECT_TRUE(UrlRegisterUpdate(controls.dialog, 0, cache, TRUE));
    EXPECT_EQ(Value(kUrls, "https://other.example/"), "<none>");
    // The card as stored after that edit; then clearing its prefill removes its value.
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    ASSERT_TRUE(BackRecLock(card));
    ASSERT_TRUE(BackFieldSetText(card, URL_F_ADDRESS, 0, "https://bank.example/new?x=1", -1));
    ASSERT_TRUE(BackFieldSetText(card, URL_F_ACCOUNT, 0, "", -1));
    ASSERT_TRUE(BackFieldSetText(card, URL_F_PASSWORD, 0, "pw", -1));
    ASSERT_TRUE(BackRecWrite(card, 1));
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    controls.Type("https://bank.example/new?x=1", "", "pw", false);
    EXPECT_TRUE(UrlRegisterUpdate(controls.dialog, card, cache, FALSE));
    EXPECT_EQ(ValueCount(kUrls), 0);
    BackRecClose(card, 0);
}

TEST_F(UrlRegisterBook, ACardStoredForAnotherPartOrDeletedKeepsItsKeysAndTheRegisterInStep) {
    section->session = session;  // the section's store session names the book file
    const std::string file = FileName();
    BackRecord card = Card("Bank", "https://bank.example/in?x=1", "ann", 1, 1);
    // Another part renames the card and hands it over to be stored.
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    ASSERT_TRUE(BackRecLock(card));
    ASSERT_TRUE(BackFieldSetText(card, URL_F_TITLE, 0, "Zebra bank", -1));
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    ASSERT_TRUE(BackRecLock(card));
    EntryCommitRequest store{};
    store.entry = card;
    store.noUndo = TRUE;
    store.zero[2] = 1;  // no refresh
    PumpMsg out{};
    EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&store, nullptr, &out), PUMP_FAIL);
    EXPECT_EQ(out.result, 1) << "done";
    const char* key = (const char*)BackFieldGet(card, URL_F_TITLE_INDEX, nullptr);
    EXPECT_STREQ(key ? key : "", "Z");
    EXPECT_EQ(Value(kUrls, "https://bank.example/in"), file);

    // A divider is never deleted.
    BackRecord divider = BackRecOpenAt(section->sectionTable, URL_F_TITLE_INDEX, 2);
    ASSERT_GT(divider, 0);
    ASSERT_TRUE(UrlIsPlaceholder(divider));
    const long before = BackIndexGetCount(section->sectionTable, URL_F_TITLE_INDEX);
    EntryDeleteRequest remove{};
    remove.entry = divider;
    remove.passOn = 1;  // no undo
    book.Raise(PUMP_MSG_DELETE_ENTRY, (LPARAM)&remove);
    EXPECT_EQ(BackIndexGetCount(section->sectionTable, URL_F_TITLE_INDEX), before);
    BackRecClose(divider, 0);
    // The card goes, and with the register flag its address leaves the register.
    ASSERT_TRUE(BackRecLock(card));
    remove.entry = card;
    remove.repeatFlag = TRUE;
    PumpMsg deleted{};
    EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, &deleted),
              PUMP_FAIL)
        << UtilGetErrorCode();
    EXPECT_EQ(deleted.result, 1) << "a card that was not shown is deleted all the same";
    EXPECT_EQ(BackIndexGetCount(section->sectionTable, URL_F_TITLE_INDEX), before - 1);
    EXPECT_EQ(Value(kUrls, "https://bank.example/in"), "<none>");
    BackRecClose(card, 0);
    section->session = 0;
}

// An edit in the list moves the register as the card dialog's would: the value of the address
// the card had before the edit goes, and a card that loses its account leaves the register.
TEST_F(UrlRegisterBook, AnEditInTheListMovesTheAddressesValueFromTheStoredAddress) {
    section->session = session;
    UrlSectionState* state = UrlGetState(section);
    ASSERT_NE(state, nullptr);
    // The left page the stored card's pages are counted on.
    struct PumpObjectAttributes a = {};
    a.type = 9001;
    a.id = 0x80000222;
    a.rect = {0, 0, 400, 500};
    PumpObject* page = PumpAppendChildObject(book.Hwnd(), nullptr, &a, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    const std::string file = FileName();
    BackRecord card = Card("Bank", "https://bank.example/in?x=1", "ann", 1, 1);
    ASSERT_TRUE(UrlRegisterUpdate(nullptr, card, cache, FALSE));
    ASSERT_EQ(Value(kUrls, "https://bank.example/in"), file);
    BackTable table = section->sectionTable;
    struct Step {
        const char* what;
        int field;
        const char* text;
        const char* oldValue;  // the register under the stored address after the edit
        const char* newName;
        const char* newValue;
    };
    const std::string f = file;
    const Step steps[] = {
        {"the address moves", URL_F_ADDRESS, "https://bank2.example/in", "<none>", "https://bank2.example/in",
         f.c_str()},
        {"the account goes", URL_F_ACCOUNT, "", "<none>", "https://bank2.example/in", "<none>"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(BackTableBeginWrite(table));
        ASSERT_TRUE(BackRecLock(card));
        ASSERT_TRUE(BackFieldSetText(card, s.field, 0, s.text, -1));
        EXPECT_EQ(UrlListStoreEdit(book.Hwnd(), card, state, 0, s.field), 1) << UtilGetErrorCode();
        UtilClearError();
        BackTableEndWrite(table, 1);
        EXPECT_EQ(Value(kUrls, "https://bank.example/in"), s.oldValue);
        EXPECT_EQ(Value(kUrls, s.newName), s.newValue);
    }
    EXPECT_EQ(ValueCount(kUrls), 0);
    // A new row with an address and an account joins the register when "AutoFill" is on.
    for (BOOL autoFill : {FALSE, TRUE}) {
        SCOPED_TRACE(autoFill);
        state->options.autoFill = autoFill;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord row = BackRecCreate(table);
        ASSERT_GT(row, 0);
        ASSERT_TRUE(BackFieldSetText(row, URL_F_TITLE, 0, "Shop", -1));
        ASSERT_TRUE(BackFieldSetText(row, URL_F_ADDRESS, 0, "https://shop.example/in?y=2", -1));
        ASSERT_TRUE(BackFieldSetText(row, URL_F_ACCOUNT, 0, "bob", -1));
        EXPECT_EQ(UrlListStoreEdit(book.Hwnd(), row, state, 1, -1), 1) << UtilGetErrorCode();
        UtilClearError();
        BackTableEndWrite(table, 1);
        EXPECT_EQ(Value(kUrls, "https://shop.example/in"), autoFill ? file : std::string("<none>"));
        BackRecClose(row, 0);
    }
    BackRecClose(card, 0);
    PumpRemoveObject(book.Hwnd(), page);
    section->session = 0;
}

const char kSecret[] = "Plum-Kettle-19";
TesScriptedDialogs::Step Type(int id, std::string text) {
    return [id, text](HWND dialog) { SetDlgItemTextA(dialog, id, text.c_str()); };
}

int16_t StoredSecurity(TesUrlBook& book, SectionInstance* section) {
    BackTable table = BackTableOpen(book.File(), "Url Options");
    EXPECT_GT(table, 0);
    BackRecord row = BackRecFind(table, 3, section->storedId, 1);
    EXPECT_GT(row, 0);
    int16_t value = -1;
    if (row > 0) {
        if (const void* field = BackFieldGet(row, 15, nullptr)) memcpy(&value, field, sizeof value);
        BackRecClose(row, 0);
    }
    BackTableClose(table, 0);
    return value;
}

TEST(UrlOptionsWrite, TurningAccountSecurityOffNeedsTheBooksPassword) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_NE(section, nullptr);
    book.WriteOptions(section, 0, 0, 0);  // account security 1
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [](HWND dialog) {
            SetDlgItemTextA(dialog, 102, kSecret);
            SetDlgItemTextA(dialog, 103, kSecret);
        });
        ASSERT_TRUE(BackFileOwnerCommand(nullptr, book.File())) << UtilGetErrorCode();
        ASSERT_EQ(dialogs.Count(), 1u);
    }
    UrlSectionState* state = UrlGetState(section);
    ASSERT_NE(state, nullptr);

    // A wrong password: the notice, security stays on in the book and in memory.
    state->options.accountSecurity = 0;
    {
        TesScriptedDialogs dialogs;
        TesScriptedMessageBoxes boxes;
        dialogs.Answer(IDOK, Type(101, "wrong"));
        EXPECT_TRUE(UrlWriteOptions(book.Hwnd(), section, TRUE)) << UtilGetErrorCode();
        EXPECT_EQ(dialogs.Count(), 1u);
        ASSERT_EQ(boxes.Count(), 1u);
        char notice[512] = "";
        LoadStringA(UtilGetResourceModule(), IDS_URL_SECURITY_KEPT, notice, sizeof notice);
        EXPECT_NE(boxes.Shown()[0].find(notice), std::string::npos) << boxes.Shown()[0];
        EXPECT_TRUE(boxes.Flags()[0] & MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(state->options.accountSecurity, 1);
    EXPECT_EQ(StoredSecurity(book, section), 1);
    // Without the security flag nothing is asked and the stored value stays.
    state->options.accountSecurity = 0;
    {
        TesScriptedDialogs dialogs;
        EXPECT_TRUE(UrlWriteOptions(book.Hwnd(), section, FALSE));
        EXPECT_EQ(dialogs.Count(), 0u);
    }
    EXPECT_EQ(StoredSecurity(book, section), 1);
    // The right password turns it off.
    {
        TesScriptedDialogs dialogs;
        TesScriptedMessageBoxes boxes;
        dialogs.Answer(IDOK, Type(101, kSecret));
        EXPECT_TRUE(UrlWriteOptions(book.Hwnd(), section, TRUE)) << UtilGetErrorCode();
        EXPECT_EQ(boxes.Count(), 0u);
    }
    EXPECT_EQ(state->options.accountSecurity, 0);
    EXPECT_EQ(StoredSecurity(book, section), 0);
    // Turning it on again asks nothing.
    state->options.accountSecurity = 1;
    {
        TesScriptedDialogs dialogs;
        EXPECT_TRUE(UrlWriteOptions(book.Hwnd(), section, TRUE));
        EXPECT_EQ(dialogs.Count(), 0u);
    }
    EXPECT_EQ(StoredSecurity(book, section), 1);
}

// A book whose section has no options record yet gets one from the first view or sort choice,
// which writes no account security of its own: the new record still keeps passwords out,
// as the section did before, instead of reading back as security off.
TEST(UrlOptionsWrite, AFirstOptionsRecordMadeByAViewChoiceKeepsAccountSecurityOn) {
    TesUrlBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_NE(section, nullptr);
    UrlSectionState* state = UrlGetState(section);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->options.accountSecurity, 1) << "no options record: the default";
    state->options.viewMode = URL_VIEW_CARDS;
    {
        TesScriptedDialogs dialogs;
        EXPECT_TRUE(UrlWriteOptions(book.Hwnd(), section, FALSE)) << UtilGetErrorCode();
        EXPECT_EQ(dialogs.Count(), 0u) << "nothing is asked";
    }
    EXPECT_EQ(StoredSecurity(book, section), 1);
    // Read back as the section reads it when the book opens again.
    UrlSectionState reread{};
    reread.owner = section;
    ASSERT_TRUE(UrlReadOptions(section, &reread)) << UtilGetErrorCode();
    EXPECT_EQ(reread.options.viewMode, URL_VIEW_CARDS);
    EXPECT_EQ(reread.options.accountSecurity, 1);
    if (reread.options.listViewName) LocalFree(reread.options.listViewName);
    // A record that exists keeps its stored value when the choice writes no security.
    state->options.accountSecurity = 0;
    EXPECT_TRUE(UrlWriteOptions(book.Hwnd(), section, FALSE));
    EXPECT_EQ(StoredSecurity(book, section), 1);
    state->options.accountSecurity = 1;
}

}  // namespace
