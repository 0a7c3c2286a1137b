// A book's own facts: its summary texts and the times of its creation, backup, compaction,
// archiving and upgrade, kept in the book so that they travel with Save As and copies.
#include "store_private.h"

#include <stdio.h>
#include <string.h>

namespace store {

namespace {

// Summary texts: three fields of the sizes the callers' buffers have, and a word.
const int kSummarySizes[3] = {32, 33, 35};

// Builds the key under which BackFileSetTime stores a time and BackFileGetInfoText finds it again:
// kind 3 gives "time3". Changing the prefix would hide the times already kept in existing books.
std::string TimeKey(int kind) { return "time" + std::to_string(kind); }

// The text follows the user's locale, so one stored time can read differently for two users. Both
// buffers start empty so that a part the system refuses to format isn't printed from uninitialised
// memory.
std::string FormatTime(const TesDateTime& t) {
    SYSTEMTIME st{};
    st.wYear = t.year;
    st.wMonth = t.month;
    st.wDay = t.day;
    st.wHour = t.hour;
    st.wMinute = t.minute;
    st.wSecond = t.second;
    char date[64] = "", time[64] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, sizeof time);
    char out[160];
    snprintf(out, sizeof out, "%s %s", date, time);
    return out;
}

// size counts the terminating zero: "abc" needs 4, and even an empty text fails with size 0. The
// check comes before the copy, so a short buffer is left untouched and the failure carries the
// size needed.
void CopyOut(const std::string& text, char* buffer, int size) {
    if ((int)text.size() + 1 > size) FailNum(80, (unsigned)text.size() + 1);
    memcpy(buffer, text.c_str(), text.size() + 1);
}

// One write operation covers the three texts and the word. A null text is stored as an empty one
// and so replaces what was there, rather than keeping it.
BOOL SetSummary(FileObj* f, const char* t1, const char* t2, const char* t3, DWORD word) {
    const char* texts[3] = {t1, t2, t3};
    WriteOp op(f);
    for (int i = 0; i < 3; ++i) {
        // strnlen stops at 31, 32 and 34 characters, leaving room for the zero in each field, and
        // a caller's text that fills its field without a terminator isn't read past its end.
        std::string v = texts[i] ? std::string(texts[i], strnlen(texts[i], kSummarySizes[i] - 1)) : std::string();
        SetMetaBlob(f->db, "summary" + std::to_string(i + 1), v.c_str(), (int)v.size() + 1);
    }
    SetMetaBlob(f->db, "summaryword", &word, 4);
    op.Done();
    return TRUE;
}

}  // namespace

}  // namespace store

using namespace store;

// Item 0 gives the title put through format, 1 to 5 a stored time, 6 the path; other items fail.
BOOL BackFileGetInfoText(BackFile file, int item, char* buffer, int size, const char* format) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (item == 0) {
            char title[MAX_PATH] = "";
            int n = 0;
            GetVFTitle(&f->vf, title, sizeof title, &n);
            char out[512];
            snprintf(out, sizeof out, format && *format ? format : "Summary information for %s", title);
            CopyOut(out, buffer, size);
            return TRUE;
        }
        if (item == 6) {
            CopyOut(f->path, buffer, size);
            return TRUE;
        }
        if (item < 1 || item > 5) Fail(1, "no such book fact");
        Bytes t = MetaBlob(f->db, TimeKey(item));
        // A time that was never set gives an empty text and FALSE.
        if (t.size() != 8) {
            CopyOut("", buffer, size);
            return FALSE;
        }
        TesDateTime when;
        // The blob is the struct's raw memory as BackFileSetTime wrote it, so the layout of
        // TesDateTime is part of the stored format.
        memcpy(&when, t.data(), 8);
        CopyOut(FormatTime(when), buffer, size);
        return TRUE;
    });
}

void BackFileSetTime(BackFile file, int kind, const TesDateTime* when) {
    GuardedVoid([&] {
        FileObj* f = GetFile(file);
        // Kinds match items 1 to 5 of BackFileGetInfoText, and are checked before the write
        // operation begins.
        if (kind < 1 || kind > 5 || !when) Fail(1, "no such book time");
        WriteOp op(f);
        SetMetaBlob(f->db, TimeKey(kind), when, 8);
        op.Done();
    });
}

// No sizes are passed, so each non-null buffer must hold its full field: 32, 33 and 35 bytes. A
// null pointer skips that value.
BOOL BackFileGetSummaryInfo(BackFile file, char* text1, char* text2, char* text3, DWORD* word) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        char* out[3] = {text1, text2, text3};
        for (int i = 0; i < 3; ++i) {
            if (!out[i]) continue;
            Bytes v = MetaBlob(f->db, "summary" + std::to_string(i + 1));
            std::string s(v.begin(), v.end());
            // The stored blob includes its terminator; this cuts the string at the first zero, so
            // "Ann" counts 3 characters instead of 4.
            s = s.c_str();
            memset(out[i], 0, kSummarySizes[i]);
            // A stored text of 40 characters gives the first field 31; the last byte stays zero
            // from the memset.
            memcpy(out[i], s.c_str(), s.size() < (size_t)kSummarySizes[i] ? s.size() : kSummarySizes[i] - 1);
        }
        if (word) {
            Bytes w = MetaBlob(f->db, "summaryword");
            *word = 0;
            // A missing word, or one of another size, reads as 0.
            if (w.size() == 4) memcpy(word, w.data(), 4);
        }
        return TRUE;
    });
}

BOOL BackFileSetSummaryInfo(BackFile file, const char* text1, const char* text2, const char* text3, DWORD word) {
    return Guarded(FALSE, [&] { return SetSummary(GetFile(file), text1, text2, text3, word); });
}

// The stored word isn't kept: it becomes 0 along with the new texts.
BOOL BackFileSetTexts(BackFile file, const char* text1, const char* text2, const char* text3) {
    return BackFileSetSummaryInfo(file, text1, text2, text3, 0);
}

// Flag 0 marks a new book that has no name of its own yet; the mark travels with the file.
BOOL BackFileSetFlag(BackFile file, int flag) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (flag != 0) Fail(1, "no such book flag");
        WriteOp op(f);
        DWORD on = 1;
        SetMetaBlob(f->db, "fresh", &on, 4);
        op.Done();
        return TRUE;
    });
}

// The calendar profile block: its fixed size, kept whole in the book.
namespace {
// Blobs of another length are read as absent, so changing this size would make profiles already
// stored come back as zeros.
const int kProfileSize = 962;
}

// Returns TRUE with a zeroed block when no profile is stored, so the result doesn't tell an absent
// profile from a blank one. The block must have room for all kProfileSize bytes.
BOOL BackTableReadDefaults(BackFile file, void* block) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (!block) Fail(1, "no profile block");
        Bytes v = MetaBlob(f->db, "calprofile");
        memset(block, 0, kProfileSize);
        if (v.size() == (size_t)kProfileSize) memcpy(block, v.data(), kProfileSize);
        return TRUE;
    });
}

BOOL BackTableWriteDefaults(BackFile file, const void* block) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (!block) Fail(1, "no profile block");
        WriteOp op(f);
        SetMetaBlob(f->db, "calprofile", block, kProfileSize);
        op.Done();
        return TRUE;
    });
}

// A book here is known only by its file: there is no separate display name.
BOOL BackFileGetDisplayName(BackFile file, char* buffer, int size) {
    return Guarded(FALSE, [&] {
        GetFile(file);
        CopyOut("", buffer, size);
        return TRUE;
    });
}
