/*
 * Starts the Miles audio system, divides one pool of voices among seven sound banks, and sends
 * each play request to the bank for its kind. Initialize has to succeed before sounds can play: it
 * creates the banks, chooses a provider and enables the banks last. Update moves the listener to
 * the camera and then lets the banks drop what has finished or is too far away. Shutdown destroys
 * the banks before it shuts the audio system down. Play and volume requests have no effect while
 * their bank does not exist.
 */
#include "client/app/sound/SoundManager.h"

#include "client/app/sound/EnvironmentBank.h"
#include "client/app/sound/FootstepBank.h"
#include "client/app/sound/InterfaceSoundBank.h"
#include "client/app/sound/MusicBank.h"
#include "client/app/sound/NearestSoundBank.h"
#include "client/app/sound/SoundActor.h"
#include "client/app/sound/SoundBankList.h"
#include "client/app/sound/SoundPaths.h"
#include "client/app/sound/SoundServices.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRows.h"
#include "client/data/text/TextLookup.h"

#include "engine/audio/Miles3DProviderEntry.h"
#include "engine/audio/NiMilesAudioSystem.h"
#include "engine/audio/NiMilesListener.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <string>

namespace
{
constexpr int32_t kMusicVoices = 2;
constexpr int32_t kInterfaceVoices = 6;
constexpr int32_t kEffectVoices = 6;
constexpr int32_t kEffectCacheSize = 30;
constexpr int32_t kEnvironmentVoices = 8;
constexpr int32_t kSpareVoices = 3;
constexpr int32_t kSpareCacheSize = 10;
constexpr int32_t kFootstepVoices = 1;
constexpr int32_t kVoiceVoices = 1;
constexpr int32_t kVoiceCacheSize = 2;
constexpr const char* kProviderName = "Miles Fast 2D Positional Audio";

// Which of the item view row's three sound names (bytes 536, 568 and 600).
enum ItemSound : uint32_t
{
    ITEM_SOUND_WORLD = 0,
    ITEM_SOUND_ALT = 1,
    ITEM_SOUND_USE = 2,
};

// The item's sound name of that kind; empty without a row.
std::string ItemSoundName(uint32_t uiItemId, ItemSound eSound)
{
    const ItemViewInfoTable* pkTable = ItemViewInfoTable::GetInstance();
    ItemViewInfoRow kRow;
    // Ids above 65535 are refused because the cast would wrap them onto another row: 65537 would
    // read row 1.
    if (pkTable == nullptr || uiItemId > 0xFFFF || !pkTable->ReadById(static_cast<uint16_t>(uiItemId), kRow))
        return {};
    return std::string(kRow.m_akSounds[eSound]);
}

// The scene node an action sound's attachment code names.
NiAVObject* ActionSoundNode(int32_t iCode, const SoundActor& kActor, const SoundActor& kTarget)
{
    // 0 stands for no attach point and leads straight to the owner's sound root. Code 4 asks for
    // point 4 on the actor, code 6 for point 2 on the target, code 9 for the target's root, and an
    // unlisted code such as 8 for the actor's root. A point without a node also falls back to the
    // root.
    int iAttach = 0;
    const SoundActor* pkOwner = &kActor;
    switch (iCode)
    {
    case 0:
    case 3: iAttach = 1; break;
    case 1: iAttach = 2; break;
    case 2: iAttach = 3; break;
    case 4: iAttach = 4; break;
    case 5: iAttach = 5; break;
    case 6:
    case 7:
    case 10:
        iAttach = 2;
        pkOwner = &kTarget;
        break;
    case 9: pkOwner = &kTarget; break;
    default: break;
    }
    NiAVObject* pkNode = iAttach != 0 ? pkOwner->GetEffectAttachNode(iAttach) : nullptr;
    return pkNode != nullptr ? pkNode : pkOwner->GetSoundRootNode();
}
}

SoundManager::SoundManager() : m_bMonsterVoices(FindMonsterVoiceFolder())
{
    // The bank list must outlive the static instance, whose banks leave it when destroyed: it
    // is created first, so it is destroyed last.
    SoundBankList::GetCount();
}

SoundManager::~SoundManager()
{
    m_spSoundRoot = nullptr;
}

SoundManager& SoundManager::GetInstance()
{
    static SoundManager s_kInstance;
    return s_kInstance;
}

bool SoundManager::FindMonsterVoiceFolder()
{
    char acPath[kMakePathSize];
    return JoinResourcePath(acPath, GetResSoundPath(), "resvoice") && os::DirectoryExists(acPath);
}

// The &= does not short-circuit, so later banks are still created when an earlier one falls short
// of voices. The requests total 27, and their order decides who goes short: from a pool of 20 the
// first three banks take 14, the environment bank gets 6 of its 8, and the rest get none.
bool SoundManager::CreateBanks()
{
    bool bAll = true;
    m_spMusicBank = std::make_unique<MusicBank>();
    bAll &= m_spMusicBank->Init(m_kVoicePool, kMusicVoices);
    m_spInterfaceBank = std::make_unique<InterfaceSoundBank>();
    bAll &= m_spInterfaceBank->Init(m_kVoicePool, kInterfaceVoices);
    m_spEffectBank = std::make_unique<NearestSoundBank>();
    bAll &= m_spEffectBank->Init(m_kVoicePool, kEffectVoices);
    m_spEffectBank->SetCacheSize(kEffectCacheSize);
    m_spEnvironmentBank = std::make_unique<EnvironmentBank>();
    bAll &= m_spEnvironmentBank->Init(m_kVoicePool, kEnvironmentVoices);
    m_spSpareBank = std::make_unique<NearestSoundBank>();
    bAll &= m_spSpareBank->Init(m_kVoicePool, kSpareVoices);
    m_spSpareBank->SetCacheSize(kSpareCacheSize);
    m_spFootstepBank = std::make_unique<FootstepBank>();
    bAll &= m_spFootstepBank->Init(m_kVoicePool, kFootstepVoices);
    m_spVoiceBank = std::make_unique<NamedSoundBank>();
    bAll &= m_spVoiceBank->Init(m_kVoicePool, kVoiceVoices);
    m_spVoiceBank->SetCacheSize(kVoiceCacheSize);
    return bAll;
}

void SoundManager::DeleteBanks()
{
    m_spMusicBank.reset();
    m_spEnvironmentBank.reset();
    m_spSpareBank.reset();
    m_spEffectBank.reset();
    m_spInterfaceBank.reset();
    m_spFootstepBank.reset();
    m_spVoiceBank.reset();
}

bool SoundManager::Initialize()
{
    NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem();
    NiMilesAudioSystem* pkMiles = IsKindOf(&NiMilesAudioSystem::ms_kTypeRecord, pkSystem)
                                      ? static_cast<NiMilesAudioSystem*>(pkSystem)
                                      : nullptr;
    m_pkAudioSystem = pkSystem;
    if (pkMiles != nullptr)
        pkMiles->SetWindowHandle(SoundWindowHandle());
    // Set afresh on each start, because SoundBank's destructor gives no voices back.
    m_kVoicePool.Set(kVoicePoolSize);

    if (!CreateBanks())
        return false;
    m_spSoundRoot = new NiNode();

    char acMiles[kMakePathSize];
    if (pkMiles == nullptr || !JoinResourcePath(acMiles, GetProgramDir(), "miles") || !pkMiles->Startup(acMiles))
    {
        SoundBankList::EnableAll(false);
        return false;
    }
    Miles3DProviderEntry* pkChosen = nullptr;
    NiPosition kPos;
    Miles3DProviderEntry* pkFirst = pkMiles->GetFirstProvider(kPos);
    for (Miles3DProviderEntry* pkProvider = pkFirst; pkProvider != nullptr; pkProvider = pkMiles->GetNextProvider(kPos))
    {
        const char* pcName = pkProvider->GetName();
        // A substring match is enough, so a provider with other text around this name is still
        // found. The first provider is remembered as the fallback when none matches.
        if (pcName != nullptr && std::strstr(pcName, kProviderName) != nullptr)
        {
            pkChosen = pkProvider;
            break;
        }
    }
    if (pkChosen == nullptr)
        pkChosen = pkFirst;
    if (pkChosen == nullptr)
    {
        SoundBankList::EnableAll(false);
        return false;
    }
    pkMiles->SetCurrentProvider(pkChosen);
    pkMiles->SetUnitsPerMeter(1.0f);

    m_pkListener = pkMiles->GetListener();
    if (IsKindOf(&NiMilesListener::ms_kTypeRecord, m_pkListener))
        static_cast<NiMilesListener*>(m_pkListener)->Startup(pkChosen);
    m_spSoundRoot->Update(0.0f, true);
    if (m_pkListener != nullptr)
    {
        m_pkListener->SetDirectionVector(NiPoint3(0.0f, 1.0f, 0.0f));
        m_pkListener->SetUpVector(NiPoint3(0.0f, 0.0f, 1.0f));
    }
    pkMiles->SetBestSpeakerType();
    // Enabled last, once the provider is set and the listener started, since an enabled bank may
    // be asked for a source at once.
    SoundBankList::EnableAll(true);
    return true;
}

// The system pointer is copied before the member is cleared, and playback stops while the banks
// still exist. DeleteBanks must precede DeleteAll: otherwise DeleteAll would delete banks that the
// smart pointers still own, and they would be deleted twice. The audio system goes last, after the
// banks have dropped their references to its sources.
void SoundManager::Shutdown()
{
    NiAudioSystem* pkSystem = m_pkAudioSystem;
    SoundBankList::StopAll();
    m_spSoundRoot = nullptr;
    m_pkListener = nullptr;
    m_pkAudioSystem = nullptr;
    DeleteBanks();
    SoundBankList::DeleteAll();
    if (pkSystem != nullptr)
        pkSystem->Shutdown();
}

void SoundManager::SetEnabled(bool bEnabled)
{
    SoundBankList::EnableAll(bEnabled);
}

void SoundManager::Update(float fTime, NiAVObject* pkCamera)
{
    if (pkCamera != nullptr && m_pkListener != nullptr)
    {
        m_pkListener->SetTranslate(pkCamera->GetWorldTranslate().Scale(m_fListenerScale));
        m_pkListener->SetRotate(pkCamera->GetRotate());
        // The qualified name picks the scene object's update; the call after it is the listener's
        // own.
        m_pkListener->NiAVObject::Update(fTime, true);
        m_pkListener->Update();
        if (m_spSoundRoot)
            m_spSoundRoot->Update(fTime, true);
    }
    if (m_pkAudioSystem != nullptr)
        m_pkAudioSystem->Update(fTime, true);
    // Last, so that the range checks measure from the listener position set above.
    SoundBankList::UpdateAll(fTime);
}

void SoundManager::SetMasterVolume(float fVolume)
{
    SetSoundMasterVolume(fVolume);
}

void SoundManager::SetMusicVolume(float fVolume)
{
    if (m_spMusicBank)
        m_spMusicBank->SetVolume(fVolume);
}

// These four banks share one volume setting. A value given while a bank does not exist is not
// remembered, and a new SoundBank starts at 1.0, so volumes have to be applied after the banks are
// created.
void SoundManager::SetEffectVolume(float fVolume)
{
    if (m_spEffectBank)
        m_spEffectBank->SetVolume(fVolume);
    if (m_spInterfaceBank)
        m_spInterfaceBank->SetVolume(fVolume);
    if (m_spVoiceBank)
        m_spVoiceBank->SetVolume(fVolume);
    if (m_spFootstepBank)
        m_spFootstepBank->SetVolume(fVolume);
}

void SoundManager::SetVolumeGroup3(float fVolume)
{
    if (m_spEnvironmentBank)
        m_spEnvironmentBank->SetVolume(fVolume);
    if (m_spSpareBank)
        m_spSpareBank->SetVolume(fVolume);
}

void SoundManager::SetMuted(bool bMute)
{
    // A repeated mute must not pass, or it would save the 0 already in force and lose the old
    // volume. Muting at 0.8 stores 0.8 and sets 0; unmuting sets 0.8 again. The banks' own volumes
    // keep their values throughout.
    if (!m_spMusicBank || bMute == m_bMuted)
        return;
    if (bMute)
    {
        m_fSavedMasterVolume = GetSoundMasterVolume();
        SetSoundMasterVolume(0.0f);
    }
    else
    {
        SetSoundMasterVolume(m_fSavedMasterVolume);
    }
    m_bMuted = bMute;
}

void SoundManager::RefreshEnvironmentVolumes()
{
    if (m_spEnvironmentBank)
        m_spEnvironmentBank->RefreshVolumes();
}

void SoundManager::PlayMusic(const char* pcName)
{
    if (m_spMusicBank)
        m_spMusicBank->PlayMusic(pcName, true, 1.0f);
}

void SoundManager::PlayMapMusic(uint16_t usMapId)
{
    if (m_spMusicBank)
        m_spMusicBank->PlayMapMusic(usMapId, false);
}

void SoundManager::StopMusic()
{
    if (m_spMusicBank)
        m_spMusicBank->StopMusic();
}

void SoundManager::StopAllBanks()
{
    SoundBankList::StopAll();
}

NiAudioSource* SoundManager::PlayUiSound(int32_t iIndex)
{
    if (!m_spInterfaceBank)
        return nullptr;
    SoundKey kKey;
    kKey.iIndex = iIndex;
    return m_spInterfaceBank->Play(kKey, false, false);
}

NiAudioSource* SoundManager::PlaySoundByName(const char* pcName)
{
    return m_spInterfaceBank ? m_spInterfaceBank->PlayByName(pcName) : nullptr;
}

void SoundManager::PlayItemSound(uint32_t uiItemId)
{
    const std::string kName = ItemSoundName(uiItemId, ITEM_SOUND_USE);
    if (!kName.empty())
        PlaySoundByName(kName.c_str());
}

void SoundManager::PlayItemAltSound(uint32_t uiItemId)
{
    const std::string kName = ItemSoundName(uiItemId, ITEM_SOUND_ALT);
    if (!kName.empty())
        PlaySoundByName(kName.c_str());
}

// Appends the extension itself, unlike PlaySoundByName, which passes the name on unchanged, so the
// name must come without it: "door" becomes "door.wav".
NiAudioSource* SoundManager::Play3DSound(const char* pcName, const NiPoint3& kPosition)
{
    if (!m_spEffectBank || pcName == nullptr)
        return nullptr;
    char acName[kSoundNameSize];
    if (!FormatSoundName(acName, sizeof(acName), "%s.wav", pcName))
        return nullptr;
    SoundKey kKey;
    // The key borrows a buffer on this stack frame, so the bank must copy the name if it needs it
    // after PlayAt returns.
    kKey.pcName = acName;
    return m_spEffectBank->PlayAt(kKey, kPosition, false);
}

void SoundManager::PlayItemWorldSound(uint32_t uiItemId, const NiPoint3& kPosition)
{
    const std::string kName = ItemSoundName(uiItemId, ITEM_SOUND_WORLD);
    if (!kName.empty())
        Play3DSound(kName.c_str(), kPosition);
}

NiAudioSource* SoundManager::PlayActionSound(std::span<const uint8_t> kRecord, int32_t iIndex,
    const SoundActor* pkActor, const SoundActor* pkTarget)
{
    if (pkActor == nullptr || kRecord.size() < kActionRecordSize)
        return nullptr;
    ByteReader kReader(kRecord.first(kActionRecordSize));
    kReader.Seek(264);
    // Braced initialisers run left to right, so the first field lands in index 0; the same holds
    // for the codes. The two 33-byte names end at 330 and the codes at 340, short of the next
    // fields at 332 and 348, hence the seeks.
    const std::string akNames[2] = {kReader.FieldText(33), kReader.FieldText(33)};
    kReader.Seek(332);
    const int32_t aiCodes[2] = {kReader.I32(), kReader.I32()};
    kReader.Seek(348);
    const uint32_t uiRandom = kReader.U32();
    if (!kReader.Ok())
        return nullptr;

    // A non-zero flag in the record replaces the caller's index with a random 0 or 1. Otherwise
    // iIndex is used as given, and the test below keeps a value such as 2 from indexing past the
    // two-entry arrays.
    int32_t iChosen = iIndex;
    if (uiRandom != 0)
        iChosen = SoundRandom() % 2 == 0 ? 1 : 0;
    if (iChosen != 0 && iChosen != 1)
        return nullptr;
    // Without a target the actor stands in, so the codes that name the target resolve to the
    // actor's nodes.
    const SoundActor& kTarget = pkTarget != nullptr ? *pkTarget : *pkActor;
    NiAVObject* pkNode = ActionSoundNode(aiCodes[iChosen], *pkActor, kTarget);
    if (pkNode == nullptr)
        return nullptr;
    return Play3DSound(akNames[iChosen].c_str(), pkNode->GetWorldTranslate());
}

NiAudioSource* SoundManager::PlayTextVoice(const char* pcClip)
{
    if (pcClip == nullptr || !m_spVoiceBank)
        return nullptr;
    char acName[kSoundNameSize];
    const char* pcFormat = PlayerCharData::Get().GetGenderBit() == 0 ? "FemaleVoice\\%s.wav" : "MaleVoice\\%s.wav";
    if (!FormatSoundName(acName, sizeof(acName), pcFormat, pcClip))
        return nullptr;
    SoundKey kKey;
    kKey.pcName = acName;
    return m_spVoiceBank->Play(kKey, false, false);
}

NiAudioSource* SoundManager::PlayVoiceFile(const char* pcFile)
{
    if (pcFile == nullptr || !m_spVoiceBank)
        return nullptr;
    SoundKey kKey;
    kKey.pcName = pcFile;
    return m_spVoiceBank->Play(kKey, false, false);
}

// Counts upward from 01 and stops at the first missing file, so 01, 02 and 04 give 2 and the last
// is not picked. A name that cannot be built ends the loop too.
int32_t SoundManager::CountNumberedSoundFiles(const char* pcStem)
{
    int32_t iCount = 0;
    for (;;)
    {
        char acName[kSoundNameSize];
        char acPath[kMakePathSize];
        if (!FormatSoundName(acName, sizeof(acName), "%s%02d.wav", pcStem, iCount + 1) ||
            !JoinResourcePath(acPath, GetResSoundPath(), acName) || !os::FileExists(acPath))
            return iCount;
        ++iCount;
    }
}

// Picks at random among the files numbered under the monster's name. For the name Wolf the stem is
// resvoice\Wolf\Wolf and the first file resvoice\Wolf\Wolf01.wav. The files are counted on disk
// again at each call.
NiAudioSource* SoundManager::PlayMonsterVoice(uint32_t uiMonsterId)
{
    const MobInfoTable* pkTable = MobInfoTable::GetInstance();
    if (!m_bMonsterVoices || !m_spVoiceBank || pkTable == nullptr || uiMonsterId > 0xFFFF)
        return nullptr;
    MobInfoRow kRow;
    if (!pkTable->ReadById(static_cast<uint16_t>(uiMonsterId), kRow))
        return nullptr;
    const std::string kMonster(kRow.m_kName);
    // The name stands as a folder and a file name under "resvoice".
    char acStem[kSoundNameSize];
    if (!IsSinglePathComponent(kMonster.c_str()) ||
        !FormatSoundName(acStem, sizeof(acStem), "resvoice\\%s\\%s", kMonster.c_str(), kMonster.c_str()))
        return nullptr;
    const int32_t iCount = CountNumberedSoundFiles(acStem);
    if (iCount <= 0)
        return nullptr;
    // The check above rules out a modulo by zero, and adding 1 matches numbering that starts at
    // 01: with 3 files, a random value of 7 gives 7 % 3 + 1 = 2.
    const int32_t iPick = SoundRandom() % iCount + 1;
    char acName[kSoundNameSize];
    if (!FormatSoundName(acName, sizeof(acName), "%s%02d.wav", acStem, iPick))
        return nullptr;
    SoundKey kKey;
    kKey.pcName = acName;
    return m_spVoiceBank->Play(kKey, false, false);
}

// The hooks look up the manager when they are called, so they may be installed before Initialize;
// until the banks exist, both play nothing. The returned sources are dropped, since the text code
// only triggers sounds.
void InstallTextSoundHooks()
{
    TextSoundHooks kHooks;
    kHooks.m_kPlayVoice = [](const char* pcClip) { SoundManager::GetInstance().PlayTextVoice(pcClip); };
    kHooks.m_kPlaySound = [](const char* pcName) { SoundManager::GetInstance().PlaySoundByName(pcName); };
    SetTextSoundHooks(std::move(kHooks));
}
