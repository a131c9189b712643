#pragma once
// Test support for the animation classes: the engine started with the animation classes
// registered, key arrays built from tables of values, and scene files saved and loaded.
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/SceneFileBytes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// The engine's start-up with the animation loaders for the scope; the loaders are removed again
// when the scope registered them.
class AnimationLoaderScope
{
public:
    AnimationLoaderScope() : m_bRegistered(!AreAnimationLoadersRegistered()) { RegisterAnimationLoaders(); }
    ~AnimationLoaderScope()
    {
        if (m_bRegistered)
            UnregisterAnimationLoaders();
    }
    AnimationLoaderScope(const AnimationLoaderScope&) = delete;
    AnimationLoaderScope& operator=(const AnimationLoaderScope&) = delete;

private:
    EngineStartupScope m_kEngine;
    bool m_bRegistered;
};

// A new key array of the cell filled from records (the caller frees it, or hands it to a data
// object). Derived values are computed.
template <class K>
void* MakeKeys(uint32_t eContent, uint32_t eType, std::initializer_list<K> kKeys)
{
    const uint32_t uiCell = KeyOps::Cell(eContent, eType);
    void* pvKeys = KeyOps::CreateKeys[uiCell](uint32_t(kKeys.size()));
    uint32_t i = 0;
    for (const K& kKey : kKeys)
        static_cast<K*>(pvKeys)[i++] = kKey;
    if (KeyOps::ComputeDerived[uiCell])
        KeyOps::ComputeDerived[uiCell](pvKeys, uint32_t(kKeys.size()), KeyOps::KeySize[uiCell]);
    return pvKeys;
}

// Saves the object as the one top-level object of a scene file and loads it back; the loaded
// top-level object (null on failure).
inline NiRefPtr<NiObject> AnimationRoundTrip(NiObject* pkObject)
{
    const std::vector<unsigned char> kBytes = SceneFileSave({pkObject});
    NiObjectStream kStream;
    if (kBytes.empty() || !SceneFileLoad(kStream, kBytes))
        return nullptr;
    return kStream.GetObjectAt(0);
}
