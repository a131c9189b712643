#pragma once
// Test support for the particle classes: the engine started with the animation and particle
// loaders for a scope, systems over fresh data, a modifier that records its calls, and scene
// files saved and loaded.
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/SceneFileBytes.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysModifier.h"
#include "engine/particle/NiPSysRandom.h"
#include "engine/particle/NiParticleLibrary.h"
#include "engine/particle/NiParticleSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ParticleScope
{
public:
    ParticleScope()
        : m_bAnimation(!AreAnimationLoadersRegistered()), m_bParticles(!AreParticleLoadersRegistered())
    {
        RegisterAnimationLoaders();
        RegisterParticleLoaders();
        SeedParticleRandom(12345);
        SetParticleRandomOverride(-1);
    }
    ~ParticleScope()
    {
        SetParticleRandomOverride(-1);
        if (m_bParticles)
            UnregisterParticleLoaders();
        if (m_bAnimation)
            UnregisterAnimationLoaders();
    }
    ParticleScope(const ParticleScope&) = delete;
    ParticleScope& operator=(const ParticleScope&) = delete;

private:
    EngineStartupScope m_kEngine;
    bool m_bAnimation;
    bool m_bParticles;
};

class ParticleTest : public ::testing::Test
{
protected:
    ParticleScope m_kScope;
};

// A modifier that records what the system asks of it.
class RecordingModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(RecordingModifier, NiPSysModifier)

public:
    RecordingModifier(const char* pcName, uint32_t uiOrder, std::vector<std::string>* pkLog = nullptr)
        : NiPSysModifier(pcName, uiOrder), m_pkLog(pkLog)
    {
    }
    void Update(float fTime, NiPSysData* pkData) override
    {
        m_kUpdateTimes.push_back(fTime);
        m_kSystemLastTimes.push_back(m_pkTarget ? m_pkTarget->GetLastTime() : 0.0f);
        m_kActiveSeen.push_back(pkData->GetActiveVertexCount());
        if (m_pkLog)
            m_pkLog->push_back(std::string("update ") + GetName());
    }
    void InitializeParticle(NiPSysData*, uint16_t usIndex) override { m_kInitialized.push_back(usIndex); }
    void Reset() override { ++m_uiResets; }
    NiObject* NewCopy(NiCloningContext& kContext) override
    {
        RecordingModifier* pkCopy = new RecordingModifier(nullptr, 0, m_pkLog);
        CopyInto(pkCopy, kContext);
        return pkCopy;
    }

    std::vector<std::string>* m_pkLog;
    std::vector<float> m_kUpdateTimes;
    std::vector<float> m_kSystemLastTimes;
    std::vector<uint16_t> m_kActiveSeen;
    std::vector<uint16_t> m_kInitialized;
    uint32_t m_uiResets = 0;
};

// A system over new data of the capacity (colours and rotations on request).
inline NiRefPtr<NiParticleSystem> MakeSystem(uint16_t usCapacity, bool bColors = true, bool bRotations = false)
{
    return new NiParticleSystem(new NiPSysData(usCapacity, bColors, bRotations));
}

// Reserves and resolves n particles at the positions given (x = index when none), each with the
// velocity given, age 0, life span 10 and last update 0.
inline void AddLiveParticles(NiPSysData* pkData, uint16_t usCount, const NiPoint3& kVelocity = NiPoint3(0, 0, 0))
{
    for (uint16_t i = 0; i < usCount; ++i)
    {
        const uint16_t usIndex = pkData->AddParticle();
        ASSERT_NE(usIndex, NiPSysData::kNoSlot);
        pkData->GetVertices()[usIndex] = NiPoint3(float(usIndex), 0, 0);
        NiParticleInfo& kInfo = pkData->GetParticleInfo()[usIndex];
        kInfo = NiParticleInfo();
        kInfo.m_kVelocity = kVelocity;
        kInfo.m_fLifeSpan = 10.0f;
        kInfo.m_usCode = usIndex;
    }
    pkData->ResolveAddedParticles();
}

// Saves the objects as top-level objects and loads them back; the stream keeps the objects.
inline bool ParticleRoundTrip(const std::vector<NiObject*>& kObjects, NiObjectStream& kStream)
{
    const std::vector<unsigned char> kBytes = SceneFileSave(kObjects);
    return !kBytes.empty() && SceneFileLoad(kStream, kBytes);
}

#define EXPECT_POINT_NEAR(kPoint, fX, fY, fZ, fEps)                                                \
    do                                                                                             \
    {                                                                                              \
        EXPECT_NEAR((kPoint).x, (fX), (fEps));                                                     \
        EXPECT_NEAR((kPoint).y, (fY), (fEps));                                                     \
        EXPECT_NEAR((kPoint).z, (fZ), (fEps));                                                     \
    } while (0)
