// Small guards for the painters: objects they make are deleted and objects they select
// are put back on every path. Private to render/ and book/.
#pragma once

#include <windows.h>

// Deletes a GDI object the painter made.
class GdiOwned {
public:
    explicit GdiOwned(HGDIOBJ object = nullptr) : m_object(object) {}
    ~GdiOwned() {
        if (m_object) DeleteObject(m_object);
    }
    GdiOwned(const GdiOwned&) = delete;
    GdiOwned& operator=(const GdiOwned&) = delete;
    void Reset(HGDIOBJ object) {
        if (m_object && m_object != object) DeleteObject(m_object);
        m_object = object;
    }
    HGDIOBJ Get() const { return m_object; }
    HGDIOBJ Release() {
        HGDIOBJ object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    HGDIOBJ m_object;
};

// Selects an object into a DC and puts the previous one back.
class DcSelect {
public:
    DcSelect(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(object ? SelectObject(dc, object) : nullptr) {}
    ~DcSelect() {
        if (m_old && m_old != HGDI_ERROR) SelectObject(m_dc, m_old);
    }
    DcSelect(const DcSelect&) = delete;
    DcSelect& operator=(const DcSelect&) = delete;
    bool Ok() const { return m_old && m_old != HGDI_ERROR; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};
