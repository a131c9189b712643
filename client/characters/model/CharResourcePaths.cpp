/*
 * Turns a class, a gender and a part name into a path below a resource folder, and supplies that
 * folder. BuildPartPath picks the subfolder from the name's prefix and returns a kind;
 * AdjustKeyForPartKind turns that kind into the class and gender of a cache key, so the two must
 * change together. The folder getters give the program's folders until SetCharResourceRoot sets
 * another root. Returned names and folders can sit in per-thread buffers that later calls
 * overwrite, so a caller that keeps one copies it.
 */
#include "client/characters/model/CharResourcePaths.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/format/TableRows.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// The first class of each line is also the line's number, so passing a line returns it unchanged.
// Class 10 gives 8; classes between the ranges, such as 6 or 13, give 0.
int GetCharClassLine(uint8_t ucClass)
{
    if (ucClass >= 1 && ucClass <= 5)
        return 1;
    if (ucClass >= 8 && ucClass <= 12)
        return 8;
    if (ucClass >= 15 && ucClass <= 19)
        return 15;
    if (ucClass >= 22 && ucClass <= 26)
        return 22;
    return 0;
}

const char* GetClassLineName(uint8_t ucClass)
{
    // The name is copied out of the row, so the answer does not point into the table file.
    static thread_local std::string s_kName;
    // The next call on the same thread replaces the text, so a pointer from an earlier call must
    // not be relied on after this.
    s_kName.clear();
    const int iLine = GetCharClassLine(ucClass);
    const ClassNameTable* pkTable = ClassNameTable::GetInstance();
    if (iLine == 0 || pkTable == nullptr)
        return s_kName.c_str();
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ClassNameRow kRow;
        if (pkTable->ReadRow(i, kRow) && kRow.m_ucClassId == iLine)
        {
            s_kName.assign(kRow.m_kName.data(), kRow.m_kName.size());
            break;
        }
    }
    return s_kName.c_str();
}

bool IsSafeResourceName(const char* pcName)
{
    // Besides leaving the folder, any ':' is refused (a drive or a stream name).
    return pcName != nullptr && pcName[0] != '\0' && !NameLeavesFolder(pcName);
}

bool FormatResourcePath(char (&acOut)[kCharPathSize], const char* pcFormat, ...)
{
    va_list kArgs;
    va_start(kArgs, pcFormat);
    const int iLength = std::vsnprintf(acOut, kCharPathSize, pcFormat, kArgs);
    va_end(kArgs);
    // vsnprintf returns the length the full text needs without its terminator, so a length equal
    // to the buffer size already means a cut path.
    if (iLength < 0 || static_cast<size_t>(iLength) >= kCharPathSize)
    {
        acOut[0] = '\0';
        return false;
    }
    return true;
}

int32_t BuildPartPath(char (&acOut)[kCharPathSize], bool bModel, const char* pcName, uint8_t ucGender,
                      uint8_t ucClass)
{
    acOut[0] = '\0';
    if (!IsSafeResourceName(pcName))
        return -1;
    const int iLine = GetCharClassLine(ucClass);
    const char* pcExtension = bModel ? ".nif" : ".dds";
    const char* pcGenderFolder = ucGender == 1 ? "M\\" : "F\\";
    int32_t iKind = PART_KIND_CLASS;
    bool bOk = false;
    // The second character is read only after a '_', so a one-character name is not read past its
    // terminator.
    if (pcName[0] == '_' && pcName[1] == 'C')
    {
        iKind = PART_KIND_COMMON;
        bOk = FormatResourcePath(acOut, "Common\\%s%s", pcName, pcExtension);
    }
    else if (pcName[0] == '_' && pcName[1] == 'S')
    {
        iKind = PART_KIND_GENDER;
        bOk = FormatResourcePath(acOut, "Common\\%s%s%s", pcGenderFolder, pcName, pcExtension);
    }
    else if (pcName[0] == '_' && pcName[1] == 'G')
    {
        iKind = PART_KIND_GROUP;
        // For class 9 and gender 1, the model "_G12" becomes Common\M\FC\_G12.nif.
        const char* pcGroup = (iLine == 1 || iLine == 8) ? "FC\\" : "AM\\";
        bOk = FormatResourcePath(acOut, "Common\\%s%s%s%s", pcGenderFolder, pcGroup, pcName, pcExtension);
    }
    else
    {
        const char* pcLineName = GetClassLineName(ucClass);
        if (pcLineName[0] != '\0' && !IsSafeResourceName(pcLineName))
            return -1;
        bOk = FormatResourcePath(acOut, "%s%s\\%s%s", pcLineName, GenderSuffix(ucGender), pcName, pcExtension);
    }
    return bOk ? iKind : -1;
}

void AdjustKeyForPartKind(int32_t iKind, int iClassLine, uint8_t ucGender, int& riKeyClass, uint8_t& rucKeyGender)
{
    switch (iKind)
    {
    case PART_KIND_COMMON:
        riKeyClass = 0;
        rucKeyGender = 0;
        break;
    case PART_KIND_GENDER:
        riKeyClass = 0;
        rucKeyGender = ucGender;
        break;
    case PART_KIND_GROUP:
        riKeyClass = (iClassLine == 1 || iClassLine == 8) ? 1 : 15;
        rucKeyGender = ucGender;
        break;
    default:
        riKeyClass = iClassLine;
        rucKeyGender = ucGender;
        break;
    }
}

namespace
{
// A root that replaces the program folder (tests and tools); empty: the program's folders.
std::string& OverrideRoot()
{
    static std::string s_kRoot;
    return s_kRoot;
}

const char* Folder(const char* pcProgramFolder, const char* pcName)
{
    if (OverrideRoot().empty())
        return pcProgramFolder;
    static thread_local std::string s_kFolders[5];
    static thread_local uint32_t s_uiNext = 0;
    // Five strings take turns, so a returned folder survives four more calls on the thread; the
    // fifth overwrites it.
    std::string& kFolder = s_kFolders[s_uiNext++ % 5];
    kFolder = OverrideRoot() + pcName;
    return kFolder.c_str();
}
}  // namespace

void SetCharResourceRoot(const char* pcRoot)
{
    OverrideRoot() = pcRoot ? pcRoot : "";
    // Folder joins root and name directly, so "test" has to become "test\" to give test\ResChar\.
    // A null root brings the program's folders back.
    if (!OverrideRoot().empty() && OverrideRoot().back() != '\\' && OverrideRoot().back() != '/')
        OverrideRoot() += '\\';
}

const char* GetCharResourceFolder()
{
    // With an override root set, GetResCharPath is not called; Folder ignores the null in that
    // case.
    return Folder(OverrideRoot().empty() ? GetResCharPath() : nullptr, "ResChar\\");
}

const char* GetItemResourceFolder()
{
    return Folder(OverrideRoot().empty() ? GetResItemPath() : nullptr, "ResItem\\");
}

const char* GetCtrlResourceFolder()
{
    return Folder(OverrideRoot().empty() ? GetResCtrlPath() : nullptr, "ResCtrl\\");
}

const char* GetSystemResourceFolder()
{
    return Folder(OverrideRoot().empty() ? GetResSystemPath() : nullptr, "ResSystem\\");
}

const char* GetMenuResourceFolder()
{
    return Folder(OverrideRoot().empty() ? GetResMenuPath() : nullptr, "ResMenu\\");
}
