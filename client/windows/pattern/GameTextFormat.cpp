/*
 * Walks the format once from left to right and appends to the result, taking the values by a
 * running index from a typed list. The text is never handed to printf, so a conversion too many
 * cannot read past the values.
 */
#include "client/windows/pattern/GameTextFormat.h"

#include <cstdio>
#include <vector>

std::string FormatGameText(const char* pcFormat, std::initializer_list<GameTextArg> kArgs)
{
    std::string kOut;
    if (pcFormat == nullptr)
        return kOut;
    const std::vector<GameTextArg> kValues(kArgs);
    size_t uiNext = 0;
    const std::string_view kFormat(pcFormat);
    for (size_t i = 0; i < kFormat.size(); ++i)
    {
        if (kFormat[i] != '%' || i + 1 >= kFormat.size())
        {
            kOut.push_back(kFormat[i]);
            continue;
        }
        if (kFormat[i + 1] == '%')
        {
            kOut.push_back('%');
            ++i;
            continue;
        }
        // Optional zero flag, a one-digit width and, for "%f", a one-digit precision.
        size_t j = i + 1;
        bool bZero = false;
        if (j < kFormat.size() && kFormat[j] == '0')
        {
            bZero = true;
            ++j;
        }
        // One digit only: in "%12d" the width is 1 and the '2' is no conversion, so the text comes
        // out unchanged and no value is used up.
        size_t uiWidth = 0;
        if (j < kFormat.size() && kFormat[j] >= '1' && kFormat[j] <= '9')
            uiWidth = static_cast<size_t>(kFormat[j++] - '0');
        int iPrecision = 6;
        if (j + 1 < kFormat.size() && kFormat[j] == '.' && kFormat[j + 1] >= '0' && kFormat[j + 1] <= '9')
        {
            iPrecision = kFormat[j + 1] - '0';
            j += 2;
        }
        const bool bKnown = j < kFormat.size() && (kFormat[j] == 's' || kFormat[j] == 'd' || kFormat[j] == 'i' ||
                                                  kFormat[j] == 'u' || kFormat[j] == 'f');
        if (!bKnown || uiNext >= kValues.size())
        {
            // Only the '%' is written and i stays on it, so the loop copies the characters after
            // it as plain text.
            kOut.push_back('%');
            continue;
        }
        std::string kValue;
        const GameTextArg& kArg = kValues[uiNext++];
        if (const auto* pkText = std::get_if<std::string_view>(&kArg))
            kValue = std::string(*pkText);
        else if (kFormat[j] == 'f')
        {
            const double dValue = std::holds_alternative<double>(kArg) ? std::get<double>(kArg)
                                                                       : static_cast<double>(std::get<int64_t>(kArg));
            // Room for the longest finite value: a sign, 309 digits, the point and nine decimals.
            char acNumber[512];
            std::snprintf(acNumber, sizeof(acNumber), "%.*f", iPrecision, dValue);
            kValue = acNumber;
        }
        else if (const auto* pdValue = std::get_if<double>(&kArg))
        {
            // A fraction for an integer conversion: its whole part (saturated).
            const double dWhole = *pdValue >= 9.2e18 ? 9.2e18 : (*pdValue <= -9.2e18 ? -9.2e18 : *pdValue);
            // NaN passes both bounds above and becomes 0 here, since casting it to an integer is
            // undefined.
            kValue = std::to_string(static_cast<int64_t>(dWhole != dWhole ? 0.0 : dWhole));
        }
        else
            kValue = std::to_string(std::get<int64_t>(kArg));
        const bool bNegative = !kValue.empty() && kValue[0] == '-';
        // Zeros go in after the sign, spaces before it: -42 gives "-0042" for "%05d" and "  -42"
        // for "%5d".
        while (kValue.size() < uiWidth)
            kValue.insert(bZero && bNegative ? 1 : 0, 1, bZero ? '0' : ' ');
        kOut += kValue;
        i = j;
    }
    return kOut;
}
