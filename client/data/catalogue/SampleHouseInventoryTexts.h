#pragma once
// The sample texts of the mini-house inventory, menu, minimised-panel button and room edit
// windows: {key, text} for the first and the second text table (the sample data set writes them
// into "TextData.qzt" and "TextData2.qzt").
#include <cstdint>
#include <span>

struct SampleHouseInventoryText
{
    uint32_t uiKey;
    const char* pcText;
};

std::span<const SampleHouseInventoryText> GetSampleHouseInventoryTexts();
std::span<const SampleHouseInventoryText> GetSampleHouseInventoryTexts2();
