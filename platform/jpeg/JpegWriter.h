#pragma once
// The JPEG library of the program, over libjpeg-turbo: writes 24-bit images as baseline JPEG
// files in YCbCr with the given chroma subsampling and quality, and reads a file's size back.
//
// Paths are host paths. A write never replaces an existing file and leaves no partial file
// behind: the image is written to a temporary file beside the target, which is then linked to
// the target name only if that name is still free. Failures are false results; the library's
// own errors never end the program. Any thread, one call at a time per file.
#include <cstdint>
#include <vector>

// How WriteJpeg encodes: chroma subsampling (0 none, 1 both directions by two (the "4:1:1" of
// the screenshots), 2 horizontal only), quality 1 to 100 (other values are clamped) and the byte
// order of the input pixels (1 red first, 2 blue first).
struct JpegWriteProperties
{
    uint32_t uiSubsampling = 1;
    uint32_t uiQuality = 75;
    uint32_t uiColorOrder = 1;
};

// Properties of screenshots: subsampling 1, quality 100, blue first.
inline JpegWriteProperties ScreenshotJpegProperties() { return JpegWriteProperties{1, 100, 2}; }

// An image of 3 bytes per pixel, rows top first, uiPitch bytes apart (at least 3 x width).
struct JpegImage
{
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    uint32_t uiPitch = 0;
    const uint8_t* pucPixels = nullptr;
};

// Writes the image to the path; false (no file written) for an empty image, a pitch below the
// row size, an existing file or any failure of the encoder or the file system.
bool WriteJpeg(const JpegWriteProperties& kProperties, const char* pcHostPath, const JpegImage& kImage);

// A decoded JPEG file: size and red, green, blue bytes, rows top first.
struct JpegPixels
{
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    std::vector<uint8_t> kRgb;
    // How the file is coded: the luminance component's sampling factors, whether the colour is
    // stored as YCbCr, and whether it is a baseline (sequential, 8-bit) file.
    uint32_t uiLumaHorizontalSampling = 0;
    uint32_t uiLumaVerticalSampling = 0;
    bool bYCbCr = false;
    bool bBaseline = false;
};
// Decodes a JPEG file to 24-bit colour; false when it cannot be read.
bool ReadJpeg(const char* pcHostPath, JpegPixels& kOut);
