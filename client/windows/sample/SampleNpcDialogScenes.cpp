/*
 * Builds the NPC dialog's two scenes and paints the portrait that goes with them.
 * WriteSampleNpcDialogScenes makes the folders, fills both scenes in memory and skins the button
 * scene, and saves only once the button nodes have taken their skin parts. The bust is painted
 * once and written under each sample NPC's name, so the NPCs share one face. The first failure
 * returns false and leaves what was already written.
 */
#include "client/windows/sample/SampleNpcDialogScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/OsServices.h"

#include <vector>

namespace
{
// The sample NPCs' picture names (their monster rows' byte 2; "Elder" is the welcome's NPC).
constexpr const char* kFacePictures[] = {"OldSage", "Hilde", "Elder"};

// A bust: a dark backdrop, a robe (the lower half), a face and a white beard.
std::vector<uint32_t> PaintFace()
{
    // Later shapes paint over earlier ones, so the order of the tests below matters: robe, face,
    // beard, eyes.
    std::vector<uint32_t> kPixels(kNpcFaceSide * kNpcFaceSide, 0xFF202838u);
    const auto Inside = [](int32_t iX, int32_t iY, int32_t iCx, int32_t iCy, int32_t iR) {
        return (iX - iCx) * (iX - iCx) + (iY - iCy) * (iY - iCy) <= iR * iR;
    };
    for (uint32_t y = 0; y < kNpcFaceSide; ++y)
        for (uint32_t x = 0; x < kNpcFaceSide; ++x)
        {
            const auto iX = static_cast<int32_t>(x);
            const auto iY = static_cast<int32_t>(y);
            uint32_t& ruiPixel = kPixels[y * kNpcFaceSide + x];
            // The robe is the top of a circle centred below the picture: row 80 spans x 42 to 86,
            // the last row x 2 to 126.
            if (iY >= 80 && Inside(iX, iY, 64, 140, 64))
                ruiPixel = kNpcFaceRobeColour;
            if (Inside(iX, iY, 64, 52, 26))
                ruiPixel = 0xFFE0B08Cu;
            // The limits cut the circle to rows 58 to 91, and its curve narrows the chin: row 91
            // keeps only x 57 to 71. The beard also bridges row 79, between the face's last row
            // and the robe's first.
            if (iY >= 58 && iY < 92 && iX >= 48 && iX < 80 && Inside(iX, iY, 64, 62, 30))
                ruiPixel = 0xFFF0F0F0u;
            if ((Inside(iX, iY, 54, 48, 3) || Inside(iX, iY, 74, 48, 3)))
                ruiPixel = 0xFF101010u;
        }
    return kPixels;
}
}  // namespace

void AddNpcFaceSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("NPCFace", 0, 0, static_cast<float>(kNpcFaceSide), static_cast<float>(kNpcFaceSide));
}

void AddDialogButtonSceneNodes(UiSceneWriter& kW)
{
    // The menu button: caps of 8 and a middle of 24, 22 high.
    kW.AddRect("BtnLeft", 0, 0, 8, 22);
    kW.AddRect("BtnMiddle", 8, 0, 32, 22);
    kW.AddRect("BtnRight", 32, 0, 40, 22);
    // The answer bullet: 10 x 10.
    static const char* const kStates[] = {"Nor", "Click", "Over"};
    // The states are appended to the stem, giving BtnNor, BtnClick and BtnOver, which the writer
    // below looks up by name.
    kW.AddStates("Btn", kStates, 3, 0, 30, 10, 40);
}

bool WriteSampleNpcDialogScenes(const std::string& kProgramFolder)
{
    const std::string kMenu = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/";
    const std::string kGame = kMenu + "Game";
    const std::string kFaces = kMenu + "game/NPCFaceCut";
    // The two paths spell the game folder differently. Windows takes them as one folder, a
    // case-sensitive file system as two, so both are created.
    if (!os::CreateDirectories(kGame.c_str()) || !os::CreateDirectories(kFaces.c_str()))
        return false;
    UiSceneWriter kFace;
    // The face frame keeps the whole texture: the NPC's picture is drawn through it.
    AddNpcFaceSceneNodes(kFace);
    UiSceneWriter kButtons;
    AddDialogButtonSceneNodes(kButtons);
    ApplyUiSkin(kButtons);
    if (!PointUiSkinNode(kButtons, "BtnLeft", UiSkinPart::ButtonNormal) ||
        !PointUiSkinNode(kButtons, "BtnMiddle", UiSkinPart::ButtonNormal) ||
        !PointUiSkinNode(kButtons, "BtnRight", UiSkinPart::ButtonNormal) ||
        !PointUiSkinNode(kButtons, "BtnNor", UiSkinPart::ButtonNormal) ||
        !PointUiSkinNode(kButtons, "BtnClick", UiSkinPart::ButtonPressed) ||
        !PointUiSkinNode(kButtons, "BtnOver", UiSkinPart::ButtonOver))
        return false;
    if (!kFace.Save(kGame + "/NPCFace.nif") || !kButtons.Save(kGame + "/DialogBtn.nif"))
        return false;
    const std::vector<uint32_t> kPixels = PaintFace();
    for (const char* pcName : kFacePictures)
        if (!WriteTga32((kFaces + "/" + pcName + ".tga").c_str(), kNpcFaceSide, kNpcFaceSide, kPixels))
            return false;
    return true;
}
