#pragma once
// CharSelectFrameWork: the character selection state. It shows the account's avatars (at most
// four, from the world-manager login) through its screen (scene, avatars, menu and name input
// windows, made on every entry and let go on leaving), keeps polling the world-manager session,
// and carries out the player's start, delete, rename, create and back requests. Starting asks
// the world manager for the zone server (4/1); its answer (4/3) starts the zone login state
// beside this one; the stored settings that arrive afterwards on the world session are taken here
// (ReceivedSettings), and the zone login state's message 15 switches to the loading state.
//
// Created once at start-up and owned by the framework manager; main thread only.
#include "client/app/framework/PgFrameWork.h"

#include <cstdint>

enum class CharSelectUi : int;
class CharNameInputWin;
class CharSelectMenuWin;
class MessageWin;
class PgNetSession;

class CharSelectFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(CharSelectFrameWork, PgFrameWork)
public:
    enum Message : uintptr_t
    {
        MSG_BACK_9 = 9,
        MSG_BACK_10 = 10,
        MSG_BACK_12 = 12,
        MSG_ENTRY_FAILED = 11,
        MSG_ENTRY_FAILED_13 = 13,
        MSG_RESET = 14,
        MSG_TO_GAME = 15,
        MSG_DELETE_CONFIRMED = 16,
        MSG_DELETE_CANCELLED = 17,
        MSG_TO_ACCOUNT = 18,
        MSG_QUIT = 20,
    };
    static constexpr uint32_t kTextGameStarting = 0x24304892u;
    static constexpr uint32_t kTextEntryFailed = 0x807B787Eu;
    static constexpr uint32_t kTextNoFreeSlot = 0x8190D6C7u;
    static constexpr uint32_t kText2MustRename = 0x796E65B8u;
    static constexpr uint32_t kTextDeleteRefusedGuild = 0x867B86D0u;
    static constexpr uint32_t kTextDeleteRefused = 0x402F9560u;
    static constexpr uint32_t kTextRenameTaken = 0x3095528Au;
    static constexpr uint32_t kText2RenameDone = 0xD6E60B0Fu;
    static constexpr uint32_t kText2RenameRefused8391 = 0x0A25201Du;
    static constexpr uint32_t kTextRenameRefused8401 = 0xA9BFDEC5u;
    static constexpr uint32_t kText2RenameRefusedOther = 0xA7D8C2F0u;
    static constexpr uint32_t kTextDuplicateLogin = 0x16526A50u;
    static constexpr uint32_t kTextWorldLost = 0xCF16104Bu;
    static constexpr uint16_t kRenameOk = 208;
    static constexpr uint16_t kRenameTaken = 209;
    static constexpr uint16_t kForcedRenameOk = 8384;
    static constexpr uint16_t kDeleteRefusedGuild = 199;
    static constexpr uint8_t kNoSlot = 255;

    // The text key of a start refusal code (second-table keys are flagged); false: none listed,
    // the generic entry-failed text.
    struct RefusalText
    {
        uint32_t uiKey = 0;
        bool bSecondTable = false;
    };
    static RefusalText StartRefusalText(uint16_t usCode);

    CharSelectFrameWork() = default;
    ~CharSelectFrameWork() override;

    bool OnEnter(const FrameWorkMessage* pkArgs) override;
    void Update(float fFrameTime) override;
    void Draw() override;
    void OnLeave() override;
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override;

    // ---- Operations of the windows and the scene ----------------------------------------------
    void StartGame();
    void CreateCharacter();
    void Back();
    void OpenDeleteWindow();
    // The slot whose deletion the name input window asks to confirm (-1 none).
    void SetDeleteSlot(int32_t iSlot) { m_iSelectedSlot = iSlot; m_bDeletePending = iSlot >= 0; }
    // The slot a deletion request names (the name input window's confirmed name); -1 none.
    void SetRequestSlot(int32_t iSlot) { m_iSelectedSlot = iSlot; }
    // The player picked the avatar of a slot (0..3; others are ignored): it becomes the selected
    // slot of PlayerCharData.
    void SelectSlot(int32_t iSlot);

    // ---- Windows (made and destroyed by the screen's enter and leave operations) ----------------
    void SetWindows(CharSelectMenuWin* pkMenu, CharNameInputWin* pkNameInput)
    {
        m_pkMenuWin = pkMenu;
        m_pkNameInputWin = pkNameInput;
    }
    CharSelectMenuWin* GetMenuWin() const { return m_pkMenuWin; }
    CharNameInputWin* GetNameInputWin() const { return m_pkNameInputWin; }

    // ---- Requests (world session) --------------------------------------------------------------
    void SendStart();
    void SendDelete();
    void SendRename(const char* pcName);
    void SendForcedRename(const char* pcName);

    // ---- Handlers --------------------------------------------------------------------------------
    int On_NC_CHARACTER_START_FAIL_ACK(ByteReader& rkPayload);
    int On_NC_CHARACTER_ZONE_ADDRESS_ACK(ByteReader& rkPayload);
    int On_NC_AVATAR_DELETE_FAIL_ACK(ByteReader& rkPayload);
    int On_NC_AVATAR_DELETE_ACK(ByteReader& rkPayload);
    int On_NC_AVATAR_RENAME_ACK(ByteReader& rkPayload);
    int On_NC_RENAME_RESULT_ACK(ByteReader& rkPayload);

    // ---- What tests read -------------------------------------------------------------------------
    bool IsStartRequested() const { return m_bStartRequested; }
    bool IsDeletePending() const { return m_bDeletePending; }
    int32_t GetSelectedSlot() const { return m_iSelectedSlot; }
    MessageWin* GetMessageBox() const;
    PgNetSession* GetWorldSession() const { return m_pkWorldSession; }
    static void ResetTitleSoundForTest();

private:
    void Ui(CharSelectUi eWhat, int iSlot = -1);
    // Destroys the kept box (when it is still alive) and shows a new one with the text whose
    // confirm button posts the message (0: none); it becomes the kept box.
    void ShowBox(const char* pcText, uintptr_t uiMessage, uint32_t uiKind = 1);
    void DestroyBox();
    void SendOnWorld(int iDepartment, int iCommand, const void* pData, size_t uiLength);

    static bool ms_bTitleSoundPlayed;

    bool m_bDeletePending = false;
    int32_t m_iSelectedSlot = -1;
    MessageWin* m_pkMessageBox = nullptr;
    PgNetSession* m_pkWorldSession = nullptr;
    bool m_bStartRequested = false;
    CharSelectMenuWin* m_pkMenuWin = nullptr;
    CharNameInputWin* m_pkNameInputWin = nullptr;
};
