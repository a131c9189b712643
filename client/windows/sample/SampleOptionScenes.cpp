/*
 * Lays out the option window's frame and its three pages, and writes each as a scene of its own.
 * The pages are built from two row helpers, one for a check and one for a slider, which place
 * their nodes from the panel's edges and a top y, so a page only chooses names and heights.
 * WriteSampleOptionScenes passes each scene through a fresh writer, the same skin step and a save,
 * stopping at the first save that fails. It creates no folder, so ResMenu/Game must exist before
 * the call.
 */
#include "client/windows/sample/SampleOptionScenes.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <string>

namespace
{
const char* const kOptButtonStates[] = {"Nor", "Click", "Over"};

// The frame is 300 x 440; the pages' panel covers its middle, (15, 56) to (285, 384) in the frame,
// so (30, 56) to (300, 384) in the pages' scenes.
constexpr float kOptShift = 15.0f;
// The rows measure from these edges, so a new shift moves the pages' rows and panels together. The
// frame's nodes use plain numbers and do not follow it.
constexpr float kOptPanelLeft = 15.0f + kOptShift;
constexpr float kOptPanelTop = 56.0f;
constexpr float kOptPanelRight = 285.0f + kOptShift;
constexpr float kOptPanelBottom = 384.0f;

// A check row's label and its check box's normal and checked pictures.
struct OptCheckRow
{
    // The three names are spelled out because the pictures do not follow from the label by one
    // rule: OtChrName goes with OtNmChNor, but WisRej with WisRejChNor.
    const char* pcLabel;
    const char* pcNormal;
    const char* pcChecked;
};
// The system page's check rows, top to bottom.
const OptCheckRow kOptSystemChecks[] = {{"MyChrName", "MyNmChNor", "MyNmChClick"},
                                        {"OtChrName", "OtNmChNor", "OtNmChClick"},
                                        {"NpcName", "NPCNmChNor", "NPCNmChClick"},
                                        {"MonName", "MonNmChNor", "MonNmChClick"},
                                        {"ItName", "ItNmChNor", "ItNmChClick"},
                                        {"HpName", "HPNmChNor", "HPNmChClick"},
                                        {"SpName", "SPNmChNor", "SPNmChClick"},
                                        {"InterfaceName", "InterfaceNmChNor", "InterfaceNmChClick"},
                                        {"SpeechName", "SpeechNmChNor", "SpeechNmChClick"},
                                        {"InterfacePosName", "InterfacePosChNor", "InterfacePosChClick"},
                                        {"ChattingHideName", "ChattingHideChNor", "ChattingHideChClick"},
                                        {"WisRej", "WisRejChNor", "WisRejChClick"},
                                        {"TrdRej", "TrdRejChNor", "TrdRejChClick"},
                                        {"ParRej", "ParRejChNor", "ParRejChClick"},
                                        {"AgRej", "AgRejChNor", "AgRejChClick"},
                                        {"SystemMsgRej", "SystemMsgChNor", "SystemMsgChClick"},
                                        {"OKMsgBoxRej", "OKMsgBoxChNor", "OKMsgBoxChClick"},
                                        {"ChatInputRej", "ChatInputChNor", "ChatInputChClick"}};
// The graphic page's checked pictures (its rows lie among the sliders).
const char* const kOptGraphicChecked[] = {"ChrOlineChClick", "WindowModClick",    "MultiSampleClick",
                                          "GlowEffectClick", "CameraShaketClick", "ChrAuraClick"};

// A labelled check: the label on the left, the check box (normal and checked pictures) at the right.
void OptAddCheckRow(UiSceneWriter& kW, const char* pcLabel, const char* pcNormal, const char* pcChecked, float fY)
{
    kW.AddRect(pcLabel, kOptPanelLeft + 8, fY, kOptPanelRight - 36, fY + 14);
    // Both pictures take the same 14 x 14 square, x 272 to 286, so switching between them does not
    // move the box. The label ends at 264, 8 pixels short of it.
    kW.AddRect(pcNormal, kOptPanelRight - 28, fY, kOptPanelRight - 14, fY + 14);
    kW.AddRect(pcChecked, kOptPanelRight - 28, fY, kOptPanelRight - 14, fY + 14);
}

// A labelled slider: the label above, the track with its low and high buttons below.
void OptAddSliderRow(UiSceneWriter& kW, const char* pcStem, float fY)
{
    const std::string kStem(pcStem);
    // The stem alone names the label, and the other names grow from it: LongGround gives
    // LongGroundBar, LongGroundBarLowNor, LongGroundBarHighNor and so on, eight nodes in a row.
    kW.AddRect(pcStem, kOptPanelLeft + 8, fY, kOptPanelRight - 8, fY + 14);
    // The track runs from x 56 to 274, 4 pixels clear of the button at each end. The buttons are
    // 14 high against its 10, so they start 2 pixels higher and the row ends at fY + 30.
    kW.AddRect((kStem + "Bar").c_str(), kOptPanelLeft + 26, fY + 18, kOptPanelRight - 26, fY + 28);
    kW.AddStates((kStem + "BarLow").c_str(), kOptButtonStates, 3, kOptPanelLeft + 8, fY + 16, kOptPanelLeft + 22, fY + 30);
    kW.AddStates((kStem + "BarHigh").c_str(), kOptButtonStates, 3, kOptPanelRight - 22, fY + 16, kOptPanelRight - 8, fY + 30);
}

// The skin, then every checked picture the page holds shows a tick (the normal picture stays an
// empty box), so a set option reads as set.
void OptSkinPage(UiSceneWriter& kW)
{
    // The skin goes on first, and the ticks then take the place of what it chose for the checked
    // pictures.
    ApplyUiSkin(kW);
    // One function serves all four scenes, so the names are tried against whatever the writer
    // holds and absent ones are passed over. The frame has none of them and gets the plain skin.
    for (const OptCheckRow& kRow : kOptSystemChecks)
        if (kW.Has(kRow.pcChecked))
            PointUiLabelNode(kW, kRow.pcChecked, UiSkinLabel::CheckTicked);
    // A name here must match the one its page adds, letter for letter. A mismatch raises no error:
    // Has is false and the box is left without its tick.
    for (const char* pcChecked : kOptGraphicChecked)
        if (kW.Has(pcChecked))
            PointUiLabelNode(kW, pcChecked, UiSkinLabel::CheckTicked);
}
}  // namespace

void AddOptionFrameSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 300, 440);
    kW.AddRect("Theme", 0, 0, 300, 24);
    kW.AddRect("WinTitle", 30, 4, 270, 20);
    kW.AddStates("Cls", kOptButtonStates, 3, 278, 4, 294, 20);
    kW.AddRect("SubTitle01", 15, 30, 150, 50);
    kW.AddRect("SubTitle02", 150, 30, 285, 50);
    // The note line fits between the pages' panel, which ends at 384, and the buttons, which start
    // at 410.
    kW.AddRect("Text01", 15, 388, 285, 404);
    // Three buttons of 84 with gaps and margins of 12 fill the width: 3 * 84 + 4 * 12 = 300.
    kW.AddStates("Ok", kOptButtonStates, 3, 12, 410, 96, 432);
    kW.AddStates("Creat", kOptButtonStates, 3, 108, 410, 192, 432);
    kW.AddStates("Quit", kOptButtonStates, 3, 204, 410, 288, 432);
}

void AddOptionGraphicSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel_Graphic", kOptPanelLeft, kOptPanelTop, kOptPanelRight, kOptPanelBottom);
    kW.AddRect("MovingPoint", 0, 0, 8, 12);
    // Sliders are 30 high and stand 36 apart here, so 6 pixels stay free between them; the third
    // ends at y 164, before the check row at 172.
    OptAddSliderRow(kW, "LongGround", kOptPanelTop + 6);
    OptAddSliderRow(kW, "LongObject", kOptPanelTop + 42);
    OptAddSliderRow(kW, "ChrShadow", kOptPanelTop + 78);
    OptAddCheckRow(kW, "ChrOline", "ChrOlineChNor", "ChrOlineChClick", kOptPanelTop + 116);
    // The caption is named by the bare stem and the button's looks add a state to it, so the names
    // do not clash. The button is 22 high against the caption's 18 and starts 2 higher, which
    // centres the two on each other.
    kW.AddRect("Resolution", kOptPanelLeft + 8, kOptPanelTop + 138, kOptPanelLeft + 120, kOptPanelTop + 156);
    kW.AddStates("Resolution", kOptButtonStates, 3, kOptPanelLeft + 124, kOptPanelTop + 136, kOptPanelRight - 14, kOptPanelTop + 158);
    OptAddCheckRow(kW, "WindowMod", "WindowModNor", "WindowModClick", kOptPanelTop + 166);
    OptAddCheckRow(kW, "MultiSample", "MultiSampleNor", "MultiSampleClick", kOptPanelTop + 188);
    OptAddCheckRow(kW, "GlowEffect", "GlowEffectNor", "GlowEffectClick", kOptPanelTop + 210);
    // The checked picture's name has an extra "t", and kOptGraphicChecked spells it the same way;
    // change both together or the tick is lost.
    OptAddCheckRow(kW, "CameraShake", "CameraShakeNor", "CameraShaketClick", kOptPanelTop + 232);
    OptAddCheckRow(kW, "ChrAura", "ChrAuraNor", "ChrAuraClick", kOptPanelTop + 254);
}

void AddOptionSoundSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel_Sound", kOptPanelLeft, kOptPanelTop, kOptPanelRight, kOptPanelBottom);
    kW.AddRect("MovingPoint", 0, 0, 8, 12);
    // With only four sliders the step is 42 instead of the graphic page's 36.
    OptAddSliderRow(kW, "ToSdOpt", kOptPanelTop + 10);
    OptAddSliderRow(kW, "BaGdOpt", kOptPanelTop + 52);
    OptAddSliderRow(kW, "EfSdOpt", kOptPanelTop + 94);
    OptAddSliderRow(kW, "EnEfOpt", kOptPanelTop + 136);
}

void AddOptionSystemSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel_System", kOptPanelLeft, kOptPanelTop, kOptPanelRight, kOptPanelBottom);
    // Eighteen rows, 17 apart, start at y 62; the last starts at 62 + 17 * 17 = 351 and ends at
    // 365. One more would end at 382, just inside the panel's 384, and a second would not fit.
    float fY = kOptPanelTop + 6;
    for (const OptCheckRow& kRow : kOptSystemChecks)
    {
        OptAddCheckRow(kW, kRow.pcLabel, kRow.pcNormal, kRow.pcChecked, fY);
        fY += 17;
    }
}

bool WriteSampleOptionScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    struct File
    {
        const char* pcName;
        void (*pfnAdd)(UiSceneWriter&);
    };
    const File akFiles[] = {{"/Option_common.nif", &AddOptionFrameSceneNodes},
                            {"/Option_Graphic.nif", &AddOptionGraphicSceneNodes},
                            {"/Option_Sound.nif", &AddOptionSoundSceneNodes},
                            {"/Option_System.nif", &AddOptionSystemSceneNodes}};
    for (const File& kFile : akFiles)
    {
        UiSceneWriter kWriter;
        kFile.pfnAdd(kWriter);
        OptSkinPage(kWriter);
        if (!kWriter.Save(kGame + kFile.pcName))
            return false;
    }
    return true;
}
