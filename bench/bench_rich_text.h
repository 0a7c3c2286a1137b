// Rich text for the benchmarks of the rich-text editor and the notepad page: paragraphs of
// about a size, and what the system's control alone takes to read them.
#pragma once

#include <windows.h>
#include <richedit.h>
#include <string.h>

#include <string>

#include "bench.h"
#include "sections/notepad/richtext/richtext.h"

namespace {

// Rich text of about the size: paragraphs of plain, bold and italic words.
std::string RichTextOf(size_t size) {
    std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    for (int n = 0; text.size() < size; ++n)
        text += "Paragraph " + std::to_string(n) +
                " with plain words, {\\b some bold ones}, {\\i some in italics} and a tab\\tab after it.\\par\n";
    return text + "}";
}

struct Reader {
    const std::string* text;
    size_t at;
};

DWORD CALLBACK ReadText(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    auto* reader = (Reader*)cookie;
    const size_t left = reader->text->size() - reader->at;
    const size_t n = left < (size_t)wanted ? left : (size_t)wanted;
    memcpy(buffer, reader->text->data() + reader->at, n);
    reader->at += n;
    *given = (LONG)n;
    return 0;
}

// What the system's control alone takes to read the rich text into a new window of the
// editors' style, wrapping at its edge.
double ControlReading(HWND window, const std::string& text) {
    HWND control = CreateWindowExA(0, "RICHEDIT20A", "", RTF_DEFAULT_STYLE, 0, 0, 600, 800, window, nullptr, nullptr,
                                   nullptr);
    if (!control) return -1;
    SendMessageA(control, EM_SETTARGETDEVICE, 0, 0);
    Reader reader = { &text, 0 };
    EDITSTREAM stream = { (DWORD_PTR)&reader, 0, ReadText };
    const double start = BenchMilliseconds();
    SendMessageA(control, EM_STREAMIN, SF_RTF, (LPARAM)&stream);
    const double took = BenchMilliseconds() - start;
    DestroyWindow(control);
    return took;
}

}  // namespace
