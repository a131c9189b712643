/*
 * Cuts a path into separately editable fields and builds a path from them again, without
 * allocating memory. Split scans the text once and copies ranges of it into the fields; setters
 * may then replace single fields, and Make reads whatever they hold at that moment. Make tracks
 * the output length in one counter shared by its append helpers, so once the output is full, later
 * parts add nothing.
 */
#include "engine/core/system/PathComponents.h"

#include "engine/core/system/NiBoundedText.h"

#include <cstring>

namespace
{
bool IsPathSeparatorChar(char c)
{
    return c == '\\' || c == '/';
}

// Copies the characters [pcBegin, pcEnd) into a field of uiSize bytes, cut to uiSize - 1.
void CopyPathRange(char* pcField, size_t uiSize, const char* pcBegin, const char* pcEnd)
{
    size_t uiLength = static_cast<size_t>(pcEnd - pcBegin);
    if (uiLength > uiSize - 1)
        uiLength = uiSize - 1;
    std::memcpy(pcField, pcBegin, uiLength);
    pcField[uiLength] = '\0';
}

// Appends one character when there is room for it and the terminator.
void AppendPathChar(char* pcOutput, size_t uiOutputSize, size_t& uiLength, char c)
{
    if (uiLength + 1 < uiOutputSize)
    {
        pcOutput[uiLength++] = c;
        pcOutput[uiLength] = '\0';
    }
}

void AppendPathText(char* pcOutput, size_t uiOutputSize, size_t& uiLength, const char* pcText)
{
    for (; *pcText != '\0' && uiLength + 1 < uiOutputSize; ++pcText)
        pcOutput[uiLength++] = *pcText;
    // Written even when nothing was copied. It needs uiLength below uiOutputSize, which Make
    // ensures by turning away a size of 0.
    pcOutput[uiLength] = '\0';
}
}

void PathComponents::Split(const char* pcPath)
{
    // Clearing comes first so that a part the path lacks reads as empty and nothing of an earlier
    // path survives. The argument must therefore not point into this object's own fields.
    m_acDrive[0] = '\0';
    m_acDirectory[0] = '\0';
    m_acFileName[0] = '\0';
    m_acExtension[0] = '\0';
    m_acExtraDirectory[0] = '\0';
    if (pcPath == nullptr)
        return;

    const char* pc = pcPath;
    // The first character is tested before the second so that an empty path is not read past its
    // terminator.
    if (pc[0] != '\0' && pc[1] == ':')
    {
        CopyPathRange(m_acDrive, kDriveSize, pc, pc + 2);
        pc += 2;
    }

    const char* pcLastSeparator = nullptr;
    const char* pcLastDot = nullptr;
    const char* pcEnd = pc;
    for (; *pcEnd != '\0'; ++pcEnd)
    {
        if (IsPathSeparatorChar(*pcEnd))
            pcLastSeparator = pcEnd;
        else if (*pcEnd == '.')
            pcLastDot = pcEnd;
    }

    const char* pcName = pc;
    if (pcLastSeparator != nullptr)
    {
        CopyPathRange(m_acDirectory, kDirectorySize, pc, pcLastSeparator + 1);
        pcName = pcLastSeparator + 1;
    }
    // A dot inside a folder name does not count: "a.b\c" has its last dot before the name and gets
    // no extension. "C:\art\rock.v2.nif" gives "C:", "\art\", "rock.v2" and ".nif".
    if (pcLastDot != nullptr && pcLastDot >= pcName)
    {
        CopyPathRange(m_acFileName, kFileNameSize, pcName, pcLastDot);
        CopyPathRange(m_acExtension, kExtensionSize, pcLastDot, pcEnd);
    }
    else
    {
        CopyPathRange(m_acFileName, kFileNameSize, pcName, pcEnd);
    }
}

void PathComponents::Make(char* pcOutput, size_t uiOutputSize) const
{
    if (pcOutput == nullptr || uiOutputSize == 0)
        return;
    pcOutput[0] = '\0';

    const char* pcDirectory = m_acDirectory;
    char acDirectoryPart[kDirectorySize];
    if (m_acExtraDirectory[0] != '\0')
    {
        CopyStringBounded(acDirectoryPart, sizeof(acDirectoryPart), m_acDirectory);
        const size_t uiLength = std::strlen(acDirectoryPart);
        // The length test comes first: an empty directory has no last character to look at, and
        // the extra directory then stands without a leading separator.
        if (uiLength != 0 && !IsPathSeparatorChar(acDirectoryPart[uiLength - 1]))
            StrCatBounded(acDirectoryPart, sizeof(acDirectoryPart), "\\");
        StrCatBounded(acDirectoryPart, sizeof(acDirectoryPart), m_acExtraDirectory);
        pcDirectory = acDirectoryPart;
    }

    size_t uiLength = 0;
    if (m_acDrive[0] != '\0')
    {
        // Just the letter is taken from the field, so "C" and "C:" both give "C:".
        AppendPathChar(pcOutput, uiOutputSize, uiLength, m_acDrive[0]);
        AppendPathChar(pcOutput, uiOutputSize, uiLength, ':');
    }
    if (pcDirectory[0] != '\0')
    {
        AppendPathText(pcOutput, uiOutputSize, uiLength, pcDirectory);
        if (!IsPathSeparatorChar(pcDirectory[std::strlen(pcDirectory) - 1]))
            AppendPathChar(pcOutput, uiOutputSize, uiLength, '\\');
    }
    AppendPathText(pcOutput, uiOutputSize, uiLength, m_acFileName);
    if (m_acExtension[0] != '\0')
    {
        if (m_acExtension[0] != '.')
            AppendPathChar(pcOutput, uiOutputSize, uiLength, '.');
        AppendPathText(pcOutput, uiOutputSize, uiLength, m_acExtension);
    }
}

void PathComponents::SetDrive(const char* pcDrive)
{
    CopyStringBounded(m_acDrive, kDriveSize, pcDrive);
}

void PathComponents::SetDirectory(const char* pcDirectory)
{
    CopyStringBounded(m_acDirectory, kDirectorySize, pcDirectory);
}

void PathComponents::SetExtraDirectory(const char* pcDirectory)
{
    CopyStringBounded(m_acExtraDirectory, kExtraDirectorySize, pcDirectory);
}

void PathComponents::SetFileName(const char* pcFileName)
{
    CopyStringBounded(m_acFileName, kFileNameSize, pcFileName);
}

void PathComponents::SetExtension(const char* pcExtension)
{
    CopyStringBounded(m_acExtension, kExtensionSize, pcExtension);
}
