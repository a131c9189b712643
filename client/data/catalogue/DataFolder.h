#pragma once
// The folder of the game's system data files ("ResSystem\" under the data folder), for the data
// code that loads files on first use. The application sets it at start-up from its resource
// folders; main thread only.
#include <string>

// Stores the folder (a game path ending in a backslash, or empty for the working folder).
void SetSystemDataFolder(const char* pcFolder);
const std::string& GetSystemDataFolder();
// The folder joined with a bare file name; empty when the name is empty, absolute, climbs out
// with "..", or the result would not fit a table path (127 characters).
std::string MakeSystemDataPath(const char* pcFileName);

// Loads a table class (its kFileName, its static Load) from the system data folder; false when
// the path cannot be made or the load fails.
template <class Table>
bool LoadSystemDataTable()
{
    const std::string kPath = MakeSystemDataPath(Table::kFileName);
    return !kPath.empty() && Table::Load(kPath.c_str());
}

