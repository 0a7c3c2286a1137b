// A card into an Address entry: name, company, addresses, telephones, mail and web addresses
// into the slots the Address section keeps them in.
#include "calobj_import_private.h"

#include "framework/section_instance.h"
#include "calobj_fields.h"
#include "sections/address/address.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

// Fills the record of a new entry from the card in c->currentComponent. ImpImportCard checks the
// target section and hands FillCard to ImpImportComponent, which creates the record, runs FillCard
// and then stores the record or puts it in the caller's list. FillCard calls the Read helpers,
// which share the context and the record; the company must be read before the name, which is
// compared with it. Repeated properties are walked by index until BackCalObjGetProp finds none. A
// refused field write throws ImpAbandon through ImpCheck, so a card is given up as a whole.
const char kVisibleFields[] = "00061213000300";

void SetSlot(BackRecord record, int field, int slot, const std::string& text) {
    ImpCheck(BackFieldSetText(record, field, slot, text.c_str(), -1));
}

// A missing or unreadable value comes back as an empty string, so callers test for empty and need
// no error path.
std::string Part(CalImportContext* c, BackCalProp prop, int n) { return ImpTextOf(c, prop, n); }

bool Has(BackCalProp prop, int type) { return BackCalObjGetParam(prop, type, nullptr, 0) != FALSE; }

// The first value is the company, the others are joined into the department: "Mill", "Sales", "",
// "East" give company "Mill" and department "Sales, East". *company stays empty when there is no
// such property or its first value is empty.
void ReadOrganisation(CalImportContext* c, BackRecord r, std::string* company) {
    BackCalProp org = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_ORG, 0);
    if (!org) return;
    *company = Part(c, org, 0);
    if (!company->empty()) SetSlot(r, CALOBJ_ADDR_COMPANY, 0, *company);
    std::string rest;
    for (int v = 1; v < BackCalObjGetValueCount(org); ++v) {
        std::string piece = Part(c, org, v);
        if (piece.empty()) continue;
        if (!rest.empty()) rest += ", ";
        rest += piece;
    }
    if (!rest.empty()) SetSlot(r, CALOBJ_ADDR_DEPARTMENT, 0, rest);
}

// A card named by its company alone (as we write such cards) gets no name fields.
void ReadName(CalImportContext* c, BackRecord r, const std::string& company) {
    BackCalProp name = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_NAME, 0);
    if (!name) return;
    std::string parts[5], whole;
    for (int i = 0; i < 5; ++i) {
        parts[i] = Part(c, name, i);
        if (parts[i].empty()) continue;
        if (!whole.empty()) whole += " ";
        whole += parts[i];
    }
    // The non-empty parts are joined with single blanks in card order, so company "North Mill"
    // matches a name held in one part or split over two.
    if (!company.empty() && whole == company) return;
    // The index is the position of the value in the card's name property, so this order must
    // follow vCard's: family, given, additional, prefix, suffix.
    static const int kFields[5] = {CALOBJ_ADDR_LAST, CALOBJ_ADDR_FIRST, CALOBJ_ADDR_MIDDLE, CALOBJ_ADDR_TITLE,
                                   CALOBJ_ADDR_SUFFIX};
    for (int i = 0; i < 5; ++i)
        if (!parts[i].empty()) ImpSetText(r, kFields[i], parts[i]);
}

// Slot 1 takes the home address and slot 0 any other kind. The first address with usable content
// keeps its slot; later ones for the same slot are skipped.
void ReadAddresses(CalImportContext* c, BackRecord r) {
    bool filled[2] = {false, false};
    for (int n = 0;; ++n) {
        BackCalProp adr = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_ADDRESS, n);
        if (!adr) break;
        int slot = Has(adr, BACK_CALPARAM_HOME) ? 1 : 0;
        if (filled[slot]) continue;
        std::string street;
        // Values 0 to 2 become the lines of one street text, with empty ones left out: "", "Suite
        // 4", "1 Main St" give two lines, not three.
        for (int i = 0; i < 3; ++i) {
            std::string line = Part(c, adr, i);
            if (line.empty()) continue;
            if (!street.empty()) street += "\r\n";
            street += line;
        }
        std::string city = Part(c, adr, 3), state = Part(c, adr, 4), zip = Part(c, adr, 5), country = Part(c, adr, 6);
        if (!street.empty()) SetSlot(r, CALOBJ_ADDR_STREET, slot, street);
        if (!city.empty()) SetSlot(r, CALOBJ_ADDR_CITY, slot, city);
        // Written even when empty: an earlier address that had only a state leaves the slot open,
        // and its state must not stay beside the city of the address that fills the slot later.
        SetSlot(r, CALOBJ_ADDR_STATE, slot, state);
        if (!zip.empty()) SetSlot(r, CALOBJ_ADDR_ZIP, slot, zip);
        if (!country.empty()) SetSlot(r, CALOBJ_ADDR_COUNTRY, slot, country);
        // The state is not counted, so an address with nothing but a state does not block a later,
        // fuller one.
        filled[slot] = !street.empty() || !city.empty() || !zip.empty() || !country.empty();
    }
}

struct Phone {
    std::string number, extension;
};

// Number and extension are two fields that share one slot index, which keeps the pair together.
void WritePhone(BackRecord r, int slot, const Phone& phone) {
    SetSlot(r, CALOBJ_ADDR_PHONE, slot, phone.number);
    if (!phone.extension.empty()) SetSlot(r, CALOBJ_ADDR_EXTN, slot, phone.extension);
}

// Works in two passes. Numbers of a special type are written at once to their fixed slots; the
// others are gathered in four lists in card order, because their slots depend on how many
// preferred ones the whole card holds. Numbers left over once the slots are used up are not
// imported.
void ReadPhones(CalImportContext* c, BackRecord r) {
    // Fixed slots by type, tested in this order; the first value of each is kept.
    static const struct {
        // A row matches when type is present, also is present and without is absent; 0 means no
        // such condition. A home fax thus goes to slot 9 and any other fax to slot 6.
        int type, also, without;
        int slot;
    } kFixed[] = {
        {BACK_CALPARAM_FAX, BACK_CALPARAM_HOME, 0, 9}, {BACK_CALPARAM_FAX, 0, BACK_CALPARAM_HOME, 6},
        {BACK_CALPARAM_CELL, 0, 0, 11},                {BACK_CALPARAM_CAR, 0, 0, 10},
        {BACK_CALPARAM_PAGER, 0, 0, 12},               {BACK_CALPARAM_ISDN, 0, 0, 19},
    };
    // Indexed by slot, so it must stay larger than the highest slot in kFixed, now 19.
    bool taken[20] = {};
    std::vector<Phone> homePref, home, workPref, work;
    for (int n = 0;; ++n) {
        BackCalProp tel = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_PHONE, n);
        if (!tel) break;
        std::string value = Part(c, tel, 0);
        if (value.empty()) continue;
        Phone phone;
        ImpSplitPhone(value, &phone.number, &phone.extension);
        bool fixed = false;
        for (const auto& row : kFixed) {
            if (!Has(tel, row.type) || (row.also && !Has(tel, row.also)) || (row.without && Has(tel, row.without)))
                continue;
            // Set even when the slot is already taken: a second cell number is dropped here and
            // must not turn up among the ordinary work or home numbers.
            fixed = true;
            if (!taken[row.slot]) {
                taken[row.slot] = true;
                WritePhone(r, row.slot, phone);
            }
            break;
        }
        if (fixed) continue;
        // A number without the home mark counts as work, also when it has no type at all.
        bool isHome = Has(tel, BACK_CALPARAM_HOME), pref = Has(tel, BACK_CALPARAM_PREF);
        (isHome ? (pref ? homePref : home) : (pref ? workPref : work)).push_back(phone);
    }
    // Business: slot 0 the first preferred (else the first plain), slot 1 the second preferred
    // (else the next plain), slot 2 the next plain.
    size_t nextWork = 0;
    // Hands out the plain numbers in turn and moves the cursor on, so none is written twice. The
    // pointers stay valid because the lists no longer grow at this point.
    auto nextPlain = [&](std::vector<Phone>& plain, size_t* next, const Phone** out) {
        if (*next >= plain.size()) return false;
        *out = &plain[(*next)++];
        return true;
    };
    const Phone* chosen = nullptr;
    // With preferred A and plain B, C, D the slots 0, 1 and 2 get A, B and C; with plain numbers
    // alone they get B, C and D.
    if (!workPref.empty()) WritePhone(r, 0, workPref[0]);
    else if (nextPlain(work, &nextWork, &chosen)) WritePhone(r, 0, *chosen);
    if (workPref.size() > 1) WritePhone(r, 1, workPref[1]);
    else if (nextPlain(work, &nextWork, &chosen)) WritePhone(r, 1, *chosen);
    if (nextPlain(work, &nextWork, &chosen)) WritePhone(r, 2, *chosen);
    // Home: slot 3 the first preferred (else the first plain), slots 4 and 5 the next plain.
    size_t nextHome = 0;
    if (!homePref.empty()) WritePhone(r, 3, homePref[0]);
    else if (nextPlain(home, &nextHome, &chosen)) WritePhone(r, 3, *chosen);
    for (int slot = 4; slot <= 5; ++slot)
        if (nextPlain(home, &nextHome, &chosen)) WritePhone(r, slot, *chosen);
}

// The first free of the slots; -1 when all are taken.
int FirstFree(bool* taken, std::initializer_list<int> slots) {
    for (int s : slots)
        if (!taken[s]) return s;
    return -1;
}

// The first home address takes slot 3 and later home ones are dropped, not moved elsewhere. The
// others fill 0, 1, 2 and 5 in card order, so a fifth one is dropped.
void ReadMail(CalImportContext* c, BackRecord r) {
    bool taken[6] = {};
    for (int n = 0;; ++n) {
        BackCalProp mail = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_EMAIL, n);
        if (!mail) break;
        std::string value = Part(c, mail, 0);
        if (value.empty()) continue;
        int slot = Has(mail, BACK_CALPARAM_HOME) ? (taken[3] ? -1 : 3) : FirstFree(taken, {0, 1, 2, 5});
        if (slot < 0) continue;
        taken[slot] = true;
        SetSlot(r, CALOBJ_ADDR_EMAIL, slot, value);
    }
}

// Addresses from the URL property, and web ones marked neither home nor work, are kept in the
// entry's list and become linked web records when the entry is stored. Those marked home or work
// go into the record's own slots, shared out as in ReadMail.
void ReadWeb(CalImportContext* c, ImpNewEntry* e) {
    for (int n = 0;; ++n) {
        BackCalProp url = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_URL, n);
        if (!url) break;
        e->AddUrl(Part(c, url, 0));
    }
    bool taken[6] = {};
    for (int n = 0;; ++n) {
        BackCalProp web = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_WEB, n);
        if (!web) break;
        std::string value = Part(c, web, 0);
        if (value.empty()) continue;
        int slot = -1;
        if (Has(web, BACK_CALPARAM_HOME)) {
            if (taken[3]) continue;
            slot = 3;
        } else if (Has(web, BACK_CALPARAM_WORK)) {
            slot = FirstFree(taken, {0, 1, 2, 5});
            if (slot < 0) continue;
        } else {
            e->AddUrl(value);
            continue;
        }
        taken[slot] = true;
        SetSlot(e->record, CALOBJ_ADDR_URL, slot, value);
    }
}

void FillCard(CalImportContext* c, ImpNewEntry* e) {
    BackRecord r = e->record;
    SetSlot(r, CALOBJ_ADDR_VISIBLE, 0, kVisibleFields);
    long klass = 0;
    // A card that states no class leaves the field as the new record has it; 0 or less is written
    // as not private.
    if (BackCalObjGetInt(BackCalObjGetProp(c->currentComponent, BACK_CALPROP_CLASS, 0), &klass))
        ImpSetInt32(r, CALOBJ_FIELD_PRIVATE, klass > 0 ? 1 : 0);
    std::string categories;
    int copied = 0;
    for (int n = 0;; ++n) {
        BackCalProp prop = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_CATEGORIES, n);
        if (!prop) break;
        for (int v = 0; v < BackCalObjGetValueCount(prop); ++v) {
            std::string name = Part(c, prop, v);
            if (name.empty()) continue;
            categories += name;
            categories.push_back('\0');
            ++copied;
        }
    }
    if (copied) {
        // A second NUL ends the list: "Friends" and "Chess" are stored as "Friends\0Chess\0\0". No
        // length is passed, so the list has to mark its own end.
        categories.push_back('\0');
        ImpCheck(BackFieldSet(r, CALOBJ_FIELD_CATEGORIES, categories.data(), -1));
    }
    std::string company;
    ReadOrganisation(c, r, &company);
    ReadName(c, r, company);
    TesDateTime birthday{};
    if (ImpReadDate(c, BACK_CALPROP_BIRTHDAY, &birthday)) ImpSetDate(r, CALOBJ_ADDR_BIRTHDAY, birthday);
    std::string position = ImpPropText(c, BACK_CALPROP_TITLE);
    if (!position.empty()) SetSlot(r, CALOBJ_ADDR_POSITION, 0, position);
    ReadAddresses(c, r);
    ReadPhones(c, r);
    ReadMail(c, r);
    ReadWeb(c, e);
    std::string note = ImpPropText(c, BACK_CALPROP_NOTE);
    if (!note.empty()) ImpSetText(r, CALOBJ_ADDR_NOTE, note);
    std::string merge = ImpPropText(c, BACK_CALPROP_MERGE_NAME);
    if (!merge.empty()) ImpSetText(r, CALOBJ_ADDR_MERGE, merge);
    if (c->collect) return;  // the section's own store does the rest
    // In a file import the record is written straight after this function returns, so the tracking
    // flag and the derived fields must be set here, and last, once the fields above are in place.
    // Without a view state both are skipped.
    AddrViewState* view = AddrGetViewState(c->target);
    if (view && view->options.trackActivities) {
        ImpSetInt32(r, CALOBJ_ADDR_TRACK, 1);
    }
    if (view) ImpCheck(AddrComputeDerivedFields(view, r));
}

}  // namespace

// Splits at the first blank followed by a small x: "555 0100 x12" gives "555 0100" and "12".
// Without that mark the whole value is the number and the extension is emptied.
void ImpSplitPhone(const std::string& value, std::string* number, std::string* extension) {
    size_t at = value.find(" x");
    if (at == std::string::npos) {
        *number = value;
        extension->clear();
        return;
    }
    *number = value.substr(0, at);
    *extension = value.substr(at + 2);
}

// Does nothing unless the target is an Address section; WalkObjects looks one up before it calls
// this.
void ImpImportCard(CalImportContext* c, AppData* data) {
    if (!c->target || c->target->type != ADDR_TABLE_TYPE) return;
    ImpImportComponent(c, data, FillCard);
}
