#pragma once
// Iterates the places where a file named inside another file may lie: the name as given, the
// bare file name, and both again under the folder of the referring file. Loaders give it the
// referring file (SetReferencePath) and the name (SetFilePath), then walk NextPath.
#include <cstddef>
#include <cstdint>

class SearchPath
{
public:
    static constexpr size_t kPathSize = 260;

    SearchPath() = default;
    virtual ~SearchPath() = default;

    // Starts the candidates again from the first.
    virtual void Reset();
    // Writes the next candidate into the output (cut at uiOutputSize - 1 characters, terminated)
    // and advances: 1. the file path as given; 2. its file name and extension alone; 3. the
    // reference directory followed by the file path's own directory, file name and extension;
    // 4. the reference directory followed by the file name and extension. Then false. Also false,
    // without advancing, for a null output or a size of 0.
    virtual bool NextPath(char* pcOutput, size_t uiOutputSize);

    // The file to look for, cut at 259 characters; a null or empty text empties it.
    void SetFilePath(const char* pcFilePath);
    // Keeps only the drive and directory of the path (the referring file's folder).
    void SetReferencePath(const char* pcPath);

    const char* GetFilePath() const { return m_acFilePath; }
    const char* GetReferenceDirectory() const { return m_acReferenceDirectory; }

private:
    int32_t m_iState = 0;
    char m_acFilePath[kPathSize] = {};
    char m_acReferenceDirectory[kPathSize] = {};
};
