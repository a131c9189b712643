#pragma once
// CharCreateFrameWork: the state in which the player makes a new character. It shows four class
// cards (its scene, CharCreateScene); a click on a card chooses the class (phase 1), a click on
// the card scene in phase 1 flips the gender, OK begins the customising (phase 2: the preview
// with its face, hair and hair colour, the name box), and OK again checks the typed name and
// sends the creation request (5/1) on the world-manager session. The answer adds the new avatar
// and goes back to character selection, or shows the refusal's box. Cancel and Escape go back;
// Reset and the right mouse button return to phase 0.
//
// Created once at start-up and owned by the framework manager; main thread only.
#include "client/app/framework/PgFrameWork.h"

#include <cstdint>
#include <memory>

class CharCreateOkCancelWin;
class CharCreateScene;
class CharCreateViewCtrlWin;
class CharCreateWin;
class PgNetSession;

class CharCreateFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(CharCreateFrameWork, PgFrameWork)
public:
    enum Message : uintptr_t
    {
        MSG_TO_ACCOUNT = 9,
        MSG_REARM_NAME = 10,
        MSG_QUIT = 11,
    };
    enum Phase : int32_t
    {
        PHASE_CHOOSE = 0,
        PHASE_CHOSEN = 1,
        PHASE_CUSTOMISE = 2,
    };
    static constexpr int32_t kPreviewEnter = 102020;
    static constexpr int32_t kPreviewIdle = 102010;
    static constexpr int32_t kPreviewTurn = 102030;
    static constexpr uint8_t kInitialShape = 133;
    static constexpr float kTurnRadiansPerSecond = 2.0f;
    static constexpr float kDelayedUpdateSeconds = 0.8f;
    static constexpr uint32_t kTextNameEmpty = 0xEAF5E746u;
    static constexpr uint32_t kTextNameShort = 0xFAC40730u;
    static constexpr uint32_t kTextNameBad = 0x329D7E83u;
    static constexpr uint32_t kTextDuplicateLogin = 0x16526A50u;
    static constexpr uint32_t kTextWorldLost = 0xCF16104Bu;
    static constexpr uint16_t kSoundCard = 19;
    static constexpr uint16_t kSoundFlip = 23;
    static constexpr uint16_t kSoundReset = 17;

    // The card names of the four classes, their class ids and default weapons.
    static const char* CardName(int32_t iClassIndex);
    static uint8_t ClassIdOf(int32_t iClassIndex);
    static const char* DefaultWeapon(int32_t iClassIndex);
    // The class index of a picked object's name: 0-3 for the cards, 100 another name, 255 none.
    static int32_t ClassIndexOfName(const char* pcName);
    // The interface sound of a class id (21, 20, 18, 22 for 1, 8, 15, 22; -1 none).
    static int32_t ClassSound(uint8_t ucClassId);
    // The text key of a creation refusal code; 0 for a code without one.
    static uint32_t RefusalText(uint16_t usCode);
    // The first rule a typed name breaks as its text key (0: none): empty, shorter than 4 bytes,
    // a double-byte character outside the Hangul syllables, a name symbol in its first 90 bytes,
    // a forbidden name, a byte outside ASCII letters, digits and '_'.
    static uint32_t CheckName(const char* pcName);
    // The 21 bytes of 5/1: slot, name (16, zero-padded), shape record.
    static size_t BuildCreateReq(uint8_t ucSlot, const char* pcName, const uint8_t (&aucShape)[4],
                                 uint8_t (&aucOut)[21]);

    CharCreateFrameWork();
    ~CharCreateFrameWork() override;

    bool OnEnter(const FrameWorkMessage* pkArgs) override;
    void Update(float fFrameTime) override;
    void Draw() override;
    void OnLeave() override;
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override;

    // ---- Operations of the windows --------------------------------------------------------------
    void Confirm();
    void Cancel();
    void Reset();
    void ApplyShape();
    void ApplyFace();
    void ApplyHairAndColor();
    void ApplyHairColor();
    void StartTurnAnimation();
    void StopTurnAnimation();
    // The turn window's buttons: toggles turning and sets the direction.
    void ToggleTurning(bool bLeft);

    // ---- Steps -------------------------------------------------------------------------------------
    void HandleInput();
    void ChooseClass(int32_t iClassIndex);
    void FlipGender();
    void BeginCustomise();
    void StartFaceView();

    // ---- Answers -------------------------------------------------------------------------------------
    int On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload);
    int On_NC_AVATAR_CREATEFAIL_ACK(ByteReader& rkPayload);
    int On_NC_AVATAR_CREATESUCC_ACK(ByteReader& rkPayload);

    // ---- What tests read ------------------------------------------------------------------------
    int32_t GetPhase() const { return m_iPhase; }
    int32_t GetClassIndex() const { return m_iClassIndex; }
    bool IsMale() const { return m_bMale; }
    bool IsCardBusy() const { return m_bCardBusy; }
    int32_t GetCardSequence() const { return m_iCardSequence; }
    bool IsTurning() const { return m_bTurning; }
    bool IsTurnLeft() const { return m_bTurnLeft; }
    bool IsFaceViewOn() const { return m_bFaceViewOn; }
    bool IsRestartPending() const { return m_bRestartCards; }
    bool IsAwaitingPreview() const { return m_bAwaitingPreview; }
    bool IsDelayedUpdateDone() const { return m_bDelayedUpdateDone; }
    int32_t GetAvatarSlot() const { return m_iAvatarSlot; }
    const uint8_t (&GetShape() const)[4] { return m_aucShape; }
    uint8_t (&GetShapeForWindows())[4] { return m_aucShape; }
    const uint8_t (&GetConfirmedName() const)[16] { return m_aucName; }
    CharCreateWin* GetInfoWindow() const { return m_pkInfoWin; }
    CharCreateViewCtrlWin* GetTurnWindow() const { return m_pkTurnWin; }
    CharCreateOkCancelWin* GetPanelWindow() const { return m_pkPanelWin; }
    CharCreateScene* GetScene() const { return m_spScene.get(); }
    PgNetSession* GetSession() const { return m_pkSession; }

private:
    void SendCreate();
    void ShowBox(uint32_t uiTextKey, uintptr_t uiMessage);
    void ToSelection();

    bool m_bDelayArmed = false;
    bool m_bDelayedUpdateDone = false;
    float m_fPhase2Start = 0.0f;
    bool m_bTurning = false;
    bool m_bTurnLeft = false;
    bool m_bFaceViewOn = true;
    bool m_bCardBusy = false;
    int32_t m_iCardSequence = 0;
    bool m_bAwaitingPreview = false;
    int32_t m_iAwaitedPreview = 0;
    bool m_bRestartCards = false;
    CharCreateWin* m_pkInfoWin = nullptr;
    CharCreateViewCtrlWin* m_pkTurnWin = nullptr;
    CharCreateOkCancelWin* m_pkPanelWin = nullptr;
    std::unique_ptr<CharCreateScene> m_spScene;
    uint8_t m_aucShape[4] = {kInitialShape, 0, 0, 0};
    int32_t m_iAvatarSlot = -1;
    uint8_t m_aucName[16] = {};
    int32_t m_iPhase = PHASE_CHOOSE;
    PgNetSession* m_pkSession = nullptr;
    bool m_bMale = true;
    int32_t m_iClassIndex = 0;
    float m_fLastTime = 0.0f;
    bool m_bHaveLastTime = false;
};

// Installs the creation state's creator in its framework slot.
void InstallCharCreateFrameWork();
