// What each stock index is made from: system objects, brushes, fonts, bitmaps by
// resource number and the few special objects. One lookup walks these tables.
#include "stock_tables.h"

#include "stock.h"

namespace {

// Turns a stock index into a recipe (a kind plus one or two arguments) by walking constant tables;
// no drawing object is made here and no state is kept. StockLookup tries the system range first,
// then brushes, special rows, both font tables and plain bitmaps, and the first match wins. For
// fonts the recipe carries just the index, so the row itself comes from StockFindFont or
// StockFindFixedFont, and StockTableSize turns a row's table and step into a size.
struct BrushRow {
    int first, last;
    COLORREF colour;
};

// Both ends of a range are included and share one colour, so 25, 26 and 27 give the same grey.
// PALETTERGB sets a flag in the high byte, which must survive the trip through the UINT arg for
// GDI to match the colour against the palette.
const BrushRow kBrushes[] = {
    {17, 17, PALETTERGB(255, 0, 0)},
    {18, 18, PALETTERGB(0, 194, 0)},
    {19, 19, PALETTERGB(0, 0, 255)},
    {20, 21, PALETTERGB(0, 128, 128)},
    {22, 22, PALETTERGB(0, 255, 255)},
    {23, 23, PALETTERGB(0, 0, 128)},
    {24, 24, PALETTERGB(79, 79, 79)},
    {25, 27, PALETTERGB(192, 192, 192)},
    {28, 28, PALETTERGB(255, 255, 208)},
};

// Rows are found by their index field, so their order is free, but an index must stay unique here
// and in kFixedFonts. With a fixed size table the step column is the size itself: row 53 is 14 at
// any text size.
const StockFontRow kFonts[] = {
    // index  face              sizes               step style                 scaled fallback
    {48, STOCK_FACE_BOOK, STOCK_SIZES_MAIN, 0, 0, TRUE, TRUE},
    {54, STOCK_FACE_BOOK, STOCK_SIZES_MAIN, 0, 0, TRUE, TRUE},
    {49, STOCK_FACE_BOOK, STOCK_SIZES_MAIN, 0, DRAW_FONT_BOLD, TRUE, TRUE},
    {58, STOCK_FACE_BOOK, STOCK_SIZES_MAIN, 0, DRAW_FONT_BOLD, TRUE, TRUE},
    {50, STOCK_FACE_BOOK, STOCK_SIZES_MAIN, 0, DRAW_FONT_ITALIC, TRUE, TRUE},
    {55, STOCK_FACE_BOOK, STOCK_SIZES_MAIN, 0, DRAW_FONT_STRIKEOUT, TRUE, TRUE},
    {56, STOCK_FACE_BOOK, STOCK_SIZES_MAIN, 1, DRAW_FONT_BOLD, TRUE, TRUE},
    {65, STOCK_FACE_BOOK, STOCK_SIZES_MAIN, 3, 0, TRUE, TRUE},
    {52, "Arial", STOCK_SIZES_SMALL, 0, 0, TRUE, TRUE},
    {57, "Arial", STOCK_SIZES_SMALL, 1, 0, TRUE, TRUE},
    {66, "Arial", STOCK_SIZES_MAIN, 0, DRAW_FONT_BOLD, TRUE, TRUE},
    {67, "Arial", STOCK_SIZES_SMALL, 1, DRAW_FONT_BOLD, TRUE, TRUE},
    {62, "WingDings", STOCK_SIZES_SYMBOL, 0, 0, TRUE, TRUE},
    {53, "MS Serif", STOCK_SIZES_FIXED, 14, 0, FALSE, TRUE},
    {61, "Small Fonts", STOCK_SIZES_FIXED, 6, 0, FALSE, FALSE},
    {63, "Small Fonts", STOCK_SIZES_FIXED, 7, 0, FALSE, TRUE},
    {68, "Small Fonts", STOCK_SIZES_FIXED, 7, DRAW_FONT_BOLD, FALSE, TRUE},
};

const StockFixedFontRow kFixedFonts[] = {
    {51, "Arial", 14, FW_NORMAL},
    {59, "MS Sans Serif", 13, FW_NORMAL},
    {60, "MS Sans Serif", 13, FW_BOLD},
    {64, "Small Fonts", 8, FW_NORMAL},
};

struct BitmapRange {
    int first, last;
    UINT bitmap;  // of the first index; the range counts up
};

// Only 165..172 and 178..183 span several indices; 167 gives 2201 + 2 = 2203. Two indices may
// share a resource, as 189 and 212 do with 2763, so a resource number does not lead back to one
// index.
const BitmapRange kBitmaps[] = {
    {81, 81, 52},     {83, 83, 40},     {84, 84, 43},     {85, 85, 41},     {86, 86, 42},
    {89, 89, 46},     {90, 90, 47},     {91, 91, 48},     {92, 92, 49},     {93, 93, 50},
    {94, 94, 51},     {95, 95, 80},     {96, 96, 81},     {97, 97, 72},     {98, 98, 112},
    {99, 99, 111},    {100, 100, 113},  {101, 101, 114},  {102, 102, 115},  {103, 103, 116},
    {104, 104, 110},  {105, 105, 150},  {106, 106, 152},  {107, 107, 151},  {108, 108, 153},
    {109, 109, 10},   {110, 110, 11},   {111, 111, 12},   {112, 112, 13},   {113, 113, 15},
    {114, 114, 17},   {115, 115, 16},   {116, 116, 18},   {117, 117, 154},  {118, 118, 155},
    {119, 119, 156},  {120, 120, 160},  {121, 121, 170},  {122, 122, 171},  {123, 123, 180},
    {124, 124, 181},  {125, 125, 182},  {126, 126, 183},  {127, 127, 190},  {128, 128, 184},
    {129, 129, 185},  {130, 130, 210},  {131, 131, 211},  {132, 132, 213},  {133, 133, 212},
    {134, 134, 200},  {135, 135, 201},  {136, 136, 203},  {137, 137, 202},  {138, 138, 191},
    {139, 139, 192},  {140, 140, 193},  {141, 141, 194},  {142, 142, 195},  {143, 143, 230},
    {144, 144, 158},  {145, 145, 14},   {148, 148, 1202}, {149, 149, 1203}, {150, 150, 1001},
    {151, 151, 1000}, {152, 152, 1002}, {153, 153, 1101}, {154, 154, 1100}, {155, 155, 214},
    {156, 156, 1300}, {157, 157, 172},  {158, 158, 173},  {159, 159, 1400}, {162, 162, 1401},
    {163, 163, 1302}, {164, 164, 1301}, {165, 172, 2201}, {173, 173, 57},   {174, 174, 58},
    {175, 175, 2350}, {176, 176, 174},  {177, 177, 175},  {178, 183, 2723}, {187, 187, 2729},
    {188, 188, 2730}, {189, 189, 2763}, {190, 190, 2762}, {191, 191, 2733}, {192, 192, 159},
    {198, 198, 117},  {199, 199, 2785}, {200, 200, 2770}, {201, 201, 2771}, {202, 202, 2781},
    {203, 203, 2735}, {204, 204, 2810}, {205, 205, 2815}, {206, 206, 2816}, {207, 207, 2818},
    {208, 208, 2817}, {209, 209, 2819}, {210, 210, 2820}, {211, 211, 2821}, {212, 212, 2763},
    {213, 213, 2766}, {214, 214, 2765}, {215, 215, 2762}, {216, 216, 2760}, {217, 217, 2761},
    {226, 226, 2769}, {227, 227, 232},  {229, 229, 2822}, {230, 230, 2827}, {231, 231, 2851},
    {232, 232, 2829}, {233, 233, 2830}, {234, 234, 2850},
};

struct SpecialRow {
    int first, last;
    StockRow row;  // arg counts up over the range for bitmaps
};

// What arg refers to depends on the kind. Rows 33, 236 and 237 name other stock indices (228, 174
// and 173), so renumbering those means changing these rows too, while 79 and 80 hold resource
// numbers.
const SpecialRow kSpecials[] = {
    {30, 32, {STOCK_BOOK_BRUSH, 17, 0}},
    {33, 33, {STOCK_PATTERN_BRUSH, 228, 0}},
    {79, 79, {STOCK_MAPPED_BITMAP, 54, 0}},
    {80, 80, {STOCK_MAPPED_BITMAP, 55, 0}},
    {82, 82, {STOCK_STRIP_BITMAP, 53, 0}},
    {87, 87, {STOCK_RECOLOURED, 56, 0}},
    {88, 88, {STOCK_RECOLOURED, 2200, 0}},
    {193, 193, {STOCK_RECOLOURED, 2740, 0}},
    {218, 225, {STOCK_EXTRA_BITMAP, 0, 0}},
    {228, 228, {STOCK_CHECKERBOARD, 0, 0}},
    {235, 235, {STOCK_FRAME_REGION, 0x800002C0u, 1}},
    {236, 236, {STOCK_BITMAP_REGION, 174, 0}},
    {237, 237, {STOCK_BITMAP_REGION, 173, 0}},
    {238, 238, {STOCK_FRAME_REGION, 0x800002C1u, 3}},
};

// A text size of 0..2 picks the starting place and the row's step moves it up: step 0 gives 8, 10
// or 12, and step 3 (index 65) gives 14, 18 or 24.
const int kMainSizes[] = {8, 10, 12, 14, 18, 24};
const int kSmallSizes[] = {6, 7, 9, 11, 13, 17, 23};
const int kSymbolSizes[] = {9, 11, 13, 15, 19, 25};

}  // namespace

const StockFontRow* StockFindFont(int index) {
    for (const StockFontRow& row : kFonts)
        if (row.index == index) return &row;
    // Fixed cell-height fonts such as 51 also end here, because they live in kFixedFonts.
    return nullptr;
}

const StockFixedFontRow* StockFindFixedFont(int index) {
    for (const StockFixedFontRow& row : kFixedFonts)
        if (row.index == index) return &row;
    return nullptr;
}

// For example, index 57 (small sizes, step 1) at text size 2 lands on place 3, which is 11.
int StockTableSize(int table, int textSize, int step) {
    const int* sizes;
    int count;
    switch (table) {
    case STOCK_SIZES_MAIN: sizes = kMainSizes; count = (int)(sizeof kMainSizes / sizeof *kMainSizes); break;
    case STOCK_SIZES_SMALL: sizes = kSmallSizes; count = (int)(sizeof kSmallSizes / sizeof *kSmallSizes); break;
    case STOCK_SIZES_SYMBOL: sizes = kSymbolSizes; count = (int)(sizeof kSymbolSizes / sizeof *kSymbolSizes); break;
    // STOCK_SIZES_FIXED comes here: the step already is the size, and the text size plays no part.
    default: return step;
    }
    // The text size comes from the book file: a value out of 0..2 must not read past the table.
    if (textSize < 0) textSize = 0;
    if (textSize > 2) textSize = 2;
    int at = textSize + step;
    // Only the upper end is capped after the step is added, so a step must not be negative.
    if (at >= count) at = count - 1;
    return sizes[at];
}

StockRow StockLookup(int index) {
    // A negative index fails this test and matches no table row, so it ends as STOCK_NONE.
    if (index >= 0 && index <= 16) return {STOCK_SYSTEM, (UINT)index, 0};
    for (const BrushRow& row : kBrushes)
        if (index >= row.first && index <= row.last) return {STOCK_BRUSH, row.colour, 0};
    for (const SpecialRow& row : kSpecials) {
        if (index < row.first || index > row.last) continue;
        StockRow out = row.row;
        // Only book brushes count up: 30, 31 and 32 become book colours 17, 18 and 19. The other
        // range, 218..225, returns the same row for each index.
        if (out.kind == STOCK_BOOK_BRUSH) out.arg += (UINT)(index - row.first);
        return out;
    }
    if (StockFindFont(index)) return {STOCK_FONT, (UINT)index, 0};
    if (StockFindFixedFont(index)) return {STOCK_FIXED_FONT, (UINT)index, 0};
    for (const BitmapRange& row : kBitmaps)
        if (index >= row.first && index <= row.last) return {STOCK_BITMAP, row.bitmap + (UINT)(index - row.first), 0};
    // Gaps in the numbering, such as 29, 34..47 and 69..78, end here, as does anything above 238.
    return {STOCK_NONE, 0, 0};
}
