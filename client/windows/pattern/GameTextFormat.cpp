#include "client/windows/pattern/GameTextFormat.h"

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
        // Optional zero flag and a one-digit width.
        size_t j = i + 1;
        bool bZero = false;
        if (j < kFormat.size() && kFormat[j] == '0')
        {
            bZero = true;
            ++j;
        }
        size_t uiWidth = 0;
        if (j < kFormat.size() && kFormat[j] >= '1' && kFormat[j] <= '9')
            uiWidth = static_cast<size_t>(kFormat[j++] - '0');
        if (j >= kFormat.size() || (kFormat[j] != 's' && kFormat[j] != 'd') || uiNext >= kValues.size())
        {
            kOut.push_back('%');
            continue;
        }
        std::string kValue;
        const GameTextArg& kArg = kValues[uiNext++];
        if (kFormat[j] == 'd' && std::holds_alternative<int64_t>(kArg))
            kValue = std::to_string(std::get<int64_t>(kArg));
        else if (std::holds_alternative<std::string_view>(kArg))
            kValue = std::string(std::get<std::string_view>(kArg));
        else
            kValue = std::to_string(std::get<int64_t>(kArg));
        const bool bNegative = !kValue.empty() && kValue[0] == '-';
        while (kValue.size() < uiWidth)
            kValue.insert(bZero && bNegative ? 1 : 0, 1, bZero ? '0' : ' ');
        kOut += kValue;
        i = j;
    }
    return kOut;
}
