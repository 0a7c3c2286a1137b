// The member list of a group's card: the members typed into the group and the entries
// linked to it as members, one line each in the order of their names.
#include "address_cards.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "address.h"
#include "render/elements.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

const DWORD kMemberLink = 0x40000;
const UINT kUnknownMemberText = 2062;
// The text loaded by this number is used as a format with two strings, last name first, so it must
// hold exactly two %s.
const UINT kNameFormat = 1825;
constexpr int SW = -20006;

// Turns a missing record or an unset field into "", so callers can build a std::string from the
// result without a null test.
const char* Plain(BackRecord record, int field) {
    const char* text = record ? (const char*)BackFieldGet(record, field, nullptr) : nullptr;
    return text ? text : "";
}

std::string LoadText(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) return "";
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

// The text is only the sort key; the painters fetch their text again from the entry. Typed and
// linked members both count from 0, so an index is unique only together with linked.
struct Member {
    std::string text;
    int index;           // the typed member's item, or the linked member's place
    BackRecord record;   // a linked member's entry (owned); 0 for a typed one or one that cannot be opened
    bool linked;
};

// The member records a list holds, released with the list.
struct MemberRecords {
    // These stay open after the build because the rows' entry refers to them each time they are
    // painted.
    std::vector<BackRecord> records;
};

ElementTemplate kLinkedRow[] = {
    {.kind = ELEM_KIND_PAINT, .placeFlags = ELEM_PLACE_NEW_LINE,
     .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT, .font = 57, .textFormat = DT_SINGLELINE,
     .paint = AddrPaintMemberName, .marginLeft = 5, .marginRight = SW},
    {.fieldId = -1}};
ElementTemplate kTypedRow[] = {
    {.fieldId = ADDR_F_GROUP_MEMBERS, .kind = ELEM_KIND_PAINT, .placeFlags = ELEM_PLACE_NEW_LINE,
     .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT, .font = 57, .textFormat = DT_SINGLELINE,
     .paint = AddrPaintMemberText, .marginLeft = 5, .marginRight = SW},
    {.fieldId = -1}};

}  // namespace

// Falls back in steps: both names through the format, then whichever one is set, then the company,
// then "". With the default format, "Lee" and "Ann" give "Lee, Ann".
std::string AddrMemberName(BackRecord member) {
    if (!member) return "";
    std::string last = Plain(member, ADDR_F_LAST_NAME), first = Plain(member, ADDR_F_FIRST_NAME);
    if (!last.empty() && !first.empty()) {
        std::string format = LoadText(kNameFormat);
        char text[512];
        UtilFormat(text, sizeof text, format.empty() ? "%s, %s" : format.c_str(), last.c_str(), first.c_str());
        return text;
    }
    if (!last.empty()) return last;
    if (!first.empty()) return first;
    const char* company = BackFieldGetText(member, ADDR_F_COMPANY, 0);
    return company ? company : "";
}

// Collects both sorts of member, sorts them by name, then appends one child block per member from
// top to bottom and sets the list's own height from the last one.
int AddrBuildGroupMembers(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    attr->flags &= ~PUMP_ATTR_HIDDEN;
    BackRecord group = (BackRecord)attr->entry;
    if (!group) return PUMP_CONTINUE;
    auto* owned = new MemberRecords;
    // Stored before any record is opened, so a build that fails half-way leaves its records where
    // AddrFreeGroupMembers looks for them.
    attr->kindData[2] = (uintptr_t)owned;
    std::vector<Member> members;
    try {
        // Members typed into the group.
        const char* typed = (const char*)BackFieldGet(group, ADDR_F_GROUP_MEMBERS, nullptr);
        int index = 0;
        // The field holds strings one after another, closed by an empty one: "Ann\0Bob\0\0" gives
        // items 0 and 1.
        for (const char* item = typed; item && *item; item += strlen(item) + 1, ++index)
            members.push_back({item, index, 0, false});
        // Entries linked to it as members; one that cannot be opened keeps its line.
        int place = 0;
        for (BackLink link = BackLinkOpenFirst(group, kMemberLink); link > 0; link = BackLinkOpenNext(group), ++place) {
            BackRecord member = BackLinkOpenDestRecEx(link, 1);
            BackLinkClose(link);
            if (member <= 0) {
                UtilClearError();
                member = 0;
            }
            // Handed to the owner before AddrMemberName reads the record, since an exception there
            // would otherwise lose it.
            if (member) owned->records.push_back(member);
            members.push_back({AddrMemberName(member), place, member, true});
        }
        // Equal names keep their order, typed before linked. Entries that could not be opened have
        // an empty text and so come first.
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return lstrcmpA(a.text.c_str(), b.text.c_str()) < 0; });
        int y = attr->rect.top;
        for (const Member& m : members) {
            struct PumpObjectAttributes a = {};
            a.type = ELEM_TYPE_BLOCK;
            a.id = (UINT)m.index;
            a.flags = 0x2000000 | ELEM_ATTR_BORROWED_ROW;
            a.rect = {attr->rect.left, y, attr->rect.right, y};
            a.entry = m.linked ? (uintptr_t)m.record : attr->entry;
            a.keyData = attr->keyData;
            a.kindWord = (uintptr_t)(m.linked ? kLinkedRow : kTypedRow);
            PumpObject* child = PumpAppendChildObject(msg->window, object, &a, nullptr, nullptr);
            if (!child) return PUMP_FAIL;
            // AddrPaintMemberText takes the item number from the element's id, and the row
            // templates set none.
            for (PumpObject* element = child->firstChild; element; element = element->next)
                element->attributes->id = (UINT)m.index;
            y = child->attributes->rect.bottom;
        }
        attr->rect.bottom = y;
        AddrViewState* view = AddrElementView(attr);
        // The medium card's list reaches down to its pane's bottom.
        if (view && view->options.viewMode == 2 && object->parent && attr->rect.bottom < object->parent->attributes->rect.bottom)
            attr->rect.bottom = object->parent->attributes->rect.bottom;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Clears the slot before releasing anything, so a second call finds null and does nothing.
int AddrFreeGroupMembers(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* owned = (MemberRecords*)attr->kindData[2];
    attr->kindData[2] = 0;
    if (!owned) return PUMP_CONTINUE;
    for (BackRecord r : owned->records) {
        // Caught per record, so one failed close does not leave the rest open.
        try {
            BackRecClose(r, 0);
        } catch (CTesException*) {
        }
    }
    delete owned;
    return PUMP_CONTINUE;
}

BOOL AddrPaintMemberName(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    BackRecord member = (BackRecord)attr->entry;
    // A null entry here means a linked member that could not be opened; it gets a fixed text in
    // place of a blank line.
    std::string text = member ? AddrMemberName(member) : LoadText(kUnknownMemberText);
    return AddrPaintElementText(window, dc, object, attr, text.c_str());
}

BOOL AddrPaintMemberText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    BackRecord group = (BackRecord)attr->entry;
    // The entry is the group itself, and the id selects the typed item.
    const char* text = group ? BackFieldGetText(group, ADDR_F_GROUP_MEMBERS, (int)attr->id) : nullptr;
    return AddrPaintElementText(window, dc, object, attr, text ? text : "");
}
