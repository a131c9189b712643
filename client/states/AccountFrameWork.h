#pragma once
// AccountFrameWork: the first game state. It draws the login screen (background scene, overlay
// images, the login panel), connects the login session, runs the version handshake with the login
// server (seed 2/7, version 3/1 answered by 3/3, launcher token 3/32 and build text 3/4), receives
// the world list (3/10), sends the player's world choice (3/11) and, on a positive answer (3/12),
// starts the world-manager login state beside itself; once that state has the avatar list it
// switches to character selection.
//
// Secrets: the typed password is never stored, logged or sent: the state keeps only the account
// name (PlayerCharData); the panel wipes its box after each submission.
//
// A failed attempt (connection failure, refused login, refused world choice) shows its message
// box and ends the program when that box is answered (its own answer, not any other box's).
//
// Created once at start-up and owned by the framework manager; entered and left any number of
// times (everything built on entry is released on leave). Main thread only.
#include "client/app/framework/PgFrameWork.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class AccountWin;
class KeyBindingList;
class NiAudioSource;
class NiAVObject;
class NiCamera;
class NiNode;
class NiTimeController;
class PgNetSession;
class PgWin;
class PgWinImage;
class WorldSelectWin;
class ShadowDecal;

class AccountFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(AccountFrameWork, PgFrameWork)
public:
    // Framework messages (first argument word) the state handles.
    enum Message : uintptr_t
    {
        MSG_WORLD_CONNECT_FAILED = 9,
        MSG_AVATAR_LIST_RECEIVED = 10,
        MSG_WORLD_LOGIN_REFUSED = 11,
        MSG_START_ZONE_LOGIN = 12,
        MSG_WORLD_ERROR = 13,
        MSG_QUIT = 14,
        MSG_WORLD_ERROR_2 = 15,
        MSG_TO_LOADING = 16,
        MSG_WORLD_ERROR_3 = 17,
        MSG_VERSION_REJECTED = 18,
        MSG_WORLD_STATUS_KEY = 19,
        MSG_BACK_TO_PANEL = 20,
    };
    // Second argument word of the message a failure box posts: the answer of a failure box,
    // which ends the program when a failed attempt is pending.
    static constexpr uintptr_t kFailureBoxAnswer = 0xFA11;

    // Texts of the state's message boxes.
    static constexpr uint32_t kTextVersionRejected = 0x3E413758u;
    static constexpr uint32_t kTextConnectFailed = 0xC50DD512u;
    static constexpr uint32_t kTextWorldConnectFailed = 0x40526158u;
    static constexpr uint32_t kTextWorldError = 0x1A1F264Bu;
    static constexpr uint32_t kTextWorldError2 = 0x414F1857u;
    static constexpr uint32_t kTextWorldError3 = 0xD11E2748u;
    static constexpr uint32_t kTextDuplicateLogin = 0x16526A50u;
    static constexpr uint32_t kTextLoginLost = 0xD009162Fu;
    static constexpr uint32_t kTextWorldLost = 0xD3141630u;
    static constexpr uint32_t kTextWorldRefusals[6] = {0x283D4D3Au, 0x29878F92u, 0xF04A3156u,
                                                       0x687C9E69u, 0xE2E3F21Au, 0x03382D26u};
    // Device key codes of the keys the state reads.
    static constexpr uint32_t kKeyF1 = 59;
    static constexpr uint32_t kKeyF5 = 63;
    static constexpr uint32_t kWorldStatusIntervalMs = 10000;

    AccountFrameWork();
    ~AccountFrameWork() override;

    bool OnEnter(const FrameWorkMessage* pkArgs) override;
    void Update(float fFrameTime) override;
    void Draw() override;
    void OnLeave() override;
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override;

    // ---- Operations of the windows ------------------------------------------------------------
    // Keeps the account name (at most 18 characters), locks the panel and connects the login
    // session to its stored address; on failure: its box, the panel reset, a failed attempt.
    // The password is not kept. A call from a window is the player's own attempt.
    void Login(const char* pcId, const char* pcPassword);
    // Sends the world window's selected world (3/11) unless none is selected or a choice is
    // outstanding.
    void ChooseWorld();
    // Back from the world list to the panel (launcher mode: the end of the program).
    void LeaveWorldList();
    void QuitFromPanel();
    // A login started by the launcher: the launcher-mode switch and a token given. Without a token
    // the player logs in through the panel.
    static bool IsLauncherLogin();
    // The publisher edition offers the developer login form on F1 (off until the program turns it
    // on at start-up).
    static void SetDeveloperLoginOffered(bool bOffered);
    static bool IsDeveloperLoginOffered();

    // ---- Requests (login session, flushed by the update) --------------------------------------
    void SendVersion();
    void SendBuildText();
    void SendWorldSelect(uint8_t ucWorld);
    void SendTokenLogin();
    void SendWorldStatusRequest();

    // ---- Handlers (answer the payload length when handled) ------------------------------------
    int On_NC_MISC_SEED_ACK(ByteReader& rkPayload);
    int On_NC_ACCOUNT_VERSION_FAIL_ACK(ByteReader& rkPayload);
    int On_NC_ACCOUNT_VERSION_OK_ACK(ByteReader& rkPayload);
    int On_NC_ACCOUNT_LOGIN_FAIL_ACK(ByteReader& rkPayload);
    int On_NC_ACCOUNT_WORLD_LIST_ACK(ByteReader& rkPayload);
    int On_NC_ACCOUNT_WORLD_SELECT_ACK(ByteReader& rkPayload);
    int On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload);
    int On_NC_ACCOUNT_WORLD_STATUS_ACK(ByteReader& rkPayload);

    // ---- What tests and the seams read ---------------------------------------------------------
    AccountWin* GetLoginPanel() const { return m_pkLoginPanel; }
    WorldSelectWin* GetWorldWindow() const { return m_pkWorldWindow; }
    // The overlays in build order: vignette, age rating, maker logo, publisher logo.
    PgWinImage* GetOverlay(int iIndex) const
    {
        PgWinImage* const apkOverlays[4] = {m_pkVignette, m_pkAgeImage, m_pkLogoImage, m_pkPublisherImage};
        return (iIndex >= 0 && iIndex < 4) ? apkOverlays[iIndex] : nullptr;
    }
    bool IsQuitPending() const { return m_bQuitPending; }
    bool IsWorldRequestSent() const { return m_bWorldRequestSent; }
    // The login session carries the attempt made on entering (not one the player submitted).
    bool IsEntryAttempt() const { return m_bEntryAttempt; }
    NiNode* GetSceneRoot() const { return m_spSceneRoot.get(); }
    NiCamera* GetCamera() const { return m_spCamera.get(); }
    NiNode* GetShadowCasterNode() const { return m_spShadowCasterNode.get(); }
    const std::vector<NiAVObject*>& GetShadowCasters() const { return m_kShadowCasters; }
    const std::vector<NiAVObject*>& GetShadowReceivers() const { return m_kShadowReceivers; }
    const std::vector<NiRefPtr<ShadowDecal>>& GetShadowProbes() const { return m_kShadowProbes; }
    NiTimeController* GetIntroController() const { return m_pkIntroController; }
    NiAudioSource* GetIntroMusic() const { return m_spIntroMusic.get(); }
    float GetCueTime(int iCue) const { return (iCue == 0 || iCue == 1) ? m_afCueTimes[iCue] : 0.0f; }
    bool IsCuePlayed(int iCue) const { return (iCue == 0 || iCue == 1) && m_abCuePlayed[iCue]; }
    NiAVObject* GetFirstLogo() const { return m_pkFirstLogo; }
    NiAVObject* GetSecondLogo() const { return m_pkSecondLogo; }
    PgNetSession* GetLoginSession() const { return m_pkLoginSession; }
    PgNetSession* GetWorldSession() const { return m_pkWorldSession; }

    // Whether the intro music has been started in this run (tests reset it).
    static void ResetIntroShownForTest();
    // The world-status request timer (tests reset it).
    static void ResetWorldStatusTimerForTest();

private:
    bool BuildScreenImages();
    bool BuildScene();
    void BuildShadows();
    void UpdateShadows();
    void ReleaseScene();
    void DrawLoginScene();
    void StartIntroMusic();
    void UpdateIntro(float fFrameTime);
    void CheckLostConnections();
    void ResetLoginPanel();
    void OpenLoginPanel();
    void ShowBox(uint32_t uiTextKey, uintptr_t uiMessage);
    // A failure box: its answer posts the message with kFailureBoxAnswer; the attempt is failed.
    void ShowFailureBox(const char* pcText, uintptr_t uiMessage);
    void DestroyWindows();
    void Quit(const char* pcReason);

    // The intro music has been started in this run (first entry done).
    static bool ms_bIntroShown;
    static bool ms_bDeveloperLoginOffered;

    PgWinImage* m_pkVignette = nullptr;
    PgWinImage* m_pkAgeImage = nullptr;
    PgWinImage* m_pkLogoImage = nullptr;
    AccountWin* m_pkLoginPanel = nullptr;
    WorldSelectWin* m_pkWorldWindow = nullptr;
    PgWinImage* m_pkPublisherImage = nullptr;
    NiRefPtr<KeyBindingList> m_spKeyBindings;
    PgNetSession* m_pkLoginSession = nullptr;
    PgNetSession* m_pkWorldSession = nullptr;
    bool m_bQuitPending = false;
    NiRefPtr<NiNode> m_spSceneRoot;
    NiRefPtr<NiCamera> m_spCamera;
    NiRefPtr<NiNode> m_spShadowCasterNode;
    std::vector<NiAVObject*> m_kShadowReceivers;
    std::vector<NiAVObject*> m_kShadowCasters;
    int32_t m_iShadowProbeCount = 0;
    // The shadow decals: probe i follows caster i over the receivers under "ShadowNode".
    std::vector<NiRefPtr<ShadowDecal>> m_kShadowProbes;
    bool m_bWorldRequestSent = false;
    // Panel mode: the login session carries the attempt made on entering, with the account the
    // player typed earlier in the run (none on the first entry). A login server that closes it
    // asks for the panel; that is no lost connection to tell the player about.
    bool m_bEntryAttempt = false;
    NiRefPtr<NiAudioSource> m_spIntroMusic;
    NiTimeController* m_pkIntroController = nullptr;
    bool m_abCuePlayed[2] = {false, false};
    NiAVObject* m_pkFirstLogo = nullptr;
    NiAVObject* m_pkSecondLogo = nullptr;
    float m_afCueTimes[2] = {0.0f, 0.0f};
    float m_fSceneStartTime = 0.0f;
};

// Installs the front-end states' creators into the application's state slots (the account state
// in slot 0); the publisher edition also offers the developer login form. Call once before the
// application starts.
void InstallFrontEndStates(bool bPublisherEdition = false);
