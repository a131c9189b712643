#pragma once
// Paths of sound files and sound tables built from names that come from tables or the server.
// Every result stays inside its resource folder (MakePath refuses absolute names and ".."
// components) and a name that does not fit is refused, never cut: a cut path could name another
// file. Results go into the caller's buffer. Main thread only (MakePath's shared buffer).
#include "client/app/helpers/ResourcePaths.h"

#include <cstddef>

// Largest formatted name (relative to a resource folder) the sound code builds.
constexpr size_t kSoundNameSize = 260;

// printf-style formatting into a name buffer; false (empty result) when the text does not fit.
bool FormatSoundName(char* pcName, size_t uiSize, const char* pcFormat, ...) __attribute__((format(printf, 3, 4)));

// The folder joined with the name into pcPath (kMakePathSize bytes); false (empty result) when
// MakePath refuses the join.
bool JoinResourcePath(char* pcPath, const char* pcFolder, const char* pcName);

// Whether the name can stand as one folder or file name: not empty, no separator, no drive
// colon, not "." or "..".
bool IsSinglePathComponent(const char* pcName);
