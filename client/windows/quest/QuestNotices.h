#pragma once
// The two quest notices. QuestFinishWin sits at the right edge of the screen and shows the face of
// the NPC of a quest whose objectives are all complete (display state 8), one lit indicator per
// such quest (none with more than ten); clicking the face opens the journal at the newest one. A
// quest is announced once while the window lives. QuestNewsWin opens near the top after a level-up
// that opens quests (or reaches a level with a fixed hint); clicking its blinking head shows the
// composed text in a message window. FindNpcViewInfo finds a row of "NPCViewInfo.qzt".
// Built from "Game\QuestFinishWin.nif" and "Game\NewQuestHouse.nif". Main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class NoticePopupWin;
class NiTexture;
class PgWinBut;
class PgWinImage;
class QuestWindowOwner;
class TextureWin;

// The NPC view row whose first 16-bit field is the id (a linear search); an empty reader for id
// 0, a missing table or no such row. Fields: 0 view id, 2 face kind (32-bit), 6 a byte (for kind
// 5 the 16-bit portrait id), 8, 9, 10 appearance bytes.
ByteReader FindNpcViewInfo(uint16_t usViewId);

class QuestFinishWin : public PgWinFrame
{
public:
    static constexpr uint32_t kIndicatorCount = 10;
    static constexpr uintptr_t kOpenCommand = 10;

    bool BuildWindow(PgEventSink* pkOwner, QuestWindowOwner* pkGame);
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Collects the quests that became complete (state 8) and drops those that fell back.
    void Refresh();
    void ShowNpcFace(uint16_t usMobId);
    // Opens the journal at the newest pending quest (taking it off the list).
    void OpenNextQuest();

    const std::vector<uint16_t>& GetPending() const { return m_kPending; }
    const std::vector<uint16_t>& GetSeen() const { return m_kSeen; }
    PgWinBut* GetIndicator(uint32_t i) const { return i < kIndicatorCount ? m_apkIndicators[i] : nullptr; }
    // 1 portrait mode, 0 picture mode, -1 no face shown yet.
    int32_t GetFaceMode() const { return m_iFaceMode; }
    NiTexture* GetFaceTexture() const { return m_pkFaceTexture; }
    uint16_t GetFaceMob() const { return m_usFaceMob; }

private:
    void SetFace(bool bPortrait, NiTexture* pkTexture);

    QuestWindowOwner* m_pkGame = nullptr;
    PgWinBut* m_pkPictureButton = nullptr;
    std::vector<uint16_t> m_kPending;
    std::vector<uint16_t> m_kSeen;
    PgWinImage* m_pkPictureBack = nullptr;
    TextureWin* m_pkMask = nullptr;
    PgWinBut* m_pkPortraitButton = nullptr;
    std::unique_ptr<OneShotNifAnim> m_upEffect;
    PgWinImage* m_pkEffectParent = nullptr;
    std::array<PgWinBut*, kIndicatorCount> m_apkIndicators{};
    int32_t m_iFaceMode = -1;
    NiTexture* m_pkFaceTexture = nullptr;
    uint16_t m_usFaceMob = 0;
};

class QuestNewsWin : public PgWinFrame
{
public:
    static constexpr size_t kTextBytes = 1024;
    static constexpr uint32_t kStartKey = 0xE8352F40;
    static constexpr uint32_t kLevelKey = 0xEBF7ED48;
    static constexpr uint32_t kQuestNpcKey = 0xE8362F40;
    static constexpr uint32_t kQuestMapKey = 0xE8372F40;
    static constexpr float kBlinkSeconds = 1.5f;

    bool BuildWindow(PgEventSink* pkOwner);
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Events of the notice's message window (26: answered).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // Composes the notice for the new level (low 8 bits) and opens it when something is
    // announced; false (nothing opened) when nothing is, or a listed quest's map is missing.
    bool OnLevelUp(uint32_t uiLevel);
    void ShowText();

    // The composed text: at most kTextBytes - 1 bytes, always terminated.
    const char* GetText() const { return m_acText.data(); }
    PgWinBut* GetIcon() const { return m_pkIcon; }
    PgWinImage* GetHead(uint32_t i) const { return i < 2 ? m_apkHeads[i] : nullptr; }
    // The box that shows the text after a click on the icon (null while none is shown).
    PgWin* GetTextBox() const;

private:
    void SetText(const std::string& kText);

    PgWinBut* m_pkIcon = nullptr;
    IntervalTimer m_kBlink;
    std::unique_ptr<OneShotNifAnim> m_upEffect;
    std::array<char, kTextBytes> m_acText{};
    bool m_bOpenPending = false;
    bool m_bEffectPending = false;
    std::array<PgWinImage*, 2> m_apkHeads{};
    NoticePopupWin* m_pkMessage = nullptr;
};

QuestFinishWin* CreateQuestFinishWin(PgEventSink* pkOwner, QuestWindowOwner* pkGame);
QuestNewsWin* CreateQuestNewsWin(PgEventSink* pkOwner);
