#pragma once
// The three windows of the character creation state, each built from a UI scene file of the menu
// folder and owned by the window manager while the state is entered:
// - CharCreateOkCancelWin ("CharCreate\CreatPanel.nif"): the explanatory text and the OK, Cancel
//   and Reset buttons; what it shows follows the state's phase.
// - CharCreateViewCtrlWin ("CharCreate\CreatCharTurnButton.nif"): two buttons that start and
//   stop the preview's turning to the left or the right.
// - CharCreateWin ("CharCreate\CreatCharInfo.nif"): the class, gender, face, hair and hair colour
//   of the shape record being made (the arrows step through the option lists), the face view's
//   picture and the name box.
// Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>

class CharCreateFrameWork;
class EditBoxWin;
class NiTexture;
class PgWinBut;
class PgWinImage;
class UiLabel;

class CharCreateOkCancelWin final : public PgWinFrame
{
public:
    enum Command : uintptr_t
    {
        CMD_OK = 0,
        CMD_CANCEL = 1,
        CMD_RESET = 2,
    };
    static constexpr uint32_t kTextPhase0 = 0x26319781u;
    static constexpr uint32_t kTextPhase2 = 0x6DA9D7EFu;
    static constexpr uint32_t kTextClass[4] = {0x8C858D9Fu, 0x2D84799Fu, 0x2B997395u, 0x2F363A92u};

    ~CharCreateOkCancelWin() override;
    bool Build(CharCreateFrameWork* pkOwner);
    // The panel's x on a screen of the width: 50 at 1024, 10 at 800, else at the right edge.
    static int32_t PlaceX(uint32_t uiScreenWidth, int32_t iWindowWidth);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void SetPhase(int32_t iPhase);
    void SetClassIndex(int32_t iIndex) { m_iClassIndex = iIndex; }

    UiLabel* GetText() const { return m_pkText; }
    PgWinBut* GetButton(Command eCommand) const { return m_apkButtons[eCommand]; }
    UiLabel* GetLabel(Command eCommand) const { return m_apkLabels[eCommand]; }

private:
    CharCreateFrameWork* m_pkOwner = nullptr;
    UiLabel* m_pkText = nullptr;
    UiLabel* m_apkLabels[3] = {};
    PgWinBut* m_apkButtons[3] = {};
    int32_t m_iClassIndex = 0;
};

class CharCreateViewCtrlWin final : public PgWinFrame
{
public:
    ~CharCreateViewCtrlWin() override;
    bool Build(CharCreateFrameWork* pkOwner);
    // A left press on a turn button toggles the turning in its direction.
    void OnChildMouse(uintptr_t uiCode, PgWin* pkSender) override;
    PgWinBut* GetLeftButton() const { return m_pkLeft; }
    PgWinBut* GetRightButton() const { return m_pkRight; }

private:
    CharCreateFrameWork* m_pkOwner = nullptr;
    PgWinBut* m_pkLeft = nullptr;
    PgWinBut* m_pkRight = nullptr;
};

class CharCreateWin final : public PgWinFrame
{
public:
    enum Command : uintptr_t
    {
        CMD_PREV_FACE = 4,
        CMD_NEXT_FACE = 5,
        CMD_PREV_HAIR = 6,
        CMD_NEXT_HAIR = 7,
        CMD_PREV_COLOUR = 8,
        CMD_NEXT_COLOUR = 9,
    };
    enum Row : int32_t
    {
        ROW_CLASS = 0,
        ROW_GENDER,
        ROW_FACE,
        ROW_HAIR,
        ROW_COLOUR,
        ROW_COUNT,
    };
    static constexpr uint32_t kTextFemale = 0xA5A096A3u;
    static constexpr uint32_t kTextMale = 0x4D5F9795u;
    static constexpr uint32_t kTextNoFace = 0xF5FDE01Bu;

    ~CharCreateWin() override;
    bool Build(uint8_t (&aucShape)[4], CharCreateFrameWork* pkOwner);
    void SetVisible(bool bVisible) override;
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    void RefreshTexts();
    void PrevFace() { StepFace(false); }
    void NextFace() { StepFace(true); }
    void PrevHair() { StepHair(false); }
    void NextHair() { StepHair(true); }
    void PrevHairColor() { StepColour(false); }
    void NextHairColor() { StepColour(true); }
    // The class bits of shape byte 0 for the class index (0-3; others change nothing), the hair
    // chosen again, the previews updated.
    void SetClass(int32_t iClassIndex);
    void SetGender(uint8_t ucBit);

    const char* GetNameText() const;
    void FocusNameBox();
    void ReleaseNameFocus();
    void ClearName();
    void SetFaceTexture(NiTexture* pkTexture);

    UiLabel* GetValue(Row eRow) const { return m_apkValues[eRow]; }
    EditBoxWin* GetNameBox() const { return m_pkNameBox; }
    PgWinImage* GetFacePicture() const { return m_pkFace; }
    int32_t GetHairPosition() const { return m_iHairPosition; }
    int32_t GetColourPosition() const { return m_iColourPosition; }
    int32_t GetFacePosition() const { return m_iFacePosition; }

private:
    void StepFace(bool bForward);
    void StepHair(bool bForward);
    void StepColour(bool bForward);
    void ChooseHairAgain();

    CharCreateFrameWork* m_pkOwner = nullptr;
    uint8_t (*m_paucShape)[4] = nullptr;
    PgWinImage* m_pkFace = nullptr;
    EditBoxWin* m_pkNameBox = nullptr;
    UiLabel* m_apkValues[ROW_COUNT] = {};
    int32_t m_iHairPosition = 0;
    int32_t m_iColourPosition = 0;
    int32_t m_iFacePosition = 0;
};

CharCreateOkCancelWin* CreateCharCreateOkCancelWin(CharCreateFrameWork* pkOwner);
CharCreateViewCtrlWin* CreateCharCreateViewCtrlWin(CharCreateFrameWork* pkOwner);
CharCreateWin* CreateCharCreateWin(uint8_t (&aucShape)[4], CharCreateFrameWork* pkOwner);
