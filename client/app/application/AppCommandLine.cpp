/*
 * Splits a command-line text into arguments that all point into one private copy, cut by writing
 * zeros over the separators. SetCommandLine keeps the result in a single slot, and the pointer
 * from GetCommandLine is valid until the slot is replaced or cleared. ReadCommandLineFile and
 * JoinProcessArguments produce texts for that splitting, while BoundedProcessArguments goes round
 * it and keeps each argument apart.
 */
#include "client/app/application/AppCommandLine.h"

#include "platform/os/File.h"

#include <cstring>

AppCommandLine::AppCommandLine(const char* pcText)
{
    const size_t uiLength = pcText != nullptr ? std::strlen(pcText) : 0;
    m_kCopy.assign(pcText, pcText + uiLength);
    m_kCopy.push_back('\0');
    for (char& c : m_kCopy)
        if (c == '\r' || c == '\n')
            c = ' ';
    // Slot 0 is the start of the copy, not a real program name: for "-full -refrast" slots 0 and 1
    // both read "-full". The copy must not grow from here on, or the stored pointers would dangle.
    m_kArgs.push_back(m_kCopy.data());
    size_t i = 0;
    while (i < uiLength && (m_kCopy[i] == ' ' || m_kCopy[i] == '\t'))
        ++i;
    while (i < uiLength && static_cast<int32_t>(m_kArgs.size()) < kMaxArguments)
    {
        // A quote counts only at the start of an argument: a"b c" splits into a"b and c". An
        // unclosed quote runs to the end of the text.
        if (m_kCopy[i] == '"')
        {
            ++i;
            m_kArgs.push_back(&m_kCopy[i]);
            while (i < uiLength && m_kCopy[i] != '"')
                ++i;
        }
        else
        {
            m_kArgs.push_back(&m_kCopy[i]);
            while (i < uiLength && m_kCopy[i] != ' ' && m_kCopy[i] != '\t')
                ++i;
        }
        // Overwrites the closing quote or the blank; the last argument may end at the zero
        // appended above instead.
        if (i < uiLength)
            m_kCopy[i++] = '\0';
        while (i < uiLength && (m_kCopy[i] == ' ' || m_kCopy[i] == '\t'))
            ++i;
    }
    m_kUsed.assign(m_kArgs.size(), 0);
}

const char* AppCommandLine::GetArgument(int32_t iIndex) const
{
    if (iIndex < 0 || iIndex >= GetCount())
        return "";
    return m_kArgs[static_cast<size_t>(iIndex)];
}

int32_t AppCommandLine::FindOption(const char* pcName)
{
    if (pcName != nullptr)
    {
        // Starts at 1 because slot 0 repeats the first word. With "-x -x" successive calls for "x"
        // give 1, 2 and then 0.
        for (int32_t i = 1; i < GetCount(); ++i)
        {
            const char* pcArg = m_kArgs[static_cast<size_t>(i)];
            if (m_kUsed[static_cast<size_t>(i)] == 0 && pcArg[0] == '-' && std::strcmp(pcArg + 1, pcName) == 0)
            {
                m_kUsed[static_cast<size_t>(i)] = 1;
                return i;
            }
        }
    }
    m_pcError = "option not found";
    return 0;
}

namespace
{
std::unique_ptr<AppCommandLine>& CommandLineSlot()
{
    static std::unique_ptr<AppCommandLine> s_spCommandLine;
    return s_spCommandLine;
}
}  // namespace

void SetCommandLine(const char* pcText)
{
    // An empty text leaves the slot as it was, an earlier command line included.
    if (pcText == nullptr || pcText[0] == '\0')
        return;
    CommandLineSlot() = std::make_unique<AppCommandLine>(pcText);
}

AppCommandLine* GetCommandLine()
{
    return CommandLineSlot().get();
}

void ClearCommandLine()
{
    CommandLineSlot().reset();
}

bool ReadCommandLineFile(const char* pcGamePath, std::string& kText)
{
    kText.clear();
    os::File kFile = os::File::Open(pcGamePath, os::FileMode::Read);
    if (!kFile.IsOpen())
        return false;
    // Only the first 1023 characters are read, whatever the file's size: a file that opened is
    // the command line.
    char acBuffer[AppCommandLine::kMaxTextLength];
    const size_t uiRead = kFile.Read(acBuffer, sizeof(acBuffer));
    for (size_t i = 0; i < uiRead && acBuffer[i] != '\0'; ++i)
        kText.push_back(acBuffer[i] == '\n' || acBuffer[i] == '\r' ? ' ' : acBuffer[i]);
    return true;
}

std::string JoinProcessArguments(int iArgCount, const char* const* ppcArgs)
{
    std::string kText;
    for (int i = 1; i < iArgCount && ppcArgs != nullptr; ++i)
    {
        const char* pcArg = ppcArgs[i];
        if (pcArg == nullptr)
            break;
        // Looking one character past the limit tells a too long argument from one that just fits,
        // without scanning all of it.
        const size_t uiLength = strnlen(pcArg, AppCommandLine::kMaxArgumentLength + 1);
        if (uiLength > AppCommandLine::kMaxArgumentLength || std::memchr(pcArg, '"', uiLength) != nullptr)
            continue;
        if (!kText.empty())
            kText.push_back(' ');
        // An empty argument needs its quotes, or it would vanish in the splitting and the next one
        // would take its place.
        const bool bQuote = uiLength == 0 || std::strpbrk(pcArg, " \t\r\n") != nullptr;
        if (bQuote)
            kText.push_back('"');
        kText.append(pcArg, uiLength);
        if (bQuote)
            kText.push_back('"');
    }
    return kText;
}

std::vector<std::string> BoundedProcessArguments(int iArgCount, const char* const* ppcArgs)
{
    std::vector<std::string> kArgs;
    for (int i = 1; i < iArgCount && ppcArgs != nullptr; ++i)
    {
        if (ppcArgs[i] == nullptr)
            break;
        const size_t uiLength = strnlen(ppcArgs[i], kMaxProcessArgumentLength + 1);
        if (uiLength <= kMaxProcessArgumentLength)
            kArgs.emplace_back(ppcArgs[i], uiLength);
        else
            kArgs.emplace_back();
    }
    return kArgs;
}
