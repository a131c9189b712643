#pragma once
// The models of the mini-house's furniture. A ResNIFElement holds either a plain scene root (a
// ".nif" file) or an animated actor (a ".kfm" file driven by a sequence director), with the path
// it was made from; every placed piece holds clones. A ResModelElement is the one cached model of
// a furniture item, loaded from the "MHItem\" folder. FurnitureAniState walks an actor through
// the rows of the MiniHouseObjAni table (placement, continuing and removal animations).
// Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>

class NiAVObject;
class NiNode;
class NiSequenceDirector;

class ResNIFElement
{
public:
    ResNIFElement();
    virtual ~ResNIFElement();
    ResNIFElement(const ResNIFElement&) = delete;
    ResNIFElement& operator=(const ResNIFElement&) = delete;

    // Keeps the path and loads by its last character: 'f' a scene file, 'm' an animation control
    // file; false for anything else or a failed load.
    bool Load(const std::string& kPath, const char* pcName);
    bool MakeNif(const std::string& kPath, const char* pcName);
    bool MakeKfm(const std::string& kPath, const char* pcName);
    // A copy of the source's root (or its director) named pcName; false when the source has no
    // scene root or the copy gave nothing.
    bool Clone(const ResNIFElement* pkSource, const char* pcName);
    // Releases the root (detached from its parent first) or the director.
    void Clear();

    // The director's root for an actor, else the plain root.
    NiAVObject* GetSceneRoot() const;
    NiNode* GetRoot() const { return m_spRoot.get(); }
    NiSequenceDirector* GetDirector() const { return m_spDirector.get(); }
    bool IsActor() const { return m_bActor; }
    const std::string& GetPath() const { return m_kPath; }

private:
    NiRefPtr<NiNode> m_spRoot;
    NiRefPtr<NiSequenceDirector> m_spDirector;
    bool m_bActor = false;
    std::string m_kPath;
};

class ResModelElement final : public ResNIFElement
{
public:
    ~ResModelElement() override;
    // Loads "MHItem\<model>\<model>.nif" (".kfm" when the model's furniture row says so) with the
    // root name prefix + item id: 1 loaded, 2 loaded without a scene root, 3 no furniture row of
    // the model or the load failed.
    int32_t LoadForItem(const char* pcModelName, uint16_t usItemId, int32_t iValueA, int32_t iValueB,
                        int32_t iValueC, int32_t iValueD, int32_t iValueE, const char* pcPrefix);
    uint16_t GetItemId() const { return m_usItemId; }

private:
    int32_t m_aiValues[5] = {0, 0, 0, 0, 0};
    uint16_t m_usItemId = 0;
};

// The animation chain of a furniture piece: the current and the pending MiniHouseObjAni row.
class FurnitureAniState
{
public:
    static constexpr int32_t kUnknownRowSequence = 101000;
    virtual ~FurnitureAniState() = default;
    // Plays a row on the director: false without a director or for an unknown row (the director
    // then targets sequence 101000).
    bool PlayRow(int16_t sRowId, int16_t sPendingRowId, NiSequenceDirector* pkDirector);
    // -1 without an active sequence, 0 when it has run to its end, else 1.
    static int32_t IsSequenceFinished(const NiSequenceDirector* pkDirector);
    // The frame step of the chain: 10002 when a removal animation has ended, 0 without an active
    // sequence, else 1 (the director advanced).
    virtual int32_t Update(float fTime, NiSequenceDirector* pkDirector);
    int16_t GetCurrentRow() const { return m_sCurrentRow; }
    int16_t GetPendingRow() const { return m_sPendingRow; }

private:
    int16_t m_sCurrentRow = -1;
    int16_t m_sPendingRow = -1;
};
