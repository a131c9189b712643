#pragma once
// Test support of the character tests: the sample character data set written into a temporary
// folder by its own writer, its tables loaded, the character folders and the control files'
// resource root pointed at it, the engine started with the animation loaders and the
// application's image converter installed; everything undone at the end of the scope (the cache
// emptied, tables released, the folder removed).
#include "client/characters/CharEffectOwner.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"
#include "platform/os/OsServices.h"
#include "platform/os/tests/WrittenOnceFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The world hooks a character test starts from: none but a fixed random draw (0) and flat ground
// at the given height under every point.
inline void UseFlatGroundHooks(float fGroundZ = 5.0f)
{
    ResetCharWorldHooks();
    GetCharWorldHooks().kRandom = [] { return 0; };
    GetCharWorldHooks().kGetGroundPoint = [fGroundZ](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, fGroundZ);
        return true;
    };
}

// One frame of a character as the game runs it: its update, the world's view culling of a
// shown character (on screen or not), then the render pass's animation step with a new stamp
// (never 0).
inline void StepFrame(Char& rkChar, float fTime, bool bOnScreen = true)
{
    static uint32_t s_uiStamp = 0;
    if (++s_uiStamp == 0)
        s_uiStamp = 1;
    rkChar.Update(fTime);
    if (rkChar.IsShown())
        rkChar.SetCulled(!bOnScreen);
    rkChar.UpdateAnimation(s_uiStamp);
}

class SampleCharacterScope
{
public:
    SampleCharacterScope() : m_spPreviousConverter(ImageConverterBase::GetCurrent())
    {
        m_bLoaders = !AreAnimationLoadersRegistered();
        RegisterAnimationLoaders();
        ImageConverterBase::SetCurrent(new ImageConverter());
        m_kRoot = os::CreateTempDirectory("chars");
        m_kData = m_kRoot + "ResSystem\\";
        m_bWritten = testfolders::CopyWrittenOnce("sample characters", m_kRoot, [](const std::string& kWritten) {
            return WriteSampleCharacters(kWritten + "ResSystem\\", kWritten);
        });
        m_bLoaded = LoadTables();
        SetCharResourceRoot(m_kRoot.c_str());
        NiKfmFile::SetResourceRoot(m_kRoot.c_str());
        CharResourceCache::Get().ReleaseAll();
    }
    ~SampleCharacterScope()
    {
        CharResourceCache::Get().ReleaseAll();
        ReleaseTables();
        SetCharResourceRoot(nullptr);
        NiKfmFile::SetResourceRoot(nullptr);
        ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
        if (m_bLoaders)
            UnregisterAnimationLoaders();
        os::RemoveDirectoryTree(m_kRoot.c_str());
    }
    SampleCharacterScope(const SampleCharacterScope&) = delete;
    SampleCharacterScope& operator=(const SampleCharacterScope&) = delete;

    bool Ready() const { return m_bWritten && m_bLoaded && !m_kRoot.empty(); }
    // What failed, for the assertion message.
    std::string Describe() const
    {
        return "root '" + m_kRoot + "' written " + std::to_string(m_bWritten) + " tables " + std::to_string(m_bLoaded) + " " + m_kFailedTable + " open files " + std::to_string(OpenFiles());
    }
    const std::string& Root() const { return m_kRoot; }
    const std::string& Data() const { return m_kData; }
    // Reloads the tables after a test rewrote one.
    bool LoadTables()
    {
        auto Path = [this](const char* pcFile) { return m_kData + pcFile; };
        // The run's digest store counts every load of its files; the tests load them many times.
        DataFileChecksums::GetInstance().Reset();
        const struct
        {
            const char* pcFile;
            bool (*pfnLoad)(const char*);
        } akTables[] = {{ClassNameTable::kFileName, &ClassNameTable::Load},
                        {ItemInfoTable::kFileName, &ItemInfoTable::Load},
                        {ItemViewInfoTable::kFileName, &ItemViewInfoTable::Load},
                        {HairInfoTable::kFileName, &HairInfoTable::Load},
                        {HairColorInfoTable::kFileName, &HairColorInfoTable::Load},
                        {FaceInfoTable::kFileName, &FaceInfoTable::Load},
                        {UpEffectTable::kFileName, &UpEffectTable::Load},
                        {MobInfoTable::kFileName, &MobInfoTable::Load},
                        {MobViewInfoTable::kFileName, &MobViewInfoTable::Load},
                        {NPCViewInfoTable::kFileName, &NPCViewInfoTable::Load},
                        {RidingTable::kFileName, &RidingTable::Load},
                        {MiniHouseTable::kFileName, &MiniHouseTable::Load},
                        {AbStateTable::kFileName, &AbStateTable::Load},
                        {AbStateViewTable::kFileName, &AbStateViewTable::Load},
                        {SubAbStateTable::kFileName, &SubAbStateTable::Load}};
        for (const auto& kTable : akTables)
            if (!kTable.pfnLoad(Path(kTable.pcFile).c_str()))
            {
                m_kFailedTable = kTable.pcFile;
                return false;
            }
        // NPC looks name their items.
        BuildItemNameIndex();
        return true;
    }

private:
    static size_t OpenFiles()
    {
        size_t uiCount = 0;
        for ([[maybe_unused]] const auto& kEntry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++uiCount;
        return uiCount;
    }
    static void ReleaseTables()
    {
        ClassNameTable::Release();
        ItemInfoTable::Release();
        ItemViewInfoTable::Release();
        HairInfoTable::Release();
        HairColorInfoTable::Release();
        FaceInfoTable::Release();
        UpEffectTable::Release();
        RidingTable::Release();
        MiniHouseTable::Release();
        MobInfoTable::Release();
        MobViewInfoTable::Release();
        NPCViewInfoTable::Release();
        ReleaseItemNameMap();
        AbStateTable::Release();
        AbStateViewTable::Release();
        SubAbStateTable::Release();
    }

    EngineStartupScope m_kEngine;
    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    bool m_bLoaders = false;
    std::string m_kRoot;
    std::string m_kData;
    bool m_bWritten = false;
    bool m_bLoaded = false;
    std::string m_kFailedTable;
};

// The characters as the program installs them for the effects, except that the hit display's
// look-ups are recorded and find no character.
class RecordedHitLookups final : public CharEffectOwner
{
public:
    bool FindHitTarget(uint16_t usHandle, HitTarget&) override
    {
        kHandles.push_back(usHandle);
        return false;
    }
    std::vector<uint16_t> kHandles;
};
