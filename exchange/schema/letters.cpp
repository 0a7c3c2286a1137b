// Letter tabs of the Address and Web addresses sections: the alphabet of a book's language,
// the tab under which a text sorts, and the rows that stand for the tabs in a table.
#include "schema_private.h"

#include <stdlib.h>
#include <string.h>

#include "schema_res.h"

using namespace schema;

namespace {

HMODULE g_stringModule = nullptr;

std::string LoadText(UINT id) {
    HMODULE module = g_stringModule ? g_stringModule : UtilGetResourceModule();
    char buffer[512];
    int n = module ? LoadStringA(module, id, buffer, sizeof buffer) : 0;
    return n > 0 ? std::string(buffer, n) : std::string();
}

const int kAddressIndexFields[] = {67, 68, 69, 70, 71, 72};
const int kUrlIndexFields[] = {42, 43, 44};

BOOL Check(BOOL ok) {
    if (!ok) UtilRaiseError(1, "A letter-tab row cannot be written.");
    return ok;
}

BOOL SetRowIdentity(BackRecord record, DWORD sequence) {
    DWORD identity[2] = {sequence, GetTickCount()};
    const WORD mark = (WORD)CONV_LETTER_TAB_MARK;
    return BackFieldSet(record, 0, identity, 1) && BackFieldSet(record, 7, &mark, 1);
}

// The tie-break fields of each index, but the index's own key, are set to zero of their
// kind so that the tab's row sorts first among the entries of its letter.
BOOL ClearTieFields(BackTable table, BackRecord record, const int* fields, int count) {
    for (int i = 0; i < count; ++i) {
        const WORD* ties = BackIndexGetTieFields(table, fields[i]);
        for (const WORD* t = ties; t && *t; ++t) {
            if (*t == fields[i]) continue;
            int kind = (int)(BackFieldGetType(table, *t) & 0xff);
            const DWORD zero = 0;
            BOOL ok = TRUE;
            if (kind == BACK_KIND_U8 || kind == BACK_KIND_I16 || kind == BACK_KIND_I32) ok = BackFieldSet(record, *t, &zero, 1);
            else if (kind == BACK_KIND_TEXT) ok = BackFieldSet(record, *t, "", -1);
            if (!ok) return FALSE;
        }
    }
    return TRUE;
}

// text ends in two nuls: an index field that is a list (the Web addresses' categories) reads
// its value up to an empty item, and holds the tab's text as its one item.
BOOL SetIndexFields(BackRecord record, const int* fields, int count, const char* text) {
    for (int i = 0; i < count; ++i) {
        if (!BackFieldSet(record, fields[i], text, -1)) return FALSE;
    }
    return TRUE;
}

BOOL WriteTabRows(const char* alphabet, BackTable table, const int* fields, int count) {
    DWORD sequence = 1;
    RecordGuard previous(BackRecNew(table));
    if (!Check(previous.get() > 0)) return FALSE;
    if (!Check(SetRowIdentity(previous.get(), sequence) && SetIndexFields(previous.get(), fields, count, " \0") &&
               BackRecWrite(previous.get(), 1)))
        return FALSE;
    for (const char* p = alphabet; *p; ++p) {
        RecordGuard row(BackRecNew(table));
        if (!Check(row.get() > 0)) return FALSE;
        const char letter[3] = {*p, 0, 0};
        if (!Check(SetIndexFields(row.get(), fields, count, letter) && ClearTieFields(table, row.get(), fields, count) &&
                   SetRowIdentity(row.get(), ++sequence) && BackRecWrite(row.get(), 1)))
            return FALSE;
        // The rows form a chain in tab order: kind 2 seen from the earlier row, 1 from the later.
        if (!Check(BackLinkCreate(previous.get(), row.get(), 2, 1))) return FALSE;
        previous.Reset(row.Release());
    }
    return TRUE;
}

// Step 3 of the letter lookup: a letter that sorts after a character missing from the
// alphabet means the character belongs to the tab before it.
char LetterOf(const char* alphabet, const char* text) {
    char c = text ? text[0] : 0;
    if (c) {
        char upper[2] = {c, 0};
        CharUpperBuffA(upper, 1);
        c = upper[0];
        const bool missing = strchr(alphabet, c) == nullptr;
        const char ch[2] = {c, 0};
        for (int i = 1; alphabet[i]; ++i) {
            const char letter[2] = {alphabet[i], 0};
            int order = BackFileCompareText(letter, ch);
            if (order == 0) return alphabet[i];
            if (missing && order > 0 && order != -2) {
                if (i != 1) return alphabet[i - 1];
                break;
            }
        }
    }
    return BackGetStoreMode() == 1 ? ' ' : alphabet[0];
}

}  // namespace

namespace schema {

BOOL LoadAlphabet(BackFile file, char* out, bool checkCodePage) {
    char language[20] = "";
    if (!BackFileGetLanguage(file, language, sizeof language)) return FALSE;
    // The Czech letters exist only in the Central European code page.
    if (checkCodePage && strcmp(language, "csy") == 0 && UtilGetCodePage() != 1250) {
        UtilRaiseError(128, language);
        return FALSE;
    }
    int entries = atoi(LoadText(IDS_CONV_ALPHABET_COUNT).c_str());
    std::string chosen;
    for (int i = 0; i < entries && language[0]; ++i) {
        std::string entry = LoadText(IDS_CONV_ALPHABET_FIRST + i);
        size_t bar = entry.find('|');
        if (bar != std::string::npos && entry.substr(0, bar).find(language) != std::string::npos) {
            chosen = entry.substr(bar + 1);
            break;
        }
    }
    if (chosen.empty()) {
        std::string entry = LoadText(IDS_CONV_ALPHABET_FIRST);
        size_t bar = entry.find('|');
        if (bar == std::string::npos) {
            UtilRaiseError(1, "The resource library holds no letter-tab alphabet.");
            return FALSE;
        }
        chosen = entry.substr(bar + 1);
    }
    lstrcpynA(out, chosen.c_str(), CONV_ALPHABET_SIZE);
    return TRUE;
}

}  // namespace schema

HMODULE ConvSetStringModule(HMODULE module) {
    HMODULE previous = g_stringModule;
    g_stringModule = module;
    return previous;
}

BOOL ConvGetLetterAlphabet(BackFile file, char* out) { return LoadAlphabet(file, out, true); }

BOOL ConvWriteLetterTabRows(const char* alphabet, BackTable table) {
    return WriteTabRows(alphabet, table, kAddressIndexFields, CONV_COUNT(kAddressIndexFields));
}

BOOL ConvWriteUrlLetterTabRows(const char* alphabet, BackTable table) {
    return WriteTabRows(alphabet, table, kUrlIndexFields, CONV_COUNT(kUrlIndexFields));
}

BOOL ConvLetterOfText(BackFile, const char* alphabet, const char* text, char* out) {
    out[0] = LetterOf(alphabet, text);
    out[1] = 0;
    return TRUE;
}
