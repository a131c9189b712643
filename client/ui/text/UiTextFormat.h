#pragma once
// Formatting of texts that come from the text tables and carry %-conversions (for example a count
// in "%d items"). The template is outside data, so it is never handed to printf as a format:
// each conversion it holds takes the next given argument, converted to the conversion's kind
// (whole numbers for d, i, u, x, X, c; texts for s, a number shown in decimal; real numbers
// for f, e, g); a conversion
// without an argument left shows nothing, "%%" shows '%', and "%n" or an unknown conversion is
// copied as text. Widths and precisions keep their first two digits. The output is always terminated
// within its size.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct UiFormatArg
{
    enum class Kind
    {
        Whole,
        Real,
        Text,
    };
    UiFormatArg(int64_t iValue) : m_eKind(Kind::Whole), m_iWhole(iValue) {}
    UiFormatArg(int32_t iValue) : m_eKind(Kind::Whole), m_iWhole(iValue) {}
    UiFormatArg(uint32_t uiValue) : m_eKind(Kind::Whole), m_iWhole(uiValue) {}
    UiFormatArg(double dValue) : m_eKind(Kind::Real), m_dReal(dValue) {}
    UiFormatArg(const char* pcText) : m_eKind(Kind::Text), m_pcText(pcText) {}

    Kind m_eKind;
    int64_t m_iWhole = 0;
    double m_dReal = 0.0;
    const char* m_pcText = nullptr;
};

// Answers the length written (without the terminator).
size_t FormatTemplateText(char* pcOut, size_t uiSize, const char* pcTemplate, std::initializer_list<UiFormatArg> kArgs);
