#pragma once
// Transient formatted texts: each call formats into the next of eight rotating 512-character
// buffers and answers it. The text stays valid until seven further calls have been made; callers
// that keep it longer copy it. Allocates nothing; main thread only (shared buffers, no lock).
#include <cstddef>

constexpr size_t kFormatTextBufferCount = 8;
constexpr size_t kFormatTextBufferSize = 512;

// printf-style formatting into the next buffer (call counter mod 8). A text longer than 511
// characters is cut and terminated; a null format gives an empty text. The counter advances on
// every call.
const char* FormatText(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));
