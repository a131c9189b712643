/*
 * Keeps the remembered server choice and account name in a one-line text file and carries out a
 * developer login. Submitting checks the server index, points the login session and the
 * login-server record at that address, saves the entries and only then logs in. Reading goes the
 * other way, from the bounded file through the parser into a DeveloperLoginInfo. The functions
 * keep no state of their own between calls.
 */
#include "client/states/DeveloperLogin.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/states/AccountFrameWork.h"
#include "platform/os/File.h"

#include <charconv>
#include <cstring>

const char* const kDeveloperServers[kDeveloperServerCount] = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};

namespace
{
constexpr uint64_t kMaxFileBytes = 600;
constexpr size_t kMaxField = 255;

std::string Field(const char* pcText)
{
    // strnlen stops at 255 bytes, so longer text is cut there. Null and empty text both end up as
    // one blank.
    std::string kText = pcText != nullptr ? std::string(pcText, strnlen(pcText, kMaxField)) : std::string();
    return kText.empty() ? std::string(" ") : kText;
}
} // namespace

bool ReadDeveloperLoginInfo(const char* pcPath, DeveloperLoginInfo& rkOut)
{
    const auto kBytes = os::ReadWholeFile(pcPath, kMaxFileBytes);
    if (!kBytes)
        return false;
    return ParseDeveloperLoginInfo(std::string(kBytes->begin(), kBytes->end()), rkOut);
}

bool ParseDeveloperLoginInfo(const std::string& kText, DeveloperLoginInfo& rkOut)
{
    // Without a line break uiEnd is npos and substr takes the whole text, so a file with no final
    // newline still parses.
    const size_t uiEnd = kText.find_first_of("\r\n");
    const std::string kLine = kText.substr(0, uiEnd);
    // "<index> <ID>[ <anything>]"
    const size_t uiFirstBlank = kLine.find(' ');
    if (uiFirstBlank == std::string::npos)
        return false;
    int iIndex = -1;
    const auto kResult = std::from_chars(kLine.data(), kLine.data() + uiFirstBlank, iIndex);
    // The number must fill everything before the blank: "1 bob" gives 1, while "1x bob" stops
    // early at the x and fails. A line starting with a blank leaves from_chars no digits, which is
    // an error too.
    if (kResult.ec != std::errc() || kResult.ptr != kLine.data() + uiFirstBlank || iIndex < 0 ||
        iIndex >= kDeveloperServerCount)
        return false;
    const size_t uiIdStart = uiFirstBlank + 1;
    const size_t uiIdEnd = kLine.find(' ', uiIdStart);
    const std::string kId = kLine.substr(uiIdStart, uiIdEnd == std::string::npos ? std::string::npos : uiIdEnd - uiIdStart);
    if (kId.empty() || kId.size() > kMaxField)
        return false;
    // The output is written only after the checks have passed, so a failed parse leaves the
    // caller's values alone.
    rkOut.iServer = iIndex;
    rkOut.kId = kId;
    return true;
}

bool WriteDeveloperLoginInfo(const char* pcPath, const DeveloperLoginInfo& kInfo)
{
    const std::string kLine = std::to_string(kInfo.iServer) + " " + kInfo.kId;
    return os::WriteWholeFile(pcPath, kLine.data(), kLine.size());
}

std::string GetDeveloperLoginInfoPath()
{
    return std::string(GetProgramDir()) + "logininfo.txt";
}

bool SubmitDeveloperLogin(AccountFrameWork& rkState, int iServer, const char* pcId, const char* pcPassword,
                          const char* pcInfoPath)
{
    // Checked before anything is touched, because the index goes straight into the address table.
    if (iServer < 0 || iServer >= kDeveloperServerCount)
        return false;
    const char* pcAddress = kDeveloperServers[iServer];
    if (PgNetSession* pkLogin = NetworkManager::Instance().GetLoginSession())
    {
        pkLogin->SetServerAddress(pcAddress);
        pkLogin->SetServerPort(kDeveloperLoginPort);
    }
    LoginServerInfo& kRecord = LoginServerInfo::Instance();
    kRecord.SetServerAddress(pcAddress);
    kRecord.SetPort(kDeveloperLoginPort);
    DeveloperLoginInfo kInfo;
    kInfo.iServer = iServer;
    kInfo.kId = Field(pcId);
    // An unwritable file is skipped: the login goes on.
    if (pcInfoPath != nullptr)
        WriteDeveloperLoginInfo(pcInfoPath, kInfo);
    const std::string kPassword = Field(pcPassword);
    rkState.Login(kInfo.kId.c_str(), kPassword.c_str());
    return true;
}
