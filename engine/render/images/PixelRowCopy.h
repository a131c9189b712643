#pragma once
// Whole-row pixel moves shared by the image readers: byte-order swaps of 24- and 32-bit pixels
// and the interleaving of planar channel rows. Each takes its counts as arguments and touches
// each byte once, so the compiler keeps the loops tight; the 24-bit swap uses SSSE3 byte
// shuffles when the processor has them.
#include <cstddef>
#include <cstdint>

// Writes uiPixels 3-byte pixels of pucSource to pucDest with the first and third byte exchanged
// (BGR to RGB and back). pucDest may equal pucSource; the two must not overlap otherwise.
void CopySwapRedBlue24(const uint8_t* pucSource, uint8_t* pucDest, size_t uiPixels);

// The same for 4-byte pixels; the fourth byte is copied, or set to 255 when bOpaque is set.
// pucDest may equal pucSource; the two must not overlap otherwise.
void CopySwapRedBlue32(const uint8_t* pucSource, uint8_t* pucDest, size_t uiPixels, bool bOpaque);

// Interleaves uiChannels planar rows (1 to 4) of uiPixels values each into pixels of
// uiOutBytes (3 or 4) bytes. Values are uiStep bytes apart in a plane (1, or 2 for 16-bit
// values, of which the first byte is taken). One channel is grey (copied to red, green and
// blue); two are grey and alpha; three are red, green and blue; four add alpha. Without an
// alpha plane a 4-byte pixel gets 255.
void InterleavePlanes(const uint8_t* const* ppucPlanes, uint32_t uiChannels, uint32_t uiStep, uint8_t* pucDest,
                      uint32_t uiOutBytes, size_t uiPixels);

// True when the row helpers and the readers' packet paths use the processor's 16-byte byte
// shuffles (x86 SSSE3, checked once at run time) rather than their plain per-byte paths.
bool PixelRowWideShufflesInUse();

// Turns the shuffle paths off (false) or back on where the processor has them (true), so both
// paths can be checked on one machine; they write the same bytes.
void AllowPixelRowWideShuffles(bool bAllow);

// Asks for the row at pucRow (uiBytes long) to be brought into the cache for writing. Readers
// that fill an image bottom row first call it for the next row up while they write the current
// one: the processor's own look-ahead follows rising addresses only, and without it every row
// written below the last one waits for its lines. A hint only; it reads and writes nothing.
inline void PrefetchRowForWrite(const uint8_t* pucRow, size_t uiBytes)
{
    for (size_t uiAt = 0; uiAt < uiBytes; uiAt += 64)
        __builtin_prefetch(pucRow + uiAt, 1);
}

// The same for bytes about to be read (a row of a file whose rows lie apart).
inline void PrefetchRowForRead(const uint8_t* pucRow, size_t uiBytes)
{
    for (size_t uiAt = 0; uiAt < uiBytes; uiAt += 64)
        __builtin_prefetch(pucRow + uiAt, 0);
}
