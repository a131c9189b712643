/*
 * Finds one setting by a single forward pass over the text, stopping at the first match and
 * building no table. The buffer form reads the whole file anew on each call, so a changed file is
 * seen at the next one, and hands the text to the same search. Section state is one flag that each
 * "[" line sets again.
 */
#include "platform/os/ProfileStrings.h"

#include "platform/os/File.h"

#include <algorithm>
#include <cstring>

namespace os
{
namespace
{
std::string_view Trim(std::string_view kText)
{
    const auto IsBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!kText.empty() && IsBlank(kText.front()))
        kText.remove_prefix(1);
    while (!kText.empty() && IsBlank(kText.back()))
        kText.remove_suffix(1);
    return kText;
}

bool SameName(std::string_view kA, std::string_view kB)
{
    if (kA.size() != kB.size())
        return false;
    for (size_t i = 0; i < kA.size(); ++i)
    {
        // Folds A to Z only, whatever the locale; bytes of multi-byte text must match exactly.
        const auto Lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (Lower(kA[i]) != Lower(kB[i]))
            return false;
    }
    return true;
}
}  // namespace

std::string ProfileValueOf(std::string_view kText, std::string_view kSection, std::string_view kKey,
                           std::string_view kDefault)
{
    bool bInSection = false;
    size_t uiAt = 0;
    while (uiAt < kText.size())
    {
        size_t uiEnd = kText.find('\n', uiAt);
        if (uiEnd == std::string_view::npos)
            uiEnd = kText.size();
        const std::string_view kLine = Trim(kText.substr(uiAt, uiEnd - uiAt));
        // On a last line without a newline this becomes size + 1, which ends the loop.
        uiAt = uiEnd + 1;
        // A ";" counts only at the start of a line: "a=1 ; x" gives "1 ; x".
        if (kLine.empty() || kLine.front() == ';')
            continue;
        if (kLine.front() == '[')
        {
            const size_t uiClose = kLine.find(']');
            // Text after the "]" is ignored and "[ Video ]" matches "video". A line with no "]"
            // still ends the current section, so the keys after it are skipped.
            bInSection = uiClose != std::string_view::npos && SameName(Trim(kLine.substr(1, uiClose - 1)), kSection);
            continue;
        }
        if (!bInSection)
            continue;
        const size_t uiEqual = kLine.find('=');
        if (uiEqual == std::string_view::npos || !SameName(Trim(kLine.substr(0, uiEqual)), kKey))
            continue;
        std::string_view kValue = Trim(kLine.substr(uiEqual + 1));
        // Two characters at least, so that a lone quote is not taken as both ends. Blanks inside
        // the quotes survive, as trimming came first.
        if (kValue.size() >= 2 && (kValue.front() == '"' || kValue.front() == '\'') && kValue.back() == kValue.front())
            kValue = kValue.substr(1, kValue.size() - 2);
        return std::string(kValue);
    }
    return std::string(kDefault);
}

size_t GetPrivateProfileStringA(const char* pcSection, const char* pcKey, const char* pcDefault, char* pcBuffer,
                                size_t uiSize, const char* pcGamePath)
{
    if (pcBuffer == nullptr || uiSize == 0)
        return 0;
    const std::string_view kDefault = pcDefault != nullptr ? pcDefault : "";
    // The default stands when a name or the path is null or the file can't be read.
    std::string kValue(kDefault);
    if (pcSection != nullptr && pcKey != nullptr && pcGamePath != nullptr)
    {
        const std::optional<std::vector<uint8_t>> kBytes = ReadWholeFile(pcGamePath, kProfileFileMaxBytes);
        if (kBytes)
            kValue = ProfileValueOf(std::string_view(reinterpret_cast<const char*>(kBytes->data()), kBytes->size()),
                                    pcSection, pcKey, kDefault);
    }
    const size_t uiCopied = std::min(kValue.size(), uiSize - 1);
    std::memcpy(pcBuffer, kValue.data(), uiCopied);
    pcBuffer[uiCopied] = '\0';
    return uiCopied;
}
}  // namespace os
