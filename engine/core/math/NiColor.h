#pragma once
// Colours of three and four single-precision floats; plain values. They share the scene-file
// readers and writers of the three- and four-float math types.
#include <memory>

class NiObjectStream;

class NiColorRGB
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    constexpr NiColorRGB() = default;
    constexpr NiColorRGB(float fR, float fG, float fB) : r(fR), g(fG), b(fB) {}

    // Scene-file layout: three 4-byte floats r, g, b. False when the stream has no open file or
    // the transfer fails.
    bool LoadBinary(NiObjectStream& kStream);
    bool SaveBinary(NiObjectStream& kStream) const;

    // "%s = (%5.3f,%5.3f,%5.3f)" in a buffer of strlen(label) + 28 bytes; the caller owns it.
    std::unique_ptr<char[]> GetViewerString(const char* pcLabel) const;
};

class NiColorRGBA
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr NiColorRGBA() = default;
    constexpr NiColorRGBA(float fR, float fG, float fB, float fA) : r(fR), g(fG), b(fB), a(fA) {}

    // Scene-file layout: four 4-byte floats r, g, b, a, written without any snapping. False when
    // the stream has no open file or the transfer fails.
    bool LoadBinary(NiObjectStream& kStream);
    bool SaveBinary(NiObjectStream& kStream) const;

    // "%s = (%5.3f,%5.3f,%5.3f,%5.3f)" in a buffer of strlen(label) + 36 bytes; the caller owns it.
    std::unique_ptr<char[]> GetViewerString(const char* pcLabel) const;
};

// True when any of r, g, b, a differs (exact comparison).
[[nodiscard]] bool Float4Differs(const NiColorRGBA& kA, const NiColorRGBA& kB);
