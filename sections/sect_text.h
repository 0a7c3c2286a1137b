// A section's texts by kind (the book asks with PUMP_MSG_OBJECT_TEXT): each kind is a
// resource string copied into the caller's buffer.
#pragma once

#include <windows.h>
#include <stdint.h>

// Copies string id into buffer. A buffer too small for the text and its terminator gets
// the needed size in *size and error 80, so that the caller asks again with more room; a
// string the resource library lacks raises error 41. FALSE on either.
BOOL SectCopyStringText(UINT id, char* buffer, uintptr_t* size);
