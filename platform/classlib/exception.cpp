// The class library's exception, thrown by pointer and deleted by whoever catches it.
#include "tesclass.h"

#include <string.h>

CTesClassException::CTesClassException(const char* text) : m_text(text) {}

CTesClassException::~CTesClassException() {}

BOOL CTesClassException::GetErrorMessage(char* buf, UINT size) const {
    if (!buf || size == 0) return FALSE;
    lstrcpynA(buf, m_text, (int)size);
    return !m_text.IsEmpty();
}

void CTesClassException::Throw(const char* text) { throw new CTesClassException(text); }
