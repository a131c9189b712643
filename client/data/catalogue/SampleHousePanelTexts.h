#pragma once
// The sample texts of the house panel windows (information, settings, portal list, repair and
// the furniture action menu) and of the furniture effects: {key, text} for the first and the
// second text table (the sample data set writes them into "TextData.qzt" and "TextData2.qzt").
#include <cstdint>
#include <span>

struct SampleHousePanelText
{
    uint32_t uiKey;
    const char* pcText;
};

std::span<const SampleHousePanelText> GetSampleHousePanelTexts();
std::span<const SampleHousePanelText> GetSampleHousePanelTexts2();
