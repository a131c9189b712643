/*
 * Takes over the login data a launcher leaves for the game: a token on the command line and an
 * enciphered text on the clipboard that the token opens. ReadTokenOption stores the token in the
 * shared LoginServerInfo and passes it to ClipboardHandoffParse, which lets ClipboardHandoffRead
 * fetch and decipher the text and then splits it at commas into address, port and further fields.
 * Recording of the token has to be switched on before ReadTokenOption, because the switch is read
 * as the token is accepted. The caller's LauncherHandoff is changed only after the field lengths,
 * field count and port have passed.
 */
#include "client/app/application/LauncherHandoff.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/SeedCipher.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "platform/window/Clipboard.h"

namespace
{
constexpr size_t kHandoffPlainSize = 4096;
constexpr size_t kHandoffFieldMaxDigits = 7999;
constexpr size_t kHandoffParseBufferSize = 20479;
constexpr int kHandoffMaxFields = 6;
constexpr int kHandoffMinFields = 5;
// Room for the longest dotted IPv4 address, such as 255.255.255.255.
constexpr size_t kHandoffMaxAddressLength = 15;

bool g_bTokenRecordingEnabled = false;

// A heap buffer that wipes itself when it goes (plain hand-off texts).
class WipedBuffer
{
public:
    // The size is fixed for the buffer's life, so the vector never reallocates and leaves an
    // unwiped copy behind. The deleted copy operations serve the same end, and the destructor
    // covers every early return.
    explicit WipedBuffer(size_t uiSize) : m_kBytes(uiSize, '\0') {}
    ~WipedBuffer() { SeedWipe(m_kBytes.data(), m_kBytes.size()); }
    WipedBuffer(const WipedBuffer&) = delete;
    WipedBuffer& operator=(const WipedBuffer&) = delete;
    char* Data() { return m_kBytes.data(); }
    size_t Size() const { return m_kBytes.size(); }

private:
    std::vector<char> m_kBytes;
};

// Strict port text: optional blanks, 1..5 digits, optional blanks; 1..65535.
bool ParseHandoffPort(const char* pcText, int32_t* piPort)
{
    const char* pc = pcText;
    while (*pc == ' ' || *pc == '\t')
        ++pc;
    int32_t iValue = 0;
    int iDigits = 0;
    while (*pc >= '0' && *pc <= '9')
    {
        // A sixth digit is refused before it is added, so iValue never exceeds 99999 and cannot
        // overflow. Leading zeros count as digits: "00080" is 80, but "000080" is refused.
        if (++iDigits > 5)
            return false;
        iValue = iValue * 10 + (*pc - '0');
        ++pc;
    }
    while (*pc == ' ' || *pc == '\t')
        ++pc;
    // Anything after the trailing blanks is refused, so "80 81" fails. *piPort is written only on
    // success.
    if (*pc != '\0' || iDigits == 0 || iValue < 1 || iValue > 65535)
        return false;
    *piPort = iValue;
    return true;
}

// Deciphers the "|"-separated fields of the clipboard text and joins their plain texts into
// pcPlain (uiPlainSize bytes, terminated). False on any bad field or when the result is too long.
bool DecipherHandoffFields(const char* pcText, size_t uiTextLength, const char* pcKeyText, char* pcPlain, size_t uiPlainSize)
{
    // Empty clipboard data has no bytes to point at.
    if (pcText == nullptr)
    {
        pcText = "";
        uiTextLength = 0;
    }
    size_t uiPlainLength = 0;
    pcPlain[0] = '\0';
    // One byte more than the longest field, for the terminator added below.
    WipedBuffer kField(kHandoffFieldMaxDigits + 1);
    WipedBuffer kFieldPlain(kHandoffPlainSize);
    size_t uiStart = 0;
    // Each pass handles one field, so "A|B" gives the plain text of A followed directly by that of
    // B. An empty text is still one empty field, and a trailing "|" adds an empty last one; both
    // go to the decipher call like any other.
    for (;;)
    {
        size_t uiEnd = uiStart;
        while (uiEnd < uiTextLength && pcText[uiEnd] != '|')
            ++uiEnd;
        const size_t uiFieldLength = uiEnd - uiStart;
        if (uiFieldLength > kHandoffFieldMaxDigits)
            return false;
        std::memcpy(kField.Data(), pcText + uiStart, uiFieldLength);
        kField.Data()[uiFieldLength] = '\0';
        if (SeedDecipherHex(kField.Data(), pcKeyText, kFieldPlain.Data(), kFieldPlain.Size()) != 0)
            return false;
        const size_t uiAdd = std::strlen(kFieldPlain.Data());
        // The 1 keeps room for the terminator: with 4096 bytes the joined text can have at most
        // 4095 characters.
        if (uiPlainLength + uiAdd + 1 > uiPlainSize)
            return false;
        std::memcpy(pcPlain + uiPlainLength, kFieldPlain.Data(), uiAdd);
        uiPlainLength += uiAdd;
        pcPlain[uiPlainLength] = '\0';
        if (uiEnd >= uiTextLength)
            return true;
        uiStart = uiEnd + 1;
    }
}

// The result of the write is ignored, so a record that cannot be written does not stop the start.
// In builds where the edition constant is 0, nothing is recorded.
void RecordToken(const char* pcToken)
{
    if constexpr (MAROVA_PUBLISHER_EDITION != 0)
    {
        if (g_bTokenRecordingEnabled)
            WriteTokenRecord(GetTokenRecordPath().c_str(), pcToken);
    }
    else
    {
        (void)pcToken;
    }
}
}

void LauncherHandoff::Wipe()
{
    SeedWipe(acAddress, sizeof(acAddress));
    SeedWipe(&iPort, sizeof(iPort));
    SeedWipe(aacFields, sizeof(aacFields));
}

void SetTokenRecordingEnabled(bool bEnabled)
{
    g_bTokenRecordingEnabled = bEnabled;
}

bool IsTokenRecordingEnabled()
{
    return g_bTokenRecordingEnabled;
}

std::string GetTokenRecordPath()
{
    // No separator is put between the two parts; the directory text has to end with one.
    return os::GetUserDataDir() + kTokenRecordFileName;
}

bool WriteTokenRecord(const char* pcGamePath, const char* pcToken)
{
    if (!pcGamePath || !pcToken)
        return false;
    os::File kFile = os::File::Open(pcGamePath, os::FileMode::Write, os::kFilePermissionsOwnerOnly);
    if (!kFile)
        return false;
    // Narrow the permissions of a file that existed before while it is empty, before the key goes in.
    if (!kFile.SetPermissions(os::kFilePermissionsOwnerOnly))
    {
        kFile.Close();
        os::DeleteFileA(pcGamePath);
        return false;
    }
    const size_t uiLength = std::strlen(pcToken);
    const bool bWritten = kFile.Write(pcToken, uiLength) == uiLength;
    // Close comes first in the expression so that the file is closed even after a short write.
    // Success needs both the full length written and a clean close.
    return kFile.Close() && bWritten;
}

// Looks at every argument after the program name. With several token options, the last one that
// SetToken accepts is used. Returns false outside launcher mode, and otherwise the result of the
// clipboard parse.
bool ReadTokenOption(int iArgCount, const char* const* ppcArgs, LauncherHandoff* pkOut)
{
    LoginServerInfo& kInfo = LoginServerInfo::Instance();
    int iIndex = 1;
    while (ppcArgs && iIndex < iArgCount)
    {
        const char* pcArg = ppcArgs[iIndex];
        if (pcArg && std::strcmp(pcArg, kTokenOption) == 0)
        {
            const char* pcToken = iIndex + 1 < iArgCount ? ppcArgs[iIndex + 1] : nullptr;
            if (pcToken && *pcToken)
            {
                if (kInfo.SetToken(pcToken))
                {
                    kInfo.SetLauncherMode(true);
                    RecordToken(pcToken);
                }
                else
                {
                    os::OutputDebugStringA("Launcher token longer than its buffer refused\n");
                }
            }
            // The word after the option is skipped even when it was empty or refused, so a value
            // is never taken for an option itself.
            iIndex += 2;
        }
        else
        {
            iIndex += 1;
        }
    }
    // The mode is read from the shared information, so launcher mode set by an earlier call also
    // leads to the parse when this command line has no token.
    if (!kInfo.IsLauncherMode())
        return false;
    return ClipboardHandoffParse(kInfo.GetToken(), pkOut);
}

// Copies the deciphered clipboard text to pcOut. On any failure pcOut is not written and the
// clipboard data is not cleared. Once the clipboard is open, each way out has to close it.
bool ClipboardHandoffRead(char* pcOut, size_t uiSize, const char* pcKeyText, bool bClear)
{
    if (!pcOut || uiSize == 0 || !pcKeyText)
        return false;
    const uint32_t uiFormat = wnd::RegisterClipboardFormatA(kHandoffClipboardFormat);
    if (uiFormat == 0 || !wnd::OpenClipboard(nullptr))
        return false;
    std::vector<uint8_t> kData;
    if (!wnd::GetClipboardData(uiFormat, &kData))
    {
        wnd::CloseClipboard();
        return false;
    }
    // The text ends at its terminator or with the data.
    size_t uiTextLength = 0;
    while (uiTextLength < kData.size() && kData[uiTextLength] != 0)
        ++uiTextLength;

    WipedBuffer kPlain(kHandoffPlainSize);
    const bool bDeciphered =
        DecipherHandoffFields(reinterpret_cast<const char*>(kData.data()), uiTextLength, pcKeyText, kPlain.Data(), kPlain.Size());
    const size_t uiPlainLength = bDeciphered ? std::strlen(kPlain.Data()) : 0;
    // A text as long as uiSize is refused too, since its terminator would not fit: 10 characters
    // need a buffer of 11.
    if (!bDeciphered || uiPlainLength >= uiSize)
    {
        wnd::CloseClipboard();
        return false;
    }
    std::memcpy(pcOut, kPlain.Data(), uiPlainLength);
    pcOut[uiPlainLength] = '\0';
    // Done while the clipboard is still open from the read, and only after the text has been
    // deciphered and copied.
    if (bClear)
        wnd::SetClipboardData(uiFormat, nullptr, 0);
    wnd::CloseClipboard();
    return true;
}

bool ClipboardHandoffParse(const char* pcToken, LauncherHandoff* pkOut)
{
    if (!pcToken || !pkOut)
        return false;
    WipedBuffer kPlain(kHandoffParseBufferSize);
    // The clipboard data is cleared here, before the fields are checked, so a text refused further
    // down is not there for a second try.
    if (!ClipboardHandoffRead(kPlain.Data(), kPlain.Size(), pcToken, true))
        return false;

    LoginServerInfo& kInfo = LoginServerInfo::Instance();
    // Keeps the text for later in enciphered form under the same token. This must come before the
    // plain buffer is wiped on return.
    SeedEncipherToHex(kPlain.Data(), pcToken, kInfo.GetHandoffCipherBuffer(), LoginServerInfo::kTextBufferSize);

    // Split on commas into at most six fields of at most 2047 characters.
    const char* apcFieldStart[kHandoffMaxFields] = {};
    size_t auiFieldLength[kHandoffMaxFields] = {};
    int iFieldCount = 0;
    const char* pc = kPlain.Data();
    // Stops at the sixth field, so whatever follows a sixth comma is ignored. Two commas in a row
    // give an empty field that still counts.
    while (iFieldCount < kHandoffMaxFields)
    {
        const char* pcEnd = std::strchr(pc, ',');
        const size_t uiLength = pcEnd ? static_cast<size_t>(pcEnd - pc) : std::strlen(pc);
        if (uiLength > LauncherHandoff::kFieldSize - 1)
        {
            os::OutputDebugStringA("Launcher hand-off field too long refused\n");
            return false;
        }
        apcFieldStart[iFieldCount] = pc;
        auiFieldLength[iFieldCount] = uiLength;
        ++iFieldCount;
        if (!pcEnd)
            break;
        pc = pcEnd + 1;
    }
    // The address and port need at least three more fields after them; the sixth is optional.
    if (iFieldCount < kHandoffMinFields || auiFieldLength[0] > kHandoffMaxAddressLength)
        return false;

    // The port needs a terminated copy because in kPlain it is followed by a comma, which the
    // strict parser refuses. The copy is wiped before its result is looked at, so both outcomes
    // leave nothing on the stack.
    char acPort[LauncherHandoff::kFieldSize];
    std::memcpy(acPort, apcFieldStart[1], auiFieldLength[1]);
    acPort[auiFieldLength[1]] = '\0';
    int32_t iPort = 0;
    const bool bPortValid = ParseHandoffPort(acPort, &iPort);
    SeedWipe(acPort, sizeof(acPort));
    if (!bPortValid)
        return false;

    // Everything has been checked by now, so values from an earlier hand-off are dropped only when
    // new ones replace them.
    pkOut->Wipe();
    std::memcpy(pkOut->acAddress, apcFieldStart[0], auiFieldLength[0]);
    pkOut->acAddress[auiFieldLength[0]] = '\0';
    pkOut->iPort = iPort;
    for (int i = 0; i < LauncherHandoff::kFieldCount; ++i)
    {
        // Fields 0 and 1 are the address and port, so entry i comes from field 2 + i. With five
        // fields, entries 0 to 2 are filled from fields 2 to 4, and any later entry stays as Wipe
        // left it.
        const int iSource = 2 + i;
        if (iSource < iFieldCount)
        {
            std::memcpy(pkOut->aacFields[i], apcFieldStart[iSource], auiFieldLength[iSource]);
            pkOut->aacFields[i][auiFieldLength[iSource]] = '\0';
        }
    }
    return true;
}
