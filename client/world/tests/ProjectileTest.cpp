// Projectiles: flight and arrival, the impact and the hits on arrival, a target that moves or
// goes, the first-second trail, the spinning weapon copy.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/world/effect/AfterImgEff.h"
#include "client/world/effect/ArrowEff.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/EffectOwner.h"
#include "client/world/effect/SampleEffects.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace projectiletest
{
constexpr uint16_t kCaster = 7;
constexpr uint16_t kTarget = 9;

// Hits that record with which caster they were applied.
class RecordedHits final : public ProjectileHitQueue
{
public:
    RecordedHits(size_t uiCount, std::vector<uint16_t>* pkApplied) : m_uiCount(uiCount), m_pkApplied(pkApplied) {}
    void ApplyAll(uint16_t usCaster) override
    {
        for (size_t i = 0; i < m_uiCount; ++i)
            m_pkApplied->push_back(usCaster);
        m_uiCount = 0;
    }
    void TakeFrom(ProjectileHitQueue& rkOther) override
    {
        m_uiCount += rkOther.GetCount();
        static_cast<RecordedHits&>(rkOther).m_uiCount = 0;
    }
    size_t GetCount() const override { return m_uiCount; }

private:
    size_t m_uiCount;
    std::vector<uint16_t>* m_pkApplied;
};

class ProjectileFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EffectManager::Get().ResetForTest();
        ResetReportedSeams();
        ASSERT_TRUE(WriteSampleEffects((m_kFolder.Root().string() + "/").c_str()));
        EffectManager::Get().SetEffectFolder(m_kFolder.Path("ResEffect/").c_str());
        EffectManager::Get().GetHooks().kFrameTime = [this] { return m_fFrameTime; };
        m_kPoints[kCaster] = NiPoint3(0.0f, 0.0f, 0.0f);
        m_kPoints[kTarget] = NiPoint3(1000.0f, 0.0f, 0.0f);
        SetEffectOwner(&m_kOwner);
    }
    void TearDown() override
    {
        EffectManager::Get().ResetForTest();
        SetEffectOwner(nullptr);
    }

    // Characters by handle: their points, and which of them are hidden.
    class PointOwner final : public EffectOwner
    {
    public:
        explicit PointOwner(ProjectileFixture& rkFixture) : m_rkFixture(rkFixture) {}
        bool ShownChestPoint(uint16_t usHandle, NiPoint3& rkPoint) override
        {
            return m_rkFixture.m_kHidden.count(usHandle) == 0 && OwnerPoint(usHandle, rkPoint);
        }
        bool OwnerPoint(uint16_t usHandle, NiPoint3& rkPoint) override
        {
            auto kFound = m_rkFixture.m_kPoints.find(usHandle);
            if (kFound == m_rkFixture.m_kPoints.end())
                return false;
            rkPoint = kFound->second;
            return true;
        }

    private:
        ProjectileFixture& m_rkFixture;
    };

    ArrowEff* Launch(const char* pcName, const char* pcImpact, size_t uiHits, float fSpeed = 500.0f,
                     NiAVObject* pkWeapon = nullptr, int32_t iImpactKind = 1)
    {
        ArrowLaunch kLaunch;
        kLaunch.usCaster = kCaster;
        kLaunch.usTarget = kTarget;
        kLaunch.kStart = m_kPoints[kCaster];
        kLaunch.kTargetPoint = m_kPoints[kTarget];
        kLaunch.kDirection = NiPoint3(1.0f, 0.0f, 0.0f);
        kLaunch.kCasterFacing = NiPoint3(1.0f, 0.0f, 0.0f);
        kLaunch.pkWeapon = pkWeapon;
        EffectId uiId = 0;
        if (!EffectManager::Get().LaunchArrowEffect(pcName, pcImpact, kLaunch, 0.0f, fSpeed,
                                                    std::make_unique<RecordedHits>(uiHits, &m_kApplied), iImpactKind, &uiId))
            return nullptr;
        return static_cast<ArrowEff*>(EffectManager::Get().Find(uiId));
    }

    EngineStartupScope m_kEngine;
    worldtest::TempFolder m_kFolder;
    float m_fFrameTime = 0.0f;
    std::map<uint16_t, NiPoint3> m_kPoints;
    std::set<uint16_t> m_kHidden;
    std::vector<uint16_t> m_kApplied;
    PointOwner m_kOwner{*this};
};

TEST_F(ProjectileFixture, ArrivesAtTheTargetThenPlaysTheImpactAndAppliesTheHits)
{
    EffectManager& rkManager = EffectManager::Get();
    ArrowEff* pkArrow = Launch("Eff_Arrow", "Eff_Burst", 2);
    ASSERT_NE(pkArrow, nullptr);
    const EffectId uiArrow = pkArrow->GetId();
    EXPECT_EQ(pkArrow->GetDuration(), 1000.0f);
    EXPECT_EQ(pkArrow->GetHitCount(), 2u);
    rkManager.Update(1.0f);
    EXPECT_NEAR(pkArrow->GetTranslate().x, 500.0f, 0.01f);
    EXPECT_FALSE(pkArrow->HasArrived());
    // 980 units flown: within 20 of the target the flight ends.
    rkManager.Update(1.97f);
    ASSERT_TRUE(rkManager.IsRegistered(uiArrow));
    EXPECT_TRUE(pkArrow->HasArrived());
    EXPECT_TRUE(m_kApplied.empty());
    rkManager.Update(2.0f);
    EXPECT_FALSE(rkManager.IsRegistered(uiArrow));
    EXPECT_EQ(m_kApplied, (std::vector<uint16_t>{kCaster, kCaster}));
    // The impact plays at the target's point.
    ASSERT_EQ(rkManager.GetCount(), 1u);
    EXPECT_EQ(rkManager.GetLoadCount(), 2u); // the arrow and the burst, each once
}

// The effect made after the projectile (the impact), by its id.
Effect* EffectAfter(EffectId uiArrow)
{
    for (EffectId uiId = uiArrow + 1; uiId < uiArrow + 32; ++uiId)
        if (Effect* pkEffect = EffectManager::Get().Find(uiId))
            return pkEffect;
    return nullptr;
}

TEST_F(ProjectileFixture, ImpactIsPlacedAtTheTargetOrFollowsItByItsKind)
{
    // Kind 1: a free effect at the target's point, turned to the negated stored direction (the
    // last turn of the flight, from the target back to the arrow: the way the arrow flew).
    m_kPoints[kTarget] = NiPoint3(1000.0f, 0.0f, 0.0f);
    ArrowEff* pkArrow = Launch("Eff_Arrow", "Eff_Burst", 0, 500.0f, nullptr, 1);
    ASSERT_NE(pkArrow, nullptr);
    EffectId uiArrow = pkArrow->GetId();
    EffectManager::Get().Update(1.97f);
    ASSERT_TRUE(pkArrow->HasArrived());
    const NiPoint3 kFinal = pkArrow->GetDirection();
    EXPECT_NEAR(kFinal.x, -1.0f, 1e-5f);
    EffectManager::Get().Update(2.0f);
    Effect* pkImpact = EffectAfter(uiArrow);
    ASSERT_NE(pkImpact, nullptr);
    EXPECT_EQ(dynamic_cast<AttachEff*>(pkImpact), nullptr);
    EXPECT_LT(pkImpact->GetTranslate().Subtract(NiPoint3(1000.0f, 0.0f, 0.0f)).Length(), 0.01f);
    EXPECT_LT(pkImpact->GetDirection().Subtract(kFinal.Scale(-1.0f)).Length(), 1e-5f);

    // Kind 0: an effect on the target character, turned against the caster's facing at launch.
    EffectManager::Get().RemoveAll();
    pkArrow = Launch("Eff_Arrow", "Eff_Burst", 0, 500.0f, nullptr, 0);
    ASSERT_NE(pkArrow, nullptr);
    uiArrow = pkArrow->GetId();
    EffectManager::Get().Update(1.97f);
    EffectManager::Get().Update(2.0f);
    pkImpact = EffectAfter(uiArrow);
    ASSERT_NE(pkImpact, nullptr);
    auto* pkFollowing = dynamic_cast<AttachEff*>(pkImpact);
    ASSERT_NE(pkFollowing, nullptr);
    EXPECT_EQ(pkFollowing->GetOwnerHandle(), kTarget);
    EXPECT_LT(pkImpact->GetDirection().Subtract(NiPoint3(-1.0f, 0.0f, 0.0f)).Length(), 1e-5f);
}

TEST_F(ProjectileFixture, ImpactAndHitsDependOnWhoIsStillThere)
{
    struct Case
    {
        const char* pcImpact;
        bool bCasterGone;
        bool bTargetHidden;
        size_t uiImpacts;
        size_t uiHitsApplied;
    };
    const Case kCases[] = {
        {"Eff_Burst", false, false, 1, 1},
        {"-", false, false, 0, 1},         // no impact, hits still applied
        {"Eff_Burst", true, false, 1, 0},  // caster gone: impact, no hits
        {"Eff_Burst", false, true, 0, 0},  // target hidden: stops where it is, nothing
    };
    for (const Case& kCase : kCases)
    {
        EffectManager::Get().RemoveAll();
        m_kApplied.clear();
        m_kHidden.clear();
        m_kPoints[kCaster] = NiPoint3(0.0f, 0.0f, 0.0f);
        ArrowEff* pkArrow = Launch("Eff_Arrow", kCase.pcImpact, 1);
        ASSERT_NE(pkArrow, nullptr);
        EffectManager::Get().Update(0.5f);
        if (kCase.bCasterGone)
            m_kPoints.erase(kCaster);
        if (kCase.bTargetHidden)
            m_kHidden.insert(kTarget);
        EffectManager::Get().Update(kCase.bTargetHidden ? 0.6f : 3.0f);
        EXPECT_TRUE(pkArrow->HasArrived()) << kCase.pcImpact;
        if (kCase.bTargetHidden)
            EXPECT_NEAR(pkArrow->GetTranslate().x, 250.0f, 0.01f); // stopped where it was
        if (kCase.bTargetHidden)
            m_kPoints.erase(kTarget);
        EffectManager::Get().Update(3.1f);
        EXPECT_EQ(EffectManager::Get().GetCount(), kCase.uiImpacts) << kCase.pcImpact << kCase.bCasterGone;
        EXPECT_EQ(m_kApplied.size(), kCase.uiHitsApplied) << kCase.pcImpact << kCase.bCasterGone;
        m_kPoints[kTarget] = NiPoint3(1000.0f, 0.0f, 0.0f);
    }
}

TEST_F(ProjectileFixture, FollowsAMovingTargetAndTurnsAlongItsPath)
{
    ArrowEff* pkArrow = Launch("Eff_Arrow", "-", 0);
    ASSERT_NE(pkArrow, nullptr);
    EffectManager::Get().Update(0.5f);
    EXPECT_NEAR(pkArrow->GetTranslate().x, 250.0f, 0.01f);
    // The target steps aside: the next frames bend toward its new point.
    m_kPoints[kTarget] = NiPoint3(250.0f, 500.0f, 0.0f);
    EffectManager::Get().Update(0.6f);
    EffectManager::Get().Update(1.0f);
    const NiPoint3 kAt = pkArrow->GetTranslate();
    EXPECT_GT(kAt.y, 150.0f);
    EXPECT_NEAR(kAt.x, 280.0f, 5.0f);
    // Its direction is the line between the target's point and the arrow.
    const NiPoint3 kDirection = pkArrow->GetDirection();
    NiPoint3 kExpected = kAt.Subtract(m_kPoints[kTarget]);
    kExpected.Unitize();
    EXPECT_NEAR(kDirection.Dot(kExpected), 1.0f, 1e-4f);
}

TEST_F(ProjectileFixture, TrailEndsAfterItsFirstSecondAndNamesAreBounded)
{
    ArrowEff* pkArrow = Launch("Eff_Arrow", "-", 0, 100.0f);
    ASSERT_NE(pkArrow, nullptr);
    ASSERT_NE(pkArrow->GetTrail(), nullptr);
    EffectManager::Get().Update(0.5f);
    EXPECT_NE(pkArrow->GetTrail(), nullptr);
    EffectManager::Get().Update(1.05f);
    EXPECT_EQ(pkArrow->GetTrail(), nullptr);
    EXPECT_FALSE(pkArrow->HasArrived());

    const std::string kLong(80, 'x');
    pkArrow->SetImpactName(kLong.c_str());
    EXPECT_EQ(std::string(pkArrow->GetImpactName()), kLong.substr(0, 35));
    pkArrow->SetSecondName(nullptr);
    EXPECT_STREQ(pkArrow->GetSecondName(), "");
}

TEST_F(ProjectileFixture, WeaponCopyFliesQuarterTurnedAndNeedsAWeapon)
{
    EXPECT_EQ(Launch("myweapon", "-", 0), nullptr);
    NiRefPtr<NiNode> spWeapon(new NiNode());
    spWeapon->SetName("Sword");
    ArrowEff* pkArrow = Launch("MYWEAPON", "-", 0, 500.0f, spWeapon.get());
    ASSERT_NE(pkArrow, nullptr);
    NiAVObject* pkCopy = pkArrow->GetPrimaryNode()->FindObjectByName("MyWeapon");
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_NE(pkCopy, spWeapon.get());
    // Rows (0, -1, 0), (1, 0, 0), (0, 0, 1): the copy's x axis turned onto y.
    const NiPoint3 kX = pkCopy->GetRotate().GetColumn(0);
    EXPECT_NEAR(kX.x, 0.0f, 1e-5f);
    EXPECT_NEAR(kX.y, 1.0f, 1e-5f);
    // The copy spins instead of turning toward the target: 25 radians a second of frame time
    // about its own y axis.
    const NiMatrix3x3 kBefore = pkCopy->GetRotate();
    m_fFrameTime = 0.04f;
    const_cast<FrameTime&>(GetFrameTime()).fDelta = 0.04f; // the application's frame step
    EffectManager::Get().Update(0.04f);
    ResetFrameTime();
    EXPECT_EQ(pkArrow->GetDirection().x, 1.0f);
    NiMatrix3x3 kSpin;
    kSpin.FromYAngle(0.04f * 25.0f);
    const NiMatrix3x3 kExpected = kBefore.TimesMatrix(kSpin);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(pkCopy->GetRotate().GetColumn(i).Subtract(kExpected.GetColumn(i)).Length(), 1e-4f) << i;
}
}

namespace projectiletest
{
TEST_F(ProjectileFixture, ManagerClonesKeepTheNodeNamesEffectsLookUp)
{
    // Whatever the process-wide clone naming was left at, an effect's copy finds its
    // camera-shake node (and its trail nodes) by name.
    CloneSettings::SetNameMode(CloneSettings::COPY_NONE);
    EffectId uiBurst = 0;
    ASSERT_TRUE(EffectManager::Get().PlayEffectAt("Eff_Burst", NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), 0.0f, 1.0f,
                                                  &uiBurst));
    EXPECT_EQ(EffectManager::Get().Find(uiBurst)->GetShakeSchedule(Effect::kShakeAll).size(), 1u);
    CloneSettings::SetNameMode(CloneSettings::COPY_NONE);
    ArrowEff* pkArrow = Launch("Eff_Arrow", "-", 0);
    ASSERT_NE(pkArrow, nullptr);
    EXPECT_NE(pkArrow->GetTrail(), nullptr);
    CloneSettings::Reset();
}
}
