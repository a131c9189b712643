#pragma once
// ActionMgr: the current action of one animated body of a character (its own body, its
// metamorphosed body or its mount) and the release of the action's effects and sounds when the
// sequence passes their times, once per frame (Update) or when the sequence's text keys say so
// (OnTextKey on the bound record).
//
// The manager holds plain pointers: the owner outlives it (it is a member of the owner), the
// director is the owner's, the table and records live in the action-table registry until exit.
// Effects and sounds leave through ActionEventHooks, installed at start-up; without a receiver an
// event is marked released and nothing plays. Main thread only.
#include <cstdint>
#include <functional>

class Char;
class ActionTable;
class NiSequenceDirector;
struct ActionRecord;

struct ActionEventHooks
{
    // Effect uiIndex of the record for the owner towards the target (may be null); the server
    // position flag is passed for effect 0 of a skill of attack kind 4.
    std::function<void(const ActionRecord& kRecord, uint32_t uiIndex, Char& rkOwner, Char* pkTarget,
                       bool bServerPosition)>
        kPlayEffect;
    // Sound name uiIndex of the record (the event's own, or the one drawn for a record whose
    // random field is set) at the owner towards the target (may be null).
    std::function<void(const ActionRecord& kRecord, uint32_t uiIndex, Char& rkOwner, Char* pkTarget)> kPlaySound;
    // The owner's camera-oscillation notes are stale (a new action started).
    std::function<void(Char& rkOwner)> kRefreshOscillation;
};
ActionEventHooks& GetActionEventHooks();

class ActionMgr
{
public:
    static constexpr uint32_t kFiredCount = 5;  // effects 0 to 2, sounds 0 and 1
    static constexpr int32_t kNoSkillAttackKind = -1;

    ActionMgr() = default;
    ActionMgr(const ActionMgr&) = delete;
    ActionMgr& operator=(const ActionMgr&) = delete;

    void SetOwner(Char* pkOwner) { m_pkOwner = pkOwner; }
    Char* GetOwner() const { return m_pkOwner; }
    void SetDirector(NiSequenceDirector* pkDirector) { m_pkDirector = pkDirector; }
    NiSequenceDirector* GetDirector() const { return m_pkDirector; }
    void SetTable(const ActionTable* pkTable) { m_pkTable = pkTable; }
    const ActionTable* GetTable() const { return m_pkTable; }

    // Start time = the time, previous time = 0; the owner's camera-oscillation notes are
    // refreshed. Without an owner only a debugger line is written.
    void SetActionStartTime(float fTime);
    // The record becomes the current action (null clears it); a record of group 300000 also
    // becomes the last attack action.
    void SetAction(const ActionRecord* pkRecord);
    // Current action and fired flags cleared.
    void ClearAction();
    const ActionRecord* GetAction() const { return m_pkAction; }
    int32_t GetSequenceId() const { return m_iSequenceId; }
    const ActionRecord* GetLastAttackAction() const { return m_pkLastAttack; }
    float GetStartTime() const { return m_fStartTime; }
    float GetPreviousTime() const { return m_fPreviousTime; }
    bool IsFired(uint32_t uiIndex) const { return uiIndex < kFiredCount && m_abFired[uiIndex]; }

    // The skill in progress: its id (0xFFFF none) and the attack kind of its row.
    void SetSkill(uint16_t usSkillId, int32_t iAttackKind);
    void ClearSkill() { SetSkill(0xFFFF, kNoSkillAttackKind); }
    uint16_t GetSkillId() const { return m_usSkillId; }
    int32_t GetSkillAttackKind() const { return m_iSkillAttackKind; }

    // The per-frame release of the current action's events as its sequence passes their times.
    void Update(Char* pkTarget);

    // ---- Text keys -------------------------------------------------------------------------
    // The record whose text keys this manager accepts (null: none).
    void BindTextKeys(const ActionRecord* pkRecord) { m_pkBound = pkRecord; }
    // "!", the bound record's check character, 'E' or 'S' and an index digit, and nothing after
    // them; answers whether an event was played. Other texts (a longer one too), a wrong check, an index beyond the record's three
    // effects or two sounds, or no bound record: nothing.
    bool OnTextKey(const char* pcText);
    bool OnEffectEvent(uint32_t uiIndex, const ActionRecord* pkRecord);
    bool OnSoundEvent(uint32_t uiIndex, const ActionRecord* pkRecord);

private:
    // Releases the events of the record with times in [fFrom, fTo) not yet fired.
    void FireWindow(float fFrom, float fTo, Char* pkTarget);
    void PlayEffect(uint32_t uiIndex, Char* pkTarget);
    void PlaySound(uint32_t uiIndex, Char* pkTarget);

    Char* m_pkOwner = nullptr;
    NiSequenceDirector* m_pkDirector = nullptr;
    const ActionTable* m_pkTable = nullptr;
    const ActionRecord* m_pkAction = nullptr;
    const ActionRecord* m_pkLastAttack = nullptr;
    const ActionRecord* m_pkBound = nullptr;
    int32_t m_iSequenceId = -2;
    bool m_abFired[kFiredCount] = {};
    float m_fStartTime = 0.0f;
    float m_fPreviousTime = 0.0f;
    int64_t m_iPreviousLoop = 0;
    int64_t m_iLoopCount = 0;
    uint16_t m_usSkillId = 0xFFFF;
    int32_t m_iSkillAttackKind = kNoSkillAttackKind;
};
