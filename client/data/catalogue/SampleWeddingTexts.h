#pragma once
// The sample texts of the wedding windows (proposal, answer, outcome, hall entry, the wedding page)
// and of the dice table: {key, text} for the first and the second text table (the sample data set
// writes them into "TextData.qzt" and "TextData2.qzt").
#include <cstdint>
#include <span>

struct SampleWeddingText
{
    uint32_t uiKey;
    const char* pcText;
};

std::span<const SampleWeddingText> GetSampleWeddingTexts();
std::span<const SampleWeddingText> GetSampleWeddingTexts2();
