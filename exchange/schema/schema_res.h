// String ids of the schema module: the letter-tab alphabets of the book languages.
#pragma once

#define IDS_CONV_ALPHABET_COUNT 1820  // how many alphabet entries follow, as decimal text
#define IDS_CONV_ALPHABET_FIRST 1821  // "codes|alphabet"; the first entry serves every other language
