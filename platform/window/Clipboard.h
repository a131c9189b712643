#pragma once
// The clipboard with registered formats, in the shape the game expects of it: a format is
// registered by name and then identified by its number; the clipboard is opened, its data of a
// format is read or replaced, and it is closed again.
//
// The clipboard lives inside the process, apart from the desktop clipboard: data set here is
// what later reads in this process see. Thread-safe; one opener at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wnd
{
// Registered format numbers lie in 0xC000..0xFFFF. The same name (ASCII letter case ignored)
// always answers the same number; a null or empty name, or a full table, answers 0.
uint32_t RegisterClipboardFormatA(const char* pcFormatName);

// Opens the clipboard for the caller; false when it is open already (not yet closed).
bool OpenClipboard(void* pOwnerWindow);
// Closes it; false when it was not open.
bool CloseClipboard();
// Removes the data of every format; needs the clipboard open.
bool EmptyClipboard();

// Replaces the data of a registered format with a copy of the bytes; a null pointer removes
// the format's data ("no data"). Needs the clipboard open and a registered format.
bool SetClipboardData(uint32_t uiFormat, const void* pData, size_t uiSize);
// Copies the data of a registered format into *pkOut; false (and *pkOut emptied) when the
// clipboard is not open or holds no data of that format.
bool GetClipboardData(uint32_t uiFormat, std::vector<uint8_t>* pkOut);
// True when data of the format is present (the clipboard need not be open).
bool IsClipboardFormatAvailable(uint32_t uiFormat);
}
