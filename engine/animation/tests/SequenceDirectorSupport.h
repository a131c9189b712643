#pragma once
// Test support for the sequence director: a small model (a scene node above the model root
// "Root", which holds the bones "Bone0".."BoneN-1") and controller sequences that pose every bone
// at a fixed x translation, with text keys and a key range of their own.
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <initializer_list>
#include <string>

inline std::string BoneName(uint32_t i)
{
    return "Bone" + std::to_string(i);
}

// Scene node "Scene" > model root "Root" > bones.
inline NiRefPtr<NiNode> MakeModel(uint32_t uiBones = 1)
{
    NiRefPtr<NiNode> spScene = new NiNode;
    spScene->SetName("Scene");
    NiRefPtr<NiNode> spRoot = new NiNode;
    spRoot->SetName("Root");
    spScene->AttachChild(spRoot.get());
    for (uint32_t i = 0; i < uiBones; ++i)
    {
        NiRefPtr<NiNode> spBone = new NiNode;
        spBone->SetName(BoneName(i).c_str());
        spRoot->AttachChild(spBone.get());
    }
    return spScene;
}

// A looping sequence of the given length that holds every bone at x = fX (bone i at fX + i).
inline NiRefPtr<NiControllerSequence> MakePoseSequence(const char* pcName, float fX, float fLength,
                                                       std::initializer_list<TextKey> kKeys, uint32_t uiBones = 1)
{
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence(pcName, uiBones, 1);
    for (uint32_t i = 0; i < uiBones; ++i)
    {
        NiControllerSequence::IDTag kTag;
        kTag.m_spPalette = spSequence->GetStringPalette();
        kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = kTag.m_spPalette->AddString(BoneName(i).c_str());
        kTag.m_aiOffsets[NiControllerSequence::IDTag::CONTROLLER_TYPE] =
            kTag.m_spPalette->AddString("NiTransformController");
        NiRefPtr<NiTransformInterpolator> spPose =
            new NiTransformInterpolator(NiPoint3(fX + float(i), 0.0f, 0.0f), NiQuaternion(1, 0, 0, 0), 1.0f);
        spSequence->AddInterpolator(spPose.get(), kTag);
    }
    spSequence->SetKeyTimeRange(0.0f, fLength);
    if (kKeys.size() > 0)
    {
        NiRefPtr<NiTextKeyExtraData> spKeys = new NiTextKeyExtraData;
        spKeys->SetKeys(kKeys.begin(), uint32_t(kKeys.size()));
        spSequence->SetTextKeys(spKeys.get());
    }
    return spSequence;
}

// The x translation of a bone of the model.
inline float BoneX(NiNode* pkScene, uint32_t i = 0)
{
    NiAVObject* pkBone = pkScene->FindObjectByName(BoneName(i).c_str());
    return pkBone ? pkBone->GetTranslate().x : -1.0e9f;
}
