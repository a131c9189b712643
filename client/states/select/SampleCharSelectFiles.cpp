/*
 * Builds the sample scenes of the character selection and creation screens in memory and writes
 * them to disk. Each scene writer makes a named root node, hangs shapes, marker nodes or screen
 * rectangles below it and hands the root to one shared save step. The 3D scenes use flat
 * vertex-coloured quads and scenery helpers, while the window scenes use textured rectangles laid
 * out in pixels. Two public writers create the folders first, then run the scene writers in turn
 * and stop at the first failure. Node names, positions and colours form the contract with the code
 * that loads the scenes, so a changed name or constant must be changed there too.
 */
#include "client/states/select/SampleCharSelectFiles.h"

#include "client/states/SampleFrontEndFiles.h"
#include "client/states/SampleMenuScenery.h"
#include "client/states/create/SampleCharCreateScene.h"
#include "client/states/sample/SampleButtonLooks.h"
#include "client/ui/scene/UiSceneHelpers.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiViewFrustum.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstdio>

namespace sample_char_select_files
{
using namespace SampleCharSelect;

// Maps byte channels from 0..255 to 0..1 and makes the colour opaque: 60 becomes about 0.235 and
// 255 becomes exactly 1.
NiColorRGBA Colour(const uint8_t (&aucColour)[3])
{
    return NiColorRGBA(aucColour[0] / 255.0f, aucColour[1] / 255.0f, aucColour[2] / 255.0f, 1.0f);
}

// A flat quad of both windings in the plane the two edge vectors span, from the corner.
NiRefPtr<NiTriShape> Quad(const char* pcName, const NiPoint3& kCorner, const NiPoint3& kEdgeA, const NiPoint3& kEdgeB,
                          const NiColorRGBA& kColour)
{
    // Corners run round the quad: corner, corner + A, corner + A + B, corner + B. The triangle
    // indices below depend on this order. The arrays are handed to the shape and not freed here.
    auto* pkV = new NiPoint3[4]{kCorner, kCorner.Add(kEdgeA), kCorner.Add(kEdgeA).Add(kEdgeB), kCorner.Add(kEdgeB)};
    auto* pkColours = new NiColorRGBA[4]{kColour, kColour, kColour, kColour};
    // The first two triangles cover the front, and the last two repeat them with reversed winding,
    // so the quad is visible from both sides under back-face culling.
    auto* pusTris = new uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, pkColours, nullptr, 0, 0, 4, pusTris));
    spShape->SetName(pcName);
    return spShape;
}

// Vertex colours as the emissive colour: the scene shows without lights.
void ShowVertexColours(NiNode* pkRoot)
{
    // Properties on a node also apply to what hangs below it, so one call on a root covers its
    // whole scene.
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(1);
    spColours->SetLightingMode(0);
    pkRoot->AttachProperty(spColours.get());
}

// Saving starts at the top object and follows its links, so a shape, property or texture reaches
// the file only if it is attached somewhere below that object. Returns false when the file cannot
// be saved.
bool SaveScene(const std::string& kPath, NiObject* pkTop)
{
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkTop);
    return kStream.SaveFile(kPath.c_str());
}

// The figures of the sample characters stand in their x-y plane facing +z; turned a quarter
// about y they face the camera (their +x to the screen's right).
NiMatrix3x3 FacingCamera()
{
    NiMatrix3x3 kRotate;
    // The angle is half of pi. Local +x turns to world +z, the right of the screen, and local +z
    // turns to world -x, back towards the camera at the origin.
    kRotate.FromYAngle(1.5707963f);
    return kRotate;
}

// Writes the stage: one camera at the origin, the distant scenery, then four sets of anchor,
// pedestal and move points. The constants in the header place the parts relative to each other, so
// moving the anchors also moves the pedestals and avatar points, but not the z positions of the
// fairy points.
bool WriteBackground(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("selectBack");
    ShowVertexColours(spRoot.get());

    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetName("Camera01");
    NiViewFrustum kFrustum;
    // The view is 1 wide and 0.75 high at distance 1, a 4:3 picture. At the anchors' distance of
    // 200 it spans z -100 to 100, so anchors at -75 and 75 stay inside. At the backdrop's 600 it
    // spans -300 to 300, within the wall's -400 to 400.
    kFrustum.m_fLeft = -0.5f;
    kFrustum.m_fRight = 0.5f;
    kFrustum.m_fTop = 0.375f;
    kFrustum.m_fBottom = -0.375f;
    kFrustum.m_fNear = 1.0f;
    kFrustum.m_fFar = 5000.0f;
    spCamera->SetFrustum(kFrustum);
    spRoot->AttachChild(spCamera.get());

    // The backdrop far behind the anchors, across the whole view: a night sky darkening upward
    // with its stars, shading through the backdrop colour behind the figures to a lighter haze at
    // the horizon, and a row of dark hills below it.
    spRoot->AttachChild(SampleMenuScenery::Wall("Backdrop", 600.0f, -400.0f, 400.0f, kBackdropRows, true).get());
    // The stars at 590 and the hills at 580 stand slightly nearer to the camera than the wall at
    // 600, so that the wall does not cover them.
    spRoot->AttachChild(SampleMenuScenery::Stars("Stars", 590.0f, -300.0f, 300.0f, 130.0f, 225.0f, 40).get());
    spRoot->AttachChild(SampleMenuScenery::Hills("Hills", 580.0f, -400.0f, 400.0f, kHillCrests[0], kHillCrests[1],
                                                 -300.0f, kHillCrestColour, kHillFootColour)
                            .get());
    for (int i = 0; i < 4; ++i)
    {
        char acName[32];
        NiRefPtr<NiNode> spAnchor(new NiNode());
        std::snprintf(acName, sizeof(acName), "Avatar%d", i);
        spAnchor->SetName(acName);
        // The anchor is the frame a standing figure is placed in: its origin lies 20 above the
        // pedestal's top, and its rotation turns the figure to the camera.
        spAnchor->SetTranslate(kAnchorDistance, kAnchorHeight, kAnchorZ[i]);
        spAnchor->SetRotate(FacingCamera());
        auto* pkData = new NiCollisionData(spAnchor.get());
        // The pick tests the sphere alone: with propagation off, the test does not go down into
        // whatever hangs under the anchor.
        pkData->SetCollisionMode(NiCollisionData::USE_ABV);
        pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
        // The centre is in anchor coordinates, so in the world it lies at y -10 + 5 = -5.
        // Neighbouring anchors are 50 apart and two radii make 48, so the spheres of two slots do
        // not overlap; a radius above 25 would make them do so.
        pkData->SetModelABV(new NiSphereVolume(NiPoint3(0.0f, 5.0f, 0.0f), kPickRadius));
        spAnchor->SetCollisionObject(pkData);
        spRoot->AttachChild(spAnchor.get());
        std::snprintf(acName, sizeof(acName), "Pedestal%d", i);
        spRoot->AttachChild(SampleMenuScenery::Pedestal(acName, kAnchorDistance, kPedestalTop, kAnchorZ[i],
                                                        kPedestalRadius, kPedestalHeight)
                                .get());

        NiRefPtr<NiNode> spFairyPoint(new NiNode());
        std::snprintf(acName, sizeof(acName), "RandomMove%d", i);
        spFairyPoint->SetName(acName);
        // Slots 0 to 3 give z -90, -30, 30 and 90 at heights 50, 60, 50 and 60. At distance 180
        // the view is 90 wide to each side, so the outer two points lie on its left and right
        // edges.
        spFairyPoint->SetTranslate(kAnchorDistance - 20.0f, 50.0f + 10.0f * static_cast<float>(i % 2),
                                   -90.0f + 60.0f * static_cast<float>(i));
        spRoot->AttachChild(spFairyPoint.get());

        NiRefPtr<NiNode> spAvatarPoint(new NiNode());
        std::snprintf(acName, sizeof(acName), "AvataMove%d", i);
        spAvatarPoint->SetName(acName);
        // Beside the figure's upper part: 20 nearer to the camera than the anchor, 36 above it and
        // 12 to its right. Slot 0 gets (180, 26, -63).
        spAvatarPoint->SetTranslate(kAnchorDistance - 20.0f, kAnchorHeight + 36.0f, kAnchorZ[i] + 12.0f);
        spRoot->AttachChild(spAvatarPoint.get());
    }
    return SaveScene(kPath, spRoot.get());
}

// One glow node per slot: a bright band rising from the pedestal's top behind the figure's feet.
bool WriteGlow(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("CharacterGlowall");
    for (int i = 0; i < 4; ++i)
    {
        char acName[32];
        // The names match the anchors of the background scene, one glow node for each slot number.
        std::snprintf(acName, sizeof(acName), "Avatar%d", i);
        NiRefPtr<NiNode> spGlow(new NiNode());
        spGlow->SetName(acName);
        ShowVertexColours(spGlow.get());
        // The coordinates are relative to an anchor, not to the world, since the glow node has no
        // transform of its own. The lower edge is -30 - (-10) = -20, the height of the figure's
        // feet, and the band reaches from x -14 to 14 and up to y -14. With z at -1 it lies just
        // behind a figure facing +z.
        spGlow->AttachChild(Quad("Glow", NiPoint3(-14.0f, kPedestalTop - kAnchorHeight, -1.0f),
                                 NiPoint3(28.0f, 0.0f, 0.0f), NiPoint3(0.0f, 6.0f, 0.0f), Colour(kGlowColour))
                                .get());
        spRoot->AttachChild(spGlow.get());
    }
    return SaveScene(kPath, spRoot.get());
}

bool WriteFairy(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("fairy");
    ShowVertexColours(spRoot.get());
    // A square of 4 by 4 centred on the root's origin. It lies in the y-z plane, so it faces a
    // camera looking along +x without being turned.
    spRoot->AttachChild(Quad("FairyBody", NiPoint3(0.0f, -2.0f, -2.0f), NiPoint3(0.0f, 4.0f, 0.0f),
                             NiPoint3(0.0f, 0.0f, 4.0f), Colour(kFairyColour))
                            .get());
    return SaveScene(kPath, spRoot.get());
}
// A named screen rectangle (x, y, w, h) of a UI scene, drawn in its vertex colour (texture
// coordinates over the whole rectangle, as the UI's node images need); its picture is the texture
// given, else one texel of the colour.
NiRefPtr<NiTriShape> PanelRect(const char* pcName, const int32_t (&aiPlace)[4], const uint8_t (&aucColour)[3],
                               NiRefPtr<NiSourceTexture> spPicture = NiRefPtr<NiSourceTexture>())
{
    const float x0 = static_cast<float>(aiPlace[0]);
    const float y0 = static_cast<float>(aiPlace[1]);
    // Width and height become the far corner: {400, 16, 352, 96} spans (400, 16) to (752, 112).
    const float x1 = x0 + static_cast<float>(aiPlace[2]);
    const float y1 = y0 + static_cast<float>(aiPlace[3]);
    const NiColorRGBA kColour = Colour(aucColour);
    auto* pkV = new NiPoint3[4]{NiPoint3(x0, y0, 0), NiPoint3(x1, y0, 0), NiPoint3(x1, y1, 0), NiPoint3(x0, y1, 0)};
    auto* pkColours = new NiColorRGBA[4]{kColour, kColour, kColour, kColour};
    // Texture coordinates follow the same corner order as the vertices, with (0, 0) at the
    // rectangle's x, y corner, so the picture is neither turned nor mirrored against the layout.
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{0, 0}, NiFloatPair{1, 0}, NiFloatPair{1, 1}, NiFloatPair{0, 1}};
    auto* pusTris = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, pkColours, pkUV, 1, 0, 2, pusTris));
    spShape->SetName(pcName);
    // The windows show a node's base texture (not its vertex colours), kept inside the file.
    if (!spPicture)
        spPicture = CreateColorTexture(aucColour[0], aucColour[1], aucColour[2], 255);
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(spPicture.get());
    spShape->AttachProperty(spTexturing.get());
    return spShape;
}

// A button node of a UI scene: its rectangle shows a raised button picture of the colour in the
// look its name calls for ("Click" pressed, "Over" hover and lighter), kept inside the file, with
// an arrow when it has one (the window draws the caption over it).
NiRefPtr<NiTriShape> ButtonRect(const char* pcName, const int32_t (&aiPlace)[4], const uint8_t (&aucColour)[3],
                                SampleButtonMark eMark = SampleButtonMark::None)
{
    const SampleButtonLook eLook = SampleButtonLookOfName(pcName);
    // A copy is lightened because the colour passed in is a shared constant. The sum is formed as
    // int and capped at 255, so a bright channel cannot wrap round to dark: {140, 120, 60} becomes
    // {176, 156, 96}. The vertex colour below keeps the original value.
    uint8_t aucFace[3] = {aucColour[0], aucColour[1], aucColour[2]};
    if (eLook == SampleButtonLook::Over)
        for (uint8_t& ucChannel : aucFace)
            ucChannel = static_cast<uint8_t>(std::min(255, ucChannel + 36));
    // The picture is made at the rectangle's own size, one texel for each pixel, so its edges and
    // arrow are not stretched.
    return PanelRect(pcName, aiPlace, aucColour,
                     CreateSampleButtonTexture(static_cast<uint32_t>(aiPlace[2]), static_cast<uint32_t>(aiPlace[3]),
                                               aucFace, eLook, nullptr, eMark));
}

bool WriteSelectPanel(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("SelectPanel");
    ShowVertexColours(spRoot.get());
    spRoot->AttachChild(PanelRect("Plane01", kMenuRect, kMenuColour).get());
    spRoot->AttachChild(PanelRect("TextPanel", kMenuTextRect, kMenuTextColour).get());
    // The order must match kMenuButtonRects: create, delete, start, back. Each name is joined with
    // a state, as in "StartOver", which gives twelve nodes, and the three states of a button lie
    // on the same rectangle.
    const char* const apcButtons[4] = {"CreatChar", "DelChar", "Start", "PrePage"};
    for (int b = 0; b < 4; ++b)
        for (const char* pcState : {"Nor", "Click", "Over"})
        {
            char acName[32];
            std::snprintf(acName, sizeof(acName), "%s%s", apcButtons[b], pcState);
            spRoot->AttachChild(ButtonRect(acName, kMenuButtonRects[b], kMenuButtonColour).get());
        }
    return SaveScene(kPath, spRoot.get());
}

bool WriteCreatePanel(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("CreatPanel");
    ShowVertexColours(spRoot.get());
    spRoot->AttachChild(PanelRect("Plane01", kCreatePanelRect, kCreateColour).get());
    spRoot->AttachChild(PanelRect("TextPanel", kCreateTextRect, kMenuTextColour).get());
    // The order must match kCreateButtonRects. The names are joined with the states as in the menu
    // bar, giving nine nodes.
    const char* const apcButtons[3] = {"Ok", "Cancel", "Reset"};
    for (int b = 0; b < 3; ++b)
        for (const char* pcState : {"Nor", "Click", "Over"})
        {
            char acName[32];
            std::snprintf(acName, sizeof(acName), "%s%s", apcButtons[b], pcState);
            spRoot->AttachChild(ButtonRect(acName, kCreateButtonRects[b], kMenuButtonColour).get());
        }
    return SaveScene(kPath, spRoot.get());
}

bool WriteTurnButtons(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("CreatCharTurnButton");
    ShowVertexColours(spRoot.get());
    // A turn button has only two nodes, and its normal one carries no suffix, unlike the buttons
    // of the other windows.
    for (const char* pcName : {"TurnL", "TurnLClick"})
        spRoot->AttachChild(ButtonRect(pcName, kTurnRects[0], kMenuButtonColour, SampleButtonMark::ArrowLeft).get());
    for (const char* pcName : {"TurnR", "TurnRClick"})
        spRoot->AttachChild(ButtonRect(pcName, kTurnRects[1], kMenuButtonColour, SampleButtonMark::ArrowRight).get());
    return SaveScene(kPath, spRoot.get());
}

// The info window's frame picture: the window's colour with the name box's field (a dark field
// in a light rim) around the row "Name".
NiRefPtr<NiSourceTexture> InfoPanelPicture()
{
    const int32_t iW = kInfoRect[2];
    const int32_t iH = kInfoRect[3];
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(static_cast<uint32_t>(iW), static_cast<uint32_t>(iH),
                                                   PixelFormatDesc::RGBA32));
    uint8_t* pucRgba = spPixels->GetPixels();
    // "Name" is row 5, counted from 0 in the row list of WriteInfoPanel, so y is 180 + 5 * 36 =
    // 360. Moving that row in the list means changing the 5 here.
    const int32_t iNameY = kInfoRowY0 + 5 * kInfoRowStep;
    // The field is x 98 to 241 and y 360 to 391: 2 pixels beyond the row on the left and right,
    // and 8 pixels taller, all of it downwards. Layout coordinates serve directly as picture
    // pixels because kInfoRect starts at (0, 0); a shifted frame would need its origin subtracted
    // here.
    const int32_t aiField[4] = {kInfoRowX - 2, iNameY, kInfoRowW + 4, kInfoRowH + 8};
    for (int32_t y = 0; y < iH; ++y)
        for (int32_t x = 0; x < iW; ++x)
        {
            const bool bField = x >= aiField[0] && x < aiField[0] + aiField[2] && y >= aiField[1] &&
                                y < aiField[1] + aiField[3];
            const bool bRim = bField && (x == aiField[0] || x == aiField[0] + aiField[2] - 1 || y == aiField[1] ||
                                         y == aiField[1] + aiField[3] - 1);
            const uint8_t(&aucColour)[3] = bRim ? kNameFieldRim : bField ? kNameFieldColour : kCreateColour;
            // Rows follow each other without padding, four bytes to a pixel in the order red,
            // green, blue, alpha.
            uint8_t* p = pucRgba + (static_cast<size_t>(y) * static_cast<size_t>(iW) + static_cast<size_t>(x)) * 4;
            p[0] = aucColour[0];
            p[1] = aucColour[1];
            p[2] = aucColour[2];
            p[3] = 255;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    // The picture has only its full-size level, so no smaller levels are asked for.
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

bool WriteInfoPanel(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("CreatCharInfo");
    ShowVertexColours(spRoot.get());
    spRoot->AttachChild(PanelRect("Panel", kInfoRect, kCreateColour, InfoPanelPicture()).get());
    spRoot->AttachChild(PanelRect("Face_Mask", kFaceMaskRect, kFaceMaskColour).get());
    // The position in this list sets a row's height in the window, and the arrow test below and
    // InfoPanelPicture both rely on it.
    const char* const apcRows[6] = {"Sex", "Job", "Hair", "Color", "Face", "Name"};
    for (int r = 0; r < 6; ++r)
    {
        const int32_t aiRow[4] = {kInfoRowX, kInfoRowY0 + r * kInfoRowStep, kInfoRowW, kInfoRowH};
        spRoot->AttachChild(PanelRect(apcRows[r], aiRow, kMenuTextColour).get());
        // Only rows 2 to 4 (hair, colour, face) get arrows; "Sex", "Job" and "Name" are plain
        // rectangles.
        if (r < 2 || r > 4)
            continue;
        // With the row spanning x 100 to 240, the left arrow covers 114 to 130 and the right one
        // 210 to 226, which leaves 80 pixels between them for the value.
        const int32_t aiLeft[4] = {aiRow[0] + kInfoArrowIn, aiRow[1], kInfoArrowW, kInfoRowH};
        const int32_t aiRight[4] = {aiRow[0] + kInfoRowW - kInfoArrowIn - kInfoArrowW, aiRow[1], kInfoArrowW,
                                    kInfoRowH};
        for (const char* pcState : {"Nor", "Click", "Over"})
        {
            char acName[32];
            std::snprintf(acName, sizeof(acName), "%sArrowL%s", apcRows[r], pcState);
            spRoot->AttachChild(ButtonRect(acName, aiLeft, kMenuButtonColour, SampleButtonMark::ArrowLeft).get());
            std::snprintf(acName, sizeof(acName), "%sArrowR%s", apcRows[r], pcState);
            spRoot->AttachChild(ButtonRect(acName, aiRight, kMenuButtonColour, SampleButtonMark::ArrowRight).get());
        }
    }
    return SaveScene(kPath, spRoot.get());
}
} // namespace sample_char_select_files

// Opens PanelRect to other sources without its picture argument, so the result always has the
// one-colour texture.
NiRefPtr<NiTriShape> SampleUiPanelRect(const char* pcName, const int32_t (&aiPlace)[4], const uint8_t (&aucColour)[3])
{
    return sample_char_select_files::PanelRect(pcName, aiPlace, aucColour);
}

// Returns true only when the folder exists or could be made and all four scenes were saved. After
// a failure the later files are not tried, and those already written stay on disk.
bool WriteSampleCharSelectFiles(const std::string& kMenuFolder)
{
    std::string kFolder = kMenuFolder;
    // A slash is added only when one is missing. An empty folder name stays empty, so the path
    // becomes relative to the working directory instead of starting at the root.
    if (!kFolder.empty() && kFolder.back() != '/')
        kFolder += '/';
    kFolder += "CharSelect/";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    namespace files = sample_char_select_files;
    return files::WriteBackground(kFolder + "selectBack.nif") && files::WriteGlow(kFolder + "CharacterGlowall.nif") &&
           files::WriteFairy(kFolder + "fairy.nif") && files::WriteSelectPanel(kFolder + "SelectPanel.nif");
}

bool WriteSampleCharCreateFiles(const std::string& kMenuFolder)
{
    std::string kFolder = kMenuFolder;
    if (!kFolder.empty() && kFolder.back() != '/')
        kFolder += '/';
    // Taken before kFolder is extended below, so that both folders are siblings: "menu" gives
    // "menu/Common/" and "menu/CharCreate/".
    const std::string kCommon = kFolder + "Common/";
    kFolder += "CharCreate/";
    if (!os::CreateDirectories(kFolder.c_str()) || !os::CreateDirectories(kCommon.c_str()))
        return false;
    namespace files = sample_char_select_files;
    const uint8_t aucInterface[3] = {64, 64, 64};
    // The scene writer at the end gets the menu folder as the caller passed it, not the extended
    // path. As in the selection writer, the first failure ends the chain and gives false.
    return files::WriteCreatePanel(kFolder + "CreatPanel.nif") && files::WriteTurnButtons(kFolder + "CreatCharTurnButton.nif") &&
           files::WriteInfoPanel(kFolder + "CreatCharInfo.nif") &&
           WriteSampleTga(kCommon + "LogInterface.tga", 64, 64, aucInterface) && WriteSampleCharCreateScene(kMenuFolder);
}
