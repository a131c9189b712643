#include "client/windows/sample/SampleHudExtrasScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"

#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// The mark's picture: warm yellow, lighter at the top, with a thin amber rim round each face, so
// the mark reads as a solid, lit object and not a flat patch of colour. Its blue stays below 17, far
// from the pale yellow of the interface's letters (a window over the mark is told apart from it).
NiRefPtr<NiSourceTexture> TipMarkTexture()
{
    constexpr uint32_t kSide = 16;
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kSide, kSide, PixelFormatDesc::RGBA32));
    uint8_t* pucPixel = spPixels->GetPixels();
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x, pucPixel += 4)
        {
            const bool bRim = x == 0 || y == 0 || x + 1 == kSide || y + 1 == kSide;
            // Almost no blue: a pure, warm yellow that the windows' yellow letters never match.
            pucPixel[0] = bRim ? 214 : 255;
            pucPixel[1] = static_cast<uint8_t>(bRim ? 132 : 242 - 2 * y);
            pucPixel[2] = static_cast<uint8_t>(bRim ? 4 : 16 - y);
            pucPixel[3] = 255;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

// The faces of boxes gathered into one shape: four corners a face, each face the whole picture,
// shaded by its direction (the top brightest, the sides a little darker) so the edges show.
struct MarkMesh
{
    std::vector<NiPoint3> kPoints;
    std::vector<NiColorRGBA> kShades;
    std::vector<NiFloatPair> kUV;
    std::vector<uint16_t> kTris;

    void Face(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d, float fShade)
    {
        const auto usFirst = static_cast<uint16_t>(kPoints.size());
        for (const NiPoint3& p : {a, b, c, d})
            kPoints.push_back(p);
        for (int i = 0; i < 4; ++i)
            kShades.push_back(NiColorRGBA(fShade, fShade, fShade, 1.0f));
        for (const NiFloatPair& uv : {NiFloatPair{0, 0}, NiFloatPair{1, 0}, NiFloatPair{1, 1}, NiFloatPair{0, 1}})
            kUV.push_back(uv);
        // Both windings: the mark shows whatever side the renderer culls.
        for (const uint16_t i : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2})
            kTris.push_back(static_cast<uint16_t>(usFirst + i));
    }

    // A standing block from z0 to z1, its half widths at the foot and at the head (a taper).
    void Block(float fZ0, float fZ1, float fFoot, float fHead)
    {
        const float f = fFoot;
        const float h = fHead;
        const NiPoint3 akFoot[4] = {NiPoint3(-f, -f, fZ0), NiPoint3(f, -f, fZ0), NiPoint3(f, f, fZ0), NiPoint3(-f, f, fZ0)};
        const NiPoint3 akHead[4] = {NiPoint3(-h, -h, fZ1), NiPoint3(h, -h, fZ1), NiPoint3(h, h, fZ1), NiPoint3(-h, h, fZ1)};
        const float afSide[4] = {0.92f, 1.0f, 0.94f, 0.97f};
        for (int i = 0; i < 4; ++i)
        {
            const int j = (i + 1) % 4;
            Face(akHead[i], akHead[j], akFoot[j], akFoot[i], afSide[i]);
        }
        Face(akHead[0], akHead[1], akHead[2], akHead[3], 1.0f);
        Face(akFoot[0], akFoot[1], akFoot[2], akFoot[3], 0.9f);
    }

    NiRefPtr<NiTriShape> Shape(const char* pcName) const
    {
        const auto usCount = static_cast<uint16_t>(kPoints.size());
        auto* pkV = new NiPoint3[usCount];
        auto* pkColours = new NiColorRGBA[usCount];
        auto* pkUV = new NiFloatPair[usCount];
        for (uint16_t i = 0; i < usCount; ++i)
        {
            pkV[i] = kPoints[i];
            pkColours[i] = kShades[i];
            pkUV[i] = kUV[i];
        }
        auto* pusTris = new uint16_t[kTris.size()];
        std::copy(kTris.begin(), kTris.end(), pusTris);
        NiRefPtr<NiTriShape> spShape(new NiTriShape(usCount, pkV, nullptr, pkColours, pkUV, 1, 0,
                                                    static_cast<uint16_t>(kTris.size() / 3), pusTris));
        spShape->SetName(pcName);
        return spShape;
    }
};

// The tip's mark above the character: under a "Scene Root" node a yellow exclamation mark standing
// high above the scene's origin (z up): a bar that widens toward its head over a square dot,
// textured, shaded by face and drawn by its own colours (no light needed). A box around it is its
// collision volume, so that the world's click picks the mark.
bool SaveTipMarkScene(const std::string& kPath)
{
    // The mark is modelled above its origin, clear of a figure whose look-at point is its feet.
    constexpr float kRise = 48.0f;
    // Its foot no lower than the flat mark it replaces, clear of the name plates below it.
    constexpr float kDotFoot = kRise - 2.0f;
    constexpr float kBarFoot = kRise + 7.0f;
    constexpr float kBarHead = kRise + 26.0f;
    MarkMesh kMesh;
    kMesh.Block(kDotFoot, kDotFoot + 7.0f, 3.5f, 3.5f);
    kMesh.Block(kBarFoot, kBarHead, 2.5f, 4.5f);
    NiRefPtr<NiTriShape> spMark = kMesh.Shape("ExclaMark");
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(TipMarkTexture().get());
    spMark->AttachProperty(spTexturing.get());
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spMark->AttachProperty(spColours.get());
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    spMark->AttachProperty(spMaterial.get());
    NiRefPtr<NiNode> spSceneRoot(new NiNode());
    spSceneRoot->SetName("Scene Root");
    spSceneRoot->AttachChild(spMark.get());
    auto* pkCollision = new NiCollisionData(spSceneRoot.get());
    pkCollision->SetCollisionMode(NiCollisionData::USE_ABV);
    pkCollision->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    const float afExtent[3] = {6.5f, 6.5f, (kBarHead - kDotFoot) / 2.0f + 2.0f};
    pkCollision->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(0, 0, (kBarHead + kDotFoot) / 2.0f), NiPoint3(1, 0, 0),
                                             NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->AttachChild(spSceneRoot.get());
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spRoot.get());
    return kStream.SaveFile(kPath.c_str());
}

const char* const kHudExtrasStates[] = {"Nor", "Click", "Over"};

bool WriteHudExtrasSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    return kWriter.Save(kPath);
}

// A vertical scroll bar at x over [y0, y1): track, arrows and thumb.
void AddHudExtrasSlideBar(UiSceneWriter& kW, float fX, float fY0, float fY1)
{
    kW.AddRect("SlideBar", fX, fY0 + 12, fX + 12, fY1 - 12);
    kW.AddStates("SlideBar_UpBtn", kHudExtrasStates, 3, fX, fY0, fX + 12, fY0 + 12);
    kW.AddStates("SlideBar_DnBtn", kHudExtrasStates, 3, fX, fY1 - 12, fX + 12, fY1);
    kW.AddRect("SlideBar_SlideBtnMiddle", fX, fY0 + 12, fX + 12, fY0 + 24);
}
}  // namespace

void AddRankingSceneNodes(UiSceneWriter& kW)
{
    // Title bar, the winner's name over the caption, six column headers, ten rows, close below.
    kW.AddRect("Frame", 0, 0, 420, 300);
    kW.AddRect("Theme", 0, 0, 420, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 380, 18);
    kW.AddStates("Cls", kHudExtrasStates, 3, 402, 2, 418, 18);
    kW.AddRect("Panel01", 4, 22, 416, 270);
    kW.AddRect("Txt01", 80, 34, 300, 50);
    kW.AddRect("Txt02", 80, 56, 300, 70);
    char acName[32];
    for (int i = 1; i <= 6; ++i)
    {
        const float fX = 8.0f + static_cast<float>(i - 1) * 64.0f;
        std::snprintf(acName, sizeof(acName), "Title%02dNor", i);
        kW.AddRect(acName, fX, 74, fX + 62, 88);
        std::snprintf(acName, sizeof(acName), "Title%02dOver", i);
        kW.AddRect(acName, fX, 74, fX + 62, 88);
    }
    kW.AddRect("Text01", 8, 90, 392, 250);
    kW.AddRect("ColumnBarNor", 8, 90, 392, 106);
    kW.AddRect("ColumnBarClick", 8, 90, 392, 106);
    kW.AddRect("ColumnBarOver", 8, 90, 392, 106);
    for (int i = 1; i <= 6; ++i)
    {
        const float fX = 8.0f + static_cast<float>(i - 1) * 64.0f;
        std::snprintf(acName, sizeof(acName), "Column%02d", i);
        kW.AddRect(acName, fX, 91, fX + 62, 105);
    }
    AddHudExtrasSlideBar(kW, 414, 90, 250);
    kW.AddStates("Btn01", kHudExtrasStates, 3, 170, 274, 250, 294);
}

void AddScoreBoardSceneNodes(UiSceneWriter& kW)
{
    // A narrow board: title with the toggle, five headers, ten rows.
    kW.AddRect("Frame", 0, 0, 300, 200);
    kW.AddRect("Theme", 0, 0, 300, 20);
    kW.AddRect("WinTitle", 20, 2, 260, 18);
    kW.AddRect("Cls", 282, 2, 298, 18);
    kW.AddRect("ClsClick", 282, 2, 298, 18);
    kW.AddRect("ClsOver", 282, 2, 298, 18);
    kW.AddRect("Plane", 2, 22, 298, 198);
    kW.AddRect("Win", 4, 22, 20, 38);
    kW.AddRect("Lose", 22, 22, 38, 38);
    char acName[32];
    const float afWidths[5] = {40, 60, 100, 46, 46};
    float fX = 4;
    for (int i = 1; i <= 5; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Title%02d", i);
        kW.AddRect(acName, fX, 40, fX + afWidths[i - 1] - 2, 54);
        std::snprintf(acName, sizeof(acName), "Title%02dClick", i);
        kW.AddRect(acName, fX, 40, fX + afWidths[i - 1] - 2, 54);
        std::snprintf(acName, sizeof(acName), "Title%02dOver", i);
        kW.AddRect(acName, fX, 40, fX + afWidths[i - 1] - 2, 54);
        fX += afWidths[i - 1];
    }
    kW.AddRect("Plane01", 4, 56, 296, 196);
    kW.AddRect("ColumnBarNor", 4, 56, 296, 70);
    fX = 4;
    for (int i = 1; i <= 5; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Column%02d", i);
        kW.AddRect(acName, fX, 57, fX + afWidths[i - 1] - 2, 69);
        fX += afWidths[i - 1];
    }
}

void AddBeginnerTipSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 320, 260);
    kW.AddRect("Theme", 0, 0, 320, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 280, 18);
    kW.AddStates("Cls", kHudExtrasStates, 3, 302, 2, 318, 18);
    kW.AddRect("Panel01", 4, 22, 316, 200);
    kW.AddRect("Panel02", 4, 202, 316, 256);
    kW.AddRect("TextField01", 8, 26, 296, 196);
    // The text column starts past the row bar's lit left rim, so the first letters stand on its face.
    kW.AddRect("ColumnNor", 8, 26, 296, 40);
    kW.AddRect("Column01", 18, 27, 294, 39);
    AddHudExtrasSlideBar(kW, 300, 26, 196);
    kW.AddStates("PrePage", kHudExtrasStates, 3, 8, 206, 40, 222);
    kW.AddStates("NextPage", kHudExtrasStates, 3, 44, 206, 76, 222);
    kW.AddStates("Draw", kHudExtrasStates, 3, 236, 230, 312, 250);
    kW.AddRect("WindowModNor", 8, 232, 22, 246);
    kW.AddRect("WindowModClick", 8, 232, 22, 246);
    kW.AddRect("Text01", 26, 232, 220, 246);
}

void AddGoddessWingSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 260, 170);
    kW.AddRect("WinTitle", 20, 2, 220, 18);
    kW.AddStates("Cls", kHudExtrasStates, 3, 242, 2, 258, 18);
    kW.AddRect("Panel01", 4, 22, 256, 166);
    kW.AddRect("Slot00", 10, 28, 44, 62);
    kW.AddRect("Textbox_Exp", 50, 28, 250, 62);
    kW.AddStates("List", kHudExtrasStates, 3, 10, 70, 250, 90);
    for (int i = 1; i <= 3; ++i)
    {
        const float fX = 10.0f + static_cast<float>(i - 1) * 82.0f;
        char acName[24];
        for (const char* pcState : kHudExtrasStates)
        {
            std::snprintf(acName, sizeof(acName), "Btn%s%02d", pcState, i);
            kW.AddRect(acName, fX, 130, fX + 76, 152);
        }
    }
}

namespace
{
// The sample world's picture, drawn at half scale (252 x 178 over the map's 504 x 356 pixels): a
// sea, a western land whose middle holds Hollowmere's fields and town (where the world map's
// avatar row marks it, (180, 150) in the window), forests, hills in the north with a river down
// to the sea, region borders in dots, and an eastern isle. No red anywhere: the avatar is the red
// mark on it.
constexpr uint32_t kWorldPictureW = 252;
constexpr uint32_t kWorldPictureH = 178;
// The whole window's picture at half scale (512 x 384): a gold rim, a bronze title strip and the
// world's picture below it from (2, 12).
constexpr uint32_t kWorldFrameW = 256;
constexpr uint32_t kWorldFrameH = 192;
constexpr uint32_t kWorldInFrameX = 2;
constexpr uint32_t kWorldInFrameY = 12;

uint32_t Argb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// A small deterministic grain (0..15) per pixel.
uint32_t Grain(uint32_t x, uint32_t y)
{
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) & 15u;
}

bool InEllipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

bool IsLand(float x, float y)
{
    return InEllipse(x, y, 100, 78, 82, 56) || InEllipse(x, y, 66, 128, 48, 34) || InEllipse(x, y, 150, 118, 30, 28) ||
           InEllipse(x, y, 210, 96, 34, 52);
}

std::vector<uint32_t> PaintWorldPicture()
{
    std::vector<uint32_t> kArgb(static_cast<size_t>(kWorldPictureW) * kWorldPictureH);
    for (uint32_t y = 0; y < kWorldPictureH; ++y)
        for (uint32_t x = 0; x < kWorldPictureW; ++x)
        {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            const uint32_t g = Grain(x, y);
            uint32_t c = Argb(24 + g / 2, 60 + g + y / 12, 112 + g);  // the sea, lighter to the south
            if (IsLand(fx, fy))
            {
                const bool bCoast = !IsLand(fx - 2, fy) || !IsLand(fx + 2, fy) || !IsLand(fx, fy - 2) || !IsLand(fx, fy + 2);
                if (bCoast)
                    c = Argb(200 + g, 184 + g, 124 + g);  // sand
                else if (InEllipse(fx, fy, 128, 42, 30, 16))
                    c = Argb(118 + g * 2, 108 + g * 2, 96 + g * 2);  // the northern hills
                else if (InEllipse(fx, fy, 94, 69, 18, 13))
                    c = Argb(156 + g, 182 + g, 100 + g);  // Hollowmere's fields
                else if (InEllipse(fx, fy, 56, 60, 22, 18) || InEllipse(fx, fy, 70, 130, 26, 16) ||
                         InEllipse(fx, fy, 212, 80, 16, 26))
                    c = Argb(44 + g, 96 + g * 2, 50 + g);  // forests
                else
                    c = Argb(92 + g * 2, 142 + g * 2, 74 + g);  // grassland
                // The river from the hills to the southern sea.
                const float fRiverX = 132.0f + 10.0f * std::sin(fy / 9.0f);
                if (fy > 50 && std::fabs(fx - fRiverX) < 1.6f)
                    c = Argb(60 + g, 110 + g, 170 + g);
                // Region borders in dots: Hollowmere's region from the west and from the hills.
                if ((std::fabs(fx - 118) < 0.8f && fy > 56 && fy < 112 && (y / 3) % 2 == 0) ||
                    (std::fabs(fy - 100) < 0.8f && fx > 40 && fx < 118 && (x / 3) % 2 == 0))
                    c = Argb(230, 222, 180);
            }
            // Hollowmere's town: a pale block of roofs at the middle of its fields.
            if (InEllipse(fx, fy, 94, 69, 4, 3))
                c = Argb(236, 226, 196);
            kArgb[static_cast<size_t>(y) * kWorldPictureW + x] = c;
        }
    return kArgb;
}

// The columns x0 to x0 + w of the world's picture.
std::vector<uint32_t> PictureColumns(const std::vector<uint32_t>& kArgb, uint32_t uiX0, uint32_t uiW)
{
    std::vector<uint32_t> kPart(static_cast<size_t>(uiW) * kWorldPictureH);
    for (uint32_t y = 0; y < kWorldPictureH; ++y)
        for (uint32_t x = 0; x < uiW; ++x)
            kPart[static_cast<size_t>(y) * uiW + x] = kArgb[static_cast<size_t>(y) * kWorldPictureW + uiX0 + x];
    return kPart;
}

// The window's whole picture: the world's picture in a gold rim under a bronze title strip.
std::vector<uint32_t> PaintWorldFrame(const std::vector<uint32_t>& kWorld)
{
    std::vector<uint32_t> kArgb(static_cast<size_t>(kWorldFrameW) * kWorldFrameH);
    for (uint32_t y = 0; y < kWorldFrameH; ++y)
        for (uint32_t x = 0; x < kWorldFrameW; ++x)
        {
            const uint32_t g = Grain(x + 300, y);
            uint32_t c = Argb(150 - y + g, 112 - y + g, 56 + g / 2);  // the title strip's bronze
            if (x < kWorldInFrameX || y < 1 || x + kWorldInFrameX >= kWorldFrameW || y + 2 >= kWorldFrameH)
                c = Argb(214, 186, 112);  // the gold rim
            else if (y >= kWorldInFrameY && y < kWorldInFrameY + kWorldPictureH && x < kWorldInFrameX + kWorldPictureW)
                c = kWorld[static_cast<size_t>(y - kWorldInFrameY) * kWorldPictureW + (x - kWorldInFrameX)];
            kArgb[static_cast<size_t>(y) * kWorldFrameW + x] = c;
        }
    return kArgb;
}
}  // namespace

void AddWorldMapSceneNodes(UiSceneWriter& kW)
{
    // The frame node is "Panel02": the whole window, drawn over the two halves "Panel01:0" and
    // ":1", so it carries the world's picture as well as each half does.
    const std::vector<uint32_t> kWorld = PaintWorldPicture();
    kW.AddPicture("Panel02", 0, 0, 512, 384, kWorldFrameW, kWorldFrameH, PaintWorldFrame(kWorld));
    constexpr uint32_t kHalfW = kWorldPictureW / 2;
    kW.AddPicture("Panel01:0", 4, 24, 256, 380, kHalfW, kWorldPictureH, PictureColumns(kWorld, 0, kHalfW));
    kW.AddPicture("Panel01:1", 256, 24, 508, 380, kHalfW, kWorldPictureH, PictureColumns(kWorld, kHalfW, kHalfW));
    kW.AddRect("ClsNor", 492, 4, 508, 20);
    kW.AddRect("ClsOver", 492, 4, 508, 20);
    kW.AddRect("ClsClick", 492, 4, 508, 20);
    kW.AddRect("MapName", 20, 4, 480, 20);
    kW.AddRect("Avatar01", 0, 0, 24, 24);
    kW.AddRect("Avatar02", 0, 0, 24, 24);
}

bool WriteSampleHudExtrasScenes(const std::string& kGame)
{
    // The world map's avatars show as red marks over the map's panels.
    UiSceneWriter kWorld;
    AddWorldMapSceneNodes(kWorld);
    ApplyUiSkin(kWorld);
    if (!PointUiSkinNode(kWorld, "Avatar01", UiSkinPart::GaugeHp) || !PointUiSkinNode(kWorld, "Avatar02", UiSkinPart::GaugeHp))
        return false;
    return WriteHudExtrasSkinned(kGame + "/RankingWin.nif", AddRankingSceneNodes) &&
           WriteHudExtrasSkinned(kGame + "/KDScoreRealTime.nif", AddScoreBoardSceneNodes) &&
           WriteHudExtrasSkinned(kGame + "/BeginnerTip.nif", AddBeginnerTipSceneNodes) &&
           WriteHudExtrasSkinned(kGame + "/GoddessWing.nif", AddGoddessWingSceneNodes) &&
           kWorld.Save(kGame + "/WorldMap.nif") && SaveTipMarkScene(kGame + "/BegginnerTip01.nif");
}
