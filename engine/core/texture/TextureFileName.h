#pragma once
// Platform-specific texture file names: when a platform subdirectory is set (none unless set), it
// is placed between a texture file name's own directory and its file name. Main thread.
#include <cstdint>
#include <memory>

// Size of a platform file name.
constexpr uint32_t kTextureFileNameSize = 260;

// A new 260-byte text: with a platform subdirectory, the name split into its components with the
// subdirectory (at most 255 characters) as the extra directory, rebuilt; otherwise the name. A
// null name, or one that would not fit in 259 characters, gives an empty text (never a cut name,
// which could name another file).
std::unique_ptr<char[]> ConvertFilenameToPlatformSpecific(const char* pcName);

// The process-wide platform subdirectory (null when none).
const char* GetPlatformSubdirectory();
// Replaces it with a copy of the text (null or empty clears it).
void SetPlatformSubdirectory(const char* pcSubdirectory);
