#pragma once
// Fills a text from the game's text tables with values without using it as a printf format: each
// "%s" or "%d" (with an optional "0" and width, as in "%02d") takes the next value in order, "%%"
// gives one "%", and every other character, including a conversion without a value left, is
// copied as it stands. Texts come from data files, so a stray conversion must never read memory.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using GameTextArg = std::variant<int64_t, std::string_view>;

std::string FormatGameText(const char* pcFormat, std::initializer_list<GameTextArg> kArgs);
