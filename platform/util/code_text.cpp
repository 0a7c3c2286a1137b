// Running numbers as lower-case roman numerals, made once at compile time so that every
// label is a constant text that lives as long as the library.
#include <array>

#include "util_text.h"

namespace {

const int kLast = 3999;
const int kWidth = 16;  // "mmmdccclxxxviii" is the longest: 15 letters

using Label = std::array<char, kWidth>;

constexpr Label Roman(int number) {
    const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    const char* const letters[] = {"m", "cm", "d", "cd", "c", "xc", "l", "xl", "x", "ix", "v", "iv", "i"};
    Label out{};
    int length = 0;
    for (int i = 0; i < 13; ++i)
        while (number >= values[i]) {
            number -= values[i];
            for (const char* c = letters[i]; *c; ++c) out[length++] = *c;
        }
    return out;
}

constexpr std::array<Label, kLast + 1> MakeLabels() {
    std::array<Label, kLast + 1> labels{};
    for (int n = 1; n <= kLast; ++n) labels[n] = Roman(n);
    return labels;
}

constexpr std::array<Label, kLast + 1> kLabels = MakeLabels();

}  // namespace

const char* UtilGetCodeText(int number, int, int, int) {
    if (number < 1 || number > kLast) return nullptr;
    return kLabels[number].data();
}
