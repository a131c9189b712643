/*
 * Produces up to four candidate paths for one file, one per call, with m_iState as the sole memory
 * of how far the walk has come. The setters do not touch that state, so a caller reusing the
 * object calls Reset before walking again. Candidates are composed anew from the stored texts;
 * nothing here checks whether a file exists.
 */
#include "engine/core/system/SearchPath.h"

#include "engine/core/system/NiBoundedText.h"
#include "engine/core/system/PathComponents.h"

void SearchPath::Reset()
{
    m_iState = 0;
}

void SearchPath::SetFilePath(const char* pcFilePath)
{
    CopyStringBounded(m_acFilePath, kPathSize, pcFilePath);
}

void SearchPath::SetReferencePath(const char* pcPath)
{
    PathComponents kParts;
    kParts.Split(pcPath);
    kParts.SetFileName(nullptr);
    kParts.SetExtension(nullptr);
    kParts.Make(m_acReferenceDirectory, kPathSize);
}

bool SearchPath::NextPath(char* pcOutput, size_t uiOutputSize)
{
    if (pcOutput == nullptr || uiOutputSize == 0)
        return false;

    PathComponents kParts;
    switch (m_iState)
    {
    case 0:
        CopyStringBounded(pcOutput, uiOutputSize, m_acFilePath);
        break;
    case 1:
        kParts.Split(m_acFilePath);
        kParts.SetDrive(nullptr);
        kParts.SetDirectory(nullptr);
        kParts.Make(pcOutput, uiOutputSize);
        break;
    case 2:
        // The file path's drive is left out of the join, as the reference directory may bring its
        // own: "tex\a.dds" under "D:\data\" gives "D:\data\tex\a.dds".
        kParts.Split(m_acFilePath);
        CopyStringBounded(pcOutput, uiOutputSize, m_acReferenceDirectory);
        StrCatBounded(pcOutput, uiOutputSize, kParts.m_acDirectory);
        StrCatBounded(pcOutput, uiOutputSize, kParts.m_acFileName);
        StrCatBounded(pcOutput, uiOutputSize, kParts.m_acExtension);
        break;
    case 3:
        kParts.Split(m_acFilePath);
        CopyStringBounded(pcOutput, uiOutputSize, m_acReferenceDirectory);
        StrCatBounded(pcOutput, uiOutputSize, kParts.m_acFileName);
        StrCatBounded(pcOutput, uiOutputSize, kParts.m_acExtension);
        break;
    default:
        return false;
    }
    ++m_iState;
    return true;
}
