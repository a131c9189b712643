#pragma once
// A path taken apart into fixed text fields, and put together again. Both '\\' and '/'
// separate folders; a drive is a letter and a colon ("C:"). Every field is cut at its size
// (one byte is kept for the terminator), so nothing is ever written past it.
#include <cstddef>

struct PathComponents
{
    static constexpr size_t kDirectorySize = 256;
    static constexpr size_t kDriveSize = 3;
    static constexpr size_t kFileNameSize = 256;
    static constexpr size_t kExtensionSize = 256;
    static constexpr size_t kExtraDirectorySize = 256;

    char m_acDirectory[kDirectorySize] = {};
    char m_acDrive[kDriveSize] = {};
    char m_acFileName[kFileNameSize] = {};
    char m_acExtension[kExtensionSize] = {};
    // Appended after the directory by Make when not empty.
    char m_acExtraDirectory[kExtraDirectorySize] = {};

    // Splits the path: the drive ("X:" when the second character is a colon), the directory up to
    // and including the last separator, the extension from the last dot after it (the dot kept),
    // and the file name between them. Clears the extra directory. A null path empties every field.
    void Split(const char* pcPath);

    // Joins drive, directory part, file name and extension into the output (cut at
    // uiOutputSize - 1 characters, terminated). The drive gives its letter and a colon; a
    // directory part that does not end with a separator gets a '\\'; an extension without a
    // leading dot gets one. When the extra directory is not empty the directory part is the
    // directory, a '\\' when the directory is not empty and does not end with a separator, and
    // the extra directory, cut at 255 characters.
    void Make(char* pcOutput, size_t uiOutputSize) const;

    // Setters cut the text at the field's size: drive 2, directory, extra directory, file name
    // and extension 255 characters each. A null text empties the field.
    void SetDrive(const char* pcDrive);
    void SetDirectory(const char* pcDirectory);
    void SetExtraDirectory(const char* pcDirectory);
    void SetFileName(const char* pcFileName);
    void SetExtension(const char* pcExtension);
};
