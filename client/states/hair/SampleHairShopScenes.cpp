/*
 * Builds two small scene files and one icon sheet from the header's rectangles and colours. Each
 * scene writer makes a root node, hangs named four-corner rectangles under it and streams the root
 * to disk. The panel takes its rectangles from the shared sample helper, while the style window
 * makes its own, all sampling one palette texture. The public function creates the folders first,
 * then runs the writers in turn and stops at the first failure.
 */
#include "client/states/hair/SampleHairShopScenes.h"

#include "client/states/select/SampleCharSelectFiles.h"
#include "engine/render/images/DdsImageWriter.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace sample_hair_shop_scenes
{
using namespace SampleHairShop;

// The vertex colour property sits on the root, so the rectangles below inherit it. Its two modes
// take the vertex colours as emissive light and leave out the rest of the lighting, so the colours
// show without any light in the scene.
NiRefPtr<NiNode> Root(const char* pcName)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(1);
    spColours->SetLightingMode(0);
    spRoot->AttachProperty(spColours.get());
    return spRoot;
}

// The returned pointer lives only to the end of the statement; by then the root holds its own
// reference to the rectangle.
void Add(NiNode* pkRoot, const char* pcName, const int32_t (&aiPlace)[4], const uint8_t (&aucColour)[3])
{
    pkRoot->AttachChild(SampleUiPanelRect(pcName, aiPlace, aucColour).get());
}

// One texture for a whole scene: a row of texels, one per colour. A window's image takes its
// normal node's texture for every state, so the states of one control differ only when their
// nodes point into one shared texture: each rectangle samples the centre of its colour's texel.
class Palette
{
public:
    // Keeps the pointers, not copies, so the colour arrays must outlive the palette. A colour's
    // place in the list is its texel's place in the one-row texture.
    explicit Palette(std::initializer_list<const uint8_t*> kColours) : m_kColours(kColours)
    {
        const uint32_t uiCount = static_cast<uint32_t>(m_kColours.size());
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiCount, 1, PixelFormatDesc::RGBA32));
        uint8_t* pucPixel = spPixels->GetPixels();
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            std::memcpy(pucPixel + i * 4, m_kColours[i], 3);
            pucPixel[i * 4 + 3] = 255;
        }
        NiTextureFormatPrefs kPrefs;
        kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
        kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
        // Without mip levels there is no smaller picture in which neighbouring texels would blend
        // into each other.
        kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
        m_spTexturing = new NiTexturingProperty();
        m_spTexturing->SetBaseTexture(NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs).get());
    }

    // Adds one rectangle under the root, its corners taken straight from x, y, w, h, with the
    // palette's shared texturing property attached.
    void Add(NiNode* pkRoot, const char* pcName, const int32_t (&aiPlace)[4], const uint8_t (&aucColour)[3]) const
    {
        uint32_t uiIndex = 0;
        // Compares addresses, not colour values: the caller must pass the very array that was
        // given to the constructor. The search stops at the last entry, so a colour that is not
        // listed gets the last texel.
        while (uiIndex + 1 < m_kColours.size() && m_kColours[uiIndex] != aucColour)
            ++uiIndex;
        // The half step lands in the middle of the texel, away from its neighbours: entry 3 of 10
        // gives (3 + 0.5) / 10 = 0.35.
        const float fU = (static_cast<float>(uiIndex) + 0.5f) / static_cast<float>(m_kColours.size());
        const float x0 = static_cast<float>(aiPlace[0]);
        const float y0 = static_cast<float>(aiPlace[1]);
        const float x1 = x0 + static_cast<float>(aiPlace[2]);
        const float y1 = y0 + static_cast<float>(aiPlace[3]);
        const NiColorRGBA kColour(aucColour[0] / 255.0f, aucColour[1] / 255.0f, aucColour[2] / 255.0f, 1.0f);
        // The shape takes over these arrays and the index array below, which is why they are
        // allocated with new[] and not freed here. The corners run round the rectangle, so
        // triangles 0-1-2 and 0-2-3 meet along one diagonal.
        auto* pkV = new NiPoint3[4]{NiPoint3(x0, y0, 0), NiPoint3(x1, y0, 0), NiPoint3(x1, y1, 0), NiPoint3(x0, y1, 0)};
        auto* pkColours = new NiColorRGBA[4]{kColour, kColour, kColour, kColour};
        auto* pkUV = new NiFloatPair[4]{NiFloatPair{fU, 0.5f}, NiFloatPair{fU, 0.5f}, NiFloatPair{fU, 0.5f},
                                        NiFloatPair{fU, 0.5f}};
        auto* pusTris = new uint16_t[6]{0, 1, 2, 0, 2, 3};
        NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, pkColours, pkUV, 1, 0, 2, pusTris));
        spShape->SetName(pcName);
        spShape->AttachProperty(m_spTexturing.get());
        pkRoot->AttachChild(spShape.get());
    }

private:
    std::vector<const uint8_t*> m_kColours;
    NiRefPtr<NiTexturingProperty> m_spTexturing;
};

// Streaming the root also writes what hangs from it: the rectangles, their properties and the
// palette's pixels.
bool Save(const std::string& kPath, NiNode* pkRoot)
{
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkRoot);
    return kStream.SaveFile(kPath.c_str());
}

bool WritePanel(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot = Root("ShopPanel");
    Add(spRoot.get(), "Plane01", kPanelRect, kFrameColour);
    Add(spRoot.get(), "TextPanel", kPanelTextRect, kListColour);
    const char* const apcStems[3] = {"PrePage", "Start", "CreatChar"};
    // The index b picks both the name stem and the rectangle, so the stems must keep the buy,
    // leave, revert order of kPanelButtonRects. The three states of a button get the same place
    // and colour and differ here only by name.
    for (int b = 0; b < 3; ++b)
        for (const char* pcState : {"Nor", "Click", "Over"})
        {
            char acName[32];
            std::snprintf(acName, sizeof(acName), "%s%s", apcStems[b], pcState);
            Add(spRoot.get(), acName, kPanelButtonRects[b], kButtonColour);
        }
    return Save(kPath, spRoot.get());
}

bool WriteStyleWindow(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot = Root("HairShopWin");
    NiNode* pkRoot = spRoot.get();
    // Every colour used below must be in this list, since Palette::Add finds it by address.
    const Palette kPalette({kFrameColour, kListColour, kGridColour, kButtonColour, kTabOffColour, kCloseColour,
                            kSlotColour, kRowColour, kRowChosenColour, kRowOverColour});
    // Hides the Add of the namespace inside this function, so that each rectangle below goes
    // through the palette and shares its texture.
    auto Add = [&kPalette](NiNode* pkTo, const char* pcName, const int32_t (&aiPlace)[4], const uint8_t (&aucColour)[3]) {
        kPalette.Add(pkTo, pcName, aiPlace, aucColour);
    };
    Add(pkRoot, "Panel01", kStyleRect, kFrameColour);
    Add(pkRoot, "Panel02", kListRect, kListColour);
    Add(pkRoot, "Panel03", kGridRect, kGridColour);
    Add(pkRoot, "WinTitle01", kTitleRects[0], kFrameColour);
    Add(pkRoot, "WinTitle02", kTitleRects[1], kFrameColour);
    char acName[32];
    // On and Off lie on the same rectangle and differ in colour; index t = 0 gives the names
    // ending in 01.
    for (int t = 0; t < 3; ++t)
    {
        std::snprintf(acName, sizeof(acName), "Shape_Tab%02d_On", t + 1);
        Add(pkRoot, acName, kTabRects[t], kButtonColour);
        std::snprintf(acName, sizeof(acName), "Shape_Tab%02d_Off", t + 1);
        Add(pkRoot, acName, kTabRects[t], kTabOffColour);
        std::snprintf(acName, sizeof(acName), "Color_Tab%02d_On", t + 1);
        Add(pkRoot, acName, kColorTabRects[t], kButtonColour);
        std::snprintf(acName, sizeof(acName), "Color_Tab%02d_Off", t + 1);
        Add(pkRoot, acName, kColorTabRects[t], kTabOffColour);
    }
    for (const char* pcState : {"Nor", "Click", "Over", "Off"})
    {
        std::snprintf(acName, sizeof(acName), "Shape_Tab04_%s", pcState);
        Add(pkRoot, acName, kTabRects[3], kCloseColour);
    }
    for (int n = 1; n <= 25; ++n)
    {
        // Five slots a row: slot 7 has column 6 % 5 = 1 and row 6 / 5 = 1, so it starts at x = 20
        // + 52 = 72, y = 282 + 35 = 317.
        const int32_t aiSlot[4] = {kSlotX0 + ((n - 1) % 5) * kSlotStepX, kSlotY0 + ((n - 1) / 5) * kSlotStepY, kSlotSize,
                                   kSlotSize};
        std::snprintf(acName, sizeof(acName), "IconSlot%02d", n);
        Add(pkRoot, acName, aiSlot, kSlotColour);
    }
    Add(pkRoot, "TextBox", kListRect, kListColour);
    Add(pkRoot, "ColumnBarNor", kRowRect, kRowColour);
    Add(pkRoot, "ColumnBarClick", kRowRect, kRowChosenColour);
    Add(pkRoot, "ColumnBarOver", kRowRect, kRowOverColour);
    // The column is the row inset by 6 pixels on both sides: x = 20, width 260.
    const int32_t aiColumn[4] = {kRowRect[0] + 6, kRowRect[1], kRowRect[2] - 12, kRowRect[3]};
    Add(pkRoot, "Column01", aiColumn, kRowColour);
    return Save(kPath, pkRoot);
}

// An uncompressed 32-bit sheet of 32 x 32 cells, each of one colour.
bool WriteColourSheet(const std::string& kPath)
{
    constexpr uint32_t kCell = 32;
    const uint32_t uiW = kSheetColumns * kCell;
    const uint32_t uiH = kSheetRows * kCell;
    std::vector<uint32_t> kPixels(size_t(uiW) * uiH);
    for (uint32_t y = 0; y < uiH; ++y)
        for (uint32_t x = 0; x < uiW; ++x)
        {
            // Pixel (40, 33) lies in column 1 of row 1, so it takes colour 1 * 8 + 1 = 9.
            const uint8_t(&aucColour)[3] = kSheetColours[(y / kCell) * kSheetColumns + x / kCell];
            // Packed as opaque alpha, red, green, blue from the top byte down: {90, 50, 20}
            // becomes 0xFF5A3214.
            kPixels[size_t(y) * uiW + x] =
                0xFF000000u | (uint32_t(aucColour[0]) << 16) | (uint32_t(aucColour[1]) << 8) | aucColour[2];
        }
    return WriteDds32(kPath.c_str(), uiW, uiH, kPixels);
}
} // namespace sample_hair_shop_scenes

bool WriteSampleHairShopScenes(const std::string& kMenuFolder)
{
    std::string kFolder = kMenuFolder;
    // The paths are joined by plain appending, so a missing slash is added; an empty folder stays
    // empty and gives relative paths.
    if (!kFolder.empty() && kFolder.back() != '/')
        kFolder += '/';
    const std::string kShop = kFolder + "shop/";
    const std::string kIcons = kFolder + "Icon/";
    // The writers open files inside these folders, so both must exist before the first write.
    if (!os::CreateDirectories(kShop.c_str()) || !os::CreateDirectories(kIcons.c_str()))
        return false;
    namespace files = sample_hair_shop_scenes;
    // A failed write skips the writers after it, but files already written stay on disk.
    return files::WritePanel(kShop + "ShopPanel.nif") && files::WriteStyleWindow(kShop + "HairShopWin.nif") &&
           files::WriteColourSheet(kIcons + "HairColor.dds");
}
