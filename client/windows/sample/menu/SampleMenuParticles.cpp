/*
 * Builds the scene of click sparks for the menu bar and saves it to the given path. Each button
 * name gets a dummy node at the same offset with its own burst below it, and one further node
 * carries a short looping-back movement. Both the bursts and the movement take their length from
 * kMenuSparkLength, so changing it keeps them together.
 */
#include "client/windows/sample/menu/SampleMenuParticles.h"

#include "client/windows/sample/SampleEffectScenes.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/nodes/NiNode.h"

namespace sample_menu
{
namespace
{
constexpr uint32_t kSparkColour = 0xFFD860;
// The bar moves each dummy by (+50, +60); this puts the burst on the middle of a button.
constexpr float kDummyX = -32.0f;
// With the bar's shift added the burst lies at (18, 20): -32 + 50 and -40 + 60.
constexpr float kDummyY = -40.0f;
}  // namespace

bool WriteSampleMenuParticles(const std::string& kPath)
{
    using namespace sample_effects;
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("MenuParticle");
    for (const char* pcName : {"Dummy_System", "Dummy_MiniHouse", "Dummy_Action", "Dummy_Comu", "Dummy_Quest",
                               "Dummy_Skill", "Dummy_Inventory", "Dummy_Status"})
    {
        NiRefPtr<NiNode> spDummy(new NiNode());
        spDummy->SetName(pcName);
        spDummy->SetTranslate(kDummyX, kDummyY, 0.0f);
        spDummy->AttachChild(Burst("Spark", kSparkColour, 10.0f, kMenuSparkLength).get());
        spRoot->AttachChild(spDummy.get());
    }
    // The offset runs from zero to (2, -2) at 0.3 s and back to zero at 0.6 s. Equal first and
    // last keys mean that nothing stays displaced when the wobble ends.
    spRoot->AttachChild(Moving("dummy_noise",
                               {{0.0f, NiPoint3(0, 0, 0)},
                                {kMenuSparkLength * 0.5f, NiPoint3(2, -2, 0)},
                                {kMenuSparkLength, NiPoint3(0, 0, 0)}},
                               {}, kMenuSparkLength)
                            .get());
    return SaveScene(spRoot.get(), kPath);
}
}  // namespace sample_menu
