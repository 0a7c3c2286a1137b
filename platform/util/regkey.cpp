// CUtilRegKey: one registry key opened (or created) by the caller and closed with the object.
#include "tsutil.h"

#include <string.h>
#include <string>

namespace {

// Holds a single registry handle and reads or writes string and DWORD values through it. Create
// must succeed before the other calls, which otherwise return ERROR_INVALID_HANDLE; Close or the
// destructor releases the handle. Results are system error codes. Asking for any one of these
// rights makes Create add a missing key instead of failing.
const REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | WRITE_DAC | WRITE_OWNER | DELETE;

}  // namespace

CUtilRegKey::CUtilRegKey() : m_key(nullptr) {}

CUtilRegKey::~CUtilRegKey() { Close(); }

LONG CUtilRegKey::Create(HKEY root, const char* subkey, REGSAM access) {
    // Releases the previous key first, so an object can be reused without leaking its handle.
    Close();
    // Keys opened only to read are not created: reading must leave the registry as it was.
    if (!(access & kWriteRights)) return RegOpenKeyExA(root, subkey, 0, access, &m_key);
    return RegCreateKeyExA(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &m_key, nullptr);
}

// On entry *size is the room in out; on success it becomes the length with the zero. A null out
// asks for the length alone.
LONG CUtilRegKey::QueryStringValue(char* out, const char* name, DWORD* size) {
    if (!m_key) return ERROR_INVALID_HANDLE;
    if (!size) return ERROR_INVALID_PARAMETER;
    DWORD type = 0, bytes = 0;
    LONG r = RegQueryValueExA(m_key, name, nullptr, &type, nullptr, &bytes);
    if (r != ERROR_SUCCESS) return r;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    // The spare zero byte ends the text even when the stored value has none.
    std::string buf(bytes + 1, '\0');
    r = RegQueryValueExA(m_key, name, nullptr, &type, (BYTE*)buf.data(), &bytes);
    if (r != ERROR_SUCCESS) return r;
    // The stored bytes need not end with a zero; the caller's copy always does.
    size_t len = strnlen(buf.c_str(), bytes);
    // "abc" needs 4: with *size 3 nothing is copied, and *size becomes 4 for the next try.
    if (!out || len + 1 > *size) {
        *size = (DWORD)(len + 1);
        return ERROR_MORE_DATA;
    }
    memcpy(out, buf.c_str(), len);
    out[len] = 0;
    *size = (DWORD)(len + 1);
    return ERROR_SUCCESS;
}

LONG CUtilRegKey::SetStringValue(const char* value, const char* name) {
    if (!m_key) return ERROR_INVALID_HANDLE;
    if (!value) return ERROR_INVALID_PARAMETER;
    return RegSetValueExA(m_key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
}

LONG CUtilRegKey::QueryDWORDValue(DWORD* out, const char* name) {
    if (!m_key) return ERROR_INVALID_HANDLE;
    if (!out) return ERROR_INVALID_PARAMETER;
    DWORD type = 0, value = 0, bytes = 0;
    LONG r = RegQueryValueExA(m_key, name, nullptr, &type, nullptr, &bytes);
    if (r != ERROR_SUCCESS) return r;
    // Type and size are checked before any data is fetched, so only a four-byte number is read
    // into value.
    if (type != REG_DWORD || bytes != sizeof value) return ERROR_INVALID_DATA;
    r = RegQueryValueExA(m_key, name, nullptr, &type, (BYTE*)&value, &bytes);
    if (r != ERROR_SUCCESS) return r;
    *out = value;
    return ERROR_SUCCESS;
}

LONG CUtilRegKey::SetDWORDValue(DWORD value, const char* name) {
    if (!m_key) return ERROR_INVALID_HANDLE;
    return RegSetValueExA(m_key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
}

void CUtilRegKey::Close() {
    if (m_key) RegCloseKey(m_key);
    // Cleared so that the destructor does not close the key again after an explicit Close.
    m_key = nullptr;
}
