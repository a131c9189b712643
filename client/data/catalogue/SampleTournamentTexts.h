#pragma once
// The sample texts of the guild tournament's match: the invitation, the status windows' titles,
// labels, tabs and column headers, the dice and flag notices and the result texts: {key, text}
// for the first and the second text table (the sample data set writes them into "TextData.qzt"
// and "TextData2.qzt").
#include <cstdint>
#include <span>

struct SampleTournamentText
{
    uint32_t uiKey;
    const char* pcText;
};

std::span<const SampleTournamentText> GetSampleTournamentTexts();
std::span<const SampleTournamentText> GetSampleTournamentTexts2();
