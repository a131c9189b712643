#pragma once
// Key-array blocks and the scene-file size of one key per cell, shared by the key families.
#include <cstddef>
#include <cstdint>

namespace KeyCells
{
// A block of uiCount keys of ucStride bytes after an 8-byte header holding the count; answers
// the first key (null when the block cannot be had). Keys are not constructed.
void* AllocBlock(uint32_t uiCount, size_t uiStride);
// Frees a block through its first key (null does nothing).
void FreeBlock(void* pvKeys);
// The allocation count stored in the block's header.
uint32_t BlockCount(const void* pvKeys);
// Bytes one key of the cell takes in a scene file (the least for EULERKEY); 0 for empty cells.
uint32_t FileKeySize(uint32_t eContent, uint32_t eType);
} // namespace KeyCells
