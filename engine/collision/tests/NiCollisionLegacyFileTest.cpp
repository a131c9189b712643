// Old scene files keep collision settings inside the scene object; with the library started they
// load into a real collision record, bound volume included.
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/tests/CollisionTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/NiSceneTestSupport.h"

TEST(NiCollisionLegacyFile, ANodeOfAnOldFileGetsACollisionRecordWithItsVolume)
{
    CollisionScope kScope;
    const uint32_t uiOld = NiObjectStream::PackVersion(5, 0, 0, 18);
    NetFileBuilder kFile(uiOld);
    SceneBodyBuilder kB(uiOld);
    NetBytes kBody = kB.NetPart("node");
    kBody.U16(0x0006); // propagation value 3 in bits 1-3
    kBody.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1});
    kBody.Floats({0, 0, 0}); // velocity
    kBody.U32(0);            // no properties
    kBody.U8(1);             // a volume follows
    kBody.I32(NiBoundVolume::SPHERE_BV).Floats({1, 2, 3, 4});
    kBody.U32(0).U32(0); // no children, no effects
    kFile.Add("NiNode", kBody);
    kFile.Top(0);
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    NiNode* pkNode = static_cast<NiNode*>(kStream.GetObjectAt(0));
    ASSERT_TRUE(IsExactKindOf(&NiCollisionData::ms_kTypeRecord, pkNode->GetCollisionObject()));
    NiCollisionData* pkData = static_cast<NiCollisionData*>(pkNode->GetCollisionObject());
    EXPECT_EQ(pkData->GetSceneObject(), pkNode);
    EXPECT_EQ(pkData->GetPropagationMode(), NiCollisionData::PROPAGATE_ALWAYS);
    EXPECT_EQ(pkData->GetCollisionMode(), NiCollisionData::USE_ABV);
    ASSERT_NE(pkData->GetModelABV(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<NiSphereVolume*>(pkData->GetModelABV())->m_fRadius, 4.0f);
}
