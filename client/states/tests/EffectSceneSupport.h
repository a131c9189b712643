#pragma once
// Effect scenes for the state's tests: the sample burst saved under the names a test expects, in
// a folder of its own that the effect manager reads; the effects the state attached are then
// looked up in the effect manager by their owner.
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/SampleEffects.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

class EffectScenes
{
public:
    // Saves the sample burst under each name and points the effect manager at the folder.
    explicit EffectScenes(std::initializer_list<const char*> kNames)
    {
        m_kFolder = std::filesystem::temp_directory_path() /
                    ("marova_state_effects_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::remove_all(m_kFolder);
        std::filesystem::create_directories(m_kFolder);
        EffectManager::Get().ResetForTest();
        for (const char* pcName : kNames)
        {
            NiRefPtr<NiNode> spScene = MakeSampleEffectScene("Eff_Burst");
            NiObjectStream kStream;
            kStream.InsertTopLevelObject(spScene.get());
            m_bReady = m_bReady && kStream.SaveFile((m_kFolder / (std::string(pcName) + ".nif")).c_str());
        }
        EffectManager::Get().SetEffectFolder((m_kFolder.string() + "/").c_str());
    }
    ~EffectScenes()
    {
        EffectManager::Get().ResetForTest();
        std::error_code kError;
        std::filesystem::remove_all(m_kFolder, kError);
    }
    bool Ready() const { return m_bReady; }
    // The name of the first effect the character of the handle owns (its scene, named after the
    // effect, hangs at the effect's primary node); empty without one.
    static std::string EffectOf(uint16_t usHandle)
    {
        const AttachEff* pkEffect = EffectManager::Get().FindByOwnerHandle(usHandle);
        const NiNode* pkPrimary = pkEffect != nullptr ? pkEffect->GetPrimaryNode() : nullptr;
        if (pkPrimary == nullptr)
            return std::string();
        for (uint32_t i = 0; i < pkPrimary->GetArrayCount(); ++i)
            if (const NiAVObject* pkScene = pkPrimary->GetAt(i); pkScene != nullptr && pkScene->GetName() != nullptr)
                return pkScene->GetName();
        return std::string();
    }

private:
    std::filesystem::path m_kFolder;
    bool m_bReady = true;
};
