#pragma once
// The clipboard with registered formats, in the shape the game expects of it: a format is
// registered by name and then identified by its number; the clipboard is opened, its data of a
// format is read or replaced, and it is closed again.
//
// In an X11 session ($DISPLAY, XWayland included) this is the desktop clipboard: a registered
// format is a target of the CLIPBOARD selection under its own name, so data placed by another
// program is read here and data set here is offered to other programs. Without a display the
// clipboard lives inside the process. Thread-safe; one opener at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wnd
{
// Chooses the clipboard's home: nullptr the desktop of $DISPLAY (the default, connected on
// first use), "" the process only, any other text that display. Answers whether the desktop
// clipboard is in use afterwards.
bool UseDesktopClipboard(const char* pcDisplayName);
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
