/*
 * Turns the rows of a map's ambience table into circular areas and drives their sounds from the
 * player's position. LoadAmbience builds the list, and Update compares each area's present state
 * with the stored one, so that a crossing, not a stay, starts or stops a sound. The id a start
 * returns is kept in the area and is what the later stop works with: a slot number for plain
 * sounds, a record id for positioned ones. Slot volumes and records keep each sound's own factor,
 * from which RefreshVolumes can rebuild the gains at any time.
 */
#include "client/app/sound/EnvironmentBank.h"

#include "client/app/sound/AmbienceTableFile.h"
#include "client/app/sound/SoundBankList.h"
#include "client/app/sound/SoundPaths.h"
#include "client/app/sound/SoundServices.h"

#include "engine/audio/NiAudioSource.h"
#include "engine/core/system/NiBoundedText.h"

#include <algorithm>
#include <cstring>

namespace
{
// Map names are fixed 12-character fields.
constexpr size_t kMapNameLength = 12;

// Compares only the tail, so folders in front of the sound name do not matter: "a\b\wind.wav" ends
// with "wind.wav". A text shorter than the ending is refused before the pointer arithmetic, which
// would otherwise reach in front of the text.
bool FileNameEndsWith(const char* pcText, const std::string& kEnd)
{
    if (pcText == nullptr)
        return false;
    const size_t uiLength = std::strlen(pcText);
    return uiLength >= kEnd.size() && std::memcmp(pcText + uiLength - kEnd.size(), kEnd.data(), kEnd.size()) == 0;
}
}

bool AmbienceArea::Contains(float fX, float fY) const
{
    const float fDx = fX - m_fX;
    const float fDy = fY - m_fY;
    // Comparing squares spares a square root. A point exactly on the rim is outside: with radius 5
    // and an offset of (3, 4) the test is 25 > 25. An area of radius 0 therefore contains nothing.
    return m_fRadius * m_fRadius > fDx * fDx + fDy * fDy;
}

void AmbienceArea::GetPosition(float* pfX, float* pfY) const
{
    *pfX = m_fX;
    *pfY = m_fY;
}

EnvironmentBank::EnvironmentBank() = default;

EnvironmentBank::~EnvironmentBank()
{
    m_kRecords.clear();
    m_kAreas.clear();
}

bool EnvironmentBank::Init(SoundVoicePool& kPool, int32_t iVoices)
{
    // The voices are split between the two banks: of 8 asked for, 3 go to the plain slots and 5 to
    // the inner bank.
    if (!IndexedSoundBank::Init(kPool, kPlainVoices))
        return false;
    AllocateSlots(kPlainVoices);
    if (!m_kInner.Init(kPool, iVoices - kPlainVoices))
        return false;
    m_kInner.SetCacheSize(kInnerCacheSize);
    std::fill(std::begin(m_afSlotVolumes), std::end(m_afSlotVolumes), 0.0f);
    return true;
}

void EnvironmentBank::SetVolume(float fVolume)
{
    m_kInner.SetVolume(fVolume);
    IndexedSoundBank::SetVolume(fVolume);
}

void EnvironmentBank::ClearAreas()
{
    ReleaseAll();
    m_kAreas.clear();
}

void EnvironmentBank::LoadAmbience(const char* pcMapName)
{
    ClearAreas();
    if (pcMapName == nullptr)
        return;
    char acMap[kMapNameLength + 1];
    // At most the first 12 characters of the map name are used, and the check below looks at this
    // copy because it is what goes into the path.
    CopyCharsBounded(acMap, sizeof(acMap), pcMapName, kMapNameLength);
    char acName[kSoundNameSize];
    char acPath[kMakePathSize];
    if (!IsSinglePathComponent(acMap) ||
        !FormatSoundName(acName, sizeof(acName), "AmbienceSound\\%s.qzt", acMap) ||
        !JoinResourcePath(acPath, GetResSystemPath(), acName))
        return;
    if (!LoadAmbienceTable(acPath))
        return;

    const AmbienceTableFile* pkTable = GetAmbienceTable();
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        AmbienceTableFile::Row kRow;
        // A row that is not an area is skipped without ending the load, so area indices need not
        // match row indices.
        if (!pkTable->ReadRow(i, &kRow) || !kRow.bArea)
            continue;
        auto spArea = std::make_unique<AmbienceArea>();
        spArea->m_kSoundName = kRow.kSoundName;
        spArea->m_iVolumePercent = kRow.iVolumePercent;
        spArea->m_iKind = kRow.iKind;
        spArea->m_pkListener = this;
        spArea->m_fX = kRow.fX;
        spArea->m_fY = kRow.fY;
        spArea->m_fRadius = kRow.fRadius;
        m_kAreas.push_back(std::move(spArea));
    }
    // The areas hold their own copies of the row values, so the table can go as soon as the loop
    // is done.
    ReleaseAmbienceTable();
}

void EnvironmentBank::Update(float fTime)
{
    NiPoint3 kPlayer;
    // Without a player position every area keeps its inside state, so sounds neither start nor
    // stop until a position is known again.
    if (SoundPlayerPosition(&kPlayer))
    {
        for (const std::unique_ptr<AmbienceArea>& spArea : m_kAreas)
        {
            const bool bInside = spArea->Contains(kPlayer.x, kPlayer.y);
            if (bInside && !spArea->m_bInside)
                spArea->m_iId = StartAreaSound(*spArea);
            else if (!bInside && spArea->m_bInside && spArea->m_iId >= 0)
                StopAreaSound(*spArea);
            // Stored even when the start returned -1, so a refused sound is tried again only after
            // the character has left the area and come back.
            spArea->m_bInside = bInside;
        }
    }
    IndexedSoundBank::Update(fTime);
}

int32_t EnvironmentBank::StartAreaSound(AmbienceArea& kArea)
{
    const float fAreaVolume = static_cast<float>(kArea.m_iVolumePercent) * 0.01f;
    if (kArea.m_iKind == AmbienceArea::KIND_PLAIN)
    {
        // The voice limit can lie below the slot count, so both bound the search. A slot is free
        // when it holds no source, whatever name it still carries.
        const int32_t iSlots = std::min(m_iVoiceLimit, GetSlotCount());
        int32_t iSlot = 0;
        while (iSlot < iSlots && GetSourceAt(iSlot) != nullptr)
            ++iSlot;
        // A failure answers -1, so that leaving the area cannot stop another area's slot 0.
        if (iSlot >= iSlots)
            return -1;
        // The name must be set before Play, which loads an empty slot's source by the name found
        // in the name table.
        SetName(iSlot, kArea.m_kSoundName.c_str());
        SoundKey kKey;
        kKey.iIndex = iSlot;
        NiAudioSource* pkSource = Play(kKey, true, true);
        if (pkSource == nullptr)
            return -1;
        m_afSlotVolumes[iSlot] = fAreaVolume;
        // Play has already set a gain without the area's share, so the full product is set
        // afterwards. At 50 percent, with bank volume 0.8 and master 1, the result is 0.4. The
        // factor is also kept per slot for RefreshVolumes.
        pkSource->SetGain(GetSoundMasterVolume() * m_fVolume * fAreaVolume);
        return iSlot;
    }
    if (kArea.m_iKind == AmbienceArea::KIND_POSITIONED)
    {
        // A new area has id 0 while record ids begin at 1, so an area that never started cannot
        // match a record here.
        const bool bRecorded = std::any_of(m_kRecords.begin(), m_kRecords.end(),
            [&kArea](const AreaSoundRecord& kRecord) { return kRecord.iId == kArea.m_iId; });
        if (bRecorded)
        {
            for (size_t i = 0; i < m_kInner.GetInstanceCount(); ++i)
            {
                if (FileNameEndsWith(m_kInner.GetInstanceAt(i)->GetFilename(), kArea.m_kSoundName))
                    return kArea.m_iId;
            }
        }
        NiPoint3 kPosition(kArea.m_fX, kArea.m_fY, 0.0f);
        NiPoint3 kPlayer;
        // The table gives no height, so the player's is taken; the sound then lies level with the
        // player and only the ground distance counts between them at the start. If no position is
        // known, the height stays 0.
        if (SoundPlayerPosition(&kPlayer))
            kPosition.z = kPlayer.z;
        SoundKey kKey;
        kKey.pcName = kArea.m_kSoundName.c_str();
        NiAudioSource* pkSource = m_kInner.PlayAt(kKey, kPosition, true);
        if (pkSource == nullptr)
            return -1;
        // A radius of 256 gives a minimum distance of 130 and a maximum of 256, so the maximum
        // coincides with the rim of the area.
        pkSource->SetMinMaxDistance(kArea.m_fRadius * 130.0f / 256.0f, kArea.m_fRadius);
        // Each positioned sound gets its own id, so that a stop ends the sound of its own area.
        AreaSoundRecord kRecord;
        kRecord.iId = ++m_iLastAreaSoundId;
        kRecord.spSource = pkSource;
        kRecord.fVolume = fAreaVolume;
        m_kRecords.push_back(kRecord);
        pkSource->SetGain(fAreaVolume * m_fVolume * GetSoundMasterVolume());
        return kRecord.iId;
    }
    return -1;
}

void EnvironmentBank::StopAreaSound(AmbienceArea& kArea)
{
    if (kArea.m_iKind == AmbienceArea::KIND_PLAIN)
    {
        NiAudioSource* pkSource = kArea.m_iId >= 0 ? GetSourceAt(kArea.m_iId) : nullptr;
        if (pkSource == nullptr || pkSource->GetStatus() != NiAudioSource::PLAYING)
            return;
        pkSource->Stop();
        SoundKey kKey;
        kKey.iIndex = kArea.m_iId;
        // The slot is emptied as well as stopped, because the search in StartAreaSound takes only
        // slots without a source.
        ReleaseSlot(kKey);
        return;
    }
    if (kArea.m_iKind == AmbienceArea::KIND_POSITIONED)
    {
        const auto kIt = std::find_if(m_kRecords.begin(), m_kRecords.end(),
            [&kArea](const AreaSoundRecord& kRecord) { return kRecord.iId == kArea.m_iId; });
        if (kIt == m_kRecords.end())
            return;
        if (m_kInner.HasInstance(kIt->spSource.get()))
            kIt->spSource->Stop();
        // Erased only after the stop, since the record's reference is what keeps the source usable
        // up to here.
        m_kRecords.erase(kIt);
    }
}

void EnvironmentBank::RefreshVolumes()
{
    const float fMaster = GetSoundMasterVolume();
    for (const AreaSoundRecord& kRecord : m_kRecords)
        kRecord.spSource->SetGain(fMaster * kRecord.fVolume * m_fVolume);
    // Init allocates as many slots as there are slot volumes, so this bound also keeps the index
    // within m_afSlotVolumes.
    const int32_t iSlots = std::min(m_iVoiceLimit, GetSlotCount());
    for (int32_t i = 0; i < iSlots; ++i)
    {
        if (NiAudioSource* pkSource = GetSourceAt(i))
            pkSource->SetGain(fMaster * m_fVolume * m_afSlotVolumes[i]);
    }
}

AmbienceArea* EnvironmentBank::GetArea(size_t uiIndex) const
{
    return uiIndex < m_kAreas.size() ? m_kAreas[uiIndex].get() : nullptr;
}

const AreaSoundRecord* EnvironmentBank::GetRecord(size_t uiIndex) const
{
    return uiIndex < m_kRecords.size() ? &m_kRecords[uiIndex] : nullptr;
}

float EnvironmentBank::GetSlotVolume(int32_t iSlot) const
{
    return iSlot >= 0 && iSlot < kPlainVoices ? m_afSlotVolumes[iSlot] : 0.0f;
}
