// Dialog templates built in memory: the store has no resource file of its own, so its few
// dialogs are laid out here item by item.
#pragma once

#include <windows.h>

#include <vector>

namespace store {

const WORD kDialogButton = 0x0080, kDialogEdit = 0x0081, kDialogStatic = 0x0082;

// A dialog template in memory: the header, then each item DWORD-aligned.
class TemplateBuilder {
public:
    void Header(const char* title, int items, short cx, short cy) {
        DLGTEMPLATE t = {};
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.cdit = (WORD)items;
        t.cx = cx;
        t.cy = cy;
        Add(&t, sizeof t);
        Word(0); // no menu
        Word(0); // the dialog class
        Text(title);
        Word(8);
        Text("MS Shell Dlg");
    }
    void Item(WORD atom, DWORD style, WORD id, short x, short y, short cx, short cy, const char* text) {
        Align();
        DLGITEMTEMPLATE i = {};
        i.style = style | WS_CHILD | WS_VISIBLE;
        i.x = x;
        i.y = y;
        i.cx = cx;
        i.cy = cy;
        i.id = id;
        Add(&i, sizeof i);
        Word(0xFFFF);
        Word(atom);
        Text(text);
        Word(0); // no creation data
    }
    const DLGTEMPLATE* Get() const { return (const DLGTEMPLATE*)m_bytes.data(); }

private:
    void Add(const void* p, size_t n) {
        const BYTE* b = (const BYTE*)p;
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    void Word(WORD w) { Add(&w, sizeof w); }
    void Text(const char* text) {
        for (; *text; ++text) Word((BYTE)*text);
        Word(0);
    }
    void Align() {
        while (m_bytes.size() % 4) m_bytes.push_back(0);
    }
    std::vector<BYTE> m_bytes;
};

} // namespace store
