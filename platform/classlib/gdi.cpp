// GDI object wrappers: owned objects deleted with their wrapper, and a lookup from
// handle to wrapper that never owns what it finds (stock fonts, for one).
#include "tesclass.h"

#include <map>

namespace {

// Owning wrappers by handle, and the non-owning ones the lookup made. The lookup's
// wrappers last for the process: callers keep them as long as the objects they wrap.
std::map<HGDIOBJ, CTesGdiObject*>& Owners() {
    static std::map<HGDIOBJ, CTesGdiObject*> map;
    return map;
}
std::map<HGDIOBJ, CTesGdiObject*>& Lookups() {
    static std::map<HGDIOBJ, CTesGdiObject*> map;
    return map;
}

}  // namespace

CTesGdiObject::CTesGdiObject() : m_hObject(nullptr), m_owned(FALSE) {}

CTesGdiObject::~CTesGdiObject() {
    if (m_owned) DeleteObject();
}

BOOL CTesGdiObject::Attach(HGDIOBJ object) {
    if (!object || m_hObject || Owners().count(object)) return FALSE;
    m_hObject = object;
    m_owned = TRUE;
    Owners()[object] = this;
    return TRUE;
}

HGDIOBJ CTesGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    if (object && m_owned) Owners().erase(object);
    m_hObject = nullptr;
    m_owned = FALSE;
    return object;
}

BOOL CTesGdiObject::DeleteObject() {
    if (!m_hObject || !m_owned) return FALSE;
    return ::DeleteObject(Detach());
}

CTesGdiObject* CTesGdiObject::FromHandle(HGDIOBJ object) {
    if (!object) return nullptr;
    auto owner = Owners().find(object);
    if (owner != Owners().end()) return owner->second;
    CTesGdiObject*& found = Lookups()[object];
    if (!found) {
        found = new CTesGdiObject();
        found->m_hObject = object;  // not owned: never deleted through the wrapper
    }
    return found;
}
