#pragma once
// Department and command numbers, field widths and place types that several of the sample
// server's world and zone parts use.
#include <cstddef>
#include <cstdint>

constexpr int kDeptBattle = 9;
constexpr int kDeptItem = 12;
constexpr int kDeptParty = 14;
// 12/1: the content of an item place changed (the bag's or the equipment's).
constexpr int kItemCellChange = 1;
// The width of a character name field.
constexpr size_t kNameBytes = 16;
// The type of the bag's places (the top six bits of an item place).
constexpr uint16_t kBagType = 9;
