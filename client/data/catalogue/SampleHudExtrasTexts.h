#pragma once
// The sample texts of the kingdom-quest ranking windows, the beginner tips, the goddess wing and
// the world map: {key, text} for the first and the second text table (the sample data set writes
// them into "TextData.qzt" and "TextData2.qzt").
#include <cstdint>
#include <span>

struct SampleHudExtrasText
{
    uint32_t uiKey;
    const char* pcText;
};

std::span<const SampleHudExtrasText> GetSampleHudExtrasTexts();
std::span<const SampleHudExtrasText> GetSampleHudExtrasTexts2();
