/*
 * Checks addresses against one configured web root, hands accepted ones to a browser opener, and
 * turns form data into a temporary page that posts itself. Both kinds of request first delete
 * earlier POST pages, then check the address, then call the installed opener or, with none
 * installed, the desktop's. The functions share one process-wide state without a lock. Until a
 * root is set, every address is refused, and setting one kind of root clears the other.
 */
#include "platform/browser/WebBrowser.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; the spawned opener inherits the environment
// through it.
extern char** environ;

namespace browser
{
namespace
{
// At most one of kHost and kFolder is non-empty, and kRoot is the text form of that one, so the
// setters have to change all three together.
struct BrowserState
{
    // When empty, requests fall back to OpenWithDesktop.
    Opener kOpener;
    std::string kHost;
    std::string kFolder;  // the local folder of a file root, without a trailing '/'
    std::string kRoot;
    // Pages still to be deleted, including one whose deletion failed earlier.
    std::vector<std::string> kPostPages;
};

// Built on first use. The getters return references into it, so their contents change with the
// next setter or request.
BrowserState& State()
{
    static BrowserState s_kState;
    return s_kState;
}

// Works on ASCII alone, so the result does not depend on the locale as tolower's would.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view kA, std::string_view kB)
{
    if (kA.size() != kB.size())
        return false;
    for (size_t i = 0; i < kA.size(); ++i)
        if (LowerAscii(kA[i]) != LowerAscii(kB[i]))
            return false;
    return true;
}

// Gives 0 to 15, or -1 for a character that is not a hex digit.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// An absolute path of letters, digits, '.', '_', '-' and '/' whose parts are neither "." nor "..".
bool IsPlainFolderPath(std::string_view kPath)
{
    if (kPath.empty() || kPath.front() != '/')
        return false;
    for (char c : kPath)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-' || c == '/'))
            return false;
    size_t uiAt = 1;
    // Starts behind the leading '/'. "/a/../b" yields "a" and then "..", which refuses it; empty
    // parts, as in "/a//b", pass.
    while (uiAt <= kPath.size())
    {
        size_t uiEnd = kPath.find('/', uiAt);
        if (uiEnd == std::string_view::npos)
            uiEnd = kPath.size();
        const std::string_view kPart = kPath.substr(uiAt, uiEnd - uiAt);
        if (kPart == "." || kPart == "..")
            return false;
        uiAt = uiEnd + 1;
    }
    return true;
}

// application/x-www-form-urlencoded decoding: '+' is a space, %XX a byte; a broken escape stays.
std::string DecodeFormText(std::string_view kText)
{
    std::string kOut;
    for (size_t i = 0; i < kText.size(); ++i)
    {
        if (kText[i] == '+')
            kOut.push_back(' ');
        else if (kText[i] == '%' && i + 2 < kText.size() && HexValue(kText[i + 1]) >= 0 && HexValue(kText[i + 2]) >= 0)
        {
            // "%26" gives 2 * 16 + 6 = 38, which is '&'. The loop's own step passes the '%' and
            // the added 2 the digits.
            kOut.push_back(static_cast<char>(HexValue(kText[i + 1]) * 16 + HexValue(kText[i + 2])));
            i += 2;
        }
        else
            kOut.push_back(kText[i]);
    }
    return kOut;
}

// Makes text fit for a double-quoted attribute: a quote in the data cannot end the value. NUL
// bytes are dropped.
void AppendEscaped(std::string& kOut, std::string_view kText)
{
    for (char c : kText)
    {
        switch (c)
        {
        case '&': kOut += "&amp;"; break;
        case '<': kOut += "&lt;"; break;
        case '>': kOut += "&gt;"; break;
        case '"': kOut += "&quot;"; break;
        case '\'': kOut += "&#39;"; break;
        case '\0': break;
        default: kOut.push_back(c); break;
        }
    }
}

// The folder for temporary pages: the user's runtime folder when there is one, else the
// temporary folder.
std::string TemporaryFolder()
{
    for (const char* pcName : {"XDG_RUNTIME_DIR", "TMPDIR"})
    {
        const char* pcValue = std::getenv(pcName);
        if (pcValue != nullptr && pcValue[0] == '/')
            return pcValue;
    }
    return "/tmp";
}

// Continues after short writes and interrupted calls. A write of zero bytes counts as failure,
// since retrying it could loop without end.
bool WriteAll(int iFile, const std::string& kText)
{
    size_t uiDone = 0;
    while (uiDone < kText.size())
    {
        const ssize_t iWritten = write(iFile, kText.data() + uiDone, kText.size() - uiDone);
        if (iWritten < 0 && errno == EINTR)
            continue;
        if (iWritten <= 0)
            return false;
        uiDone += static_cast<size_t>(iWritten);
    }
    return true;
}
}  // namespace

void SetOpener(Opener kOpener)
{
    State().kOpener = std::move(kOpener);
}

bool OpenWithDesktop(const std::string& kAddress)
{
    char acProgram[] = "xdg-open";
    // The argument array takes pointers to non-const characters, so the address is copied.
    std::string kArgument = kAddress;
    char* apcArgs[] = {acProgram, kArgument.data(), nullptr};
    pid_t iChild = 0;
    if (posix_spawnp(&iChild, acProgram, nullptr, nullptr, apcArgs, environ) != 0)
        return false;
    int iStatus = 0;
    pid_t iWaited = 0;
    // Blocks until the opener exits, which also reaps the child; a signal during the wait only
    // restarts it.
    do
        iWaited = waitpid(iChild, &iStatus, 0);
    while (iWaited < 0 && errno == EINTR);
    return iWaited == iChild && WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}

bool SetAllowedHost(std::string_view kHost)
{
    // Checked in full before any state changes. An empty host passes the loop and clears the root.
    for (char c : kHost)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    BrowserState& rkState = State();
    rkState.kHost.assign(kHost);
    rkState.kFolder.clear();
    rkState.kRoot = kHost.empty() ? std::string() : "https://" + rkState.kHost;
    return true;
}

bool SetWebRoot(std::string_view kRoot)
{
    constexpr std::string_view kHttps = "https://";
    constexpr std::string_view kFile = "file://";
    while (!kRoot.empty() && kRoot.back() == '/')
        kRoot.remove_suffix(1);
    if (kRoot.empty())
        return SetAllowedHost("");
    if (kRoot.size() > kHttps.size() && EqualNoCase(kRoot.substr(0, kHttps.size()), kHttps))
        return SetAllowedHost(kRoot.substr(kHttps.size()));
    if (kRoot.size() <= kFile.size() + 1 || !EqualNoCase(kRoot.substr(0, kFile.size()), kFile))
        return false;
    const std::string_view kFolder = kRoot.substr(kFile.size());
    if (kFolder.front() != '/' || !IsPlainFolderPath(kFolder))
        return false;
    BrowserState& rkState = State();
    rkState.kHost.clear();
    rkState.kFolder.assign(kFolder);
    rkState.kRoot = "file://" + rkState.kFolder;
    return true;
}

const std::string& GetWebRoot()
{
    return State().kRoot;
}

const std::string& GetAllowedHost()
{
    return State().kHost;
}

bool IsAllowedAddress(std::string_view kAddress)
{
    const std::string& kHost = State().kHost;
    const std::string& kFolder = State().kFolder;
    constexpr std::string_view kScheme = "https://";
    constexpr std::string_view kFile = "file://";
    // The cast keeps bytes from 0x80 up from turning negative where char is signed and being taken
    // for control characters.
    for (char c : kAddress)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' ||
            c == '\\')
            return false;
    if (!kFolder.empty() && kAddress.size() > kFile.size() && EqualNoCase(kAddress.substr(0, kFile.size()), kFile))
    {
        // A file of the local folder: below it, by plain path parts only.
        const std::string_view kPath = kAddress.substr(kFile.size());
        // The character after the folder has to be '/'. With "/opt/game/Web" as the folder,
        // "/opt/game/Webber/mall.html" shares the prefix but has 'b' there. Letter case counts in
        // the path, though not in the scheme.
        return kPath.size() > kFolder.size() + 1 && kPath.substr(0, kFolder.size()) == kFolder &&
               kPath[kFolder.size()] == '/' && kPath.find_first_of("%?#") == std::string_view::npos &&
               IsPlainFolderPath(kPath);
    }
    if (kHost.empty() || kAddress.size() < kScheme.size() || !EqualNoCase(kAddress.substr(0, kScheme.size()), kScheme))
        return false;
    const std::string_view kRest = kAddress.substr(kScheme.size());
    // The authority ends at the first '/', '?' or '#', so a host name in the path or query has no
    // influence.
    const std::string_view kAuthority = kRest.substr(0, kRest.find_first_of("/?#"));
    // Text before '@' is a user part, and the real host would follow it.
    if (kAuthority.find('@') != std::string_view::npos)
        return false;
    const size_t uiColon = kAuthority.find(':');
    if (uiColon != std::string_view::npos)
    {
        const std::string_view kPort = kAuthority.substr(uiColon + 1);
        if (kPort.empty() || kPort.size() > 5)
            return false;
        for (char c : kPort)
            if (c < '0' || c > '9')
                return false;
    }
    // The whole host has to match, so a longer name that merely begins with it is refused.
    return EqualNoCase(kAuthority.substr(0, uiColon), kHost);
}

std::string BuildPostPage(std::string_view kAddress, std::string_view kFormData)
{
    std::string kPage =
        "<!DOCTYPE html>\n<html><head><meta charset=\"euc-kr\"><meta name=\"referrer\" content=\"no-referrer\">"
        "</head>\n<body onload=\"document.forms[0].submit()\">\n<form method=\"post\" "
        "enctype=\"application/x-www-form-urlencoded\" action=\"";
    AppendEscaped(kPage, kAddress);
    kPage += "\">\n";
    size_t uiAt = 0;
    // The \"<=\" ends the loop cleanly: after the last pair uiAt is size + 1. Empty data makes one
    // pass with an empty pair and adds no field.
    while (uiAt <= kFormData.size())
    {
        size_t uiEnd = kFormData.find('&', uiAt);
        if (uiEnd == std::string_view::npos)
            uiEnd = kFormData.size();
        const std::string_view kPair = kFormData.substr(uiAt, uiEnd - uiAt);
        if (!kPair.empty())
        {
            // Without '=' the whole pair is the name and the value stays empty.
            const size_t uiEquals = kPair.find('=');
            kPage += "<input type=\"hidden\" name=\"";
            // Decoding has to come before escaping; otherwise "%22" would pass the escaper and
            // then become a bare quote.
            AppendEscaped(kPage, DecodeFormText(kPair.substr(0, uiEquals)));
            kPage += "\" value=\"";
            if (uiEquals != std::string_view::npos)
                AppendEscaped(kPage, DecodeFormText(kPair.substr(uiEquals + 1)));
            kPage += "\">\n";
        }
        uiAt = uiEnd + 1;
    }
    kPage += "<noscript><input type=\"submit\" value=\"Continue\"></noscript>\n</form></body></html>\n";
    return kPage;
}

OpenResult OpenPage(std::string_view kAddress)
{
    // Runs before the address check, so even a refused request removes the previous page.
    RemovePostPages();
    if (!IsAllowedAddress(kAddress))
        return OpenResult::Refused;
    const std::string kTarget(kAddress);
    const bool bOpened = State().kOpener ? State().kOpener(kTarget) : OpenWithDesktop(kTarget);
    return bOpened ? OpenResult::Opened : OpenResult::Failed;
}

OpenResult PostPage(std::string_view kAddress, std::string_view kFormData)
{
    RemovePostPages();
    if (!IsAllowedAddress(kAddress))
        return OpenResult::Refused;
    std::string kPath = TemporaryFolder() + "/marova-post-XXXXXX.html";
    // mkstemps creates the file new, readable and writable by the user only.
    const int iFile = mkstemps(kPath.data(), 5);
    if (iFile < 0)
        return OpenResult::Failed;
    // Recorded before writing, so the failure paths below can delete the file through
    // RemovePostPages.
    State().kPostPages.push_back(kPath);
    const bool bWritten = fchmod(iFile, S_IRUSR | S_IWUSR) == 0 && WriteAll(iFile, BuildPostPage(kAddress, kFormData));
    // Closed even when writing failed; an error from close also counts, as it can report a delayed
    // write error.
    const bool bClosed = close(iFile) == 0;
    if (!bWritten || !bClosed)
    {
        RemovePostPages();
        return OpenResult::Failed;
    }
    const std::string kTarget = "file://" + kPath;
    const bool bOpened = State().kOpener ? State().kOpener(kTarget) : OpenWithDesktop(kTarget);
    if (!bOpened)
    {
        RemovePostPages();
        return OpenResult::Failed;
    }
    // The page stays on disk, since the browser may read it after the opener has returned.
    return OpenResult::Opened;
}

bool RemovePostPages()
{
    bool bAll = true;
    std::vector<std::string> kLeft;
    // A file that is already gone counts as removed; one that cannot be deleted stays listed for
    // the next call.
    for (const std::string& kPath : State().kPostPages)
        if (unlink(kPath.c_str()) != 0 && errno != ENOENT)
        {
            bAll = false;
            kLeft.push_back(kPath);
        }
    State().kPostPages = std::move(kLeft);
    return bAll;
}

const std::vector<std::string>& GetPostPages()
{
    return State().kPostPages;
}
}  // namespace browser
