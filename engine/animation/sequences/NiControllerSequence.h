#pragma once
// NiControllerSequence: one named animation of a model (walk, run, attack ...): a set of
// interpolators, each feeding one animated property of one scene object, with the sequence's
// text keys, key range, frequency and cycle type.
//
// Blocks and ID tags: block i holds an interpolator and, once the sequence is bound to a model
// (StoreTargets, run by the controller manager that adds it), the controller driving the property
// and the blend interpolator of that controller slot with the sequence's entry index in it. ID
// tag i names the target by texts in the sequence's string palette: object name, property type,
// controller type, controller ID and interpolator ID (-1 = no text).
//
// Run time: Activate / Deactivate (optionally easing in and out), StartBlend and StartMorph start
// transitions between two sequences, Update (per frame, from the manager) moves the state and
// writes weight, ease and time into the blend entries. Text-key times by matcher or name.
//
// Lifetime: interpolators, controllers, palettes and text keys are counted references. The owner
// (the controller manager), the partner, the accumulation root and the blend interpolators are
// plain back links: the manager clears the owner, the bindings and the accumulation root when it
// lets a sequence go or is destroyed, and the blend interpolators live in the controllers the
// blocks hold. Main thread only.
//
// Stream form: see NiControllerSequence_stream.cpp. Links and ID-tag offsets read from a file are
// checked against the objects they name (an interpolator link must name an interpolator, a
// controller link an interpolator-driven controller, an offset a text of its palette); a mismatch
// marks the file malformed.
#include "engine/animation/keys/NiStringPalette.h"
#include "engine/animation/sequences/NiTextKeyMatcher.h"
#include "engine/core/object/NiObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NiAVObject;
class NiAVObjectPalette;
class NiBlendInterpolator;
class NiControllerManager;
class NiInterpController;
class NiInterpolator;
class NiMultiTargetTransformController;
class NiTextKeyExtraData;
class NiTimeController;

class NiControllerSequence : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiControllerSequence, NiObject)

public:
    enum AnimState : int32_t
    {
        INACTIVE = 0,
        ANIMATING = 1,
        EASINGIN = 2,
        EASINGOUT = 3,
        TRANSSOURCE = 4,
        TRANSDEST = 5,
        MORPHSOURCE = 6
    };
    enum CycleType : int32_t
    {
        LOOP = 0,
        CLAMP = 2
    };
    // The unset value of the sequence's times (the largest finite float, either sign).
    static constexpr float kTimeUnset = 3.4028235e38f;
    static constexpr uint8_t kInvalidBlendIndex = 255;
    // Bytes of palette per block given to a sequence made without a palette.
    static constexpr uint32_t kPaletteBytesPerBlock = 320;

    struct IDTag
    {
        enum Field : uint32_t
        {
            OBJECT_NAME = 0,
            PROPERTY_TYPE = 1,
            CONTROLLER_TYPE = 2,
            CONTROLLER_ID = 3,
            INTERPOLATOR_ID = 4,
            FIELD_COUNT = 5
        };
        NiRefPtr<NiStringPalette> m_spPalette;
        int32_t m_aiOffsets[FIELD_COUNT] = {-1, -1, -1, -1, -1};
        // The text of a field (null for -1 or an offset that is not a text of the palette).
        const char* GetText(Field eField) const
        {
            return m_spPalette ? m_spPalette->GetText(m_aiOffsets[eField]) : nullptr;
        }
    };

    struct ControlledBlock
    {
        NiRefPtr<NiInterpolator> m_spInterpolator;
        NiRefPtr<NiInterpController> m_spController;
        NiBlendInterpolator* m_pkBlendInterp = nullptr;
        uint8_t m_ucBlendIdx = kInvalidBlendIndex;
        // All null, index 255.
        void Clear();
    };

    // ---- Creation -------------------------------------------------------------------------------

    // The stream loader's form: no name, no blocks, no palette.
    NiControllerSequence();
    // Both arrays of uiCapacity entries; the palette is taken, or a new one of uiCapacity x 320
    // bytes is made; every ID tag points at it.
    NiControllerSequence(const char* pcName, uint32_t uiCapacity, uint32_t uiGrowBy,
                         NiStringPalette* pkPalette = nullptr);
    ~NiControllerSequence() override;
    static NiObject* CreateObject();

    // The sequence at the animation index of a loaded stream: for files of 5.0.0.0 and later the
    // top-level object there when it is a sequence; for older files the objects there gathered by
    // the old-form reader (SetOldFormReader) and converted. Null otherwise.
    static NiRefPtr<NiControllerSequence> CreateFromStream(NiObjectStream& kStream, uint32_t uiIndex);
    // Loads the file with a stream of its own and answers CreateFromStream; null when the load
    // fails.
    static NiRefPtr<NiControllerSequence> LoadFromFile(const char* pcPath, uint32_t uiIndex);

    // The old sequence form of files before 5.0.0.0: a name, parallel target names and
    // controllers, text keys.
    struct OldSequenceForm
    {
        std::string m_kName;
        bool m_bHasName = false;
        std::vector<std::string> m_kTargetNames;
        std::vector<bool> m_kHasTargetName;
        std::vector<NiRefPtr<NiTimeController>> m_kControllers;
        NiRefPtr<NiTextKeyExtraData> m_spTextKeys;
    };
    // Gathers the old sequence form at an animation index of a loaded stream; false when there
    // is none. Installed by the legacy keyframe code; none installed means old files give null.
    using OldFormReader = bool (*)(NiObjectStream& kStream, uint32_t uiIndex, OldSequenceForm& rkForm);
    static void SetOldFormReader(OldFormReader pfnReader);
    static OldFormReader GetOldFormReader();
    // A sequence made from an old sequence form (see the implementation).
    static NiRefPtr<NiControllerSequence> CreateFromOldForm(const OldSequenceForm& kForm);

    // ---- Names and fields ---------------------------------------------------------------------

    const char* GetName() const { return m_spName.get(); }
    // Replaces the name by a copy (null clears it).
    void SetName(const char* pcName);
    const char* GetAccumRootName() const { return m_spAccumRootName.get(); }
    void SetAccumRootName(const char* pcName);
    NiAVObject* GetAccumRoot() const { return m_pkAccumRoot; }

    float GetWeight() const { return m_fWeight; }
    void SetWeight(float fWeight) { m_fWeight = fWeight; }
    NiTextKeyExtraData* GetTextKeys() const { return m_spTextKeys.get(); }
    void SetTextKeys(NiTextKeyExtraData* pkKeys);
    CycleType GetCycleType() const { return m_eCycleType; }
    void SetCycleType(CycleType eType) { m_eCycleType = eType; }
    float GetFrequency() const { return m_fFrequency; }
    void SetFrequency(float fFrequency) { m_fFrequency = fFrequency; }
    float GetBeginKeyTime() const { return m_fBeginKeyTime; }
    float GetEndKeyTime() const { return m_fEndKeyTime; }
    void SetKeyTimeRange(float fBegin, float fEnd)
    {
        m_fBeginKeyTime = fBegin;
        m_fEndKeyTime = fEnd;
    }
    float GetLastTime() const { return m_fLastTime; }
    float GetAccumulatedTime() const { return m_fAccumulatedTime; }
    float GetLastScaledTime() const { return m_fLastScaledTime; }
    float GetOffset() const { return m_fOffset; }
    void SetOffset(float fOffset) { m_fOffset = fOffset; }
    float GetEaseStartTime() const { return m_fEaseStartTime; }
    float GetEaseEndTime() const { return m_fEaseEndTime; }
    float GetDestFrame() const { return m_fDestFrame; }
    AnimState GetState() const { return m_eState; }
    NiControllerManager* GetOwner() const { return m_pkOwner; }
    // The manager sets and clears itself as owner.
    void SetOwner(NiControllerManager* pkOwner) { m_pkOwner = pkOwner; }
    NiControllerSequence* GetPartner() const { return m_pkPartner; }
    // Forgets the partner when it is the given sequence (the manager lets that one go).
    void ForgetPartner(const NiControllerSequence* pkPartner)
    {
        if (m_pkPartner == pkPartner)
            m_pkPartner = nullptr;
    }
    NiStringPalette* GetStringPalette() const { return m_spPalette.get(); }

    // ---- Activation, transitions and time ------------------------------------------------------

    bool Activate(int8_t cPriority, bool bStartOver, float fWeight, float fEaseInTime,
                  NiControllerSequence* pkPartner, bool bTransition);
    bool Deactivate(float fEaseOutTime, bool bTransition);
    bool StartBlend(NiControllerSequence* pkDest, float fDuration, const char* pcDestTextKey, int8_t cPriority,
                    float fSourceWeight, float fDestWeight, NiControllerSequence* pkTimeSync);
    bool StartMorph(NiControllerSequence* pkDest, float fDuration, int8_t cPriority, float fSourceWeight,
                    float fDestWeight);
    void Update(float fTime, bool bUpdateInterpolators);
    float ComputeScaledTime(float fTime, bool bStore);
    float ComputeSyncTime(NiControllerSequence* pkPartner, float fPartnerTime);
    bool VerifyMatchingMorphKeys(NiControllerSequence* pkPartner) const;
    void AttachInterpolators(int8_t cPriority);
    void DetachInterpolators();
    void SetBlendValues(float fWeight, float fEase, float fTime);

    // ---- Text keys ------------------------------------------------------------------------------

    float GetKeyTime(NiTextKeyMatcher* pkMatcher) const;
    float FindTextKeyTime(const char* pcName) const;
    float GetNextKeyTime(NiTextKeyMatcher* pkMatcher, float fTime);
    float GetNextKeyTime(const char* pcName, float fTime);

    // ---- Blocks and binding ---------------------------------------------------------------------

    uint32_t GetBlockCapacity() const { return m_uiCapacity; }
    uint32_t GetGrowBy() const { return m_uiGrowBy; }
    // The block or ID tag (null beyond the capacity).
    const ControlledBlock* GetBlock(uint32_t uiIndex) const;
    const IDTag* GetIDTag(uint32_t uiIndex) const;
    // Gives a block its controller back (the controller a binding falls back on when the model
    // has no matching one); nothing beyond the capacity.
    void SetBlockController(uint32_t uiIndex, NiInterpController* pkController);
    // The first free block takes the interpolator (referenced) and a copy of the tag (palette
    // shared); the arrays grow first when full. The block index, or -1 for a null interpolator
    // or when the arrays cannot grow.
    int32_t AddInterpolator(NiInterpolator* pkInterpolator, const IDTag& kTag);
    // False for grow-by 0; otherwise capacity + grow-by entries, new tags on the palette.
    bool GrowArrays();
    // Binds the blocks to the model under pkRoot through the owner's object palette; true.
    bool StoreTargets(NiAVObject* pkRoot);
    // Releases every block's controller and forgets its blend interpolator and the
    // accumulation root.
    void ReleaseTargets();
    // Adds a controller's interpolators under the target name (old files and old forms); see the
    // implementation.
    bool AddController(const char* pcTargetName, NiTimeController* pkController);

    // ---- NiObject operations --------------------------------------------------------------------

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    bool BindMultiTargetController(NiAVObject* pkRoot, NiAVObjectPalette* pkPalette,
                                   NiMultiTargetTransformController*& rpkMulti);
    void SortBlocks();
    void AllocateArrays(uint32_t uiCapacity);
    void CopyMembers(NiControllerSequence* pkCopy, NiCloningContext& kContext);
    bool GetOwnerCumulative() const;
    void LoadOldForm(NiObjectStream& kStream);
    // A palette of 320 bytes per block for records that carry texts (false, and the file marked
    // malformed, when the size passes 2^31 - 1 bytes).
    bool MakeBlockPalette(NiObjectStream& kStream, uint32_t uiBlockCount);
    void ConvertOldBlocks();
    static bool IsSet(float fTime) { return fTime != kTimeUnset && fTime != -kTimeUnset; }

    std::unique_ptr<char[]> m_spName;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiGrowBy = 0;
    std::unique_ptr<ControlledBlock[]> m_pkBlocks;
    std::unique_ptr<IDTag[]> m_pkIDTags;
    float m_fWeight = 1.0f;
    NiRefPtr<NiTextKeyExtraData> m_spTextKeys;
    CycleType m_eCycleType = LOOP;
    float m_fFrequency = 1.0f;
    float m_fBeginKeyTime = kTimeUnset;
    float m_fEndKeyTime = -kTimeUnset;
    float m_fLastTime = -kTimeUnset;
    float m_fAccumulatedTime = -kTimeUnset;
    float m_fLastScaledTime = -kTimeUnset;
    NiControllerManager* m_pkOwner = nullptr;
    AnimState m_eState = INACTIVE;
    float m_fOffset = -kTimeUnset;
    float m_fEaseStartTime = -kTimeUnset;
    float m_fEaseEndTime = -kTimeUnset;
    float m_fDestFrame = -kTimeUnset;
    NiControllerSequence* m_pkPartner = nullptr;
    std::unique_ptr<char[]> m_spAccumRootName;
    NiAVObject* m_pkAccumRoot = nullptr;
    NiRefPtr<NiStringPalette> m_spPalette;

    // Load state: the file version the body was read at and, for old files, the target names
    // of the blocks.
    uint32_t m_uiLoadVersion = 0;
    std::vector<NiRefPtr<NiTimeController>> m_kOldControllers;
};
