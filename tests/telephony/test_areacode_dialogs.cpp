// The area-code changer on a real book with a started Address section: command 6005 opens
// the settings once, the search lists the numbers of the chosen country with the old code,
// a change rewrites and stores them and logs each one next to the book, a rewrite that
// fails leaves the lines of the numbers stored before it, an unused new log goes, and the
// country lists round-trip through the registry.
#include <stdio.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../address/address_fixture.h"
#include "section_class.h"
#include "message_boxes.h"
#include "sections/calls/areacode_private.h"
#include "sections/calls/areacode_res.h"
#include "telephony_fixture.h"
#include "util_controls.h"

namespace {

// Works the area-code dialogs by window messages from the test's own thread, then checks the
// result list, the log, the stored contacts and the registry. The fixture starts one Contacts
// section, answers the request for a section list itself and stores a format for country 1,
// without which no search could start. Search opens the settings, types the codes and returns the
// result dialog. A test then selects rows and confirms, with the answers to message boxes scripted
// before the click that raises them. Dialogs are recognised by a control they contain, so control
// ids matter here and titles do not.
long LocaleIsOne() { return 1; }

// The book's listing of its Address sections, for a book without section heads: the
// section itself under its name.
int ListSection(PumpMsg* msg, uintptr_t* data) {
    auto* request = (const SectionListRequest*)msg->lParam;
    // The first caller word is the section that SetUp passed along when it added this handler.
    auto* section = (SectionInstance*)data[0];
    // Requests for another type of table are left to other handlers.
    if (!request || request->type != ADDR_TABLE_TYPE) return PUMP_CONTINUE;
    const char* name = BackFieldGetText(section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0);
    // The position returned here is used below instead of 0, because a sorted combo box may insert
    // the name anywhere.
    LRESULT at = SendMessageA(request->control, CB_ADDSTRING, 0, (LPARAM)(name ? name : ""));
    // The item carries the section's pointer, so the section has to outlive the combo box.
    SendMessageA(request->control, CB_SETITEMDATA, (WPARAM)at, (LPARAM)section);
    SendMessageA(request->control, CB_SETCURSEL, (WPARAM)at, 0);
    return PUMP_CONTINUE;
}

// Carries one search through EnumThreadWindows: the control id goes in, and the window comes out
// or stays null.
struct AcFound {
    int control;
    HWND window;
};

BOOL CALLBACK AcFindByControl(HWND window, LPARAM out) {
    auto* f = (AcFound*)out;
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    // "#32770" is the window class of Windows dialogs. Hidden ones are passed over because the
    // settings stay in existence, hidden, while the result or the options are open.
    if (strcmp(cls, "#32770") == 0 && GetDlgItem(window, f->control) && IsWindowVisible(window)) {
        f->window = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

// Looks only at top-level windows of the calling thread and returns null when no visible dialog
// has the control.
HWND AcDialogWith(int control) {
    AcFound f = {control, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), AcFindByControl, (LPARAM)&f);
    return f.window;
}

// The control id to look for and the running count of dialogs that contain it.
struct AcCount {
    int control;
    int n;
};

BOOL CALLBACK AcCountByControl(HWND w, LPARAM p) {
    auto* c = (AcCount*)p;
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    // Visibility is not asked for, unlike in AcFindByControl: settings hidden behind the result
    // must count, or a second copy of them could go unnoticed.
    if (strcmp(cls, "#32770") == 0 && GetDlgItem(w, c->control)) ++c->n;
    // TRUE keeps the enumeration going, since all the windows have to be counted.
    return TRUE;
}

int AcCountDialogs(int control) {
    AcCount c = {control, 0};
    EnumThreadWindows(GetCurrentThreadId(), AcCountByControl, (LPARAM)&c);
    return c.n;
}

// Sends the notification a button would send, so the dialog has handled it on return. A disabled
// button does not stop it, which is why the tests check IsWindowEnabled separately.
void AcClick(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// A missing file gives no lines, and the line end after the last line adds no empty one.
std::vector<std::string> AcLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves the carriage return of each line in place, so it is cut off here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string AcCell(HWND list, int item, int column) {
    // Starts empty, so a cell that yields no text compares as "". Longer texts are cut to 255
    // characters.
    char text[256] = "";
    LVITEMA lv = {};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)&lv);
    return text;
}

// Holds what SetUp creates or replaces and TearDown has to undo: the section, the list handler,
// the locale query and the log's path.
class AreaCodeTest : public AddressBookTest {
protected:
    void SetUp() override {
        // Runs first, because the window, the book file and its path used below come from the base
        // class.
        AddressBookTest::SetUp();
        TelephonyTest::Forget();
        // The country lists are kept in the registry and would otherwise carry over from one test
        // to the next.
        TelephonyDeleteKey(HKEY_CURRENT_USER, AREACODE_KEY);
        // The user's country is fixed at 1, so the tests do not depend on the machine's settings.
        // The former query is kept for TearDown.
        m_oldLocale = AreaCodeSetLocaleQuery(LocaleIsOne);
        ASSERT_TRUE(UtilControlsInit());
        ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &m_class));
        m_contacts = AddSection("Contacts");
        // The window's data takes a list of sections, and this makes it a list of exactly one.
        m_contacts->next = nullptr;
        m_window.Data()->SectionInstances = m_contacts;
        m_window.Data()->BookFile = m_file;
        ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)m_contacts), 0);
        ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)m_contacts), 0);
        // The section goes in the first word and the remaining words are zero. ListSection reads
        // it back as data[0].
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_contacts};
        m_list = PumpAddEventEvent(m_window.Hwnd(), PUMP_MSG_LIST_SECTIONS_COMBO, PUMP_APPEND, words, ListSection,
                                   nullptr);
        ASSERT_TRUE(m_list);
        // Country 1 is the one LocaleIsOne returns. It gets a single format, and the last argument
        // makes number 1, counted from 1, the default.
        ASSERT_TRUE(AreaCodeWriteCountry(1, {}, {"AAA EEE-XXXX"}, 1));
        // The extension gives way to the suffix: "book.ext" logs to "book_AREACODE.TXT" in the
        // same folder.
        m_log = m_path.substr(0, m_path.rfind('.')) + "_AREACODE.TXT";
        // An old log would upset the exact line counts and the check that an unused new log
        // disappears.
        DeleteFileA(m_log.c_str());
    }
    void TearDown() override {
        // Clears dialogs that a failed test left open, looking again after each one destroyed
        // until none with that control is visible.
        for (int id : {IDC_AC_MATCHES, IDC_AC_ALT_NAMES, IDC_AC_OLD_CODE})
            while (HWND open = AcDialogWith(id)) DestroyWindow(open);
        // The handler holds a pointer to the section, so it is removed before the section is taken
        // from the window.
        PumpRemoveEventEvent(m_window.Hwnd(), PUMP_MSG_LIST_SECTIONS_COMBO, m_list);
        m_window.Data()->SectionInstances = nullptr;
        m_window.Data()->BookFile = 0;
        AreaCodeSetLocaleQuery(m_oldLocale);
        TelephonyDeleteKey(HKEY_CURRENT_USER, AREACODE_KEY);
        TelephonyTest::Forget();
        DeleteFileA(m_log.c_str());
        // Runs last, since the window and the log's path used above depend on what the base class
        // set up.
        AddressBookTest::TearDown();
    }
    // Returns the record open, and the test has to close it. The first name is "Jo" for everyone,
    // so the tests tell people apart by last name.
    BackRecord Person(const char* last, const char* phone, const char* country = "") {
        TesContact c;
        c.last = last;
        c.first = "Jo";
        BackRecord r = MakeContact(m_contacts->sectionTable, c);
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_PHONE, 0, phone, -1));
        // Every page's country: an empty one would pass for the user's own country.
        if (*country) {
            for (int page = 0; page < 6; ++page) EXPECT_TRUE(BackFieldSetText(r, ADDR_F_COUNTRY, page, country, -1));
        }
        // Computed before the write so that the derived fields are stored with the entry.
        EXPECT_TRUE(AddrComputeDerivedFields(View(m_contacts), r));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }
    // Reads the first phone only and turns a missing one into an empty string.
    static std::string Phone(BackRecord r) {
        const char* t = BackFieldGetText(r, ADDR_F_PHONE, 0);
        return t ? t : "";
    }
    // Command 6005, the codes typed and Search: the result dialog, or none.
    HWND Search(const char* oldCode, const char* newCode) {
        SendMessageA(m_window.Hwnd(), WM_COMMAND, ADDR_CMD_AREA_CODES, 0);
        HWND settings = AcDialogWith(IDC_AC_OLD_CODE);
        EXPECT_TRUE(settings) << "6005 opened no settings dialog";
        if (!settings) return nullptr;
        SetDlgItemTextA(settings, IDC_AC_OLD_CODE, oldCode);
        SetDlgItemTextA(settings, IDC_AC_NEW_CODE, newCode);
        // Both texts are read only for the message below, to show why Search might be disabled.
        char country[128] = "", format[128] = "";
        GetDlgItemTextA(settings, IDC_AC_COUNTRY, country, sizeof country);
        GetDlgItemTextA(settings, IDC_AC_FORMAT, format, sizeof format);
        // IDOK is the Search button. AcClick would work on a disabled button too, so its state is
        // checked before the click.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(settings, IDOK)))
            << "Search stays off: country " << country << ", format " << format << ", sections "
            << SendDlgItemMessageA(settings, IDC_AC_SECTIONS, CB_GETCOUNT, 0, 0);
        AcClick(settings, IDOK);
        EXPECT_FALSE(IsWindowVisible(settings)) << "the settings hide behind the result";
        // Null when the search brought up no result dialog. Callers assert on it before using it.
        return AcDialogWith(IDC_AC_MATCHES);
    }
    SectionClass m_class{};
    SectionInstance* m_contacts = nullptr;
    PumpHandler* m_list = nullptr;
    AreaCodeLocaleQuery m_oldLocale = nullptr;
    std::string m_log;
};

}  // namespace

TEST_F(AreaCodeTest, TheChosenNumbersAreRewrittenStoredAndLoggedAndTheCommandWaitsForTheTool) {
    // Alpha alone passes both filters: Beta has code 212, and Gamma has 555 but lives in France.
    BackRecord kept[] = {Person("Alpha", "(555) 123-4567"), Person("Beta", "(212) 999-0000"),
                         Person("Gamma", "(555) 777-0000", "France")};
    HWND result = Search("555", "212");
    ASSERT_TRUE(result);
    EXPECT_EQ(AcCountDialogs(IDC_AC_OLD_CODE), 1);
    // Sent again while the result is open. The count includes the hidden settings, so a second
    // copy would make it 2.
    SendMessageA(m_window.Hwnd(), WM_COMMAND, ADDR_CMD_AREA_CODES, 0);
    EXPECT_EQ(AcCountDialogs(IDC_AC_OLD_CODE), 1) << "6005 is unavailable while the tool is open";

    HWND list = GetDlgItem(result, IDC_AC_MATCHES);
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1) << "the other code and the other country are left out";
    EXPECT_EQ(AcCell(list, 0, 0), "(555) 123-4567");
    EXPECT_EQ(AcCell(list, 0, 1), "Jo  Alpha");
    AcClick(result, IDC_AC_SELECT_ALL);
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    AcClick(result, IDOK);
    ASSERT_EQ(boxes.Count(), 1u);
    // A number that has been changed leaves the list.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);

    // These handles were opened before the change, so they are closed and the entries opened
    // afresh from the table.
    for (BackRecord r : kept) BackRecClose(r, 0);
    std::vector<std::string> phones;
    // The next position is asked of the table and not of the record, so each record can be closed
    // within the loop. A result of 0 or less ends it.
    for (BackRecord r = BackRecOpenAt(m_contacts->sectionTable, 0, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(m_contacts->sectionTable, 0, BACK_POS_NEXT)) {
        if (!Phone(r).empty()) phones.push_back(Phone(r));
        BackRecClose(r, 0);
    }
    // Only the code's digits differ: "(555) 123-4567" keeps its brackets, blank and dash as "(212)
    // 123-4567".
    EXPECT_EQ(phones, (std::vector<std::string>{"(212) 123-4567", "(212) 999-0000", "(555) 777-0000"}));
    std::vector<std::string> lines = AcLines(m_log);
    ASSERT_EQ(lines.size(), 5u) << "date, book, codes, the number, the count";
    EXPECT_NE(lines[1].find(m_path), std::string::npos);
    EXPECT_EQ(lines[2], "Area code 555 changed to 212");
    EXPECT_EQ(lines[3], "Jo  Alpha, Business: (555) 123-4567 changed to (212) 123-4567");
    EXPECT_EQ(lines[4], "1 numbers changed");
    AcClick(result, IDCANCEL);
    EXPECT_TRUE(IsWindowVisible(AcDialogWith(IDC_AC_OLD_CODE))) << "the settings come back";
    EXPECT_NE(GetFileAttributesA(m_log.c_str()), INVALID_FILE_ATTRIBUTES) << "a used log stays";
}

TEST_F(AreaCodeTest, ARewriteFailingAtTheThirdOfFiveLeavesTwoLoggedAndAnUnusedNewLogGoes) {
    std::vector<BackRecord> people;
    // These numbers are written with blanks and no brackets, unlike those of the other tests, and
    // all five must still be found.
    for (const char* name : {"A", "B", "C", "D", "E"}) people.push_back(Person(name, "555 123 4567"));
    HWND result = Search("555", "212");
    ASSERT_TRUE(result);
    HWND list = GetDlgItem(result, IDC_AC_MATCHES);
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 5);
    // Leaving the result without a change must also remove the log, which the next lines check.
    AcClick(result, IDCANCEL);
    EXPECT_EQ(GetFileAttributesA(m_log.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing changed: the new log goes";

    result = Search("555", "212");
    ASSERT_TRUE(result);
    list = GetDlgItem(result, IDC_AC_MATCHES);
    // The third entry goes while the numbers are listed: its rewrite cannot be stored.
    ASSERT_EQ(AcCell(list, 2, 1), "Jo  C");
    ASSERT_EQ(BackRecLock(people[2]), 1);
    ASSERT_TRUE(BackRecDelete(people[2]));
    AcClick(result, IDC_AC_SELECT_ALL);
    char count[64] = "";
    GetDlgItemTextA(result, IDC_AC_COUNT, count, sizeof count);
    EXPECT_STREQ(count, "5 numbers selected");
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    AcClick(result, IDOK);
    EXPECT_EQ(boxes.Count(), 2u) << "the question, then the failure";
    // Five rows less the two stored, A and B, leave C, D and E.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3) << "the failed one and those after it stay";
    std::vector<std::string> lines = AcLines(m_log);
    // Three heading lines, one each for A and B, and the closing count make six.
    ASSERT_EQ(lines.size(), 6u);
    // rfind with position 0 can match only at the very start, so this tests what the line begins
    // with.
    EXPECT_EQ(lines[3].rfind("Jo  A,", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("Jo  B,", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "2 numbers changed");
    for (BackRecord r : people) BackRecClose(r, 0);
}

TEST_F(AreaCodeTest, CountryListsRoundTripThroughTheRegistryAndUnreadableFormatsAreSkipped) {
    // Formats are numbered from 1, so the 2 makes "(AAA) XXX" the default.
    ASSERT_TRUE(AreaCodeWriteCountry(33, {"Frankreich", "FR"}, {"AA AA AA AA", "(AAA) XXX"}, 2));
    std::vector<std::string> names, formats;
    int id = 0;
    std::string def;
    AreaCodeReadCountry(33, &names, &formats, &id, &def);
    EXPECT_EQ(names, (std::vector<std::string>{"Frankreich", "FR"}));
    EXPECT_EQ(formats, (std::vector<std::string>{"AA AA AA AA", "(AAA) XXX"}));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(def, "(AAA) XXX");
    // Written again shorter: nothing of the longer lists is left.
    ASSERT_TRUE(AreaCodeWriteCountry(33, {}, {"EEE.XXX", "AAA-XXX"}, 2));
    // The same vectors are passed in again, so the read has to empty them and not add to what they
    // hold.
    AreaCodeReadCountry(33, &names, &formats, &id, &def);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(formats, (std::vector<std::string>{"AAA-XXX"})) << "a format without A or with a dot is skipped";
    EXPECT_EQ(def, "AAA-XXX");
    // Nothing was ever stored for country 44: the lists come back empty and -1 says there is no
    // default.
    AreaCodeReadCountry(44, &names, &formats, &id, &def);
    EXPECT_TRUE(formats.empty());
    EXPECT_EQ(id, -1);
}

TEST_F(AreaCodeTest, ATypedCountryCountsOnlyWhenWholeAndItsOptionsAreStoredForIt) {
    Person("Alpha", "(555) 123-4567");
    SendMessageA(m_window.Hwnd(), WM_COMMAND, ADDR_CMD_AREA_CODES, 0);
    HWND settings = AcDialogWith(IDC_AC_OLD_CODE);
    ASSERT_TRUE(settings);
    SetDlgItemTextA(settings, IDC_AC_OLD_CODE, "555");
    HWND search = GetDlgItem(settings, IDOK);
    // The old code is enough to enable Search, as country 1 and its format are already filled in.
    EXPECT_TRUE(IsWindowEnabled(search));
    HWND country = GetDlgItem(settings, IDC_AC_COUNTRY);
    // Windows sends CBN_EDITCHANGE for typing by the user, not for text set by a program, so the
    // notification is sent by hand.
    auto type = [&](const char* text) {
        SetWindowTextA(country, text);
        SendMessageA(settings, WM_COMMAND, MAKEWPARAM(IDC_AC_COUNTRY, CBN_EDITCHANGE), (LPARAM)country);
    };
    type("Fran");
    EXPECT_FALSE(IsWindowEnabled(search)) << "a part of a name is no country";
    type("France");
    char format[64] = "";
    GetDlgItemTextA(settings, IDC_AC_FORMAT, format, sizeof format);
    EXPECT_STREQ(format, "") << "France has no formats yet";
    EXPECT_FALSE(IsWindowEnabled(search));

    // The options for France: a format added and chosen, stored, and shown by the settings.
    AcClick(settings, IDC_AC_OPTIONS);
    HWND options = AcDialogWith(IDC_AC_ALT_NAMES);
    ASSERT_TRUE(options);
    EXPECT_FALSE(IsWindowVisible(settings));
    SetDlgItemTextA(options, IDC_AC_NAME_EDIT, "Frankreich");
    AcClick(options, IDC_AC_ADD_NAME);
    SetDlgItemTextA(options, IDC_AC_FORMAT_EDIT, "AA.AA");
    AcClick(options, IDC_AC_ADD_FORMAT);
    SetDlgItemTextA(options, IDC_AC_FORMAT_EDIT, "AA AA AA AA AA");
    AcClick(options, IDC_AC_ADD_FORMAT);
    // Two additions were tried and one is listed: the format with a dot was refused.
    EXPECT_EQ(SendDlgItemMessageA(options, IDC_AC_FORMATS, LB_GETCOUNT, 0, 0), 1) << "AA.AA is no format";
    AcClick(options, IDOK);
    EXPECT_TRUE(IsWindowVisible(settings));
    // The settings must show the new format on their own, without the country being typed again.
    GetDlgItemTextA(settings, IDC_AC_FORMAT, format, sizeof format);
    EXPECT_STREQ(format, "AA AA AA AA AA");
    EXPECT_TRUE(IsWindowEnabled(search));
    std::vector<std::string> names, formats;
    int id = 0;
    std::string def;
    // Country 33 is France, so the options were stored under the typed country and not under the
    // user's own.
    AreaCodeReadCountry(33, &names, &formats, &id, &def);
    EXPECT_EQ(names, (std::vector<std::string>{"Frankreich"}));
    EXPECT_EQ(def, "AA AA AA AA AA");
}

TEST_F(AreaCodeTest, TheDefaultFormatStaysChosenInTheOptionsWhenAFormatBeforeItIsLeftOut) {
    Person("Alpha", "(555) 123-4567");
    // "1" cannot be read and is left out: "2", the default, is the first format listed.
    ASSERT_TRUE(AreaCodeWriteCountry(33, {}, {"EEE.XXX", "AAA-XXX"}, 2));
    std::vector<std::string> names, formats;
    int id = 0;
    std::string def;
    AreaCodeReadCountry(33, &names, &formats, &id, &def);
    EXPECT_EQ(formats, (std::vector<std::string>{"AAA-XXX"}));
    // Stored as number 2 of two, the default becomes number 1 once the unreadable format before it
    // is dropped. Keeping the 2 would point past the end of the list.
    EXPECT_EQ(id, 1) << "the default's place among the formats read";

    SendMessageA(m_window.Hwnd(), WM_COMMAND, ADDR_CMD_AREA_CODES, 0);
    HWND settings = AcDialogWith(IDC_AC_OLD_CODE);
    ASSERT_TRUE(settings);
    SetDlgItemTextA(settings, IDC_AC_OLD_CODE, "555");
    HWND country = GetDlgItem(settings, IDC_AC_COUNTRY);
    SetWindowTextA(country, "France");
    SendMessageA(settings, WM_COMMAND, MAKEWPARAM(IDC_AC_COUNTRY, CBN_EDITCHANGE), (LPARAM)country);
    char format[64] = "";
    GetDlgItemTextA(settings, IDC_AC_FORMAT, format, sizeof format);
    EXPECT_STREQ(format, "AAA-XXX");

    // The options open on the default and, left as they are, keep it.
    AcClick(settings, IDC_AC_OPTIONS);
    HWND options = AcDialogWith(IDC_AC_ALT_NAMES);
    ASSERT_TRUE(options);
    // List boxes count from 0 and format numbers from 1, so default number 1 is row 0.
    EXPECT_EQ(SendDlgItemMessageA(options, IDC_AC_FORMATS, LB_GETCURSEL, 0, 0), 0);
    AcClick(options, IDOK);
    GetDlgItemTextA(settings, IDC_AC_FORMAT, format, sizeof format);
    EXPECT_STREQ(format, "AAA-XXX");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(settings, IDOK)));
    // Read again after OK, to see that confirming unchanged options did not lose or shift the
    // default.
    AreaCodeReadCountry(33, &names, &formats, &id, &def);
    EXPECT_EQ(def, "AAA-XXX");
}

// Entries change between the search and Change: each is locked and read again as the book holds
// it, so an edit made meanwhile stays; a number no longer under the old code is left as it is;
// an entry open elsewhere (its dialog holds it) is refused with a message and stays listed.
TEST_F(AreaCodeTest, ChangeWritesEachEntryAsTheBookHoldsItNowAndRefusesOneOpenElsewhere) {
    BackRecord alpha = Person("Alpha", "(555) 123-4567");
    BackRecord gamma = Person("Gamma", "(555) 765-4321");
    // Beta is stored last and so listed last: Alpha and Gamma have been handled when its refusal
    // comes.
    BackRecord beta = Person("Beta", "(555) 222-3333");
    // Locks left over from creating the entries would make Change refuse them as well. Only Beta
    // is to be refused, through the lock taken further down.
    for (BackRecord r : {alpha, gamma, beta})
        if (BackRecIsLocked(r)) BackRecUnlock(r);
    HWND result = Search("555", "212");
    ASSERT_TRUE(result);
    HWND list = GetDlgItem(result, IDC_AC_MATCHES);
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
    ASSERT_EQ(AcCell(list, 0, 1), "Jo  Alpha");
    ASSERT_EQ(AcCell(list, 1, 1), "Jo  Gamma");
    ASSERT_EQ(AcCell(list, 2, 1), "Jo  Beta");
    // After the search: Alpha gets another first name and a second phone, Gamma another code,
    // each stored and let go as a closed dialog does; Beta's dialog is open and holds it.
    ASSERT_EQ(BackRecLock(alpha), 1);
    ASSERT_TRUE(BackFieldSetText(alpha, ADDR_F_FIRST_NAME, 0, "Joanna", -1));
    ASSERT_TRUE(BackFieldSetText(alpha, ADDR_F_PHONE, 1, "(555) 000-1111", -1));
    ASSERT_TRUE(BackRecWrite(alpha, 1));
    // Change has to lock the entry itself, so Alpha would be refused like Beta if it were still
    // held here.
    BackRecUnlock(alpha);
    ASSERT_EQ(BackRecLock(gamma), 1);
    ASSERT_TRUE(BackFieldSetText(gamma, ADDR_F_PHONE, 0, "(777) 765-4321", -1));
    ASSERT_TRUE(BackRecWrite(gamma, 1));
    BackRecUnlock(gamma);
    // Held by the test in place of an open dialog, and kept until Change has run.
    ASSERT_EQ(BackRecLock(beta), 1);

    AcClick(result, IDC_AC_SELECT_ALL);
    // The answers are used in order: first the question whether to change, then the refusal of
    // Beta.
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    boxes.Answer(IDCANCEL);  // Beta's lock refused: give up on it
    AcClick(result, IDOK);
    // At least two, so the test does not depend on how many boxes follow the refusal. The last one
    // shown must name Beta.
    ASSERT_GE(boxes.Count(), 2u) << "the question, then Beta's refusal";
    EXPECT_NE(boxes.Shown().back().find("Beta"), std::string::npos) << boxes.Shown().back();
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1) << "Beta stays listed";
    EXPECT_EQ(AcCell(list, 0, 1), "Jo  Beta");
    // Kept locked up to here so that the refusal is real, then released before the entries are
    // read back.
    BackRecUnlock(beta);

    // What the book holds for one person, filed below under the last name.
    struct Held {
        std::string first, phone0, phone1;
    };
    std::map<std::string, Held> stored;
    for (BackRecord r = BackRecOpenAt(m_contacts->sectionTable, 0, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(m_contacts->sectionTable, 0, BACK_POS_NEXT)) {
        // Each text is copied before the next is read: the store hands them in one buffer.
        auto text = [&](int field, int item) {
            const char* t = BackFieldGetText(r, field, item);
            return std::string(t ? t : "");
        };
        const std::string last = text(ADDR_F_LAST_NAME, 0), first = text(ADDR_F_FIRST_NAME, 0);
        const std::string phone0 = text(ADDR_F_PHONE, 0), phone1 = text(ADDR_F_PHONE, 1);
        if (!last.empty()) stored[last] = {first, phone0, phone1};
        BackRecClose(r, 0);
    }
    // Indexing a name that is not in the map gives empty texts, so a lost entry fails the
    // comparison.
    EXPECT_EQ(stored["Alpha"].first, "Joanna") << "the edit made after the search stays";
    EXPECT_EQ(stored["Alpha"].phone0, "(212) 123-4567");
    EXPECT_EQ(stored["Alpha"].phone1, "(555) 000-1111") << "the phone added after the search stays";
    EXPECT_EQ(stored["Gamma"].phone0, "(777) 765-4321") << "a number no longer under 555 is left alone";
    EXPECT_EQ(stored["Beta"].phone0, "(555) 222-3333") << "the entry open elsewhere is not written";
    std::vector<std::string> lines = AcLines(m_log);
    ASSERT_EQ(lines.size(), 5u) << "date, book, codes, Alpha's number, the count";
    // The log has "Joanna" although the list was built with "Jo", which shows that the entry was
    // read again before it was logged.
    EXPECT_EQ(lines[3], "Joanna  Alpha, Business: (555) 123-4567 changed to (212) 123-4567");
    // Three rows were selected, but only Alpha's number was rewritten, so the count is 1.
    EXPECT_EQ(lines[4], "1 numbers changed");
    for (BackRecord r : {alpha, gamma, beta}) BackRecClose(r, 0);
}
