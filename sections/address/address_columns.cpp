// The Address field access (two column sets naming every page value of a record, with the
// page flags and the second notes column read and written its own way) and the catalogue of
// values the column list view offers.
#include "address_columns.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "address_formats.h"
#include "address_private.h"
#include "section_instance.h"

using namespace addr;

namespace {

// Column rows: field, item (-1 the whole field), label index (-1 none), name string (0 none).
const ImpColumnDef kRegularColumns[] = {
    {0, -1, -1, 0},  // 0
    {1, -1, -1, 0},  // 1
    {3, -1, -1, 0},  // 2
    {17, -1, -1, 0},  // 3
    {19, -1, -1, 0},  // 4
    {16, -1, -1, 0},  // 5
    {22, 0, -1, 54500},  // 6
    {23, 0, -1, 54501},  // 7
    {28, 0, -1, 54503},  // 8
    {29, 0, -1, 54504},  // 9
    {30, 0, -1, 54505},  // 10
    {31, 0, -1, 54506},  // 11
    {32, 0, -1, 54507},  // 12
    {33, 0, -1, 54508},  // 13
    {34, 0, -1, 54509},  // 14
    {33, 6, -1, 54510},  // 15
    {35, 0, -1, 54512},  // 16
    {33, 1, -1, 54508},  // 17
    {27, 0, -1, 54514},  // 18
    {39, -1, -1, 0},  // 19
    {43, -1, -1, 0},  // 20
    {44, -1, -1, 0},  // 21
    {28, 1, -1, 54516},  // 22
    {29, 1, -1, 54517},  // 23
    {30, 1, -1, 54518},  // 24
    {31, 1, -1, 54519},  // 25
    {32, 1, -1, 54520},  // 26
    {33, 3, -1, 54521},  // 27
    {33, 4, -1, 54521},  // 28
    {33, 9, -1, 54523},  // 29
    {35, 3, -1, 54525},  // 30
    {46, -1, 0, 1873},  // 31
    {47, -1, 1, 1874},  // 32
    {39, -1, -1, 0},  // 33
    {21, -1, 27, 0},  // 34
    {24, 0, 28, 0},  // 35
    {26, 0, 29, 0},  // 36
    {25, 0, -1, 54502},  // 37
    {18, -1, -1, 0},  // 38
    {20, -1, -1, 0},  // 39
    {36, -1, -1, 0},  // 40
    {38, -1, -1, 0},  // 41
    {40, -1, -1, 0},  // 42
    {41, -1, -1, 0},  // 43
    {42, -1, -1, 0},  // 44
    {22, 2, -1, 54500},  // 45
    {23, 2, -1, 54501},  // 46
    {25, 2, -1, 54502},  // 47
    {28, 2, -1, 54503},  // 48
    {29, 2, -1, 54504},  // 49
    {30, 2, -1, 54505},  // 50
    {31, 2, -1, 54506},  // 51
    {32, 2, -1, 54507},  // 52
    {33, 7, -1, 54510},  // 53
    {34, 7, -1, 54511},  // 54
    {37, 1, -1, 54513},  // 55
    {35, 1, -1, 54512},  // 56
    {22, 3, -1, 54500},  // 57
    {23, 3, -1, 54501},  // 58
    {25, 3, -1, 54502},  // 59
    {28, 3, -1, 54503},  // 60
    {29, 3, -1, 54504},  // 61
    {30, 3, -1, 54505},  // 62
    {31, 3, -1, 54506},  // 63
    {32, 3, -1, 54507},  // 64
    {33, 2, -1, 54508},  // 65
    {34, 2, -1, 54509},  // 66
    {33, 8, -1, 54510},  // 67
    {34, 8, -1, 54511},  // 68
    {37, 2, -1, 54513},  // 69
    {35, 2, -1, 54512},  // 70
    {28, 4, -1, 54516},  // 71
    {29, 4, -1, 54517},  // 72
    {30, 4, -1, 54518},  // 73
    {31, 4, -1, 54519},  // 74
    {32, 4, -1, 54520},  // 75
    {34, 3, -1, 54522},  // 76
    {34, 4, -1, 54522},  // 77
    {28, 5, -1, 54516},  // 78
    {29, 5, -1, 54517},  // 79
    {30, 5, -1, 54518},  // 80
    {31, 5, -1, 54519},  // 81
    {32, 5, -1, 54520},  // 82
    {33, 5, -1, 54521},  // 83
    {34, 5, -1, 54522},  // 84
    {34, 6, -1, 54511},  // 85
    {34, 1, -1, 54509},  // 86
    {34, 9, -1, 54524},  // 87
    {37, 0, -1, 54513},  // 88
    {37, 3, -1, 54526},  // 89
    {33, 13, -1, 54515},  // 90
    {34, 13, -1, 54537},  // 91
    {33, 10, -1, 54531},  // 92
    {34, 10, -1, 54532},  // 93
    {33, 11, -1, 54533},  // 94
    {34, 11, -1, 54534},  // 95
    {33, 12, -1, 54535},  // 96
    {34, 12, -1, 54536},  // 97
    {33, 16, -1, 54544},  // 98
    {34, 16, -1, 54545},  // 99
    {37, 4, -1, 54528},  // 100
    {35, 4, -1, 54527},  // 101
    {33, 17, -1, 54542},  // 102
    {34, 17, -1, 54543},  // 103
    {37, 5, -1, 54530},  // 104
    {35, 5, -1, 54529},  // 105
    {33, 18, -1, 54538},  // 106
    {34, 18, -1, 54539},  // 107
    {33, 19, -1, 54540},  // 108
    {34, 19, -1, 54541},  // 109
    {27, 2, -1, 54514},  // 110
    {33, 14, -1, 54515},  // 111
    {34, 14, -1, 54537},  // 112
    {27, 3, -1, 54514},  // 113
    {33, 15, -1, 54515},  // 114
    {34, 15, -1, 54537},  // 115
    {48, -1, 2, 1875},  // 116
    {49, -1, 3, 1876},  // 117
    {50, -1, 4, 1877},  // 118
    {51, -1, 5, 1878},  // 119
    {52, -1, 6, 1879},  // 120
    {53, -1, 7, 1880},  // 121
    {54, -1, 8, 1881},  // 122
    {55, -1, 9, 1882},  // 123
    {56, -1, 10, 1883},  // 124
    {57, -1, 11, 1884},  // 125
    {58, -1, 12, 1885},  // 126
    {59, -1, 13, 1886},  // 127
    {60, -1, 14, 1887},  // 128
    {61, -1, 15, 1888},  // 129
    {62, -1, 16, 1889},  // 130
    {63, -1, 17, 1890},  // 131
    {64, -1, 18, 1891},  // 132
    {65, -1, 19, 1892},  // 133
    {8, -1, -1, 0},  // 134
    {9, -1, -1, 54554},  // 135
    {11, -1, -1, 54556},  // 136
    {45, -1, -1, 0},  // 137
};
// The fields and items of the Regular set without its second "Notes" row, reordered so that each
// group is one unbroken run of rows. Row order is part of the data: kAdvancedGroups cuts the table
// by row number, so a row added, removed or moved here needs the group bounds checked too.
const ImpColumnDef kAdvancedColumns[] = {
    {0, -1, -1, 0},  // 0
    {1, -1, -1, 0},  // 1
    {3, -1, -1, 0},  // 2
    {16, -1, -1, 0},  // 3
    {17, -1, -1, 0},  // 4
    {19, -1, -1, 0},  // 5
    {18, -1, -1, 0},  // 6
    {20, -1, -1, 0},  // 7
    {39, -1, -1, 0},  // 8
    {22, 0, -1, 54500},  // 9
    {23, 0, -1, 54501},  // 10
    {25, 0, -1, 54502},  // 11
    {28, 0, -1, 54503},  // 12
    {29, 0, -1, 54504},  // 13
    {30, 0, -1, 54505},  // 14
    {31, 0, -1, 54506},  // 15
    {32, 0, -1, 54507},  // 16
    {33, 0, -1, 54508},  // 17
    {34, 0, -1, 54509},  // 18
    {33, 6, -1, 54510},  // 19
    {34, 6, -1, 54511},  // 20
    {35, 0, -1, 54512},  // 21
    {37, 0, -1, 54513},  // 22
    {27, 0, -1, 54514},  // 23
    {33, 13, -1, 54515},  // 24
    {34, 13, -1, 54537},  // 25
    {22, 2, -1, 54500},  // 26
    {23, 2, -1, 54501},  // 27
    {25, 2, -1, 54502},  // 28
    {28, 2, -1, 54503},  // 29
    {29, 2, -1, 54504},  // 30
    {30, 2, -1, 54505},  // 31
    {31, 2, -1, 54506},  // 32
    {32, 2, -1, 54507},  // 33
    {33, 1, -1, 54508},  // 34
    {34, 1, -1, 54509},  // 35
    {33, 7, -1, 54510},  // 36
    {34, 7, -1, 54511},  // 37
    {35, 1, -1, 54512},  // 38
    {37, 1, -1, 54513},  // 39
    {27, 2, -1, 54514},  // 40
    {33, 14, -1, 54515},  // 41
    {34, 14, -1, 54537},  // 42
    {22, 3, -1, 54500},  // 43
    {23, 3, -1, 54501},  // 44
    {25, 3, -1, 54502},  // 45
    {28, 3, -1, 54503},  // 46
    {29, 3, -1, 54504},  // 47
    {30, 3, -1, 54505},  // 48
    {31, 3, -1, 54506},  // 49
    {32, 3, -1, 54507},  // 50
    {33, 2, -1, 54508},  // 51
    {34, 2, -1, 54509},  // 52
    {33, 8, -1, 54510},  // 53
    {34, 8, -1, 54511},  // 54
    {35, 2, -1, 54512},  // 55
    {37, 2, -1, 54513},  // 56
    {27, 3, -1, 54514},  // 57
    {33, 15, -1, 54515},  // 58
    {34, 15, -1, 54537},  // 59
    {28, 1, -1, 54516},  // 60
    {29, 1, -1, 54517},  // 61
    {30, 1, -1, 54518},  // 62
    {31, 1, -1, 54519},  // 63
    {32, 1, -1, 54520},  // 64
    {33, 3, -1, 54521},  // 65
    {34, 3, -1, 54522},  // 66
    {33, 9, -1, 54523},  // 67
    {34, 9, -1, 54524},  // 68
    {35, 3, -1, 54525},  // 69
    {37, 3, -1, 54526},  // 70
    {28, 4, -1, 54516},  // 71
    {29, 4, -1, 54517},  // 72
    {30, 4, -1, 54518},  // 73
    {31, 4, -1, 54519},  // 74
    {32, 4, -1, 54520},  // 75
    {33, 4, -1, 54521},  // 76
    {34, 4, -1, 54522},  // 77
    {28, 5, -1, 54516},  // 78
    {29, 5, -1, 54517},  // 79
    {30, 5, -1, 54518},  // 80
    {31, 5, -1, 54519},  // 81
    {32, 5, -1, 54520},  // 82
    {33, 5, -1, 54521},  // 83
    {34, 5, -1, 54522},  // 84
    {21, -1, 27, 0},  // 85
    {24, 0, 28, 0},  // 86
    {26, 0, 29, 0},  // 87
    {40, -1, -1, 0},  // 88
    {41, -1, -1, 0},  // 89
    {42, -1, -1, 0},  // 90
    {43, -1, -1, 0},  // 91
    {44, -1, -1, 0},  // 92
    {33, 10, -1, 54531},  // 93
    {34, 10, -1, 54532},  // 94
    {33, 11, -1, 54533},  // 95
    {34, 11, -1, 54534},  // 96
    {33, 12, -1, 54535},  // 97
    {34, 12, -1, 54536},  // 98
    {33, 16, -1, 54544},  // 99
    {34, 16, -1, 54545},  // 100
    {37, 4, -1, 54528},  // 101
    {35, 4, -1, 54527},  // 102
    {33, 17, -1, 54542},  // 103
    {34, 17, -1, 54543},  // 104
    {37, 5, -1, 54530},  // 105
    {35, 5, -1, 54529},  // 106
    {33, 18, -1, 54538},  // 107
    {34, 18, -1, 54539},  // 108
    {33, 19, -1, 54540},  // 109
    {34, 19, -1, 54541},  // 110
    {36, -1, -1, 0},  // 111
    {38, -1, -1, 0},  // 112
    {46, -1, 0, 1873},  // 113
    {47, -1, 1, 1874},  // 114
    {48, -1, 2, 1875},  // 115
    {49, -1, 3, 1876},  // 116
    {50, -1, 4, 1877},  // 117
    {51, -1, 5, 1878},  // 118
    {52, -1, 6, 1879},  // 119
    {53, -1, 7, 1880},  // 120
    {54, -1, 8, 1881},  // 121
    {55, -1, 9, 1882},  // 122
    {56, -1, 10, 1883},  // 123
    {57, -1, 11, 1884},  // 124
    {58, -1, 12, 1885},  // 125
    {59, -1, 13, 1886},  // 126
    {60, -1, 14, 1887},  // 127
    {61, -1, 15, 1888},  // 128
    {62, -1, 16, 1889},  // 129
    {63, -1, 17, 1890},  // 130
    {64, -1, 18, 1891},  // 131
    {65, -1, 19, 1892},  // 132
    {8, -1, -1, 0},  // 133
    {9, -1, -1, 54554},  // 134
    {11, -1, -1, 54556},  // 135
    {45, -1, -1, 0},  // 136
};

// One group without a caption in the Regular set; nine in the Advanced set, the last
// without a caption.
const int kRegularGroups[] = {1, 10000};
// One entry per group, in the order of the bounds; -1 means the group has no caption string.
const int kRegularGroupNames[] = {-1};
// The first number is the count of groups, the rest are the row after each group's last. So 8 ends
// the rows 0 to 7, 9 leaves a group of row 8 alone, and 26 closes the rows 9 to 25, which hold the
// fields of the first address. The last bound, 137, equals the number of rows in kAdvancedColumns.
const int kAdvancedGroups[] = {9, 8, 9, 26, 43, 60, 71, 78, 85, 137};
// Runs parallel to the nine bounds after the count in kAdvancedGroups, so both arrays must grow or
// shrink together.
const int kAdvancedGroupNames[] = {1537, 54547, 54548, 54549, 54550, 54551, 54552, 54553, -1};

const UINT IDS_SET_REGULAR = 54557;
const UINT IDS_SET_ADVANCED = 54558;

// The position in this array is the set number: 0 is Regular and 1 is Advanced. IsSecondNotes
// relies on Regular staying first. The row counts come from the arrays themselves, so only the
// group bounds have to be kept by hand.
const ImpColumnSet kAddressSets[] = {
    {(int)(sizeof kRegularColumns / sizeof kRegularColumns[0]), kRegularColumns, IDS_SET_REGULAR, kRegularGroups,
     kRegularGroupNames},
    {(int)(sizeof kAdvancedColumns / sizeof kAdvancedColumns[0]), kAdvancedColumns, IDS_SET_ADVANCED,
     kAdvancedGroups, kAdvancedGroupNames},
};

// Regular column 33 is a second "Notes" column: exported empty, imported as an addition.
const int kSecondNotesColumn = 33;

// These two fields hold arrays of 16-bit values, not text, so their columns are turned into
// decimals by FlagText and read back by StoreFlags instead of taking the common path.
bool IsFlagArrayField(int field) { return field == ADDR_F_VISIBLE_TABS || field == ADDR_F_VISIBLE_CUSTOM; }

// Serves column values by number within the selected set. Each data method first sorts out the two
// special cases, the second notes column and the flag arrays, and leaves the rest to the base
// class. Names and flag texts are returned as pointers into buffers of the object, so a caller
// must use or copy a result before asking for the next one.
class CAddrFieldAccess : public CImpColumnSetAccess {
public:
    // The 2 is the number of entries in kAddressSets and has to follow it when a set is added.
    CAddrFieldAccess() : CImpColumnSetAccess(kAddressSets, 2) {}

    // For flag arrays the size is that of the text FlagText makes, with its terminating zero, not
    // that of the stored array. Three stored values 1 0 1 take 6 bytes in the record but answer 6
    // here for "1 0 1" only because five characters and the zero happen to match; -1 0 1 answers
    // 7.
    int GetFieldDataSize(BackRecord record, int column) override {
        // Goes with the empty text GetFieldData gives for the same column; the notes themselves
        // leave through column 19, which names the same field.
        if (IsSecondNotes(column)) return 0;
        const ImpColumnDef* def = Column(column);
        if (def && IsFlagArrayField(def->field) && SectionType() == ADDR_TABLE_TYPE) {
            const char* text = FlagText(record, def->field);
            // An unset field answers 0, while a set but empty array gives an empty text and so
            // answers 1.
            return text ? (int)strlen(text) + 1 : 0;
        }
        return GetColumnDataSize(record, column);
    }

    // Tries three sources in order: the row's own name string, the view's label for it, and last
    // the name of the field itself. The first two write into nameBuffer, so the text lasts until
    // the next name is asked for.
    BOOL GetFieldName(int column, const char** text) override {
        const ImpColumnDef* def = Column(column);
        if (!def) return FALSE;
        if (def->nameId) {
            // The name string is a format that takes the ordinal of the item, which lets several
            // rows share one string: items 0, 2 and 3 of field 22 all use 54500 and differ by the
            // number 1, 2 or 3. The custom field rows have a string as well as a label index, and
            // the string wins.
            std::string format = LoadString((UINT)def->nameId);
            if (format.empty()) return FALSE;
            UtilFormatText(nameBuffer, sizeof nameBuffer, format.c_str(), AddrColumnOrdinal(def->field, def->element));
            *text = nameBuffer;
            return TRUE;
        }
        // With the present tables this is reached by fields 21, 24 and 26, which have no name
        // string and take the labels 27, 28 and 29 of the view.
        if (def->value >= 0) {
            AddrViewState* view = AddrGetViewState(section);
            // Without a view state there are no labels to read, so the name falls through to that
            // of the field.
            if (view) {
                // Labels can carry the mnemonic marks of dialog captions, which do not belong in a
                // column name.
                AddrStripMnemonics(LabelList(view, def->field, def->value), nameBuffer, sizeof nameBuffer);
                *text = nameBuffer;
                return TRUE;
            }
        }
        return FieldName(def->field, text);
    }

    // A flag array comes back as text in m_flagText, which the next size or data request for a
    // flag column overwrites. An unset flag field gives a null pointer, unlike the second notes
    // column, which gives an empty text.
    const void* GetFieldData(BackRecord record, int column) override {
        if (IsSecondNotes(column)) return "";
        const ImpColumnDef* def = Column(column);
        if (def && IsFlagArrayField(def->field)) return FlagText(record, def->field);
        return GetColumnData(record, column);
    }

    // The two special cases take the value as zero-terminated text and do not look at length; it
    // matters just for the columns passed on to the base class.
    BOOL SetFieldData(BackRecord record, int column, const void* value, int length) override {
        const ImpColumnDef* def = Column(column);
        // This has to come before the common store, since row 33 names the same field as row 19
        // and would otherwise be written as a plain notes value instead of being added.
        if (IsSecondNotes(column)) return AppendNotes(record, (const char*)value);
        if (def && IsFlagArrayField(def->field)) return StoreFlags(record, def->field, (const char*)value);
        return SetColumnData(record, column, value, length);
    }

private:
    // The set must be tested along with the number: in the Advanced set column 33 is item 2 of
    // field 32, an ordinary value.
    bool IsSecondNotes(int column) const { return m_selected == 0 && column == kSecondNotesColumn; }

    // Picks the view's label list by the kind of field; index is a place within that list, so the
    // same index means a different label for a telephone than for an e-mail address.
    static const char* LabelList(AddrViewState* view, int field, int index) {
        switch (field) {
        case ADDR_F_PHONE: return AddrLabelNth(view->phoneLabels, index);
        case ADDR_F_EMAIL: return AddrLabelNth(view->emailLabels, index);
        case ADDR_F_URL: return AddrLabelNth(view->urlLabels, index);
        default:
            if (field >= ADDR_F_CUSTOM_FIRST && field <= ADDR_F_CUSTOM_LAST)
                return AddrLabelNth(view->customLabels, index);
            return AddrLabelNth(view->fieldLabels, index);
        }
    }

    // The 16-bit values as decimals joined by single blanks; none when the field is unset.
    const char* FlagText(BackRecord record, int field) {
        // The field is tested first so that an unset one can be told from an empty array: null for
        // the former, an empty text for the latter.
        const BYTE* p = BackFieldExists(record, field) ? (const BYTE*)BackFieldGet(record, field, nullptr) : nullptr;
        if (!p) return nullptr;
        // The stored size is in bytes; two bytes make one value, and an odd last byte is left out.
        const int count = BackFieldGetSize(record, field) / (int)sizeof(short);
        std::string text;
        for (int i = 0; i < count; ++i) {
            short value;
            // The record's data is a plain byte pointer with no promise of alignment, so each
            // value is copied out rather than read through a short pointer.
            memcpy(&value, p + i * sizeof(short), sizeof value);
            std::string number = std::to_string((int)value);
            // Stops before a number that would not fit whole, counting its leading blank, so the
            // text never ends in a cut number. With 126 characters written, "1" still fits (126 +
            // 1 + 1 = 128) but "-1" makes 129 and ends the text there.
            if (text.size() + (text.empty() ? 0 : 1) + number.size() > kFlagTextMax) break;
            if (!text.empty()) text += ' ';
            text += number;
        }
        // The buffer is one larger than the limit, so the copy always has room for the terminating
        // zero and cuts nothing.
        lstrcpynA(m_flagText, text.c_str(), sizeof m_flagText);
        return m_flagText;
    }

    // Reads numbers parted by blanks or tabs up to the first thing that is not a number, then
    // replaces the whole array with them: "1 0 x 1" stores the two values 1 and 0. A null text
    // counts as empty.
    static BOOL StoreFlags(BackRecord record, int field, const char* text) {
        std::vector<short> values;
        const char* p = text ? text : "";
        for (;;) {
            while (*p == ' ' || *p == '\t') ++p;
            // The start of a number is checked here because strtol on its own would also skip line
            // breaks and accept a plus sign.
            if (*p != '-' && (*p < '0' || *p > '9')) break;
            char* end = nullptr;
            long value = strtol(p, &end, 10);
            // A minus sign without digits passes the check above but converts nothing; without
            // this stop the loop would stay at the same place for good.
            if (end == p) break;
            values.push_back((short)value);
            p = end;
        }
        // No number leaves the record as it was.
        if (values.empty()) return TRUE;
        // The size is given in bytes, matching the division by the value size in FlagText.
        return BackFieldSet(record, field, values.data(), (int)(values.size() * sizeof(short)));
    }

    // Adds to whatever the notes hold at the time of the call: "A" followed by "B" becomes "A", a
    // line break and "B". Empty or null text succeeds without touching the record, so a blank
    // column adds no stray line break.
    static BOOL AppendNotes(BackRecord record, const char* text) {
        if (!text || !*text) return TRUE;
        const char* old = BackFieldExists(record, ADDR_F_NOTES) ? (const char*)BackFieldGet(record, ADDR_F_NOTES, nullptr)
                                                                 : nullptr;
        // The old text is copied into a string of its own before the field is set, so the pointer
        // into the record is not needed during the store. Empty old notes get no leading line
        // break.
        std::string notes = old && *old ? std::string(old) + "\r\n" + text : std::string(text);
        return BackFieldSet(record, ADDR_F_NOTES, notes.c_str(), -1);
    }

    // Characters of a flag text without its terminating zero; FlagText measures against it and
    // m_flagText is sized one above it.
    static const size_t kFlagTextMax = 128;
    char m_flagText[kFlagTextMax + 1] = {};
};

}  // namespace

// Turns an item index into the number shown in a column name. Items that share a name string are
// scattered over the index range, and this maps them to 1, 2, 3 within their string. An item of
// -1, a whole field, comes back as -1.
int AddrColumnOrdinal(int field, int item) {
    if (field == ADDR_F_PHONE || field == ADDR_F_EXTN) {
        int s = item;
        // The three steps run one after another, folding the runs that start at 13, 6 and 3 back
        // to 0. Items 0 to 2, 3 to 5, 6 to 8 and 13 to 15 each give 1 to 3: item 14 goes to 1 and
        // answers 2, item 8 goes to 2 and answers 3, item 4 goes to 1 and answers 2.
        if (s > 12) s -= 13;
        if (s > 5) s -= 6;
        if (s > 2) s -= 3;
        return s + 1;
    }
    // Here items 0 to 2 share a string without gaps, so the number is simply one more than the
    // index.
    if (field == ADDR_F_EMAIL || field == ADDR_F_URL) return item + 1;
    // For the remaining fields, such as the address lines, items 0, 2 and 3 share one string and
    // items 1, 4 and 5 another. Both runs come out as 1, 2, 3: 0 gives 1 while 2 and 3 stand for
    // themselves, and 1 stands for itself while 4 and 5 give 2 and 3.
    if (item == 0) return 1;
    return item > 3 ? item - 2 : item;
}

CImpFieldAccess* AddrGetFieldAccess(SectionInstance* section) {
    // One for the program, serving whichever section asked last; it lives to the end.
    static CAddrFieldAccess* object = new CAddrFieldAccess;
    // Redirects the shared object, so a pointer handed out earlier for another section now answers
    // for this one. Nothing else is set here; a column set chosen before stays chosen.
    object->section = section;
    return object;
}

// Answers a request for the field access. The first data word of the handler is the section it was
// bound for, and the answer goes back in the request that lParam points to.
int AddrOnGetFieldAccess(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ImpFieldAccessRequest*)msg->lParam;
    auto* own = (SectionInstance*)data[0];
    // A request for another section is passed on, so that the handler bound for that section can
    // answer it.
    if (!request || request->section != own) return PUMP_CONTINUE;
    request->access = AddrGetFieldAccess(own);
    return PUMP_HANDLED;
}

// ---- The list view's catalogue

const AddrListColumn AddrListColumns[] = {
    {55005, ADDR_LABEL_FIELD, 0, ADDR_LIST_TYPE_TEXT, 16, -1},  // 0
    {55005, ADDR_LABEL_FIELD, 1, ADDR_LIST_TYPE_TEXT, 17, -1},  // 1
    {55005, ADDR_LABEL_FIELD, 2, ADDR_LIST_TYPE_TEXT, 18, -1},  // 2
    {55005, ADDR_LABEL_FIELD, 3, ADDR_LIST_TYPE_TEXT, 19, -1},  // 3
    {55005, ADDR_LABEL_FIELD, 4, ADDR_LIST_TYPE_TEXT, 20, -1},  // 4
    {55006, ADDR_LABEL_FIELD, 7, ADDR_LIST_TYPE_LIST_TEXT, 22, 0},  // 5
    {55006, ADDR_LABEL_FIELD, 8, ADDR_LIST_TYPE_LIST_TEXT, 23, 0},  // 6
    {55006, ADDR_LABEL_FIELD, 14, ADDR_LIST_TYPE_LIST_TEXT, 25, 0},  // 7
    {55006, ADDR_LABEL_FIELD, 15, ADDR_LIST_TYPE_LIST_TEXT, 27, 0},  // 8
    {55006, ADDR_LABEL_FIELD, 9, ADDR_LIST_TYPE_LIST_TEXT, 28, 0},  // 9
    {55006, ADDR_LABEL_FIELD, 10, ADDR_LIST_TYPE_LIST_TEXT, 29, 0},  // 10
    {55006, ADDR_LABEL_FIELD, 11, ADDR_LIST_TYPE_LIST_TEXT, 30, 0},  // 11
    {55006, ADDR_LABEL_FIELD, 12, ADDR_LIST_TYPE_LIST_TEXT, 31, 0},  // 12
    {55006, ADDR_LABEL_FIELD, 13, ADDR_LIST_TYPE_LIST_TEXT, 32, 0},  // 13
    {55007, ADDR_LABEL_FIELD, 16, ADDR_LIST_TYPE_LIST_TEXT, 28, 1},  // 14
    {55007, ADDR_LABEL_FIELD, 17, ADDR_LIST_TYPE_LIST_TEXT, 29, 1},  // 15
    {55007, ADDR_LABEL_FIELD, 18, ADDR_LIST_TYPE_LIST_TEXT, 30, 1},  // 16
    {55007, ADDR_LABEL_FIELD, 19, ADDR_LIST_TYPE_LIST_TEXT, 31, 1},  // 17
    {55007, ADDR_LABEL_FIELD, 20, ADDR_LIST_TYPE_LIST_TEXT, 32, 1},  // 18
    {55008, ADDR_LABEL_FIELD, 21, ADDR_LIST_TYPE_TEXT, 40, -1},  // 19
    {55008, ADDR_LABEL_FIELD, 22, ADDR_LIST_TYPE_DATE, 41, -1},  // 20
    {55008, ADDR_LABEL_FIELD, 23, ADDR_LIST_TYPE_DATE, 42, -1},  // 21
    {55008, ADDR_LABEL_FIELD, 24, ADDR_LIST_TYPE_TEXT, 43, -1},  // 22
    {55008, ADDR_LABEL_FIELD, 25, ADDR_LIST_TYPE_TEXT, 44, -1},  // 23
    {55008, ADDR_LABEL_FIELD, 26, ADDR_LIST_TYPE_LIST_TEXT, 45, 0},  // 24
    {55009, ADDR_LABEL_PHONE, 0, ADDR_LIST_TYPE_LIST_TEXT, 33, 0},  // 25
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 0},  // 26
    {55009, ADDR_LABEL_PHONE, 1, ADDR_LIST_TYPE_LIST_TEXT, 33, 1},  // 27
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 1},  // 28
    {55009, ADDR_LABEL_PHONE, 2, ADDR_LIST_TYPE_LIST_TEXT, 33, 2},  // 29
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 2},  // 30
    {55009, ADDR_LABEL_PHONE, 3, ADDR_LIST_TYPE_LIST_TEXT, 33, 3},  // 31
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 3},  // 32
    {55009, ADDR_LABEL_PHONE, 4, ADDR_LIST_TYPE_LIST_TEXT, 33, 4},  // 33
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 4},  // 34
    {55009, ADDR_LABEL_PHONE, 5, ADDR_LIST_TYPE_LIST_TEXT, 33, 5},  // 35
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 5},  // 36
    {55009, ADDR_LABEL_PHONE, 6, ADDR_LIST_TYPE_LIST_TEXT, 33, 6},  // 37
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 6},  // 38
    {55009, ADDR_LABEL_PHONE, 7, ADDR_LIST_TYPE_LIST_TEXT, 33, 7},  // 39
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 7},  // 40
    {55009, ADDR_LABEL_PHONE, 8, ADDR_LIST_TYPE_LIST_TEXT, 33, 8},  // 41
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 8},  // 42
    {55009, ADDR_LABEL_PHONE, 9, ADDR_LIST_TYPE_LIST_TEXT, 33, 9},  // 43
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 9},  // 44
    {55009, ADDR_LABEL_PHONE, 10, ADDR_LIST_TYPE_LIST_TEXT, 33, 10},  // 45
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 10},  // 46
    {55009, ADDR_LABEL_PHONE, 11, ADDR_LIST_TYPE_LIST_TEXT, 33, 11},  // 47
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 11},  // 48
    {55009, ADDR_LABEL_PHONE, 12, ADDR_LIST_TYPE_LIST_TEXT, 33, 12},  // 49
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 12},  // 50
    {55009, ADDR_LABEL_PHONE, 13, ADDR_LIST_TYPE_LIST_TEXT, 33, 13},  // 51
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 13},  // 52
    {55009, ADDR_LABEL_PHONE, 14, ADDR_LIST_TYPE_LIST_TEXT, 33, 14},  // 53
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 14},  // 54
    {55009, ADDR_LABEL_PHONE, 15, ADDR_LIST_TYPE_LIST_TEXT, 33, 15},  // 55
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 15},  // 56
    {55009, ADDR_LABEL_PHONE, 16, ADDR_LIST_TYPE_LIST_TEXT, 33, 16},  // 57
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 16},  // 58
    {55009, ADDR_LABEL_PHONE, 17, ADDR_LIST_TYPE_LIST_TEXT, 33, 17},  // 59
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 17},  // 60
    {55009, ADDR_LABEL_PHONE, 18, ADDR_LIST_TYPE_LIST_TEXT, 33, 18},  // 61
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 18},  // 62
    {55009, ADDR_LABEL_PHONE, 19, ADDR_LIST_TYPE_LIST_TEXT, 33, 19},  // 63
    {55009, ADDR_LABEL_EXTENSION, 0, ADDR_LIST_TYPE_LIST_TEXT, 34, 19},  // 64
    {55010, ADDR_LABEL_EMAIL, 0, ADDR_LIST_TYPE_LIST_TEXT, 35, 0},  // 65
    {55010, ADDR_LABEL_EMAIL, 1, ADDR_LIST_TYPE_LIST_TEXT, 35, 1},  // 66
    {55010, ADDR_LABEL_EMAIL, 2, ADDR_LIST_TYPE_LIST_TEXT, 35, 2},  // 67
    {55010, ADDR_LABEL_EMAIL, 3, ADDR_LIST_TYPE_LIST_TEXT, 35, 3},  // 68
    {55010, ADDR_LABEL_EMAIL, 4, ADDR_LIST_TYPE_LIST_TEXT, 35, 4},  // 69
    {55010, ADDR_LABEL_EMAIL, 5, ADDR_LIST_TYPE_LIST_TEXT, 35, 5},  // 70
    {55011, ADDR_LABEL_URL, 0, ADDR_LIST_TYPE_LIST_TEXT, 37, 0},  // 71
    {55011, ADDR_LABEL_URL, 1, ADDR_LIST_TYPE_LIST_TEXT, 37, 1},  // 72
    {55011, ADDR_LABEL_URL, 2, ADDR_LIST_TYPE_LIST_TEXT, 37, 2},  // 73
    {55011, ADDR_LABEL_URL, 3, ADDR_LIST_TYPE_LIST_TEXT, 37, 3},  // 74
    {55011, ADDR_LABEL_URL, 4, ADDR_LIST_TYPE_LIST_TEXT, 37, 4},  // 75
    {55011, ADDR_LABEL_URL, 5, ADDR_LIST_TYPE_LIST_TEXT, 37, 5},  // 76
    {55012, ADDR_LABEL_CUSTOM, 0, ADDR_LIST_TYPE_TEXT, 46, -1},  // 77
    {55012, ADDR_LABEL_CUSTOM, 1, ADDR_LIST_TYPE_TEXT, 47, -1},  // 78
    {55012, ADDR_LABEL_CUSTOM, 2, ADDR_LIST_TYPE_TEXT, 48, -1},  // 79
    {55012, ADDR_LABEL_CUSTOM, 3, ADDR_LIST_TYPE_TEXT, 49, -1},  // 80
    {55012, ADDR_LABEL_CUSTOM, 4, ADDR_LIST_TYPE_TEXT, 50, -1},  // 81
    {55012, ADDR_LABEL_CUSTOM, 5, ADDR_LIST_TYPE_TEXT, 51, -1},  // 82
    {55012, ADDR_LABEL_CUSTOM, 6, ADDR_LIST_TYPE_TEXT, 52, -1},  // 83
    {55012, ADDR_LABEL_CUSTOM, 7, ADDR_LIST_TYPE_TEXT, 53, -1},  // 84
    {55012, ADDR_LABEL_CUSTOM, 8, ADDR_LIST_TYPE_TEXT, 54, -1},  // 85
    {55012, ADDR_LABEL_CUSTOM, 9, ADDR_LIST_TYPE_TEXT, 55, -1},  // 86
    {55012, ADDR_LABEL_CUSTOM, 10, ADDR_LIST_TYPE_TEXT, 56, -1},  // 87
    {55012, ADDR_LABEL_CUSTOM, 11, ADDR_LIST_TYPE_TEXT, 57, -1},  // 88
    {55012, ADDR_LABEL_CUSTOM, 12, ADDR_LIST_TYPE_TEXT, 58, -1},  // 89
    {55012, ADDR_LABEL_CUSTOM, 13, ADDR_LIST_TYPE_TEXT, 59, -1},  // 90
    {55012, ADDR_LABEL_CUSTOM, 14, ADDR_LIST_TYPE_TEXT, 60, -1},  // 91
    {55012, ADDR_LABEL_CUSTOM, 15, ADDR_LIST_TYPE_TEXT, 61, -1},  // 92
    {55012, ADDR_LABEL_CUSTOM, 16, ADDR_LIST_TYPE_TEXT, 62, -1},  // 93
    {55012, ADDR_LABEL_CUSTOM, 17, ADDR_LIST_TYPE_TEXT, 63, -1},  // 94
    {55012, ADDR_LABEL_CUSTOM, 18, ADDR_LIST_TYPE_TEXT, 64, -1},  // 95
    {55012, ADDR_LABEL_CUSTOM, 19, ADDR_LIST_TYPE_TEXT, 65, -1},  // 96
};
// Columns are referred to by their position in AddrListColumns, here and in the arrays below, so
// new rows belong at the end; one put in the middle would shift every later reference.
const int AddrListColumnCount = (int)(sizeof AddrListColumns / sizeof AddrListColumns[0]);
// Positions in the catalogue, not field numbers: 0, 1, 3, 4 and 6 stand for the fields 16, 17, 19
// and 20 and item 0 of field 23.
const int AddrListDefaultColumns[5] = {0, 1, 3, 4, 6};

namespace {
// Catalogue positions again. All five views open with 3 and 1, fields 19 and 17; this one goes on
// with item 1 of the fields 28 to 32 and ends with telephone item 3.
const int kView0[] = {3, 1, 14, 15, 16, 17, 18, 31};
// The counterpart of the view above for item 0: field 23, then the fields 28 to 32, then telephone
// item 0.
const int kView1[] = {3, 1, 6, 9, 10, 11, 12, 13, 25};
const int kView2[] = {3, 1, 31, 43};
const int kView3[] = {3, 1, 6, 25, 26, 37};
// Mixes the kinds: telephone items 0 and 3, e-mail items 0 and 3 and web address item 0.
const int kView4[] = {3, 1, 25, 31, 65, 68, 71};
// Takes the array by reference so that its length N is deduced and cannot drift from the list. The
// result keeps a pointer to the array, which therefore has to be static like the ones above.
template <size_t N>
constexpr AddrPredefinedView View(UINT name, const int (&columns)[N]) {
    // Each view uses two neighbouring string ids, which is why the names below go up in steps of
    // two: 55060 and 55061 for the first, 55062 and 55063 for the next.
    return {name, name + 1, columns, (int)N};
}
}  // namespace

const AddrPredefinedView AddrPredefinedViews[5] = {
    View(55060, kView0), View(55062, kView1), View(55064, kView2), View(55066, kView3), View(55068, kView4),
};

// Chooses the label list by the column's kind and returns the text as a copy without mnemonic
// marks. The view is read without a test, so it must exist. A kind outside the switch gives an
// empty label.
std::string AddrListColumnLabel(AddrViewState* view, const AddrListColumn& column) {
    const char* label = "";
    // Declared outside the switch because label may point into it until the return.
    std::string loaded;
    switch (column.labelKind) {
    case ADDR_LABEL_FIELD: label = AddrLabelNth(view->fieldLabels, column.labelIndex); break;
    case ADDR_LABEL_PHONE: label = AddrLabelNth(view->phoneLabels, column.labelIndex); break;
    case ADDR_LABEL_EMAIL: label = AddrLabelNth(view->emailLabels, column.labelIndex); break;
    case ADDR_LABEL_URL: label = AddrLabelNth(view->urlLabels, column.labelIndex); break;
    case ADDR_LABEL_CUSTOM: label = AddrLabelNth(view->customLabels, column.labelIndex); break;
    // Extensions have no labels of their own: all twenty extension columns share this one string,
    // and their labelIndex of 0 is not used.
    case ADDR_LABEL_EXTENSION:
        loaded = LoadString(55013);
        // A missing string raises the error but does not stop the call; the column then simply has
        // an empty label.
        if (loaded.empty()) UtilRaiseError(41, 55013);
        label = loaded.c_str();
        break;
    }
    return StripMnemonics(label);
}
