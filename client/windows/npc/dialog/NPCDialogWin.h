#pragma once
// The NPC dialog: the NPC's face picture in the screen's bottom-right corner and, left of it, a
// speech bubble with the dialog text, up to four menu buttons along the bubble's bottom edge, up
// to ten answer buttons inside the text and, for quest dialogs, the quest reward window. The text
// and buttons come from the NPC's script (NpcDialogData, by the NPC's monster id) or from a quest
// dialog text, both in the NPC script language (NpcScript.h).
//
// A button click becomes an event through the event sink for the in-game state (event 36 with the
// button's action text, then 35 "done"), a request the dialog sends itself (the end of the NPC
// service 8/11, the wedding 8/83, 8/91, 8/92, a town portal 6/26, a quest of the quest list
// 17/15), or a popup. The dialog closes when the own character walks more than 170 units from
// where it was opened, or at the time a quest dialog's [DELAY] names.
//
// Bounds: at most four menu buttons (further script buttons are dropped), three text blocks (the
// text past the third goes into the third), ten answer buttons (further captions are dropped) and
// 1024-byte text buffers (a longer text is cut at a character boundary). Main thread only.
#include "client/ui/controls/SpeechBubbleWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/npc/dialog/NpcDialogLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class NPCDialogWin;
class NpcDialogOwner;
class PgWinImage;
class PgWinText;
class RewardWin;
class StackPanelWin;
class UiLabel;
struct WindowRequest;

// A menu button: left cap, stretched middle and right cap of "Game\DialogBtn.nif", a centred
// caption in font 2 coloured by the button's look.
class DialogMenuButton : public PgWinBut
{
public:
    bool Build(NiNode* pkScene, PgWin* pkParent);
    // At least left cap + right cap + 3; the middle stretched between the caps, the caption over
    // the whole button.
    void SetButtonWidth(uint32_t uiWidth);
    void SetCaption(const char* pcText);
    void OnButtonState(uint32_t uiLook) override;

    const std::string& GetAction() const { return m_kAction; }
    bool HasAction() const { return m_bHasAction; }
    void SetAction(std::string_view kAction);
    void ClearAction();
    const char* GetCaption() const;

private:
    PgWinImage* m_pkLeft = nullptr;
    PgWinImage* m_pkMiddle = nullptr;
    PgWinImage* m_pkRight = nullptr;
    UiLabel* m_pkCaption = nullptr;
    std::string m_kAction;
    bool m_bHasAction = false;
};

// An answer line: a bullet image with the states "BtnNor", "BtnClick", "BtnOver" followed by the
// caption in font 3, as high as that font's line.
class DialogAnswerButton : public PgWinBut
{
public:
    bool Build(NiNode* pkScene, PgWin* pkParent);
    // Sizes the button to bullet + text + 3 by the text's height.
    void SetText(const char* pcText);
    // Bullet width + text width, nothing changed.
    uint32_t WidthForText(const char* pcText) const;
    void OnButtonState(uint32_t uiLook) override;

    const std::string& GetAction() const { return m_kAction; }
    bool HasAction() const { return m_bHasAction; }
    void SetAction(std::string_view kAction);
    const char* GetCaption() const;

private:
    PgWinImage* m_pkBullet = nullptr;
    UiLabel* m_pkCaption = nullptr;
    std::string m_kAction;
    bool m_bHasAction = false;
};

// The text area: three text blocks and ten answer buttons; lays the text out.
class NPCDialogBodyWin : public PgWin
{
public:
    static constexpr uint32_t kTextBlocks = 3;
    static constexpr uint32_t kAnswerButtons = 10;
    static constexpr int32_t kLineSpacing = 4;

    bool Build(PgWin* pkParent, NiNode* pkButtonScene, NpcDialogOwner* pkGame);
    // The plain text laid out at most uiMaxWidth wide, the row record (the menu buttons) first.
    void SetText(const char* pcText, uint32_t uiMaxWidth, const DialogLineRecord* pkRow);
    // The quest dialog's text with its answer buttons.
    void SetQuestText(uint16_t usDialogId, uint32_t uiMaxWidth, uint16_t usQuestId, uint8_t ucTag,
                      const DialogLineRecord* pkRow);
    // Answer buttons pass their notifications up unchanged.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The dialog closed: a pending scenario goes to the runner's reset.
    void PlayCloseSound() override;

    uint32_t GetUsedBlocks() const { return m_uiBlocksUsed; }
    uint32_t GetUsedButtons() const { return m_uiButtonsUsed; }
    PgWinText* GetBlock(uint32_t i) const { return i < kTextBlocks ? m_apkBlocks[i] : nullptr; }
    DialogAnswerButton* GetAnswer(uint32_t i) const { return i < kAnswerButtons ? m_apkAnswers[i] : nullptr; }
    int32_t GetPendingScenario() const { return m_iPendingScenario; }
    uint16_t GetQuestId() const { return m_usQuestId; }
    void SetOwnerGame(NpcDialogOwner* pkGame) { m_pkGame = pkGame; }

private:
    void ClearAll();
    // Puts the text into the next free block (the last one once all are used) at (0, y), wrapped
    // to the width; answers the block's height.
    uint32_t PlaceBlock(const std::string& kText, int32_t iY, uint32_t uiWidth);
    uint32_t BlockHeight(PgWinText* pkBlock, const std::string& kText, uint32_t uiWidth);
    void MeasureQuestText(const std::string& kText, uint16_t usQuestId, const DialogLineRecord* pkRow,
                          std::vector<DialogLineRecord>& rkRecords);
    DialogLineRecord MeasureLine(std::string_view kLine) const;

    NpcDialogOwner* m_pkGame = nullptr;
    uint32_t m_uiBlocksUsed = 0;
    std::array<PgWinText*, kTextBlocks> m_apkBlocks{};
    uint32_t m_uiButtonsUsed = 0;
    std::array<DialogAnswerButton*, kAnswerButtons> m_apkAnswers{};
    uint16_t m_usQuestId = 0xFFFF;
    uint8_t m_ucTag = 255;
    int32_t m_iPendingScenario = 0;
};

// The speech bubble: body, menu buttons, the quest and wedding popups and the embedded reward
// window; turns button clicks into actions.
class NPCDialogTextWin : public SpeechBubbleWin
{
public:
    static constexpr uint32_t kMenuButtons = 4;
    static constexpr uintptr_t kButtonCommand = 77777;
    static constexpr uint32_t kButtonPitch = 141;
    static constexpr uint32_t kButtonWidth = 140;
    static constexpr uint32_t kMaxQuestEntries = 20;
    static constexpr uintptr_t kFirstQuestEntry = 39;
    static constexpr uintptr_t kMarryEntry = 1003;
    static constexpr uintptr_t kDivorceEntry = 1004;

    bool BuildWindow(NPCDialogWin* pkDialog, NpcDialogOwner* pkGame);

    void ShowNpcMenu(uint16_t usNpcId, uint32_t uiMaxWidth, int32_t iSection);
    void ShowText(const char* pcText, uint32_t uiMaxWidth, bool bCloseButton);
    void ShowQuestDialog(uint16_t usNpcId, uint16_t usDialogId, uint16_t usQuestId, uint8_t ucTag, uint32_t uiMaxWidth);
    // The NPC script's section into the buffer (none: buttons only).
    void ReadNpcScript(uint16_t usNpcId, DialogTextBuffer* pkText, int32_t iSection);

    // Button notifications {77777, button}; every other command is ignored.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The popups' choices go on to the dialog.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // The popups are released with the bubble.
    void OnDestroy() override;
    // A release over the bubble with exactly one "quest_ack" answer counts as its click.
    void ProcessMouse(bool& rbHovered) override;
    // Runs the action of a button (what a click on it does).
    void RunButtonAction(PgWinBut* pkButton);

    uint32_t GetMenuButtonCount() const { return m_uiButtonCount; }
    DialogMenuButton* GetMenuButton(uint32_t i) const { return i < kMenuButtons ? m_apkButtons[i] : nullptr; }
    NPCDialogBodyWin* GetBody() const { return m_pkBody; }
    RewardWin* GetRewardWin() const { return m_pkReward; }
    StackPanelWin* GetQuestPopup() const { return m_pkQuestPopup; }
    StackPanelWin* GetWeddingPopup() const { return m_pkWeddingPopup; }
    int32_t GetDialogContext() const { return m_iContext; }
    uint8_t GetDialogTag() const { return m_ucTag; }
    bool IsPortalMode() const { return m_bPortalMode; }
    void SetPortalMode(bool bOn) { m_bPortalMode = bOn; }
    bool IsRewardChoiceRequired() const { return m_bRewardChoiceRequired; }

private:
    // The next free menu button gets the caption and the action (none for a null action); false
    // when all four are taken (the entry is dropped).
    bool AddMenuButton(const char* pcCaption, const char* pcAction);
    void HideMenuButtons();
    DialogLineRecord ButtonRow() const;
    uint32_t ButtonHeight() const;
    void PlaceMenuButtons();
    void Raise(int iKind, uintptr_t uiData);
    void Send(const WindowRequest& kRequest);

    NPCDialogWin* m_pkDialog = nullptr;
    NpcDialogOwner* m_pkGame = nullptr;
    NPCDialogBodyWin* m_pkBody = nullptr;
    uint32_t m_uiButtonCount = 0;
    std::array<DialogMenuButton*, kMenuButtons> m_apkButtons{};
    int32_t m_iContext = -1;
    uint8_t m_ucTag = 0;
    StackPanelWin* m_pkQuestPopup = nullptr;
    StackPanelWin* m_pkWeddingPopup = nullptr;
    RewardWin* m_pkReward = nullptr;
    bool m_bPortalMode = false;
    uint32_t m_uiRewardWidth = 0;
    bool m_bRewardChoiceRequired = false;
};

class NPCDialogWin : public PgWinFrame
{
public:
    // The NPC id a dialog has before its first quest dialog.
    static constexpr int32_t kNoNpc = -1;
    static constexpr float kCloseRangeSquared = 28900.0f;

    bool BuildWindow(PgEventSink* pkOwner, bool bFaceOnTop);

    void OpenMenu(uint16_t usNpcId, int32_t iSection);
    void Open(uint16_t usNpcId, const char* pcText, bool bCloseButton);
    void OpenQuestDialog(uint16_t usNpcId, uint16_t usDialogId, uint16_t usQuestId, uint8_t ucTag);
    void OpenQuestDialogNoNpc(uint16_t usDialogId, uint16_t usQuestId, uint8_t ucTag);
    // Sends 8/11, hides the face and closes the window.
    void Close();
    // The first [DELAY] n of the quest dialog text: the dialog closes n seconds from now.
    void ReadDelay(uint16_t usDialogId);

    void Update(float fTime) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // The window manager closed the dialog: the open flag clears and the face hides.
    void PlayCloseSound() override;
    // The face window is destroyed with the dialog.
    void OnDestroy() override;
    void PlayOpenSound() override {}

    NPCDialogTextWin* GetTextWin() const { return m_pkTextWin; }
    PgWinImage* GetFace() const { return m_pkFace; }
    int32_t GetNpcId() const { return m_iNpcId; }
    bool IsOpenFlag() const { return m_bOpen; }
    bool IsKeepOpen() const { return m_bKeepOpen; }
    bool HasDelay() const { return m_bDelay; }
    float GetDelayCloseTime() const { return m_fDelayCloseTime; }
    int32_t GetWeddingMode() const { return m_iWeddingMode; }
    NpcDialogOwner* GetGame() const { return m_pkGame; }
    void SendDialogRequest(const WindowRequest& kRequest);

private:
    // Steps 2 and 6 of every open: the face picture of the NPC, and the opening place.
    void ShowFace(uint16_t usNpcId);
    void PlaceTextWin(uint32_t uiRightX, uint32_t uiCentreY);
    void MarkOpened();
    void CloseAndEnd();

    NpcDialogOwner* m_pkGame = nullptr;
    PgWinImage* m_pkFace = nullptr;
    NiRefPtr<PgWin> m_spFaceRef;
    NiRefPtr<NiTexture> m_spFaceTexture;
    NPCDialogTextWin* m_pkTextWin = nullptr;
    int32_t m_iNpcId = kNoNpc;
    bool m_bOpen = false;
    bool m_bKeepOpen = false;
    float m_afOpenPos[3] = {0.0f, 0.0f, 0.0f};
    bool m_bHasOpenPos = false;
    bool m_bDelay = false;
    float m_fDelayCloseTime = 0.0f;
    int32_t m_iWeddingMode = 0;
};

// Makes the dialog; the owner offers NpcDialogOwner when it is the in-game state (null: a dialog
// without owner).
NPCDialogWin* CreateNPCDialogWin(PgEventSink* pkOwner, bool bFaceOnTop);
// Registers "NPCDialogWin" with the game window registry (argument 1: the face on top).
void RegisterNpcDialogWindows();

// The NPC's monster name (MobInfo byte 2, 32 bytes), used as face picture name; false without a
// row.
bool FindNpcDialogName(uint16_t usNpcId, std::string& rkName);
// The quest's state text of the quest list (states 4 and 6, 5, 8; others ".").
std::string GetQuestStateText(int iState);
// Replaces how the dialog without owner sends its requests (tests; null restores the zone
// session).
void SetNpcDialogSender(std::function<void(const WindowRequest&)> kSender);
