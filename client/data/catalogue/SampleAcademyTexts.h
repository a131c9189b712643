#pragma once
// The sample texts of the guild academy's windows: titles, column headers, button labels, the
// community tabs' tooltips and the page's info lines: {key, text} for the first text table (the
// sample data set writes them into "TextData.qzt").
#include <cstdint>
#include <span>

struct SampleAcademyText
{
    uint32_t uiKey;
    const char* pcText;
};

std::span<const SampleAcademyText> GetSampleAcademyTexts();
// The second table's ("TextData2.qzt"): the academy menu's way back to the guild NPC menu.
std::span<const SampleAcademyText> GetSampleAcademyTexts2();
