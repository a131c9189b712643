#pragma once
// The sample texts of the dice table's windows (the table, its rules page and payout sheet, the hall
// of fame and the money reports): {key, text} for the first and the second text table.
#include "client/data/catalogue/SampleWeddingTexts.h"

#include <span>

std::span<const SampleWeddingText> GetSampleDiceTexts();
std::span<const SampleWeddingText> GetSampleDiceTexts2();
