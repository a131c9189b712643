#pragma once
// PathBase: resolves relative paths against a base folder.
//
// Holds the base folder and the storage of the most recent result; the text Resolve answers stays
// valid until the next Resolve or SetBaseFolder on the same object. Main thread only.
#include <string>
#include <utility>

class PathBase
{
public:
    PathBase() = default;
    explicit PathBase(std::string kBaseFolder) : m_kBaseFolder(std::move(kBaseFolder)) {}

    // Replaces the base folder (copied as given; callers end it with a backslash).
    void SetBaseFolder(const char* pcFolder) { m_kBaseFolder = pcFolder != nullptr ? pcFolder : ""; }
    const char* GetBaseFolder() const { return m_kBaseFolder.c_str(); }

    // An empty (or null) path gives the base folder. A drive path (second character ':') comes
    // back unchanged. Otherwise the path's leading run of '.' and '\' characters is skipped and
    // the base folder followed by the rest is stored as the last result and answered.
    const char* Resolve(const char* pcPath);

private:
    std::string m_kBaseFolder;
    std::string m_kLastResult;
};
