/*
 * Keeps a lazily built table of folder paths and joins file names to folders. Getters go through
 * BuiltTable, which runs InitResourcePaths on first need; that copies the program directory into
 * the table, appends the folder names to it, and then builds the two nested folders on entries
 * already made. MakePath works apart from the table: it takes whatever folder text it is given,
 * checks the name with NameLeavesFolder and the total length, and writes the shared result buffer.
 * Table, flag and buffer are plain statics without locking.
 */
#include "client/app/helpers/ResourcePaths.h"

#include "client/app/helpers/ModulePath.h"
#include "engine/core/system/NiBoundedText.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace
{
ResourceFolderTable s_kResourceFolders;
bool s_bResourcePathsBuilt = false;
char s_acMakePathResult[kMakePathSize];

// Writes base + name into an entry; a join that would not fit leaves the entry empty.
void JoinFolderEntry(char (&acEntry)[kResourceFolderSize], const char* pcBase, const char* pcName)
{
    acEntry[0] = '\0';
    // The terminator needs a byte, so 263 characters is the most: a base of 255 plus "ResMenu\"
    // (8) fits, a base of 256 does not.
    if (std::strlen(pcBase) + std::strlen(pcName) >= kResourceFolderSize)
    {
        char acLine[128];
        FormatBounded(acLine, sizeof(acLine), "InitResourcePaths: folder %s does not fit, left empty\n", pcName);
        os::OutputDebugStringA(acLine);
        return;
    }
    CopyStringBounded(acEntry, kResourceFolderSize, pcBase);
    StrCatBounded(acEntry, kResourceFolderSize, pcName);
}

// A base that is itself empty (it did not fit) leaves what is built on it empty too.
void JoinOnEntry(char (&acEntry)[kResourceFolderSize], const char* pcBase, const char* pcName)
{
    // Without this test the entry would become a bare "ResMap\", a path relative to the working
    // directory.
    if (pcBase[0] == '\0')
    {
        acEntry[0] = '\0';
        return;
    }
    JoinFolderEntry(acEntry, pcBase, pcName);
}

bool IsMakePathSeparator(char c)
{
    return c == '\\' || c == '/';
}


void RefuseMakePath(const char* pcWhy, const char* pcFileName)
{
    char acLine[160];
    // Only the start of the name goes to the log: it may be long and come from outside.
    FormatBounded(acLine, sizeof(acLine), "MakePath: %s \"%.64s\", refused\n", pcWhy, pcFileName);
    // Cleared only after the line is formatted, because the refused name may itself lie in this
    // buffer.
    s_acMakePathResult[0] = '\0';
    os::OutputDebugStringA(acLine);
}

const ResourceFolderTable& BuiltTable()
{
    if (!s_bResourcePathsBuilt)
        InitResourcePaths();
    return s_kResourceFolders;
}
}

void InitResourcePaths()
{
    ModulePath kModule;
    const char* pcProgramDir = kModule.Combine("");
    ResourceFolderTable& kTable = s_kResourceFolders;

    JoinFolderEntry(kTable.ProgramDir, pcProgramDir, "");
    JoinFolderEntry(kTable.ProgramFileName, kModule.fileName, "");

    struct FolderLiteral
    {
        // Pointing at the whole array keeps its size in the type, which the joining functions'
        // reference parameter requires.
        char (*pacEntry)[kResourceFolderSize];
        const char* pcName;
    };
    const FolderLiteral akFolders[] = {
        {&kTable.ResMenu, "ResMenu\\"},     {&kTable.ResMap, "ResMap\\"},   {&kTable.ResSound, "ResSound\\"},
        {&kTable.ResEffect, "ResEffect\\"}, {&kTable.ResItem, "ResItem\\"}, {&kTable.ResChar, "ResChar\\"},
        {&kTable.ResSystem, "ResSystem\\"}, {&kTable.ResCtrl, "ResCtrl\\"}, {&kTable.Skin, "Skin\\"},
    };
    for (const FolderLiteral& kFolder : akFolders)
        JoinOnEntry(*kFolder.pacEntry, kTable.ProgramDir, kFolder.pcName);

    // After the loop, since these read the ResItem and ResMap entries it fills.
    JoinOnEntry(kTable.MHItem, kTable.ResItem, "MHItem\\");
    JoinOnEntry(kTable.MHField, kTable.ResMap, "MHField\\");
    // Set even when some entries were left empty, so a failed join is not tried again by every
    // getter.
    s_bResourcePathsBuilt = true;
}

const char* GetProgramDir() { return BuiltTable().ProgramDir; }
const char* GetResMenuPath() { return BuiltTable().ResMenu; }
const char* GetResMapPath() { return BuiltTable().ResMap; }
const char* GetResSoundPath() { return BuiltTable().ResSound; }
const char* GetResEffectPath() { return BuiltTable().ResEffect; }
const char* GetResItemPath() { return BuiltTable().ResItem; }
const char* GetResCharPath() { return BuiltTable().ResChar; }
const char* GetResSystemPath() { return BuiltTable().ResSystem; }
const char* GetResCtrlPath() { return BuiltTable().ResCtrl; }
const char* GetMHItemPath() { return BuiltTable().MHItem; }
const char* GetSkinPath() { return BuiltTable().Skin; }
const ResourceFolderTable& GetResourceFolderTable() { return BuiltTable(); }

const char* MakePath(const char* pcFolder, const char* pcFileName)
{
    const char* pcSafeFolder = pcFolder ? pcFolder : "";
    // Tested first because NameLeavesFolder reads the name's first character.
    if (pcFileName == nullptr)
    {
        RefuseMakePath("no file name", "");
        return s_acMakePathResult;
    }
    if (NameLeavesFolder(pcFileName))
    {
        RefuseMakePath("file name leaves its folder:", pcFileName);
        return s_acMakePathResult;
    }
    const size_t uiFolderLength = std::strlen(pcSafeFolder);
    const size_t uiNameLength = std::strlen(pcFileName);
    // The result holds 519 characters at most: a folder of 263 takes a name of up to 256.
    if (uiFolderLength + uiNameLength >= kMakePathSize)
    {
        RefuseMakePath("path too long:", pcFileName);
        return s_acMakePathResult;
    }
    // Joined on the stack first: either text may be an earlier result still in the shared buffer.
    char acJoined[kMakePathSize];
    std::memcpy(acJoined, pcSafeFolder, uiFolderLength);
    std::memcpy(acJoined + uiFolderLength, pcFileName, uiNameLength);
    acJoined[uiFolderLength + uiNameLength] = '\0';
    std::memcpy(s_acMakePathResult, acJoined, uiFolderLength + uiNameLength + 1);
    return s_acMakePathResult;
}

void ResetResourcePathsForTest()
{
    std::memset(&s_kResourceFolders, 0, sizeof(s_kResourceFolders));
    s_bResourcePathsBuilt = false;
    s_acMakePathResult[0] = '\0';
}

bool NameLeavesFolder(const char* pcName)
{
    if (IsMakePathSeparator(pcName[0]))
        return true;
    // A drive ("X:") anywhere: a plain name in a folder never holds a colon.
    if (std::strchr(pcName, ':') != nullptr)
        return true;
    const char* pcComponent = pcName;
    for (const char* p = pcName;; ++p)
    {
        if (*p == '\0' || IsMakePathSeparator(*p))
        {
            // In "a\..\b" the component starting at index 2 ends at index 4, so it has length 2
            // and both dots match; "..a" has length 3 and passes.
            if (p - pcComponent == 2 && pcComponent[0] == '.' && pcComponent[1] == '.')
                return true;
            // After the component test, so that a name ending in ".." is caught as well.
            if (*p == '\0')
                return false;
            pcComponent = p + 1;
        }
    }
}
