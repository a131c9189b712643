#pragma once
// The sample texts of the guild windows: the guild page's headers, count lines, notice lines,
// buttons, grade names, member menu entries, questions and results, and the notice editor's:
// {key, text} for the first and the second text table (the sample data set writes them into
// "TextData.qzt" and "TextData2.qzt").
#include <cstdint>
#include <span>

struct SampleGuildText
{
    uint32_t uiKey;
    const char* pcText;
};

std::span<const SampleGuildText> GetSampleGuildTexts();
std::span<const SampleGuildText> GetSampleGuildTexts2();
