#pragma once
// NiSourceCubeMap: a source texture whose pixel data holds six faces.
//
// In scene files of version 10.3.0.6 and later it is stored exactly as an NiSourceTexture. Older
// files store six file names or six pixel-data links; the six images are combined into one pixel
// data of six faces.
#include "engine/core/texture/NiSourceTexture.h"

#include <cstdint>

class NiSourceCubeMap : public NiSourceTexture
{
    NI_DECLARE_TYPE_RECORD(NiSourceCubeMap, NiSourceTexture)

public:
    static constexpr uint32_t kFaceCount = 6;

    NiSourceCubeMap();
    ~NiSourceCubeMap() override;

    static NiObject* CreateObject();

    // Keeps existing pixel data; else, with a platform file name, reads it through the current
    // image converter.
    void LoadPixelDataFromFile() override;
    // CreateSourceCubeMapRendererData with a current renderer, else true.
    bool CreateRendererData() override;

    uint32_t GetCubeMapField() const { return m_uiCubeMapField; }

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // The NiObjectNET part, the three preferences and the static flag.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

    // A pixel data of six faces from six images: width, height, format and level count of the
    // first; each face's levels copied where the destination level is at least as large. Faces
    // that are missing, or whose format differs from the first, stay zero. Null without a first.
    static NiRefPtr<NiPixelData> CombineFaces(NiPixelData* const apkFaces[kFaceCount]);

private:
    // Files before 10.3.0.6.
    void LoadOldFormat(NiObjectStream& kStream);

    // One uint32, 0 at construction; carried, not interpreted.
    uint32_t m_uiCubeMapField = 0;
    // Old files: whether the six faces are six links (read in ResolveLinks).
    bool m_bOldLinkedFaces = false;
};
