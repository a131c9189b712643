#pragma once
// EffectFileFinder: a list of shader-file paths found by walking a folder for one extension
// (any letter case), optionally through its subfolders. The shader libraries fill one per load or
// parse run and drop it afterwards. Paths are game paths (backslash separators) cut to 259
// characters. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class EffectFileFinder
{
public:
    static constexpr size_t kPathLimit = 260;

    // Walks the folder (its text is used as a prefix, so it ends with a separator; one without finds
    // nothing) for files whose extension, from the last dot, equals the wanted one ignoring case,
    // entering subfolders when asked. Entries are visited in name order. Answers the number of files added to the list;
    // nothing for an empty or missing folder or extension.
    uint32_t FindFiles(const char* pcDirectory, const char* pcExtension, bool bRecurse);

    const std::vector<std::string>& GetFiles() const { return m_kFiles; }
    void Clear() { m_kFiles.clear(); }

private:
    std::vector<std::string> m_kFiles;
};
