#pragma once
// The client's resource folders: a fixed table of folder paths, each the program's directory
// followed by a folder name, built once (on first use, or by InitResourcePaths early in start-up)
// from the program file's location, so it does not follow the working directory. Entries end in
// a backslash. Main thread only; path building allocates nothing.
//
// MakePath joins a folder and a file name into one shared buffer: the result is valid only until
// the next MakePath call anywhere, so callers use it at once. Because file names may come from data
// files or the network, MakePath keeps every result inside the given folder (see below).
#include <cstddef>

constexpr size_t kResourceFolderSize = 264;
constexpr size_t kMakePathSize = 520;

// The folder table (D is the program directory with its trailing backslash). An entry that would
// not fit its buffer is left empty, with a debugger-output line.
struct ResourceFolderTable
{
    char ProgramDir[kResourceFolderSize];       // D
    char ProgramFileName[kResourceFolderSize];  // the program file's name and extension
    char ResMenu[kResourceFolderSize];          // D + "ResMenu\"
    char ResMap[kResourceFolderSize];           // D + "ResMap\"
    char ResSound[kResourceFolderSize];         // D + "ResSound\"
    char ResEffect[kResourceFolderSize];        // D + "ResEffect\"
    char ResItem[kResourceFolderSize];          // D + "ResItem\"
    char ResChar[kResourceFolderSize];          // D + "ResChar\"
    char ResSystem[kResourceFolderSize];        // D + "ResSystem\"
    char ResCtrl[kResourceFolderSize];          // D + "ResCtrl\"
    char MHItem[kResourceFolderSize];           // ResItem + "MHItem\"
    char MHField[kResourceFolderSize];          // ResMap + "MHField\"
    char Skin[kResourceFolderSize];             // D + "Skin\"
};

// Builds the whole table from the program file's path and marks it built; it is never rebuilt.
void InitResourcePaths();

// Each getter builds the table when it is not built yet, then answers its entry's buffer.
const char* GetProgramDir();
const char* GetResMenuPath();
const char* GetResMapPath();
const char* GetResSoundPath();
const char* GetResEffectPath();
const char* GetResItemPath();
const char* GetResCharPath();
const char* GetResSystemPath();
const char* GetResCtrlPath();
const char* GetMHItemPath();
const char* GetSkinPath();
// The whole table, built when it is not built yet (for the entries without a getter).
const ResourceFolderTable& GetResourceFolderTable();

// True when a name would lead out of the folder it is joined to: absolute (leading backslash or
// slash), on a drive (a colon anywhere), or with a ".." component. Names from data files and the network are
// checked with it before they are joined to a folder.
bool NameLeavesFolder(const char* pcName);

// Copies the folder into the shared 520-character buffer and appends the file name, without
// inserting a separator; answers the buffer. Refused, with an empty result and a debugger-output
// line: a file name that is absolute (leading backslash or slash, or a drive "X:"), one with a ".."
// component, and a join that would not fit (a cut path could name another file). File names with
// subfolders ("Game\\ChrInv.nif") are allowed. A null folder counts as empty.
const char* MakePath(const char* pcFolder, const char* pcFileName);

// Tests only: empties the table and marks it unbuilt, so the next getter builds it again.
void ResetResourcePathsForTest();
