/*
 * Maps game paths onto the host file system and does the folder and file queries on top of that.
 * Functions that take a game path pass it through ResolvePath first and then work on the host
 * path; those that answer a folder for the game turn it back with ToGamePath and add a backslash.
 * ResolvePath goes through the path component by component, and MatchComponent looks up each
 * spelling on the disk as it is at that moment. Failures come back as false, -1 or an empty
 * result, while the two user folders are answered without checking that they exist.
 */
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os
{
namespace
{
// Written out instead of tolower, whose result depends on the locale. Bytes outside A..Z stay as
// they are.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(const std::string& kLeft, const std::string& kRight)
{
    if (kLeft.size() != kRight.size())
        return false;
    for (size_t i = 0; i < kLeft.size(); ++i)
    {
        if (LowerAscii(kLeft[i]) != LowerAscii(kRight[i]))
            return false;
    }
    return true;
}

// lstat looks at the entry itself, so a link whose target is missing still counts as present.
bool EntryExists(const std::string& kHostPath)
{
    struct stat kInfo;
    return lstat(kHostPath.c_str(), &kInfo) == 0;
}

// Unlike EntryExists, this follows links, so a link to a folder counts as a folder.
bool IsHostDirectory(const std::string& kHostPath)
{
    struct stat kInfo;
    return stat(kHostPath.c_str(), &kInfo) == 0 && S_ISDIR(kInfo.st_mode);
}

std::vector<std::string> ReadFolderNames(const std::string& kHostFolder)
{
    std::vector<std::string> kNames;
    DIR* pDir = opendir(kHostFolder.c_str());
    if (pDir == nullptr)
        return kNames;
    while (const dirent* pEntry = readdir(pDir))
    {
        if (std::strcmp(pEntry->d_name, ".") == 0 || std::strcmp(pEntry->d_name, "..") == 0)
            continue;
        kNames.emplace_back(pEntry->d_name);
    }
    closedir(pDir);
    // readdir gives no fixed order. Sorting makes the choice in MatchComponent repeatable when
    // several names differ only in case.
    std::sort(kNames.begin(), kNames.end());
    return kNames;
}

// The entry of the folder that names the component: its exact spelling when present, else the
// first (in byte order) entry equal to it without regard to ASCII case. Empty when none.
std::string MatchComponent(const std::string& kHostFolder, const std::string& kComponent)
{
    // An empty folder stands for the current directory, and the root already ends in a slash, so
    // neither gets another separator.
    const std::string kExact =
        kHostFolder.empty() ? kComponent : (kHostFolder.back() == '/' ? kHostFolder + kComponent
                                                                       : kHostFolder + "/" + kComponent);
    // The exact spelling is tried first, which spares reading the folder and lets it win over
    // entries that differ in case.
    if (EntryExists(kExact))
        return kComponent;
    for (const std::string& kName : ReadFolderNames(kHostFolder.empty() ? "." : kHostFolder))
    {
        if (EqualsIgnoringAsciiCase(kName, kComponent))
            return kName;
    }
    return std::string();
}

// Takes HOME when it is absolute, then the password database, then /tmp, so the answer is an
// absolute path in each case.
std::string HomeFolder()
{
    const char* pcHome = std::getenv("HOME");
    if (pcHome != nullptr && pcHome[0] == '/')
        return pcHome;
    passwd kEntry{};
    passwd* pEntry = nullptr;
    // getpwuid_r places the strings of the entry in this buffer, so it must live until pw_dir has
    // been copied into the result.
    std::vector<char> kStorage(16384);
    if (getpwuid_r(getuid(), &kEntry, kStorage.data(), kStorage.size(), &pEntry) == 0 && pEntry != nullptr &&
        pEntry->pw_dir != nullptr && pEntry->pw_dir[0] == '/')
        return pEntry->pw_dir;
    return "/tmp";
}
}

// For "c:\Data\Foo.txt" on a host holding /data/foo.txt, the drive gives "/", "Data" matches
// "data" and "Foo.txt" matches "foo.txt", so the result is "/data/foo.txt". If /data exists
// without such a file, the result is "/data/Foo.txt".
std::string ResolvePath(const char* pcGamePath)
{
    if (pcGamePath == nullptr || pcGamePath[0] == '\0')
        return std::string();
    std::string kPath(pcGamePath);
    std::replace(kPath.begin(), kPath.end(), '\\', '/');

    size_t uiPos = 0;
    bool bAbsolute = false;
    // A drive ("c:") names the host's root.
    if (kPath.size() >= 2 && kPath[1] == ':' &&
        ((kPath[0] >= 'a' && kPath[0] <= 'z') || (kPath[0] >= 'A' && kPath[0] <= 'Z')))
    {
        // Skips the drive prefix. "c:foo" without a separator is thereby absolute as well and
        // becomes "/foo".
        uiPos = 2;
        bAbsolute = true;
    }
    if (uiPos < kPath.size() && kPath[uiPos] == '/')
        bAbsolute = true;

    std::string kResult = bAbsolute ? "/" : "";
    bool bFolderExists = true;  // while true, the folder in kResult exists on the host
    while (uiPos < kPath.size())
    {
        size_t uiEnd = kPath.find('/', uiPos);
        if (uiEnd == std::string::npos)
            uiEnd = kPath.size();
        const std::string kComponent = kPath.substr(uiPos, uiEnd - uiPos);
        // Steps over the separator. After the last component this lies one past the end, which
        // still ends the loop.
        uiPos = uiEnd + 1;
        if (kComponent.empty() || kComponent == ".")
            continue;

        std::string kChosen = kComponent;
        // ".." is appended without a lookup, leaving its meaning to the host. Once a component is
        // missing, the flag stays false for the rest of the path, so the remaining components are
        // not matched.
        if (kComponent != ".." && bFolderExists)
        {
            const std::string kMatch = MatchComponent(kResult, kComponent);
            if (kMatch.empty())
                bFolderExists = false;
            else
                kChosen = kMatch;
        }
        if (!kResult.empty() && kResult.back() != '/')
            kResult.push_back('/');
        kResult += kChosen;
    }
    // A relative path made up only of "." and separators leaves nothing behind; "." keeps it
    // naming the current directory instead of looking like empty input.
    if (kResult.empty())
        kResult.push_back('.');
    // "Save\" gives "Save/", while the root already ends in a slash and gets no second one.
    if (kPath.back() == '/' && kResult.back() != '/')
        kResult.push_back('/');
    return kResult;
}

std::string ToGamePath(const std::string& kHostPath)
{
    std::string kGamePath(kHostPath);
    std::replace(kGamePath.begin(), kGamePath.end(), '/', '\\');
    return kGamePath;
}

std::string WithTrailingSeparator(std::string kFolder)
{
    if (!kFolder.empty() && kFolder.back() != '/' && kFolder.back() != '\\')
        kFolder += '\\';
    return kFolder;
}

std::string AbsoluteHostFolder(const std::string& kHostFolder)
{
    std::error_code kError;
    // ".." is resolved on the text alone, without looking at links, so the folder need not exist.
    const std::filesystem::path kPath = std::filesystem::absolute(kHostFolder, kError).lexically_normal();
    std::string kText = kError ? std::string() : kPath.string();
    // Normalising keeps a slash at the end of "/a/b/", so it is cut here. The length test leaves
    // the root as "/".
    while (kText.size() > 1 && kText.back() == '/')
        kText.pop_back();
    return kText;
}

bool FileExists(const char* pcGamePath)
{
    if (pcGamePath == nullptr)
        return false;
    const std::string kHostPath = ResolvePath(pcGamePath);
    struct stat kInfo;
    // Whatever exists and is not a folder counts as a file, devices and pipes included.
    return !kHostPath.empty() && stat(kHostPath.c_str(), &kInfo) == 0 && !S_ISDIR(kInfo.st_mode);
}

bool DirectoryExists(const char* pcGamePath)
{
    if (pcGamePath == nullptr)
        return false;
    const std::string kHostPath = ResolvePath(pcGamePath);
    return !kHostPath.empty() && IsHostDirectory(kHostPath);
}

bool CreateDirectories(const char* pcGamePath)
{
    if (pcGamePath == nullptr)
        return false;
    const std::string kHostPath = ResolvePath(pcGamePath);
    if (kHostPath.empty())
        return false;
    std::error_code kError;
    std::filesystem::create_directories(kHostPath, kError);
    // The answer comes from looking at the result, since create_directories also answers false
    // when the folder was already there.
    return IsHostDirectory(kHostPath);
}

bool DeleteFileA(const char* pcGamePath)
{
    if (pcGamePath == nullptr)
        return false;
    const std::string kHostPath = ResolvePath(pcGamePath);
    // The check follows links, so a link to a folder is refused. A link to a file passes, and
    // unlink removes the link, not its target.
    if (kHostPath.empty() || IsHostDirectory(kHostPath))
        return false;
    return unlink(kHostPath.c_str()) == 0;
}

std::vector<std::string> ListDirectory(const char* pcGamePath)
{
    if (pcGamePath == nullptr)
        return {};
    const std::string kHostPath = ResolvePath(pcGamePath);
    if (kHostPath.empty())
        return {};
    return ReadFolderNames(kHostPath);
}

int64_t GetFileSize(const char* pcGamePath)
{
    if (pcGamePath == nullptr)
        return -1;
    const std::string kHostPath = ResolvePath(pcGamePath);
    struct stat kInfo;
    if (kHostPath.empty() || stat(kHostPath.c_str(), &kInfo) != 0 || S_ISDIR(kInfo.st_mode))
        return -1;
    return static_cast<int64_t>(kInfo.st_size);
}

std::string CreateTempDirectory(const char* pcPrefix)
{
    const std::string kPrefix = pcPrefix != nullptr ? pcPrefix : "";
    // Both kinds of separator are refused, so the new folder lies directly in the temporary
    // folder.
    if (kPrefix.find_first_of("/\\") != std::string::npos)
        return std::string();
    std::error_code kError;
    const std::filesystem::path kBase = std::filesystem::temp_directory_path(kError);
    if (kError)
        return std::string();
    // mkdtemp needs the six X at the very end and overwrites them in place with the unique part,
    // hence the writable string.
    std::string kTemplate = (kBase / (kPrefix + "XXXXXX")).string();
    if (mkdtemp(kTemplate.data()) == nullptr)
        return std::string();
    return ToGamePath(kTemplate) + "\\";
}

bool RemoveDirectoryTree(const char* pcGamePath)
{
    if (pcGamePath == nullptr)
        return false;
    std::string kHostPath = ResolvePath(pcGamePath);
    // With a slash at its end, a link to a folder would be followed instead of being treated as
    // the link itself. The length test keeps "/" for the check below.
    while (kHostPath.size() > 1 && kHostPath.back() == '/')
        kHostPath.pop_back();
    // The root and the current folder are never removed whole.
    if (kHostPath.empty() || kHostPath == "/" || kHostPath == ".")
        return false;
    std::error_code kError;
    std::filesystem::remove_all(kHostPath, kError);
    // Judged by what is left, so a folder that was not there to begin with answers true, and a
    // partly failed removal answers false.
    return !EntryExists(kHostPath);
}

std::string GetUserDataDir()
{
    std::string kBase;
    // Only an absolute XDG data home counts; a relative one is ignored as the convention asks.
    const char* pcDataHome = std::getenv("XDG_DATA_HOME");
    if (pcDataHome != nullptr && pcDataHome[0] == '/')
        kBase = pcDataHome;
    else
        kBase = HomeFolder() + "/.local/share";
    while (kBase.size() > 1 && kBase.back() == '/')
        kBase.pop_back();
    const std::string kFolder = kBase + "/MarovaDovera";
    std::error_code kError;
    // An error is not reported: the path is returned either way, and a caller notices when it
    // opens a file in it.
    std::filesystem::create_directories(kFolder, kError);
    return ToGamePath(kFolder) + "\\";
}

namespace
{
std::string& DocumentsOverride()
{
    // Built on first use; while it is empty, no override is set.
    static std::string s_kOverride;
    return s_kOverride;
}
} // namespace

void SetUserDocumentsDirOverride(const std::string& kHostPath) { DocumentsOverride() = kHostPath; }

std::string GetUserDocumentsDir()
{
    std::string kBase = DocumentsOverride();
    if (kBase.empty())
    {
        const char* pcDocuments = std::getenv("XDG_DOCUMENTS_DIR");
        // A relative XDG_DOCUMENTS_DIR is passed over like an unset one. The conditional covers
        // the whole choice, so "/Documents" is added only to the home folder.
        kBase = pcDocuments != nullptr && pcDocuments[0] == '/' ? std::string(pcDocuments) : HomeFolder() + "/Documents";
    }
    while (kBase.size() > 1 && kBase.back() == '/')
        kBase.pop_back();
    return ToGamePath(kBase) + "\\";
}
}
