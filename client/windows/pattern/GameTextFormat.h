#pragma once
// Fills a text from the game's text tables with values without using it as a printf format: each
// "%s", "%d", "%i", "%u" (with an optional "0" and width, as in "%02d") or "%f" (with an optional
// precision, as in "%.1f") takes the next value in order, "%%" gives one "%", and every other
// character, including a conversion without a value left, is copied as it stands. A value of
// another kind than its conversion is shown in the conversion's way (a number for "%s" as its
// digits, a text for "%d" as it stands). Texts come from data files, so a stray conversion must
// never read memory.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using GameTextArg = std::variant<int64_t, std::string_view, double>;

std::string FormatGameText(const char* pcFormat, std::initializer_list<GameTextArg> kArgs);
