// Section kinds of a book window: registering the built-in kinds in their fixed
// order and the extension kinds the registry lists, starting section instances
// of each kind, and filling dialogs' lists with kinds and sections.
#include "section_class.h"
#include "section_registration.h"

#include <string>

#include "app_data.h"
#include "book_window_links.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "net/net.h"
#include "render/render.h"
#include "sections/address/address.h"
#include "sections/anniversary/anniversary.h"
#include "sections/calendar/calendar.h"
#include "sections/calls/calls.h"
#include "sections/notepad/notepad.h"
#include "sections/planner/planner.h"
#include "sections/todo/todo.h"
#include "sections/web/web.h"
#include "tsutil.h"

namespace {

// When a built-in kind is registered.
enum SectCondition { SECT_ALWAYS, SECT_WITH_ADDRESS, SECT_UNRESTRICTED };

// One row per built-in kind: the procedure that fills in its class record, the string id of its
// name, and the condition AppRegisterSections checks before registering it.
struct BuiltInSection {
    SectionStartProc start;
    UINT nameId; // 0 = the empty name
    SectCondition condition;
};

// Table order is registration order, so it must not be sorted by name id: 59 stands before 55, and
// 54 comes last. With an address section and no restriction all nine rows are registered; in a
// restricted store only the first three remain, plus the address row if the store has that
// section.
const BuiltInSection kBuiltInSections[] = {
    {MailSectionStart, 0, SECT_ALWAYS},
    {CalSectionStart, 50, SECT_ALWAYS},
    {TodoSectionStart, 51, SECT_ALWAYS},
    {AddrRegisterSection, 52, SECT_WITH_ADDRESS},
    {CallSectionClassInit, 53, SECT_UNRESTRICTED},
    {UrlSectionClassInit, 59, SECT_UNRESTRICTED},
    {PlanSectionStart, 55, SECT_UNRESTRICTED},
    {NotepadClassInit, 56, SECT_UNRESTRICTED},
    {AnnSectionStart, 54, SECT_UNRESTRICTED},
};

// A name string of the resource library; a missing one raises error 41.
std::string SectLoadName(UINT id) {
    if (id == 0) return std::string();
    char buffer[512];
    // LoadStringA returns the length without the terminator and cuts longer text to fit the
    // buffer, so at most 511 characters come back.
    int length = LoadStringA(UtilGetResourceModule(), id, buffer, sizeof buffer);
    if (length <= 0) UtilRaiseError(41, id);
    return std::string(buffer, (size_t)length);
}

// The folder of the program file, without a trailing backslash.
std::string SectProgramFolder() {
    char path[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    // Cutting at the last backslash turns "C:\Tess\app.exe" into "C:\Tess" and "C:\app.exe" into
    // "C:". The caller puts the backslash back before the library name, so both forms join
    // correctly.
    size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}


bool SectIsCover(DWORD type) {
    return type == SECTION_TYPE_FRONT_COVER || type == SECTION_TYPE_BACK_COVER;
}

// A class record stays in the window's list until its kind is unloaded.
bool SectClassIsListed(HWND window, const SectionClass* record) {
    AppData* data = AppGetData(window);
    if (!data || !record) return false;
    // Only addresses are compared and the record itself is never read, so a handler may ask about
    // a record that has already been freed.
    for (SectionClass* c = data->SectionClasses; c; c = c->next)
        if (c == record) return true;
    return false;
}

// Accepts null and a half-built record: records are allocated zeroed, so a name that was never
// allocated is null and is skipped. The caller must unlink a listed record first.
void SectFreeClass(SectionClass* record) {
    if (!record) return;
    if (record->name) LocalFree(record->name);
    LocalFree(record);
}

// An owner-drawn control without the has-strings style stores only a value for each item.
// SectAddItem and SectFill ask here first, because the add message's lParam means text in one case
// and the item's value in the other.
bool SectHasStrings(HWND control, bool combo) {
    LONG style = GetWindowLongA(control, GWL_STYLE);
    return combo ? (style & CBS_HASSTRINGS) != 0 : (style & LBS_HASSTRINGS) != 0;
}

// Adds one item with its value; the new index, or -1 when the control refused it.
LRESULT SectAddItem(HWND control, bool combo, const char* text, uintptr_t value) {
    UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING;
    UINT setData = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
    LRESULT index;
    if (SectHasStrings(control, combo)) {
        index = SendMessageA(control, add, 0, (LPARAM)(text ? text : ""));
        // With strings the value goes in by a second message. If that one fails the item counts as
        // refused, because without its value the list's user could not tell which record it stands
        // for.
        if (index >= 0 && SendMessageA(control, setData, (WPARAM)index, (LPARAM)value) < 0) return -1;
    } else {
        index = SendMessageA(control, add, 0, (LPARAM)value);
    }
    // The controls report a general error as -1 and lack of space as -2; both become -1 here.
    return index < 0 ? -1 : index;
}

void SectSelectItem(HWND control, bool combo, LRESULT index) {
    SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, (WPARAM)index, 0);
}

LRESULT SectItemCount(HWND control, bool combo) {
    return SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
}

// Answers a list request for one kind; the list box and combo box handlers differ only in the flag
// they pass. The listing check stands before the first read of the record, so a stale pointer in
// the caller word is not followed.
int SectClassFill(PumpMsg* msg, uintptr_t* data, bool combo) {
    auto* record = (SectionClass*)data[0];
    auto* request = (const SectionListRequest*)msg->lParam;
    if (!request || !SectClassIsListed(msg->window, record) || record->unlisted) return PUMP_CONTINUE;
    // A request for type 7 offers only kind 7, whatever excludedType says. A request for type 0
    // offers every kind except the excluded one: with excludedType 5, kind 7 is offered and kind 5
    // is not.
    bool offered = request->type == record->type || (request->type == 0 && request->excludedType != record->type);
    if (!offered) return PUMP_CONTINUE;
    LRESULT index = SectAddItem(request->control, combo, record->name, (uintptr_t)record);
    if (index < 0) return PUMP_HANDLED;
    // The first item to arrive is selected, so a filled list starts with a selection. Later items
    // leave it alone.
    if (SectItemCount(request->control, combo) == 1) SectSelectItem(request->control, combo, 0);
    return PUMP_CONTINUE;
}

// Whether the instance is the left page's section or lies before it in book order.
bool SectIsAtOrBeforeLeft(const SectionInstance* instance, const SectionInstance* left) {
    // The walk goes forward from the instance and succeeds when it meets the left page's section.
    // An instance equal to it counts; one that lies after it runs off the end of the list and does
    // not.
    if (!left) return false;
    for (const SectionInstance* walk = instance; walk; walk = walk->next)
        if (walk == left) return true;
    return false;
}

// Walking back from an attached row over attached rows and over instances that are not heads,
// the first head reached: the head the row is attached to.
bool SectAttachedHead(const SectionInstance* row, const SectionInstance* head, bool* failed) {
    // For a visible head A followed by hidden heads B and C, the walk from C passes B and stops at
    // A, so the answer is true only when head is A. Unreadable flags set failed, which the caller
    // must check before it uses the result.
    for (const SectionInstance* walk = row->prev; walk; walk = walk->prev) {
        if (!walk->leafWord) continue;
        DWORD flags = 0;
        if (!SectReadFlags(walk, &flags)) {
            *failed = true;
            return false;
        }
        if (flags & SECTION_FLAG_HIDDEN) continue;
        return walk == head;
    }
    return false;
}

// The head of the section an instance belongs to: itself, or the nearest head before it.
const SectionInstance* SectHeadOf(const SectionInstance* instance) {
    for (const SectionInstance* walk = instance; walk; walk = walk->prev) {
        // A cover belongs to no section, so meeting one ends the search with null. A null start
        // also gives null, and SectAttachedHead then matches no row.
        if (SectIsCover(walk->type)) return nullptr;
        if (walk->leafWord) return walk;
    }
    return nullptr;
}

// Decides whether one instance belongs in the requested list and adds it. The tests run from cheap
// to costly: first the kind, then the stored flags, then the walk for attached rows, and the name
// is fetched only for an instance that passed them all.
int SectFill(PumpMsg* msg, uintptr_t* data, bool combo) {
    auto* instance = (SectionInstance*)data[0];
    auto* request = (const SectionListRequest*)msg->lParam;
    AppData* app = AppGetData(msg->window);
    if (!instance || !request || !app) return PUMP_CONTINUE;

    // Heads stand for their sections and obey the kind filter, dividers included; the
    // covers come in only when asked for; followers never.
    bool kindListed;
    if (instance->leafWord) {
        auto* leaf = (const SectionLeafData*)instance->ownerData;
        const SectionClass* cls = leaf ? leaf->sectionClass : nullptr;
        DWORD kind = cls ? cls->type : 0;
        // A head whose leaf data has no class yet is listed only when the request names no type.
        kindListed = request->type == 0 || (cls && kind == request->type);
        // This comes after the type test and overrides it, so even a request for the divider kind
        // itself lists nothing unless includeDividers is set.
        if (kind == SECTION_TYPE_DIVIDER_PAGE && !request->includeDividers) kindListed = false;
    } else if (SectIsCover(instance->type)) {
        kindListed = request->includeCovers != 0;
    } else {
        kindListed = false;
    }
    if (!kindListed) return PUMP_CONTINUE;

    DWORD flags = 0;
    if (!SectReadFlags(instance, &flags)) return PUMP_FAIL;
    // Every required bit must be present: with requiredFlags 6, an instance with flags 2 is left
    // out and one with flags 7 passes. A value of 0 lets all instances through.
    if ((flags & request->requiredFlags) != request->requiredFlags) return PUMP_CONTINUE;
    bool hidden = (flags & SECTION_FLAG_HIDDEN) != 0;
    if (!request->hiddenOnly) {
        if (hidden) return PUMP_CONTINUE;
    } else {
        // The hidden-only list holds the rows attached to the head of the section on the left
        // page. With no left section, or a cover there, no row qualifies.
        if (!hidden) return PUMP_CONTINUE;
        bool failed = false;
        bool attachedHere = SectAttachedHead(instance, SectHeadOf(app->LeftSection), &failed);
        if (failed) return PUMP_FAIL;
        if (!attachedHere) return PUMP_CONTINUE;
    }
    if (request->skipFlag8 && (flags & SECTION_FLAG_SKIP_8)) return PUMP_CONTINUE;

    std::string name;
    // Without strings the control keeps only the instance pointer, so the name is not looked up;
    // the drawing code fetches it when the item is painted.
    if (SectHasStrings(request->control, combo)) {
        const void* text = BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        if (text) name = (const char*)text;
    }
    LRESULT index = SectAddItem(request->control, combo, name.c_str(), (uintptr_t)instance);
    if (index < 0) return PUMP_HANDLED;
    if (SectItemCount(request->control, combo) == 1) SectSelectItem(request->control, combo, 0);
    // Each added instance at or before the left page takes the selection from the one before, so
    // the last such instance to be added keeps it. Instances beyond the left page do not move it.
    if (request->selectCurrent && SectIsAtOrBeforeLeft(instance, app->LeftSection))
        SectSelectItem(request->control, combo, index);
    return PUMP_CONTINUE;
}

// Ends a registration group with the given result however the scope is left.
class SectGroup {
public:
    // Registrations made while the group is open stand or fall together. Callers must check Open()
    // before registering, since a group that did not begin is not ended either.
    explicit SectGroup(HWND window) : m_window(window), m_open(PumpBeginEventGroup(window) != 0) {}
    ~SectGroup() {
        // Destructors must not let an exception out: during unwinding it would terminate the
        // program. After an explicit End this call does nothing.
        try {
            End(FALSE);
        } catch (CTesException*) {
        }
    }
    bool Open() const { return m_open; }
    void End(int success) {
        if (!m_open) return;
        // Cleared before the call, so that if ending the group throws, the destructor does not try
        // to end it a second time.
        m_open = false;
        PumpEndEventGroup(m_window, success);
    }
private:
    HWND m_window;
    bool m_open;
};

} // namespace

// False means the flags could not be read, and *flags is then left as it was. Callers must not
// take that for a section with no flags set.
bool SectReadFlags(const SectionInstance* instance, DWORD* flags) {
    if (!instance || !instance->sectionRecord) return false;
    const void* value = BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
    if (!value) return false;
    *flags = *(const DWORD*)value;
    return true;
}

// Takes over the library handle: on success the record keeps it until AppUnloadAddins frees it,
// and on every other path it is freed here. TRUE does not prove that the kind exists, because a
// start procedure that refuses only leaves its kind out; FALSE means that registering itself
// failed.
BOOL AppRegisterSection(HWND window, SectionStartProc start, const char* name, HMODULE library) {
    AppData* app = AppGetData(window);
    SectionClass* record = nullptr;
    try {
        if (!app || !start) UtilRaiseError(1, "AppRegisterSection");
        record = (SectionClass*)LocalAlloc(LPTR, sizeof(SectionClass));
        if (!record) UtilRaiseError(3, (unsigned)sizeof(SectionClass));
        size_t length = strlen(name ? name : "") + 1;
        record->name = (char*)LocalAlloc(LPTR, length);
        if (!record->name) UtilRaiseError(3, (unsigned)length);
        memcpy(record->name, name ? name : "", length);

        SectGroup group(window);
        if (!group.Open()) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
        // The record gets its name, tag and library before start runs. Its type stays 0 unless
        // start sets it, and AppStartSectionInstance matches instances by that type.
        record->tag = SECTION_CLASS_TAG;
        record->library = library;
        BOOL started;
        try {
            started = start(window, record);
        } catch (CTesException*) {
            started = FALSE;
        }
        if (!started) {
            // The kind is left out; the others go on.
            if (UtilIsErrorPending()) UtilReportError(window, UtilGetError(), -1);
            UtilClearError();
            // The group ends before the record and library are freed, so anything start registered
            // is gone before the memory and code it refers to.
            group.End(FALSE);
            SectFreeClass(record);
            if (library) FreeLibrary(library);
            return TRUE;
        }
        // Word 0 carries the record to each handler, which reads it back as data[0].
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
        if (!PumpAddEventEvent(window, PUMP_MSG_SECTIONS_START, PUMP_APPEND, words, AppStartSectionInstance, nullptr) ||
            !PumpAddEventEvent(window, PUMP_MSG_CLOSING, PUMP_FRONT, words, AppUnloadAddins, nullptr) ||
            !PumpAddEventEvent(window, PUMP_MSG_LIST_CLASSES, PUMP_APPEND, words, SectClassFillListBox, nullptr) ||
            !PumpAddEventEvent(window, PUMP_MSG_LIST_CLASSES_COMBO, PUMP_APPEND, words, SectClassFillComboBox,
                               nullptr) ||
            !PumpListInsertAfter(&app->SectionClasses, record, nullptr)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
            throw UtilGetError();
        }
        group.End(TRUE); // answers 0 whatever the outcome; a failure throws
        return TRUE;
    } catch (CTesException*) {
        // The group (ended unsuccessfully by its guard) took its registrations away.
        if (record && app) {
            // Listing is the last step of the chain above, so a failure while the group ends can
            // still find the record in the list. It has to be unlinked there before it is freed.
            for (SectionClass* c = app->SectionClasses; c; c = c->next)
                if (c == record) {
                    PumpListUnlink(&app->SectionClasses, record);
                    break;
                }
        }
        SectFreeClass(record);
        if (library) FreeLibrary(library);
        return FALSE;
    }
}

// Registers a kind from a ready table of handlers instead of a start procedure. Only those
// handlers are added, each with the record as word 0; the four that AppRegisterSection adds are
// not. The record's name pointer stays null and only the string id is kept. Returns null on
// failure.
SectionClass* AppRegisterPageKind(HWND window, DWORD type, UINT nameStringId, const SectionKindHandler* handlers,
                                  size_t count) {
    AppData* app = AppGetData(window);
    SectionClass* record = nullptr;
    try {
        if (!app) UtilRaiseError(1, "AppRegisterPageKind: the book window has no data.");
        SectGroup group(window);
        if (!group.Open()) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
        record = (SectionClass*)LocalAlloc(LPTR, sizeof(SectionClass));
        if (!record) UtilRaiseError(3, (unsigned)sizeof(SectionClass));
        record->tag = SECTION_CLASS_TAG;
        record->type = type;
        record->resourceModule = UtilGetResourceModule();
        record->nameStringId = nameStringId;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
        for (size_t i = 0; i < count; ++i)
            if (!PumpAddEventEvent(window, handlers[i].message, handlers[i].where, words, handlers[i].handler, nullptr)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
                throw UtilGetError();
            }
        if (!PumpListInsertAfter(&app->SectionClasses, record, nullptr)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "AppRegisterPageKind");
            throw UtilGetError();
        }
        group.End(TRUE);
        return record;
    } catch (CTesException*) {
        // The group took the registrations away; the record was listed last, so it is not listed.
        if (record) LocalFree(record);
        return nullptr;
    }
}

// Stops with FALSE at the first kind that cannot be registered, but goes on past one whose start
// refuses, since AppRegisterSection answers TRUE for that.
BOOL AppRegisterSections(HWND window) {
    try {
        bool withAddress = AppStoreHasAddressSection() != FALSE;
        bool unrestricted = AppStoreRestrictSections() == FALSE;
        for (const BuiltInSection& kind : kBuiltInSections) {
            if (kind.condition == SECT_WITH_ADDRESS && !withAddress) continue;
            if (kind.condition == SECT_UNRESTRICTED && !unrestricted) continue;
            std::string name = SectLoadName(kind.nameId);
            if (!AppRegisterSection(window, kind.start, name.c_str(), nullptr)) return FALSE;
        }
        // A restricted store returns before the registry is read, so no extension library is
        // loaded for it.
        if (!unrestricted) return TRUE;

        // Extension kinds: one value per library, named for the kind.
        char names[1024] = {};
        // With a null value name the call fills names with the value names one after another, each
        // ended by a zero byte, and an empty name ends the loop below.
        UtilGetProfileString(SECTION_EXTENSIONS_KEY, nullptr, "", names, sizeof names, nullptr, UTIL_PROFILE_USER);
        std::string folder = SectProgramFolder();
        for (const char* valueName = names; *valueName && valueName < names + sizeof names;
             valueName += strlen(valueName) + 1) {
            char value[261] = {};
            UtilGetProfileString(SECTION_EXTENSIONS_KEY, valueName, "", value, sizeof value, nullptr,
                                 UTIL_PROFILE_USER);
            if (!value[0]) continue;
            std::string path = folder + "\\" + value;
            HMODULE library = LoadLibraryA(path.c_str());
            if (!library) {
                // A library that does not load is reported to the user and skipped; one that loads
                // but does not export SectionStart is released and skipped without a message.
                // Neither stops the remaining extensions.
                UtilMessageBox(window, nullptr, nullptr, 8002, MB_ICONEXCLAMATION, valueName, path.c_str());
                continue;
            }
            auto start = (SectionStartProc)(void*)GetProcAddress(library, "SectionStart");
            if (!start) {
                FreeLibrary(library);
                continue;
            }
            if (!AppRegisterSection(window, start, valueName, library)) return FALSE;
        }
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// Runs for each registered kind and passes on instances of other types. On failure the group guard
// withdraws the handlers first, then the link guard clears the instance's class, so a failed
// instance does not point to a class.
int AppStartSectionInstance(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    auto* instance = (SectionInstance*)msg->lParam;
    if (!record || !instance || instance->type != record->type) return PUMP_CONTINUE;
    HWND window = msg->window;
    // The link to the class stays only when the start succeeds.
    struct ClassLink {
        SectionInstance* instance;
        bool kept = false;
        ~ClassLink() {
            if (!kept) instance->sectionClass = nullptr;
        }
    } link{instance};
    try {
        SectGroup group(window);
        if (!group.Open()) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
        instance->sectionClass = record;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_FIND_SECTION, PUMP_APPEND, words, SectFindInstanceByType,
                                        nullptr, PUMP_MSG_SECTION_REMOVED) ||
            !PumpAddTransientEventEvent(window, PUMP_MSG_LIST_SECTIONS, PUMP_APPEND, words, SectFillListBox, nullptr,
                                        PUMP_MSG_SECTION_REMOVED) ||
            !PumpAddTransientEventEvent(window, PUMP_MSG_LIST_SECTIONS_COMBO, PUMP_APPEND, words, SectFillComboBox,
                                        nullptr, PUMP_MSG_SECTION_REMOVED) ||
            !PumpAddTransientEventEvent(window, PUMP_MSG_PAGES_CHANGED, PUMP_FRONT, words, SectTabUpdateSides,
                                        nullptr, PUMP_MSG_SECTION_REMOVED))
            return PUMP_FAIL;
        DWORD flags = 0;
        if (!SectReadFlags(instance, &flags)) return PUMP_FAIL;
        // Heads and covers have no leaf to fill in here, nor do hidden instances, unless the
        // sub-view flag is set as well.
        if (!instance->leafWord && !SectIsCover(instance->type) &&
            (!(flags & SECTION_FLAG_HIDDEN) || (flags & SECTION_FLAG_SUB_VIEW))) {
            SectionInstance* leaf = PageGetEntryObject(window, instance);
            auto* leafData = leaf ? (SectionLeafData*)leaf->ownerData : nullptr;
            if (!leafData) UtilRaiseError(45, 0, 0, 0);
            // These two links let others get from a leaf to its section: list filling and drawing
            // read the class from it, and AppFindSectionTurn reads the section to turn to.
            leafData->sectionClass = record;
            leafData->section = instance;
            if (instance->type == SECTION_TYPE_DIVIDER_PAGE)
                EnableMenuItem(GetMenu(window), leafData->newEntryCommand, MF_BYCOMMAND | MF_GRAYED);
        }
        group.End(TRUE);
        // Set only after the group has ended successfully; if that call throws, the link is still
        // cleared.
        link.kept = true;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AppUnloadAddins(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    if (!record) return PUMP_CONTINUE;
    // Unlinked too, so that nothing reaches the freed record through the list.
    AppData* app = AppGetData(msg->window);
    if (app && SectClassIsListed(msg->window, record)) PumpListUnlink(&app->SectionClasses, record);
    // The library handle is read from the record, so this must come before the record is freed.
    // Clearing data[0] afterwards makes a second call with the same words return at once.
    if (record->library) FreeLibrary(record->library);
    SectFreeClass(record);
    data[0] = 0;
    return PUMP_CONTINUE;
}

int SectClassFillListBox(PumpMsg* msg, uintptr_t* data) {
    return SectClassFill(msg, data, false);
}

int SectClassFillComboBox(PumpMsg* msg, uintptr_t* data) {
    return SectClassFill(msg, data, true);
}

int SectFindInstanceByType(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    // A result that is already set means another instance has answered. This test must come before
    // the type is compared, because an answer also overwrites lParam, which then holds a pointer
    // and no longer a type.
    if (!instance || msg->result != 0) return PUMP_CONTINUE;
    if (!instance->sectionClass || instance->sectionClass->type != (DWORD)msg->lParam) return PUMP_CONTINUE;
    msg->result = (LRESULT)instance;
    msg->lParam = (LPARAM)instance;
    return PUMP_HANDLED;
}

int SectFillListBox(PumpMsg* msg, uintptr_t* data) {
    return SectFill(msg, data, false);
}

int SectFillComboBox(PumpMsg* msg, uintptr_t* data) {
    return SectFill(msg, data, true);
}
