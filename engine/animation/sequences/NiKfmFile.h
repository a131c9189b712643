#pragma once
// NiKfmFile: the animation control data of one animated model, as read from a ".kfm" file: the
// model's scene file and root node name, every sequence it can play (an id, a keyframe file and
// the sequence's index in that file), the transitions between pairs of sequences (blend, morph,
// cross-fade, or a chain through intermediate sequences) and layer groups.
//
// A file is a text header line and a body, binary (little- or big-endian) or, for old versions,
// keyword lines. LoadKfmFile reads a whole file; KfmFileWriter (KfmFileWriter.h) writes both
// forms.
//
// Error policy: a KFM file is outside input. It is read whole into memory and walked with the
// bounded byte reader: every count, length and text is checked against the bytes left, every
// transition destination and chain step must name a sequence of the file, a folder joined to a
// name that would not fit 259 characters is refused (never cut), and every path must resolve
// inside the resource root (SetResourceRoot; without one, inside the file's own folder). A bad
// file fails with a result code and leaves this object as it was before the load.
//
// Lifetime: reference-counted; filled once, then read-only and shared by a director and its
// clones. Main thread only (the resource root is process-wide).
#include "engine/core/object/NiRefObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A map from int32 id to value with 37 buckets (bucket = id as uint32 modulo 37); iteration is
// bucket by bucket, newest first within a bucket. Setting an existing id replaces its value in
// place.
template <class T>
class KfmIdMap
{
public:
    static constexpr uint32_t kBucketCount = 37;
    using Entry = std::pair<int32_t, T>;

    T* Find(int32_t iId) { return FindIn(*this, iId); }
    const T* Find(int32_t iId) const { return FindIn(*this, iId); }
    void Set(int32_t iId, T value)
    {
        if (T* pValue = Find(iId))
        {
            *pValue = std::move(value);
            return;
        }
        auto& kBucket = m_akBuckets[Bucket(iId)];
        kBucket.insert(kBucket.begin(), Entry(iId, std::move(value)));
        ++m_uiCount;
    }
    bool Remove(int32_t iId)
    {
        auto& kBucket = m_akBuckets[Bucket(iId)];
        for (auto it = kBucket.begin(); it != kBucket.end(); ++it)
            if (it->first == iId)
            {
                kBucket.erase(it);
                --m_uiCount;
                return true;
            }
        return false;
    }
    uint32_t GetCount() const { return m_uiCount; }
    // Calls the function with (id, value) in iteration order.
    template <class F>
    void ForEach(F&& function) const
    {
        for (const auto& kBucket : m_akBuckets)
            for (const Entry& kEntry : kBucket)
                function(kEntry.first, kEntry.second);
    }

private:
    static uint32_t Bucket(int32_t iId) { return static_cast<uint32_t>(iId) % kBucketCount; }
    // The value of the id in a map of either constness, or null.
    template <class Map>
    static auto FindIn(Map& kMap, int32_t iId) -> decltype(&kMap.m_akBuckets[0][0].second)
    {
        for (auto& kEntry : kMap.m_akBuckets[Bucket(iId)])
            if (kEntry.first == iId)
                return &kEntry.second;
        return nullptr;
    }

    std::array<std::vector<Entry>, kBucketCount> m_akBuckets;
    uint32_t m_uiCount = 0;
};

class NiKfmFile : public NiRefObject
{
public:
    enum TransitionType : int32_t
    {
        TYPE_BLEND = 0,
        TYPE_MORPH = 1,
        TYPE_CROSSFADE = 2,
        TYPE_CHAIN = 3,
        // Only in files and SetTransition: the shared default records.
        TYPE_DEFAULT_SYNC = 4,
        TYPE_DEFAULT_NONSYNC = 5,
    };

    // Result codes of the file operations.
    enum Result : int32_t
    {
        KFM_SUCCESS = 0,
        KFM_ERR_NO_SEQUENCE = 2,      // no sequence with the source id
        KFM_ERR_NO_TRANSITION = 3,    // no transition between the two sequences
        KFM_ERR_TRANSITION_TYPE = 4,  // the transition is not of the type the operation needs
        KFM_ERR_NULL_TEXT_KEYS = 6,   // both text keys of a pair are empty
        KFM_ERR_CHAIN_TOO_LONG = 10,  // the chain would pass through more than 1000 sequences
        KFM_ERR_NO_LAYER_GROUP = 11,  // no layer group with that id
        KFM_ERR_FILE_OPEN = 13,       // the file cannot be opened or read whole
        KFM_ERR_FILE_FORMAT = 14,     // text body malformed, or a text body where only binary is allowed
        KFM_ERR_FILE_VERSION = 15,    // header line not recognised, or version out of range
        KFM_ERR_BINARY_BODY = 16,     // binary body short, a count or length beyond the file
        KFM_ERR_BAD_PATH = 18,        // a path too long, or resolving outside the resource root
    };

    // Record markers: a transition of its own, or one of the two shared default records.
    static constexpr int32_t kMarkerDefaultSync = 4;
    static constexpr int32_t kMarkerDefaultNonSync = 5;
    static constexpr int32_t kMarkerOwn = 6;
    // Longest path or folder text kept (a 260-byte buffer with its terminator).
    static constexpr size_t kMaxPathLength = 259;
    // Most sequences an expanded chain may pass through.
    static constexpr size_t kMaxChainLength = 1000;
    // Largest file LoadKfmFile reads.
    static constexpr uint64_t kMaxFileBytes = 16u << 20;

    struct TextKeyPair
    {
        std::unique_ptr<char[]> m_spStartKey;  // null: the blend may start at once
        std::unique_ptr<char[]> m_spTargetKey; // null: the destination starts at its beginning
        const char* GetStartKey() const { return m_spStartKey.get(); }
        const char* GetTargetKey() const { return m_spTargetKey.get(); }
    };

    struct ChainStep
    {
        int32_t m_iSequenceId = 0;
        float m_fDuration = 0.0f; // -1: until the sequence's "end" text key
    };

    struct Transition
    {
        int32_t m_eType = TYPE_BLEND;
        float m_fDuration = 0.0f;
        std::vector<TextKeyPair> m_kTextKeyPairs;
        std::vector<ChainStep> m_kChainSteps;
        int32_t m_iDefaultMarker = kMarkerOwn;
    };

    struct Sequence
    {
        int32_t m_iSequenceId = 0;
        std::unique_ptr<char[]> m_spFileName;
        int32_t m_iAnimIndex = 0;
        // Destination id to transition; the shared default records appear here by reference.
        KfmIdMap<std::shared_ptr<Transition>> m_kTransitions;
    };

    struct LayerMember
    {
        int32_t m_iSequenceId = 0;
        int32_t m_iPriority = 0;
        float m_fWeight = 1.0f;
        float m_fEaseInTime = 0.0f;
        float m_fEaseOutTime = 0.0f;
        int32_t m_iSynchronizeToId = -2;
    };

    struct LayerGroup
    {
        int32_t m_iGroupId = 0;
        std::unique_ptr<char[]> m_spName;
        std::vector<LayerMember> m_kMembers;
    };

    // Empty maps, the two default records (sync: morph, 0.25 s; nonsync: cross-fade, 0.25 s),
    // the base path copied.
    explicit NiKfmFile(const char* pcBasePath = nullptr);

    // Reads the whole file at the game path into this object; a result code. On any failure the
    // object keeps what it held before. The base path becomes the path's folder (up to its last
    // backslash), or none.
    int32_t LoadKfmFile(const char* pcPath);
    // The same over bytes already in memory, with the path the base path is taken from (null:
    // none).
    int32_t LoadKfmBytes(const uint8_t* pucData, size_t uiSize, const char* pcPath);

    // Adds the record (an existing one with the id is replaced). 0.
    int32_t AddSequence(int32_t iId, const char* pcFileName, int32_t iAnimIndex);
    // 2 without a source sequence; type 4 or 5 stores the shared default record, any other type
    // a new record of its own; an existing transition to the destination is replaced.
    int32_t SetTransition(int32_t iSourceId, int32_t iDestId, int32_t eType, float fDuration);
    // 2, 3, 4 (not a chain); appends the step; 10 (step removed again) when the expanded chain
    // would pass through more than 1000 sequences.
    int32_t AddChainStep(int32_t iSourceId, int32_t iDestId, int32_t iStepId, float fDuration);
    // 2, 3, 4 (not a blend), 6 (both keys null); appends a pair of copies.
    int32_t AddTextKeyPair(int32_t iSourceId, int32_t iDestId, const char* pcStartKey, const char* pcTargetKey);
    // Adds or replaces the group. 0.
    int32_t AddLayerGroup(int32_t iGroupId, const char* pcName);
    // 11 without such a group; appends the member.
    int32_t AddLayerMember(int32_t iGroupId, const LayerMember& kMember);

    // 2 (out untouched) without a source sequence; else 0 with the out flag telling whether a
    // transition to the destination is stored.
    int32_t HasTransition(int32_t iSourceId, int32_t iDestId, bool& rbExists) const;
    // The transition, or null when either end is missing.
    const Transition* FindTransition(int32_t iSourceId, int32_t iDestId) const;
    const Sequence* FindSequence(int32_t iId) const;
    const LayerGroup* FindLayerGroup(int32_t iGroupId) const;
    // Every sequence id in map order.
    std::vector<int32_t> GetSequenceIds() const;
    uint32_t GetSequenceCount() const { return m_kSequences.GetCount(); }
    uint32_t GetLayerGroupCount() const { return m_kLayerGroups.GetCount(); }
    const KfmIdMap<std::unique_ptr<Sequence>>& GetSequences() const { return m_kSequences; }
    const KfmIdMap<std::unique_ptr<LayerGroup>>& GetLayerGroups() const { return m_kLayerGroups; }
    // The shared default records (type and duration may be changed; they stay shared).
    const Transition& GetDefaultSyncTransition() const { return *m_spDefaultSync; }
    const Transition& GetDefaultNonSyncTransition() const { return *m_spDefaultNonSync; }
    Transition& GetDefaultSyncTransition() { return *m_spDefaultSync; }
    Transition& GetDefaultNonSyncTransition() { return *m_spDefaultNonSync; }

    // The model's scene file / the sequence's keyframe file as a usable path: the stored path
    // when absolute (holds ':' or begins with two backslashes), else resolved against the base
    // path. Null when missing, when a relative path has no base path, or when the result lies
    // outside the resource root. Valid until the next call of either (the scratch path).
    const char* GetModelPath();
    const char* GetSequencePath(int32_t iId);
    // Base followed by the relative path, each leading "..\" first removing the last folder of
    // the base; stored as the scratch path and returned.
    const char* ResolvePath(const char* pcRelative, const char* pcBase);

    const char* GetBasePath() const { return m_spBasePath.get(); }
    const char* GetModelPathText() const { return m_spModelPath.get(); }
    const char* GetModelRoot() const { return m_spModelRoot.get(); }
    // Replace the text with a copy (null clears).
    void SetBasePath(const char* pcPath);
    void SetModelPath(const char* pcPath);
    void SetModelRoot(const char* pcName);

    // Appends the sequences an expanded chain passes through (source, steps with their own chains
    // expanded, destination) to the list; nothing unless the transition is a chain with steps and
    // the list holds at most 1000 ids.
    void ExpandChain(int32_t iSourceId, int32_t iDestId, const Transition& kTransition,
                     std::vector<int32_t>& rkList) const;
    bool IsChainValid(int32_t iSourceId, int32_t iDestId, const Transition& kTransition) const;
    // Text bodies only: a chain step of duration -1 whose sequence blends onward at its "end"
    // key (one pair, start key "end") gets duration 0.
    void ResolveAsciiChains();

    // The folder every resolved path must stay inside (game form, any separators; null or empty:
    // each file's own folder). Process-wide; set at start-up.
    static void SetResourceRoot(const char* pcFolder);
    static const char* GetResourceRoot();
    // Whether the resolved path lies inside the folder: the folder's components lead it (letter
    // case and separator kind ignored) and it holds no ".." component.
    static bool IsPathInside(const char* pcPath, const char* pcFolder);

    // Packs "a.b.c.d" into one value, the first number in the top byte; false when a part is not
    // a decimal number below 256 or there are more than four.
    static bool ParseVersion(const char* pcText, uint32_t& ruiVersion);
    static constexpr uint32_t MakeVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        return (a << 24) | (b << 16) | (c << 8) | d;
    }

protected:
    ~NiKfmFile() override;

private:
    friend class KfmBodyReader;

    Sequence* FindSequenceRecord(int32_t iId);
    Transition* FindTransitionRecord(int32_t iSourceId, int32_t iDestId);
    // The path made usable (see GetModelPath), into the scratch path; null when refused.
    const char* UsablePath(const char* pcStored);
    // Every stored path resolves inside the root.
    int32_t CheckLoaded();
    void Swap(NiKfmFile& kOther);

    std::unique_ptr<char[]> m_spBasePath;
    std::string m_kScratchPath;
    std::unique_ptr<char[]> m_spModelPath;
    std::unique_ptr<char[]> m_spModelRoot;
    KfmIdMap<std::unique_ptr<Sequence>> m_kSequences;
    KfmIdMap<std::unique_ptr<LayerGroup>> m_kLayerGroups;
    std::shared_ptr<Transition> m_spDefaultSync;
    std::shared_ptr<Transition> m_spDefaultNonSync;
};
