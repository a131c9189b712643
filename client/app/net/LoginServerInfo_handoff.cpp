// The launcher's login hand-off text: clipboard text for the token, deciphered, split on commas
// into the login record. Every plain copy of the text is wiped once it has been used.
#include "client/app/application/LauncherHandoff.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/SeedCipher.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

static_assert(offsetof(LoginHandoffRecord, iNumber) == 128);
static_assert(offsetof(LoginHandoffRecord, aacTexts) == 132);
static_assert(sizeof(LoginHandoffRecord) == 6276 + 2048);

namespace
{
// The hand-off text holds at most 20,478 characters.
constexpr size_t kHandoffTextSize = 20479;
constexpr int kMaxFields = 6;
constexpr int kMinFields = 5;

// The splitter's state: its own copy of the text, the place it stopped and its last token.
struct Splitter
{
    std::string kCopy;
    size_t uiPosition = 0;
    bool bStarted = false;
    std::string kToken;

    void Wipe()
    {
        if (!kCopy.empty())
            SeedWipe(kCopy.data(), kCopy.size());
        if (!kToken.empty())
            SeedWipe(kToken.data(), kToken.size());
        kCopy.clear();
        kToken.clear();
        uiPosition = 0;
        bStarted = false;
    }
};

Splitter& GetSplitter()
{
    static Splitter s_kSplitter;
    return s_kSplitter;
}

// C's decimal reading of a leading number, held to the 32-bit range instead of overflowing.
int32_t DecimalValue(const char* pcText)
{
    errno = 0;
    const long long llValue = std::strtoll(pcText, nullptr, 10);
    if (llValue > INT32_MAX)
        return INT32_MAX;
    if (llValue < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(llValue);
}
}  // namespace

const char* LoginServerInfo::NextToken(const char* pcText, char cSeparator)
{
    Splitter& kSplitter = GetSplitter();
    if (pcText != nullptr)
    {
        kSplitter.Wipe();
        kSplitter.kCopy.assign(pcText);
        kSplitter.bStarted = true;
    }
    else if (!kSplitter.bStarted)
    {
        return nullptr;
    }
    if (kSplitter.uiPosition >= kSplitter.kCopy.size())
        return nullptr;
    const size_t uiEnd = kSplitter.kCopy.find(cSeparator, kSplitter.uiPosition);
    const size_t uiStop = uiEnd == std::string::npos ? kSplitter.kCopy.size() : uiEnd;
    if (!kSplitter.kToken.empty())
        SeedWipe(kSplitter.kToken.data(), kSplitter.kToken.size());
    kSplitter.kToken.assign(kSplitter.kCopy, kSplitter.uiPosition, uiStop - kSplitter.uiPosition);
    kSplitter.uiPosition = uiEnd == std::string::npos ? kSplitter.kCopy.size() : uiEnd + 1;
    return kSplitter.kToken.c_str();
}

void LoginServerInfo::ForgetTokens()
{
    GetSplitter().Wipe();
}

bool LoginServerInfo::SplitHandoffText(const char* pcText, LoginHandoffRecord& rkRecord)
{
    if (pcText == nullptr || pcText[0] == '\0')
        return false;
    // Six field buffers of 2048 bytes; a field that would not fit its buffer is refused.
    char aacFields[kMaxFields][LoginHandoffRecord::kTextSize] = {};
    int iCount = 0;
    bool bFits = true;
    for (const char* pcToken = NextToken(pcText, ','); pcToken != nullptr && iCount < kMaxFields;
         pcToken = NextToken(nullptr, ','))
    {
        const size_t uiLength = std::strlen(pcToken);
        if (uiLength >= static_cast<size_t>(LoginHandoffRecord::kTextSize))
        {
            bFits = false;
            break;
        }
        std::memcpy(aacFields[iCount], pcToken, uiLength + 1);
        ++iCount;
    }
    ForgetTokens();
    const bool bAccepted = bFits && iCount >= kMinFields &&
                           std::strlen(aacFields[0]) <= static_cast<size_t>(LoginHandoffRecord::kAccountMaxLength);
    if (bAccepted)
    {
        std::memcpy(rkRecord.acAccount, aacFields[0], std::strlen(aacFields[0]) + 1);
        rkRecord.iNumber = DecimalValue(aacFields[1]);
        for (int i = 0; i < LoginHandoffRecord::kTextCount; ++i)
            std::memcpy(rkRecord.aacTexts[i], aacFields[2 + i], LoginHandoffRecord::kTextSize);
    }
    SeedWipe(aacFields, sizeof(aacFields));
    return bAccepted;
}

bool LoginServerInfo::ParseHandoffText(const char* pcToken, LoginHandoffRecord& rkRecord)
{
    if (pcToken == nullptr)
        return false;
    std::string kText(kHandoffTextSize, '\0');
    bool bParsed = false;
    if (ClipboardHandoffRead(kText.data(), kText.size(), pcToken, true))
        bParsed = SplitHandoffText(kText.c_str(), rkRecord);
    SeedWipe(kText.data(), kText.size());
    return bParsed;
}
