#pragma once
// Character resource paths: the class line of a class, the folder name of a class line (from the
// class table), the part paths of models and textures relative to the character folder with their
// sharing kind, and the bounded composition of a file path from a folder and names that come
// from data tables.
//
// Names taken from tables are outside input: a name that is absolute (leading separator, a drive
// or a UNC prefix) or holds a ".." component is refused, and a path that would not fit its
// 260-byte buffer is refused rather than cut (a cut path could name another file). Main thread.
#include <cstddef>
#include <cstdint>

constexpr size_t kCharPathSize = 260;

// The first class of a class's line: 1 for classes 1-5, 8 for 8-12, 15 for 15-19, 22 for 22-26,
// else 0.
int GetCharClassLine(uint8_t ucClass);

// The name of the class's line from the class table (the row of the line's id), or "" when the
// table has no such row.
const char* GetClassLineName(uint8_t ucClass);

// "-m" for gender 1, "-f" otherwise.
inline const char* GenderSuffix(uint8_t ucGender)
{
    return ucGender == 1 ? "-m" : "-f";
}

// Sharing kinds of part names.
enum CharPartKind : int32_t
{
    PART_KIND_CLASS = 0,   // one per class line and gender
    PART_KIND_COMMON = 1,  // "_C...": shared by every class and gender
    PART_KIND_GENDER = 2,  // "_S...": shared by every class of a gender
    PART_KIND_GROUP = 3,   // "_G...": shared by a group of class lines and a gender
};

// Composes the part path of a model (".nif") or texture (".dds") name relative to the character
// folder into acOut and answers its kind; -1 (acOut empty) for an unsafe name or a path that
// does not fit.
int32_t BuildPartPath(char (&acOut)[kCharPathSize], bool bModel, const char* pcName, uint8_t ucGender,
                      uint8_t ucClass);

// The class and gender a cache key uses for a part of that kind, given the caller's class line
// and gender.
void AdjustKeyForPartKind(int32_t iKind, int iClassLine, uint8_t ucGender, int& riKeyClass, uint8_t& rucKeyGender);

// Whether a name from a table may be used as a path component: not empty, not absolute (no
// leading backslash or slash, no ':'), and no ".." component.
bool IsSafeResourceName(const char* pcName);

// snprintf into the buffer with the format; false (buffer emptied) when the result does not fit.
// The caller checks its table names with IsSafeResourceName first.
bool FormatResourcePath(char (&acOut)[kCharPathSize], const char* pcFormat, ...)
    __attribute__((format(printf, 2, 3)));

// The character, item, system, control and menu folders (full paths ending in a backslash): the
// program's resource folders, or those below the root set by SetCharResourceRoot (tests and the
// sample-data writer; null or "" goes back to the program's). The answers stay valid for the
// next four calls.
void SetCharResourceRoot(const char* pcRoot);
const char* GetCharResourceFolder();
const char* GetItemResourceFolder();
const char* GetCtrlResourceFolder();
const char* GetSystemResourceFolder();
const char* GetMenuResourceFolder();
