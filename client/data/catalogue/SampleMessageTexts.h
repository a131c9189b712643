#pragma once
// The sample texts of the messages, questions, menu entries and information lines the game shows
// across its states and windows (answers to requests, refusals, notices): {key, text} for the first
// and the second text table.
#include "client/data/catalogue/SampleWeddingTexts.h"

#include <span>

std::span<const SampleWeddingText> GetSampleMessageTexts();
std::span<const SampleWeddingText> GetSampleMessageTexts2();
