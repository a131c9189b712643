/*
 * Owns the characters in the world and finds them by handle, name, serial or scene node. Register
 * puts a character on the list, which is the full record, and into two maps that speed up lookups;
 * Remove undoes this, clears what still refers to the character and deletes it. ProcessSpawnQueue
 * is the frame step: it builds at most one waiting model, updates the characters, carries out
 * marked removals and then animates those shown. Since handles can be used again, lasting
 * references hold handle and serial and are resolved through FindKept.
 */
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharShading.h"

#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstring>
#include <string>

// Starts set and is set again by Reset; ProcessSpawnQueue clears it at the end of its pass.
uint8_t QuestMarksDirty = 1;

CharMgr& CharMgr::Get()
{
    static CharMgr s_kManager;
    return s_kManager;
}

CharMgr::CharMgr()
{
    m_kHideToggleTimer.m_fPeriod = 5.0f;
    m_kHideToggleTimer.Restart(0.0f);
}

// Characters still registered at exit are not deleted: the engine they hold is gone by then.
CharMgr::~CharMgr() = default;

void CharMgr::Reset()
{
    // Runs first because Remove works on the list and the maps. The containers are still cleared
    // below, since an empty character list makes RemoveEveryone return before it touches the
    // queues.
    ReleaseAll();
    m_kPendingBuilds.clear();
    m_kRemoveAfterUpdate.clear();
    m_kNpcSequenceMobs.clear();
    m_kByNode.clear();
    m_kByHandle.clear();
    m_bMapReady = 0;
    m_bOthersHidden = 0;
    m_bChangingZone = 0;
    m_iBuildTick = 0;
    SetCursorChar(nullptr);
    m_kHideToggleTimer = IntervalTimer();
    m_kHideToggleTimer.m_fPeriod = 5.0f;
    m_kHideToggleTimer.Restart(0.0f);
    QuestMarksDirty = 1;
}

Char* CharMgr::FindByHandle(uint16_t usHandle) const
{
    if (usHandle == 0xFFFF)
        return nullptr;
    // The map keeps the first character registered under a handle. One that shares the handle, or
    // got it after Register, may be missing here and is found by the list scan below.
    auto kFound = m_kByHandle.find(usHandle);
    if (kFound != m_kByHandle.end())
        return kFound->second;
    // Without a main character (before it is made, after the release) this step is skipped.
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == usHandle)
        return g_PKMAINCHAR;
    for (Char* pkChar : m_kChars)
        if (pkChar->GetHandle() == usHandle)
            return pkChar;
    return nullptr;
}

Char* CharMgr::FindByName(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    for (Char* pkChar : m_kChars)
        if (std::strcmp(pkChar->GetName(), pcName) == 0)
            return pkChar;
    return nullptr;
}

Char* CharMgr::FindByName16(const char (&acName)[16]) const
{
    // A name that fills all 16 bytes has no terminator, so the length is bounded and the copy adds
    // one.
    const std::string kName(acName, strnlen(acName, sizeof(acName)));
    return FindByName(kName.c_str());
}

Char* CharMgr::Contains(const Char* pkChar) const
{
    if (pkChar == nullptr)
        return nullptr;
    // Compares addresses only and does not read through pkChar, so the question can be asked about
    // a character that may already be deleted.
    for (Char* pkListed : m_kChars)
        if (pkListed == pkChar)
            return pkListed;
    return nullptr;
}

Char* CharMgr::FindBySceneNode(const NiAVObject* pkNode) const
{
    if (pkNode == nullptr)
        return nullptr;
    auto kFound = m_kByNode.find(pkNode);
    return kFound != m_kByNode.end() ? kFound->second : nullptr;
}

Char* CharMgr::FindKept(uint16_t usHandle, uint64_t uiSerial) const
{
    Char* pkChar = FindByHandle(usHandle);
    // The handle alone is not enough: a later character may carry the same one, and only the
    // serial tells the two apart.
    if (pkChar != nullptr && pkChar->GetSerial() == uiSerial)
        return pkChar;
    // A second character with the handle is only on the list.
    for (Char* pkListed : m_kChars)
        if (pkListed->GetHandle() == usHandle && pkListed->GetSerial() == uiSerial)
            return pkListed;
    return nullptr;
}

void CharMgr::SetCursorChar(const Char* pkChar)
{
    // Stored as handle and serial instead of a pointer, so once the character is removed
    // GetCursorChar gives null and not a dangling address.
    m_usCursorHandle = pkChar != nullptr ? pkChar->GetHandle() : 0xFFFF;
    m_uiCursorSerial = pkChar != nullptr ? pkChar->GetSerial() : 0;
}

Char* CharMgr::GetCursorChar() const
{
    return m_usCursorHandle == 0xFFFF ? nullptr : FindKept(m_usCursorHandle, m_uiCursorSerial);
}

void CharMgr::Register(Char* pkChar, bool bWithWorld)
{
    // Order on the list matters: RemoveAll and RemoveNonNpcs spare whatever stands first.
    m_kChars.push_back(pkChar);
    m_kByNode.emplace(pkChar->GetRoot(), pkChar);
    m_kByHandle.emplace(pkChar->GetHandle(), pkChar);
    if (bWithWorld)
        char_world::RegisterSceneNode(pkChar->GetRoot());
}

bool CharMgr::CreateMainChar()
{
    m_bMapReady = 0;
    m_bOthersHidden = 0;
    MainChar* pkMain = new MainChar;
    g_PKMAINCHAR = pkMain;
    pkMain->SetAlwaysInView(true);
    // Has to be the first registration on an empty list, so that the removals which spare the
    // first character spare this one.
    Register(pkMain, false);
    return true;
}

void CharMgr::Remove(Char* pkChar)
{
    if (pkChar == nullptr)
        return;
    char_world::UnregisterSceneNode(pkChar->GetRoot());
    m_kChars.remove(pkChar);
    m_kByNode.erase(pkChar->GetRoot());
    m_kByHandle.erase(pkChar->GetHandle());
    // No map entry may keep the address of a deleted character (one whose handle or node
    // changed while registered would otherwise stay under its old key).
    std::erase_if(m_kByNode, [pkChar](const auto& kEntry) { return kEntry.second == pkChar; });
    std::erase_if(m_kByHandle, [pkChar](const auto& kEntry) { return kEntry.second == pkChar; });
    for (auto kIt = m_kNpcSequenceMobs.begin(); kIt != m_kNpcSequenceMobs.end(); ++kIt)
        if (*kIt == pkChar)
        {
            m_kNpcSequenceMobs.erase(kIt);
            break;
        }
    // The target is dropped while the character still exists; after the delete the main character
    // would hold a dead address.
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->IsTarget(pkChar))
        g_PKMAINCHAR->SelectTarget(nullptr);
    // The quest tooltip kept for this character is not the tooltip of whoever takes its handle next.
    if (HasQuestTextBuilder())
        GetQuestTextBuilder().ForgetTooltipCharacter(pkChar->GetHandle());
    // Matched by serial, so a waiting build of another character with the same handle stays
    // queued.
    for (auto kIt = m_kPendingBuilds.begin(); kIt != m_kPendingBuilds.end(); ++kIt)
        if (kIt->uiSerial == pkChar->GetSerial())
        {
            m_kPendingBuilds.erase(kIt);
            break;
        }
    if (pkChar == g_PKMAINCHAR)
        g_PKMAINCHAR = nullptr;
    delete pkChar;
}

bool CharMgr::RemoveByHandle(uint16_t usHandle)
{
    for (Char* pkChar : m_kChars)
        if (pkChar->GetHandle() == usHandle)
        {
            // Remove takes the node out of the list being walked, so the loop must end here. Only
            // the first character with the handle goes.
            Remove(pkChar);
            return true;
        }
    return false;
}

void CharMgr::RemoveFrom(std::list<Char*>::iterator kFirst)
{
    while (kFirst != m_kChars.end())
    {
        Char* pkChar = *kFirst;
        // Stepped on before Remove, which erases the node of pkChar; the other list iterators stay
        // valid.
        ++kFirst;
        Remove(pkChar);
    }
    m_kRemoveAfterUpdate.clear();
    m_kPendingBuilds.clear();
    m_kPendingBuilds.shrink_to_fit();
    m_kNpcSequenceMobs.clear();
}

void CharMgr::RemoveAll()
{
    // std::next on an empty list would step past its end.
    if (m_kChars.empty())
        return;
    RemoveFrom(std::next(m_kChars.begin()));
}

void CharMgr::RemoveEveryone()
{
    if (m_kChars.empty())
        return;
    RemoveFrom(m_kChars.begin());
}

void CharMgr::RemoveNonNpcs()
{
    if (m_kChars.empty())
        return;
    for (auto kIt = std::next(m_kChars.begin()); kIt != m_kChars.end();)
    {
        Char* pkChar = *kIt;
        ++kIt;
        if (!pkChar->IsNpc())
            Remove(pkChar);
    }
}

void CharMgr::ReleaseAll()
{
    RemoveEveryone();
    g_PKMAINCHAR = nullptr;
}

void CharMgr::RunPendingBuild(Char* pkChar, const PendingBuild& kEntry)
{
    // The model comes first, since the states and actions that follow are applied to it.
    // BuildPendingNow and ProcessSpawnQueue both take the entry off the queue before they call
    // this.
    pkChar->AssembleModel(true, 0);
    // The states the record named, with those changed while the build waited.
    for (uint32_t i = 0; i < PlayerSpawnRecord::kAbStateCount; ++i)
        if (kEntry.kRecord.HasAbState(i))
            pkChar->AddAbState(i, -1.0f, false);
    pkChar->StartActionSequence(false);
    // The action the record named, now that the body can play it.
    ActionViewRow kAction;
    if (kEntry.kRecord.ucAction != 0xFF && ActionViewRow::Find(kEntry.kRecord.ucAction, kAction))
        pkChar->PlayActionView(kAction.usId);
}

void CharMgr::ProcessSpawnQueue(float fTime)
{
    // The counter spaces out the builds: after one resets it to 0, the next call reaches 1 and
    // waits, and the call after that reaches 2 and builds. After a longer idle time it is usually
    // above 2 already, so a new entry need not wait.
    if (++m_iBuildTick > 1000)
        m_iBuildTick = 0;
    if (!m_kPendingBuilds.empty())
    {
        Char* pkChar = FindKept(m_kPendingBuilds.front().usHandle, m_kPendingBuilds.front().uiSerial);
        // The character left before its turn; its entry is dropped and the next one is looked at
        // in the following call.
        if (pkChar == nullptr)
            m_kPendingBuilds.pop_front();
        else if (m_iBuildTick >= 2)
        {
            m_iBuildTick = 0;
            // Copied because pop_front destroys the entry that front refers to.
            const PendingBuild kEntry = m_kPendingBuilds.front();
            m_kPendingBuilds.pop_front();
            RunPendingBuild(pkChar, kEntry);
        }
    }
    for (auto kIt = m_kChars.begin(); kIt != m_kChars.end();)
    {
        Char* pkChar = *kIt;
        ++kIt;
        pkChar->Update(fTime);
        const uint16_t usHandle = pkChar->GetHandle();
        // The player's own character never leaves the view (a removal naming its handle would
        // free the character every part of the game holds).
        if (m_kRemoveAfterUpdate.erase(usHandle) != 0 && pkChar != g_PKMAINCHAR)
            Remove(pkChar);
    }
    // Comes after the removals, so no time goes into animating a character that has just left.
    UpdateAnimations();
    QuestMarksDirty = 0;
}

void CharMgr::UpdateAnimations()
{
    // 0 is the stamp that forces a property refresh; a frame never uses it.
    if (++m_uiRenderStamp == 0)
        m_uiRenderStamp = 1;
    // The layers' and the world's bounds take the figures in once, after all of them: each
    // figure's own update would merge every figure under its layer again.
    NiBoundUpdateBatch kBounds;
    for (Char* pkChar : m_kChars)
        if (pkChar->IsShown())
            pkChar->UpdateAnimation(m_uiRenderStamp);
}

void CharMgr::UpdateAll(float fTime)
{
    // Only the update step: builds, marked removals and animation are left to ProcessSpawnQueue.
    for (auto kIt = m_kChars.begin(); kIt != m_kChars.end();)
    {
        Char* pkChar = *kIt;
        ++kIt;
        pkChar->Update(fTime);
    }
}

bool CharMgr::BuildPendingNow(const Char* pkChar)
{
    if (pkChar == nullptr)
        return false;
    for (auto kIt = m_kPendingBuilds.begin(); kIt != m_kPendingBuilds.end(); ++kIt)
    {
        if (kIt->usHandle != pkChar->GetHandle())
            continue;
        Char* pkKept = FindKept(kIt->usHandle, kIt->uiSerial);
        // An entry whose character is gone is passed over here and stays for ProcessSpawnQueue to
        // drop.
        if (pkKept == nullptr)
            continue;
        // Copied before the erase, which ends the life of the entry. The build counter is neither
        // asked nor reset, so this build does not delay the queue.
        const PendingBuild kEntry = *kIt;
        m_kPendingBuilds.erase(kIt);
        RunPendingBuild(pkKept, kEntry);
        return true;
    }
    return false;
}

void CharMgr::ReapplyOutlineShading(bool bOutline)
{
    // Set before the loop, so that each model is shaded under the new setting.
    GetCharShadingHelper().SetOutline(bOutline);
    for (Char* pkChar : m_kChars)
        pkChar->ApplyModelShading(pkChar->GetRoot());
}

namespace
{
// Both are 0 until SetCharDistanceSettings is called; the values are kept and handed back as
// given.
float s_afCharDistances[2] = {};
}  // namespace

void SetCharDistanceSettings(float fFirst, float fSecond)
{
    s_afCharDistances[0] = fFirst;
    s_afCharDistances[1] = fSecond;
}

void GetCharDistanceSettings(float& rfFirst, float& rfSecond)
{
    rfFirst = s_afCharDistances[0];
    rfSecond = s_afCharDistances[1];
}
