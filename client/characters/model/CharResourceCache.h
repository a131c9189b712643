#pragma once
// CharResourceCache: every character resource read from the character, item, system, control
// and menu folders: the animated bodies of the class lines, the animated models of monsters and
// mounts, the extra sequences of the bodies, equipment sets, faces, hair and item parts, their
// textures, quest marks, upgrade effects and mini-house models. Each file is read once; later
// requests are answered from memory.
//
// Hand-out: models and animated bodies are clones that the caller owns; textures of faces, sets
// and hair details, equipment sets and upgrade effects are the shared object (a caller that keeps
// one takes its own reference). Part and item textures are handed out as clones.
//
// Failure: a file that cannot be read, a missing table row or an unsafe table name gives null
// (or false for the preloads) and stores nothing, so the next request tries again.
//
// Lifetime: one instance (Get) for the program; Clear drops the body animations and their extra
// sequences, ReleaseAll empties everything (shut-down and tests). Main thread only; every load
// is synchronous.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <map>
#include <string>

class CharSetParts;
class NiAVObject;
class NiControllerSequence;
class NiNode;
class NiSequenceDirector;
class NiSourceTexture;
class NiTexture;
class NiTransformController;
struct CharHairInfo;

class CharResourceCache
{
public:
    // Kinds of body animation: the game's, the character selection's, the character creation's.
    enum BodyKind : int32_t
    {
        BODY_GAME = 0,
        BODY_SELECT = 1,
        BODY_CREATE = 2,
    };
    // The sequence that a game body carries itself; the others stay outside the director.
    static constexpr int32_t kBuiltInSequenceId = 801100;

    static CharResourceCache& Get();

    // ---- Keys ------------------------------------------------------------------------------
    static uint32_t BodyKey(int iClassLine, uint8_t ucGender) { return (uint32_t(iClassLine & 0xFF) << 24) | (uint32_t(ucGender) << 16); }
    static uint32_t SetKey(int iClass, uint8_t ucGender, uint16_t usSet)
    {
        return (uint32_t(iClass & 0xFF) << 24) | (uint32_t(ucGender) << 16) | usSet;
    }
    static uint32_t HairKey(int iClass, uint8_t ucGender, uint8_t ucHair, uint8_t ucPart)
    {
        return (uint32_t(iClass & 0xFF) << 24) | (uint32_t(ucGender) << 16) | (uint32_t(ucHair) << 8) | ucPart;
    }

    // ---- Life cycle ------------------------------------------------------------------------
    // Start-up: the damage-shake controller of "CharDamageShake.nif" (control folder) and the
    // base set (number 0) of every class line and gender, bound to the body's model root.
    // False at the first failure.
    bool PreloadBaseModels();
    // Entering the game: sets, hairs, face textures and the fallback mini-house. True.
    bool PreloadGameResources();
    // Drops the body animations and their extra sequences.
    void Clear();
    // Empties every container and releases the damage-shake controller and its target.
    void ReleaseAll();

    // ---- Animated models -------------------------------------------------------------------
    // Clone of the body director of the class's line and gender, read by kind on a miss.
    NiRefPtr<NiSequenceDirector> GetBodyAnimation(uint8_t ucClass, uint8_t ucGender, int32_t iKind);
    // The cached body director itself, or null.
    NiSequenceDirector* FindBodyAnimation(int iClassLine, uint8_t ucGender) const;
    // Clone of an extra sequence of the body, or null.
    NiRefPtr<NiControllerSequence> GetExtraSequence(uint8_t ucClass, uint8_t ucGender, int32_t iSequenceId) const;
    NiRefPtr<NiSequenceDirector> GetMobAnimation(uint16_t usMobId);
    NiRefPtr<NiSequenceDirector> GetRidingAnimation(uint16_t usRidingId);

    // ---- Models and textures ---------------------------------------------------------------
    CharSetParts* GetSet(uint8_t ucClass, uint8_t ucGender, uint16_t usSet);
    NiTexture* GetSetTexture(uint8_t ucClass, uint8_t ucGender, uint16_t usItemViewId);
    NiRefPtr<NiNode> GetFaceModel(uint8_t ucClass, uint8_t ucGender, uint8_t ucFace);
    NiTexture* GetFaceTexture(uint8_t ucClass, uint8_t ucGender, uint8_t ucFace);
    NiRefPtr<NiNode> GetHairPart(uint8_t ucClass, uint8_t ucGender, uint8_t ucHair, uint8_t ucPart,
                                 const char* pcModel, const char* pcTexture);
    // Clone of the cached texture of a hair part (1 to 6), never loaded here; null when absent.
    NiRefPtr<NiTexture> FindHairPartTexture(const CharHairInfo& kRow, uint8_t ucClass, uint8_t ucGender,
                                            uint32_t uiPart) const;
    // Puts the part texture (cached or read) on every object of the subtree.
    void ApplyPartTexture(NiAVObject* pkObject, uint8_t ucGender, uint8_t ucClass, const char* pcTexture);
    NiRefPtr<NiNode> GetPartModel(const char* pcName, uint8_t ucClass, uint8_t ucGender, const char* pcTexture);
    NiRefPtr<NiNode> GetItemPartModel(uint16_t usItemViewId, uint8_t ucGender);
    NiRefPtr<NiTexture> GetItemTexture(const char* pcName, uint8_t ucGender);
    NiTexture* GetHairDetailTexture(uint32_t uiKey, const char* pcName);
    NiNode* GetUpgradeEffect(uint8_t ucLevel);
    NiRefPtr<NiNode> GetQuestMark(uint32_t uiKind);
    // Clone of the mini-house model; an id without its rows gives the "mushroom" model (logged
    // once per id).
    NiRefPtr<NiNode> GetMiniHouseModel(uint16_t usId);

    bool PreloadSets(int iClassLine);
    bool PreloadFaceTextures(int iClassLine);
    bool PreloadAllFaceTextures();
    bool PreloadHairs();
    // Loads the six parts of a hair row for a class line and gender (clones discarded).
    void PreloadHairRow(const CharHairInfo& kRow, int iClassLine, uint8_t ucGender);

    NiTransformController* GetDamageShakeController() const;
    NiNode* GetDamageShakeTarget() const;

    // ---- Inspection (tests) ----------------------------------------------------------------
    size_t GetBodyAnimationCount() const { return m_kBodyAnimations.size(); }
    size_t GetSetCount() const { return m_kSets.size(); }
    bool HasItemTexture(const std::string& kKey) const { return m_kItemTextures.count(kKey) != 0; }
    bool HasHairPart(uint32_t uiKey) const { return m_kHairParts.count(uiKey) != 0; }
    bool HasQuestMark(uint32_t uiKind) const { return m_kQuestMarks.count(uiKind) != 0; }
    bool HasMiniHouseModel(uint16_t usId) const { return m_kMiniHouseModels.count(usId) != 0; }
    size_t GetExtraSequenceCount(const NiSequenceDirector* pkBody) const;
    uint32_t GetFileReadCount() const { return m_uiFileReads; }

    CharResourceCache() = default;
    ~CharResourceCache();
    CharResourceCache(const CharResourceCache&) = delete;
    CharResourceCache& operator=(const CharResourceCache&) = delete;

private:
    // The readers every loader uses; each counts one file read.
    NiRefPtr<NiNode> ReadModel(const char* pcPath);
    NiRefPtr<NiTexture> ReadTexture(const char* pcPath);
    // The body's extra sequences (kind 0) read from the KFM file's entries.
    void LoadExtraSequences(NiSequenceDirector* pkDirector, int iClassLine, uint8_t ucGender);
    // A part texture through m_kTextures (read and stored on a miss); null when unavailable.
    NiRefPtr<NiTexture> TextureByPartPath(const char* pcPartPath, bool bClone);
    NiRefPtr<NiSequenceDirector> LoadLookAnimation(const char* pcModel, const char* pcTexture);

    template <class T>
    using KeyMap = std::map<uint32_t, NiRefPtr<T>>;
    template <class T>
    using TextMap = std::map<std::string, NiRefPtr<T>>;

    KeyMap<NiSequenceDirector> m_kBodyAnimations;
    KeyMap<NiSequenceDirector> m_kMobAnimations;
    KeyMap<NiSequenceDirector> m_kRidingAnimations;
    KeyMap<CharSetParts> m_kSets;
    KeyMap<NiNode> m_kMiniHouseModels;
    KeyMap<NiNode> m_kQuestMarks;
    KeyMap<NiNode> m_kHairParts;
    KeyMap<NiNode> m_kFaceModels;
    KeyMap<NiNode> m_kItemPartModels;
    KeyMap<NiNode> m_kUpgradeEffects;
    KeyMap<NiTexture> m_kFaceTextures;
    KeyMap<NiTexture> m_kSetTextures;
    KeyMap<NiTexture> m_kHairDetailTextures;
    TextMap<NiNode> m_kPartModels;
    TextMap<NiTexture> m_kPartTextures;
    TextMap<NiTexture> m_kItemTextures;
    TextMap<NiTexture> m_kMiniHouseTextures;
    TextMap<NiTexture> m_kTextures;
    // Body director -> sequence id -> cloned sequence. The director is held by m_kBodyAnimations.
    std::map<const NiSequenceDirector*, std::map<int32_t, NiRefPtr<NiControllerSequence>>> m_kExtraSequences;
    NiRefPtr<NiTransformController> m_spDamageShakeController;
    NiRefPtr<NiNode> m_spDamageShakeTarget;
    // Mini-house ids already reported as falling back to the mushroom.
    std::map<uint16_t, bool> m_kReportedFallbacks;
    uint32_t m_uiFileReads = 0;
};
