/*
 * Case folding, comparison, search and cutting for CP949 text, plus conversion to and from UTF-8
 * through iconv. The text routines step through their input with CharLengthAt, starting at index
 * 0, because a byte alone does not tell whether it is a character of its own or the second half of
 * a pair. The two converters share ConvertText and differ just in the encoding names they pass.
 */
#include "platform/os/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace
{
char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

void UpperCaseCodePage(char* pcText, size_t uiLength)
{
    const std::string_view kText(pcText, uiLength);
    for (size_t i = 0; i < uiLength;)
    {
        const size_t uiStep = CharLengthAt(kText, i);
        // The second byte of a pair may lie in the range a..z. In the pair 0x81 0x61, raising 0x61
        // to 0x41 would turn it into another character.
        if (uiStep == 1)
            pcText[i] = UpperAscii(pcText[i]);
        i += uiStep;
    }
}

int CompareNoCaseCodePage(std::string_view kA, std::string_view kB)
{
    size_t i = 0;
    size_t j = 0;
    while (i < kA.size() && j < kB.size())
    {
        const size_t uiStepA = CharLengthAt(kA, i);
        const size_t uiStepB = CharLengthAt(kB, j);
        if (uiStepA == 1 && uiStepB == 1)
        {
            // The bytes are compared as unsigned, since a lone lead byte would be negative as a
            // signed char and sort before the letters.
            const unsigned char a = static_cast<unsigned char>(UpperAscii(kA[i]));
            const unsigned char b = static_cast<unsigned char>(UpperAscii(kB[j]));
            if (a != b)
                return a < b ? -1 : 1;
        }
        else
        {
            // When at least one side is a pair, the raw bytes decide. Both indices move by their
            // own step, so the texts stay aligned by character, not by byte.
            const std::string_view kCharA = kA.substr(i, uiStepA);
            const std::string_view kCharB = kB.substr(j, uiStepB);
            if (const int iOrder = kCharA.compare(kCharB); iOrder != 0)
                return iOrder < 0 ? -1 : 1;
        }
        i += uiStepA;
        j += uiStepB;
    }
    if (i < kA.size())
        return 1;
    if (j < kB.size())
        return -1;
    return 0;
}

size_t FindCodePage(std::string_view kHaystack, std::string_view kNeedle, size_t uiFrom)
{
    if (kNeedle.empty())
        return std::string_view::npos;
    // Walk character starts from the text's beginning so that uiFrom inside a pair is skipped.
    for (size_t i = 0; i < kHaystack.size(); i += CharLengthAt(kHaystack, i))
    {
        if (i < uiFrom)
            continue;
        // The room left shrinks with each step, so no later start can fit the needle either.
        if (kHaystack.size() - i < kNeedle.size())
            break;
        if (kHaystack.compare(i, kNeedle.size(), kNeedle) == 0)
            return i;
    }
    return std::string_view::npos;
}

size_t FitCodePage(std::string_view kText, size_t uiMaxBytes)
{
    size_t i = 0;
    while (i < kText.size())
    {
        const size_t uiStep = CharLengthAt(kText, i);
        // With two pairs (4 bytes) and a limit of 3, the first step reaches 2 and the second would
        // reach 4, so the answer is 2.
        if (i + uiStep > uiMaxBytes)
            break;
        i += uiStep;
    }
    return i;
}

namespace
{
// Converts through iconv, skipping one input byte at a time past what cannot be converted.
std::string ConvertText(const char* pcTo, const char* pcFrom, std::string_view kIn)
{
    std::string kOut;
    if (kIn.empty())
        return kOut;
    iconv_t kCd = iconv_open(pcTo, pcFrom);
    // A converter that cannot be opened gives an empty text, the same answer as for empty input.
    if (kCd == reinterpret_cast<iconv_t>(-1))
        return kOut;
    std::string kIn2(kIn);
    char* pcIn = kIn2.data();
    size_t uiInLeft = kIn2.size();
    char acBuffer[256];
    while (uiInLeft > 0)
    {
        char* pcOut = acBuffer;
        size_t uiOutLeft = sizeof(acBuffer);
        const size_t uiResult = iconv(kCd, &pcIn, &uiInLeft, &pcOut, &uiOutLeft);
        kOut.append(acBuffer, sizeof(acBuffer) - uiOutLeft);
        if (uiResult == static_cast<size_t>(-1))
        {
            // Just the 256-byte buffer is full. iconv has already moved pcIn and uiInLeft past
            // what it converted, so the next round carries on from there.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: drop the byte that stops the conversion and go on.
            ++pcIn;
            --uiInLeft;
            // Puts the converter back into its initial state, so that the dropped byte does not
            // affect what follows.
            iconv(kCd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(kCd);
    return kOut;
}
}  // namespace

std::string CodePageFromUtf8(std::string_view kUtf8)
{
    return ConvertText("CP949", "UTF-8", kUtf8);
}

std::string Utf8FromCodePage(std::string_view kText)
{
    return ConvertText("UTF-8", "CP949", kText);
}
