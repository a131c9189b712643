/*
 * Expands a %-template into a fixed buffer in one pass, pairing conversions with arguments from
 * left to right. Plain stretches and converted values go out through one bounded append, which
 * shares the running length with the main loop. For a conversion the loop builds a short
 * specification of its own from checked flags and digits, adds the length and letter that suit the
 * argument's stored type, and only then calls snprintf.
 */
#include "client/ui/text/UiTextFormat.h"

#include <cstdio>
#include <cstring>

namespace
{
// Appends up to the room left; keeps the output terminated.
void AppendBounded(char* pcOut, size_t uiSize, size_t& ruiLength, const char* pcText, size_t uiCount)
{
    // One byte stays reserved for the terminator: with a size of 8 and a length of 5 the room is
    // 2, and longer text is cut without a sign to the caller. The early return also keeps the
    // unsigned subtraction below from wrapping.
    if (ruiLength + 1 >= uiSize)
        return;
    const size_t uiRoom = uiSize - 1 - ruiLength;
    const size_t uiTake = uiCount < uiRoom ? uiCount : uiRoom;
    std::memcpy(pcOut + ruiLength, pcText, uiTake);
    ruiLength += uiTake;
    pcOut[ruiLength] = '\0';
}

bool IsFormatFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}
bool IsFormatDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

size_t FormatTemplateText(char* pcOut, size_t uiSize, const char* pcTemplate, std::initializer_list<UiFormatArg> kArgs)
{
    if (pcOut == nullptr || uiSize == 0)
        return 0;
    // Terminated before the template is checked, so a null template leaves an empty text.
    pcOut[0] = '\0';
    size_t uiLength = 0;
    if (pcTemplate == nullptr)
        return 0;
    const UiFormatArg* pkNext = kArgs.begin();
    const char* pc = pcTemplate;
    while (*pc != '\0')
    {
        if (*pc != '%')
        {
            const char* pcStart = pc;
            while (*pc != '\0' && *pc != '%')
                ++pc;
            AppendBounded(pcOut, uiSize, uiLength, pcStart, static_cast<size_t>(pc - pcStart));
            continue;
        }
        const char* pcSpec = pc++;
        if (*pc == '%')
        {
            AppendBounded(pcOut, uiSize, uiLength, "%", 1);
            ++pc;
            continue;
        }
        // The safe part of the conversion: flags, width and precision of at most two digits.
        char acSpec[16] = "%";
        // In the longest case '%', five flags, two digits, '.' and two digits take 11 bytes; "ll",
        // the letter and the terminator make it 15 of 16. Raising a limit below means enlarging
        // the array.
        size_t uiSpec = 1;
        while (IsFormatFlag(*pc) && uiSpec < 6)
            acSpec[uiSpec++] = *pc++;
        // Digits beyond the second are skipped.
        for (int i = 0; IsFormatDigit(*pc); ++i, ++pc)
            if (i < 2)
                acSpec[uiSpec++] = *pc;
        if (*pc == '.')
        {
            acSpec[uiSpec++] = *pc++;
            for (int i = 0; IsFormatDigit(*pc); ++i, ++pc)
                if (i < 2)
                    acSpec[uiSpec++] = *pc;
        }
        // Length modifiers are dropped because whole arguments are held in 64 bits whatever the
        // template says: "%hd" and "%I64d" both become "%lld".
        while (*pc == 'l' || *pc == 'h' || *pc == 'I' || *pc == '6' || *pc == '4' || *pc == 'z' || *pc == 'j')
            ++pc;
        const char cConversion = *pc;
        // strchr also finds the terminator of its list, so a template that ends inside a
        // conversion needs the separate test for '\0'.
        const bool bWhole = std::strchr("diuxXc", cConversion) != nullptr && cConversion != '\0';
        const bool bReal = std::strchr("feEgG", cConversion) != nullptr && cConversion != '\0';
        const bool bText = cConversion == 's';
        if (!bWhole && !bReal && !bText)
        {
            // Not a conversion this formatter takes: copied as it stands.
            AppendBounded(pcOut, uiSize, uiLength, pcSpec, static_cast<size_t>(pc - pcSpec));
            // pc still stands on the refused letter, so the next pass copies it as plain text:
            // "%n" gives '%' and then 'n'. No argument is used up.
            continue;
        }
        ++pc;
        if (pkNext == kArgs.end())
            continue;
        const UiFormatArg& kArg = *pkNext++;
        char acValue[160];
        if (bWhole)
        {
            int64_t iValue = kArg.m_eKind == UiFormatArg::Kind::Whole ? kArg.m_iWhole
                             : kArg.m_eKind == UiFormatArg::Kind::Real ? static_cast<int64_t>(kArg.m_dReal)
                                                                        : 0;
            if (cConversion == 'c')
            {
                acValue[0] = static_cast<char>(iValue);
                acValue[1] = '\0';
            }
            else
            {
                // For "%03d" and the value 7, '0' was taken as a flag and '3' as the width, so the
                // specification becomes "%03lld" and the result "007".
                const char acKind[3] = {'l', 'l', cConversion == 'i' ? 'd' : cConversion};
                std::memcpy(acSpec + uiSpec, acKind, 3);
                acSpec[uiSpec + 3] = '\0';
                if (cConversion == 'd' || cConversion == 'i')
                    std::snprintf(acValue, sizeof(acValue), acSpec, static_cast<long long>(iValue));
                else
                    std::snprintf(acValue, sizeof(acValue), acSpec, static_cast<unsigned long long>(iValue));
            }
        }
        else if (bReal)
        {
            const double dValue = kArg.m_eKind == UiFormatArg::Kind::Real    ? kArg.m_dReal
                                  : kArg.m_eKind == UiFormatArg::Kind::Whole ? static_cast<double>(kArg.m_iWhole)
                                                                             : 0.0;
            acSpec[uiSpec] = cConversion;
            acSpec[uiSpec + 1] = '\0';
            std::snprintf(acValue, sizeof(acValue), acSpec, dValue);
        }
        else
        {
            char acNumber[48];
            const char* pcText = "";
            if (kArg.m_eKind == UiFormatArg::Kind::Text)
                pcText = kArg.m_pcText != nullptr ? kArg.m_pcText : "";
            else if (kArg.m_eKind == UiFormatArg::Kind::Whole)
                pcText = (std::snprintf(acNumber, sizeof(acNumber), "%lld", static_cast<long long>(kArg.m_iWhole)), acNumber);
            else
                pcText = (std::snprintf(acNumber, sizeof(acNumber), "%g", kArg.m_dReal), acNumber);
            // A bare text conversion bypasses acValue, so only the output size limits it; with
            // flags, a width or a precision the result is cut to 159 characters.
            if (uiSpec == 1)
            {
                AppendBounded(pcOut, uiSize, uiLength, pcText, std::strlen(pcText));
                continue;
            }
            acSpec[uiSpec] = 's';
            acSpec[uiSpec + 1] = '\0';
            std::snprintf(acValue, sizeof(acValue), acSpec, pcText);
        }
        AppendBounded(pcOut, uiSize, uiLength, acValue, std::strlen(acValue));
    }
    return uiLength;
}
