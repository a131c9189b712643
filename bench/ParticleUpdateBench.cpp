// One frame of 100 particle systems of 1,000 live particles each, with gravity, drag, colour and
// grow-fade modifiers (the system's per-update step), beside a plain loop doing the same
// arithmetic on the same arrays in the same run. The closing line gives both medians and their
// ratio.
#include "BenchSummary.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/keys/NiColorData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPSysBasicModifiers.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysForceModifiers.h"
#include "engine/particle/NiPSysMotionModifiers.h"
#include "engine/particle/NiParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kSystemCount = 100;
constexpr uint16_t kParticleCount = 1000;
// Both an absolute time and a step: the scene is first updated at 0, then each later call passes
// 0.5, and the plain loop subtracts a particle's last update time from it.
constexpr float kFrameTime = 0.5f;

// Builds the particle systems once, with shared modifier inputs and fully fixed starting values,
// so runs are repeatable. Nothing here is random: velocities, ages and positions derive from the
// loop indices.
struct BenchScene
{
    // Declared ahead of kSystems, so both shared objects are released after the systems whose
    // modifiers were given raw pointers to them.
    NiRefPtr<NiNode> spObject;
    NiRefPtr<NiColorData> spColors;
    std::vector<NiRefPtr<NiParticleSystem>> kSystems;

    BenchScene()
    {
        spObject = new NiNode;
        spObject->Update(0.0f);
        spColors = new NiColorData;
        // The content and interpolation pair selects the creation function, and the same pair must
        // be used for the stride and for ReplaceKeys, or the keys would be read with the wrong
        // layout.
        const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_COLOR, LINKEY);
        void* pvKeys = KeyOps::CreateKeys[uiCell](2);
        const ColorKey akKeys[2] = {{0.0f, NiColorRGBA(1, 0, 0, 1)}, {1.0f, NiColorRGBA(0, 0, 1, 0)}};
        const uint8_t ucStride = GetKeySize(KEYCONTENT_COLOR, LINKEY);
        // The key array is untyped, so each key is placed by byte stride instead of by array
        // indexing.
        for (uint32_t i = 0; i < 2; ++i)
            std::memcpy(KeyAt(pvKeys, i, ucStride), &akKeys[i], sizeof(ColorKey));
        spColors->ReplaceKeys(pvKeys, 2, LINKEY);

        for (uint32_t s = 0; s < kSystemCount; ++s)
        {
            NiRefPtr<NiParticleSystem> spSystem = new NiParticleSystem(new NiPSysData(kParticleCount, true, false));
            NiPSysGravityModifier* pkGravity = new NiPSysGravityModifier("gravity", 1);
            pkGravity->m_pkGravityObj = spObject.get();
            pkGravity->m_kGravityAxis = NiPoint3(0, 0, -1);
            NiPSysDragModifier* pkDrag = new NiPSysDragModifier("drag", 2);
            pkDrag->m_pkDragObj = spObject.get();
            NiPSysColorModifier* pkColor = new NiPSysColorModifier("color", 3);
            pkColor->SetColorData(spColors.get());
            NiPSysGrowFadeModifier* pkGrowFade = new NiPSysGrowFadeModifier("growfade", 4);
            // The plain loop has both 0.5 times written in, so a change here must be repeated
            // there.
            pkGrowFade->m_fGrowTime = 0.5f;
            pkGrowFade->m_fFadeTime = 0.5f;
            spSystem->AddModifier(pkGravity);
            spSystem->AddModifier(pkDrag);
            spSystem->AddModifier(pkColor);
            spSystem->AddModifier(pkGrowFade);
            spSystem->Update(0.0f);
            NiPSysData* pkData = spSystem->GetPSysData();
            for (uint16_t i = 0; i < kParticleCount; ++i)
            {
                // The returned index, not i, addresses the particle's entry in every array filled
                // below.
                const uint16_t usIndex = pkData->AddParticle();
                NiParticleInfo& kInfo = pkData->GetParticleInfo()[usIndex];
                kInfo.m_kVelocity = NiPoint3(float(i % 7), float(i % 5), float(i % 3));
                kInfo.m_fLifeSpan = 2.0f;
                // Ages spread evenly from 0 to 1.998, below the life span of 2, so growing,
                // full-size and fading particles are all present. Particle 250, for example,
                // starts at age 0.5.
                kInfo.m_fAge = 2.0f * float(i) / kParticleCount;
                pkData->GetVertices()[usIndex] = NiPoint3(float(i % 31), float(i % 17), float(s));
            }
            pkData->ResolveAddedParticles();
            spSystem->UpdateSystem(kFrameTime);
            kSystems.push_back(spSystem);
        }
    }
};

// Built on the first call and shared by both benchmarks, so velocities changed by one are the
// starting point of the other.
BenchScene& Scene()
{
    static BenchScene s_kScene;
    return s_kScene;
}

void BM_ParticleSystemsOneFrame(benchmark::State& kState)
{
    BenchScene& kScene = Scene();
    for (auto _ : kState)
    {
        for (NiRefPtr<NiParticleSystem>& spSystem : kScene.kSystems)
            spSystem->UpdateSystem(kFrameTime);
        benchmark::DoNotOptimize(kScene.kSystems[0]->GetPSysData()->GetSizes()[7]);
    }
}

// The same four steps written out over the same arrays.
void BM_PlainLoopOneFrame(benchmark::State& kState)
{
    BenchScene& kScene = Scene();
    const NiPoint3 kGravity(0, 0, -1.6f);
    const NiPoint3 kAxis(1, 0, 0);
    // These repeat the scene's two colour keys and must change with them.
    const NiColorRGBA kFrom(1, 0, 0, 1);
    const NiColorRGBA kTo(0, 0, 1, 0);
    const float fRate = std::bit_cast<float>(0x41F0000Fu);
    for (auto _ : kState)
    {
        for (NiRefPtr<NiParticleSystem>& spSystem : kScene.kSystems)
        {
            NiPSysData* pkData = spSystem->GetPSysData();
            NiParticleInfo* pkInfo = pkData->GetParticleInfo();
            NiColorRGBA* pkColors = pkData->GetColors();
            float* pfSizes = pkData->GetSizes();
            const uint16_t usActive = pkData->GetActiveVertexCount();
            for (uint16_t i = 0; i < usActive; ++i)
            {
                NiParticleInfo& kInfo = pkInfo[i];
                // The loop writes neither the last update time nor the age, so only the velocity
                // carries over from one pass to the next.
                const float dt = kFrameTime - kInfo.m_fLastUpdate;
                NiPoint3& v = kInfo.m_kVelocity;
                v = v.Add(kGravity.Scale(dt));
                const float k = dt * fRate;
                const float p = kAxis.Dot(v);
                // Drag removes a share of the velocity along the axis, capped at the whole of it.
                // With p = 6 and a share of 0.5, 3 remains; an uncapped share of 1.5 would leave
                // -3 and reverse the motion.
                v = k * 0.05f > 1.0f ? v.Subtract(kAxis.Scale(p)) : v.Subtract(kAxis.Scale(0.05f * k * p));
                // Age 0.5 of 2 gives t = 0.25 and the colour (0.75, 0, 0.25, 0.75).
                const float t = std::clamp(kInfo.m_fAge / kInfo.m_fLifeSpan, 0.0f, 1.0f);
                pkColors[i] = NiColorRGBA(kFrom.r + t * (kTo.r - kFrom.r), kFrom.g + t * (kTo.g - kFrom.g),
                                          kFrom.b + t * (kTo.b - kFrom.b), kFrom.a + t * (kTo.a - kFrom.a));
                const float a = kInfo.m_fAge;
                const float fGrow = a < 0.5f ? a / 0.5f : 1.0f;
                const float fLeft = kInfo.m_fLifeSpan - a;
                const float fFade = fLeft < 0.5f ? fLeft / 0.5f : 1.0f;
                // The smaller factor wins: age 0.25 gives 0.5 from growing, age 1.75 gives 0.5
                // from fading. The floor keeps a particle of age 0 from getting size zero.
                pfSizes[i] = std::max(std::min(fGrow, fFade), 0.0001f);
            }
        }
        benchmark::DoNotOptimize(kScene.kSystems[0]->GetPSysData()->GetSizes()[7]);
    }
}
} // namespace

BENCHMARK(BM_ParticleSystemsOneFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainLoopOneFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds the scene before the run, so its construction is not part of the first benchmark's
    // timing.
    Scene();
    BenchSummaryReporter kReporter;
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    std::printf("\n%u systems of %u particles, gravity, drag, colour and grow-fade, one frame\n", kSystemCount,
                unsigned(kParticleCount));
    kReporter.PrintRatio("particle systems", "BM_ParticleSystemsOneFrame", "plain loop", "BM_PlainLoopOneFrame");
    benchmark::Shutdown();
    return 0;
}
