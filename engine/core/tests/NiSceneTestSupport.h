#pragma once
// Test support for the scene graph: a leaf scene object with a model bound that records what it
// is handed, a collision object, controllers that move their targets and log their updates, a
// small texture, a loader scope for every class the scene tests stream, a builder of scene-file
// bodies of any version, and save/load helpers.
#include "NiObjectNETTestSupport.h"
#include "TestLoaderScope.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiCollisionObject.h"
#include "engine/core/property/NiDefaultProperties.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/lights/NiSpotLight.h"
#include "engine/core/texture/NiTexture.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/property/NiZBufferProperty.h"

#include <string>
#include <vector>

// A log of scene events shared by the test classes ("ctl:a", "xf:a", "bound:a", "visible:a").
inline std::vector<std::string>& SceneLog()
{
    static std::vector<std::string> s_kLog;
    return s_kLog;
}

inline std::string SceneNameOf(const NiObjectNET* pkObject)
{
    return pkObject && pkObject->GetName() ? pkObject->GetName() : "?";
}

// A leaf scene object: its world bound is its model bound carried by the world transform; it
// keeps the property and effect states handed to it and logs its steps.
class SceneTestLeaf : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(SceneTestLeaf, NiAVObject)
public:
    SceneTestLeaf() = default;
    explicit SceneTestLeaf(const char* pcName, float fRadius = 1.0f)
    {
        SetName(pcName);
        m_kModelBound.m_fRadius = fRadius;
    }
    static NiObject* CreateObject() { return new SceneTestLeaf; }

    void UpdateWorldTransform() override
    {
        NiAVObject::UpdateWorldTransform();
        SceneLog().push_back("xf:" + SceneNameOf(this));
    }
    void UpdateWorldBound() override
    {
        m_kWorldBound.Transform(m_kModelBound, m_kWorld);
        SceneLog().push_back("bound:" + SceneNameOf(this));
    }
    void ApplyPropertyState(NiInheritedProperties* pkState) override
    {
        m_spPropertyState = MergeOwnProperties(pkState, true);
    }
    void ApplyEffectState(NiInheritedEffects* pkState) override { m_spEffectState = pkState; }
    void OnVisible(NiSceneCuller*) override { SceneLog().push_back("visible:" + SceneNameOf(this)); }
    void ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace) override
    {
        m_kAppliedRotate = kRotate;
        m_kAppliedTranslate = kTranslate;
        m_bAppliedInParentSpace = bInParentSpace;
        ++m_iApplyCount;
    }

    NiObject* NewCopy(NiCloningContext& kContext) override
    {
        SceneTestLeaf* pkCopy = new SceneTestLeaf;
        CopyInto(pkCopy, kContext);
        pkCopy->m_kModelBound = m_kModelBound;
        return pkCopy;
    }
    void LoadBinary(NiObjectStream& kStream) override
    {
        NiAVObject::LoadBinary(kStream);
        m_usLegacyFlags = kStream.GetLegacyObjectFlags();
        m_kModelBound.LoadBinary(kStream);
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiAVObject::SaveBinary(kStream);
        m_kModelBound.SaveBinary(kStream);
    }
    bool IsEqual(const NiObject* pkOther) const override
    {
        return NiAVObject::IsEqual(pkOther) &&
               m_kModelBound.Equals(static_cast<const SceneTestLeaf*>(pkOther)->m_kModelBound);
    }

    NiSphereBound m_kModelBound;
    NiRefPtr<NiInheritedProperties> m_spPropertyState;
    NiRefPtr<NiInheritedEffects> m_spEffectState;
    NiMatrix3x3 m_kAppliedRotate;
    NiPoint3 m_kAppliedTranslate;
    bool m_bAppliedInParentSpace = false;
    int m_iApplyCount = 0;
    uint16_t m_usLegacyFlags = 0;
};

// A node that logs its world-transform and bound steps.
class SceneTestNode : public NiNode
{
    NI_DECLARE_TYPE_RECORD(SceneTestNode, NiNode)
public:
    explicit SceneTestNode(const char* pcName = nullptr) { SetName(pcName); }
    void UpdateWorldTransform() override
    {
        NiNode::UpdateWorldTransform();
        SceneLog().push_back("xf:" + SceneNameOf(this));
    }
    void UpdateWorldBound() override
    {
        NiNode::UpdateWorldBound();
        SceneLog().push_back("bound:" + SceneNameOf(this));
    }
};

// Collision data of the tests: counts world-data updates, keeps the legacy record and reads a
// 16-byte bound after it when the record says one follows.
class SceneTestCollision : public NiCollisionObject
{
    NI_DECLARE_TYPE_RECORD(SceneTestCollision, NiCollisionObject)
public:
    SceneTestCollision() = default;
    explicit SceneTestCollision(NiAVObject* pkObject) : NiCollisionObject(pkObject) {}
    static NiObject* CreateObject() { return new SceneTestCollision; }

    bool UpdateWorldData() override
    {
        ++m_iWorldUpdates;
        return true;
    }
    void OnModelChanged() override {}
    void ConvertLegacyRecord(const LegacyRecord& kRecord) override
    {
        SetSceneObject(kRecord.pkSceneObject);
        m_uiLegacyType = kRecord.uiCollisionType;
        m_bLegacyBound = kRecord.bHasBound;
        if (kRecord.bHasBound && kRecord.pkStream)
            m_kLegacyBound.LoadBinary(*kRecord.pkStream);
    }
    void ConvertLegacyModes(uint32_t uiFileVersion) override { m_uiConvertedVersion = uiFileVersion; }
    NiObject* NewCopy(NiCloningContext& kContext) override
    {
        SceneTestCollision* pkCopy = new SceneTestCollision;
        RecordClone(pkCopy, kContext);
        return pkCopy;
    }

    int m_iWorldUpdates = 0;
    uint32_t m_uiLegacyType = 0xFFFFFFFFu;
    bool m_bLegacyBound = false;
    NiSphereBound m_kLegacyBound;
    uint32_t m_uiConvertedVersion = 0;
};

// A controller that logs its updates and, when it drives a transform, moves its scene-object
// target along x to the update time.
class SceneTestController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(SceneTestController, NiTimeController)
public:
    explicit SceneTestController(bool bTransform = false) : m_bTransform(bTransform) {}
    static NiObject* CreateObject() { return new SceneTestController; }
    void Update(float fTime) override
    {
        SceneLog().push_back("ctl:" + SceneNameOf(GetTarget()));
        m_fLastTime = fTime;
        if (m_bTransform && IsKindOf(&NiAVObject::ms_kTypeRecord, GetTarget()))
            static_cast<NiAVObject*>(GetTarget())->SetTranslate(fTime, 0.0f, 0.0f);
    }
    void Start(float fTime) override
    {
        NiTimeController::Start(fTime);
        ++m_iStarts;
    }
    bool TargetsTransform() const override { return m_bTransform; }
    bool IsTargetKindValid() const override { return true; }
    NiObject* NewCopy(NiCloningContext& kContext) override
    {
        SceneTestController* pkCopy = new SceneTestController(m_bTransform);
        CopyInto(pkCopy, kContext);
        return pkCopy;
    }

    bool m_bTransform;
    float m_fLastTime = -1.0f;
    int m_iStarts = 0;
};

// A texture told apart by its name.
class SceneTestTexture : public NiTexture
{
    NI_DECLARE_TYPE_RECORD(SceneTestTexture, NiTexture)
public:
    static NiObject* CreateObject() { return new SceneTestTexture; }
    uint32_t GetWidth() const override { return 4; }
    uint32_t GetHeight() const override { return 4; }
};

// Starts the engine (whose core library registers the scene classes and creates the default
// properties) and registers the test classes for the lifetime of the scope; puts the
// process-wide switches back afterwards.
class SceneLoaderScope : public TestLoaderScope
{
public:
    SceneLoaderScope()
        : TestLoaderScope({
              {"SceneTestLeaf", &SceneTestLeaf::CreateObject},
              {"SceneTestCollision", &SceneTestCollision::CreateObject},
              {"SceneTestController", &SceneTestController::CreateObject},
              {"SceneTestTexture", &SceneTestTexture::CreateObject},
          })
    {
        SceneLog().clear();
    }
    ~SceneLoaderScope()
    {
        NiObjectStream::UnregisterLoader("NiCollisionData");
        NiAVObject::SetCullTestHook(nullptr);
        CloneSettings::Reset();
        SceneLog().clear();
    }
    SceneLoaderScope(const SceneLoaderScope&) = delete;
    SceneLoaderScope& operator=(const SceneLoaderScope&) = delete;
};

// Bodies of scene objects in the layout of a file version.
class SceneBodyBuilder
{
public:
    explicit SceneBodyBuilder(uint32_t uiVersion) : m_uiVersion(uiVersion) {}
    uint32_t Version() const { return m_uiVersion; }
    bool Before(uint8_t a, uint8_t b, uint8_t c, uint8_t d) const
    {
        return m_uiVersion < NiObjectStream::PackVersion(a, b, c, d);
    }

    // The NiObject and NiObjectNET parts (named, no extra data, the controller link).
    NetBytes NetPart(const char* pcName, uint32_t uiController = NiObjectStream::kNullLinkId) const
    {
        return SceneNetPart(m_uiVersion, pcName, uiController);
    }

    // The scene-object fields of a file at or after 5.0.0.19.
    struct AVFields
    {
        uint16_t usFlags = 0x0010;
        NiPoint3 kTranslate;
        float afRotate[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        float fScale = 1.0f;
        std::vector<uint32_t> kProperties;
        uint32_t uiCollision = NiObjectStream::kNullLinkId;
        // Files before 5.0.0.19.
        NiPoint3 kVelocity;
        uint8_t ucHasBound = 0;
        NiSphereBound kLegacyBound; // written after the has-bound flag when it is set
    };
    NetBytes AVPart(const char* pcName, const AVFields& kFields,
                    uint32_t uiController = NiObjectStream::kNullLinkId) const
    {
        NetBytes kBody = NetPart(pcName, uiController);
        kBody.U16(kFields.usFlags);
        kBody.F32(kFields.kTranslate.x).F32(kFields.kTranslate.y).F32(kFields.kTranslate.z);
        for (float f : kFields.afRotate)
            kBody.F32(f);
        kBody.F32(kFields.fScale);
        if (Before(5, 0, 0, 19))
            kBody.F32(kFields.kVelocity.x).F32(kFields.kVelocity.y).F32(kFields.kVelocity.z);
        kBody.U32(uint32_t(kFields.kProperties.size()));
        for (uint32_t uiLink : kFields.kProperties)
            kBody.U32(uiLink);
        if (Before(5, 0, 0, 19))
        {
            kBody.U8(kFields.ucHasBound);
            if (kFields.ucHasBound)
                Bound(kBody, kFields.kLegacyBound);
        }
        else
        {
            kBody.U32(kFields.uiCollision);
        }
        return kBody;
    }
    static void Bound(NetBytes& kBody, const NiSphereBound& kBound)
    {
        kBody.F32(kBound.m_kCenter.x).F32(kBound.m_kCenter.y).F32(kBound.m_kCenter.z).F32(kBound.m_fRadius);
    }
    static void Links(NetBytes& kBody, const std::vector<uint32_t>& kLinks)
    {
        kBody.U32(uint32_t(kLinks.size()));
        for (uint32_t uiLink : kLinks)
            kBody.U32(uiLink);
    }
    // A node body: scene-object part, children, effects.
    NetBytes Node(const char* pcName, const AVFields& kFields, const std::vector<uint32_t>& kChildren,
                  const std::vector<uint32_t>& kEffects = {}) const
    {
        NetBytes kBody = AVPart(pcName, kFields);
        Links(kBody, kChildren);
        Links(kBody, kEffects);
        return kBody;
    }
    // A test-leaf body with its model bound.
    NetBytes Leaf(const char* pcName, const AVFields& kFields, const NiSphereBound& kBound) const
    {
        NetBytes kBody = AVPart(pcName, kFields);
        Bound(kBody, kBound);
        return kBody;
    }
    // The dynamic-effect part: switch (from 10.1.0.102) and unaffected nodes (from 10.0.1.14).
    void EffectPart(NetBytes& kBody, uint8_t ucSwitch, const std::vector<uint32_t>& kUnaffected) const
    {
        if (!Before(10, 1, 0, 102))
            kBody.U8(ucSwitch);
        if (!Before(10, 0, 1, 14))
            Links(kBody, kUnaffected);
    }
    // A light part: dimmer and three colours.
    static void LightPart(NetBytes& kBody, float fDimmer, const NiColorRGB& kAmb, const NiColorRGB& kDiff,
                          const NiColorRGB& kSpec)
    {
        kBody.F32(fDimmer);
        for (const NiColorRGB* pkColor : {&kAmb, &kDiff, &kSpec})
            kBody.F32(pkColor->r).F32(pkColor->g).F32(pkColor->b);
    }

private:
    uint32_t m_uiVersion;
};

// Saves the objects as top-level objects at the current version.
inline std::vector<unsigned char> SceneSave(const std::vector<NiObject*>& kTopObjects)
{
    return NetSave(kTopObjects);
}

// Loads bytes into the stream and answers its first top-level object (null on failure).
inline NiObject* SceneLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes)
{
    if (!NetLoad(kStream, kBytes))
        return nullptr;
    return kStream.GetObjectCount() > 0 ? kStream.GetObjectAt(0) : nullptr;
}

// The children of a node in index order, as names ("-" for a hole).
inline std::vector<std::string> SceneChildNames(const NiNode& kNode)
{
    std::vector<std::string> kNames;
    for (uint32_t i = 0; i < kNode.GetArrayCount(); ++i)
        kNames.push_back(kNode.GetAt(i) ? SceneNameOf(kNode.GetAt(i)) : "-");
    return kNames;
}
