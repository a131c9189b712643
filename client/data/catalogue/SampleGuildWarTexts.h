#pragma once
// The sample texts of the guild-war board, the guild member and master menus and the
// guild-tendency box: {key, text} for the first and the second text table (the sample data set
// writes them into "TextData.qzt" and "TextData2.qzt").
#include "client/data/catalogue/SampleTournamentTexts.h"

#include <span>

std::span<const SampleTournamentText> GetSampleGuildWarTexts();
std::span<const SampleTournamentText> GetSampleGuildWarTexts2();
