#pragma once
// The sample texts of the guild tournament's storage and skill windows that no other sample table
// holds: the storage's page tooltip and count, the skill window's title, tabs and points label:
// {key, text} for the first and the second text table (the sample data set writes them into
// "TextData.qzt" and "TextData2.qzt").
#include <cstdint>
#include <span>

struct SampleTournamentItemText
{
    uint32_t uiKey;
    const char* pcText;
};

std::span<const SampleTournamentItemText> GetSampleTournamentItemTexts();
std::span<const SampleTournamentItemText> GetSampleTournamentItemTexts2();
