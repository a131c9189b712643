#pragma once
// How character models are shaded: each geometry object gets either the toon outline (handed to
// the toon registry) or one of the skinning shaders of the shader libraries, chosen by whether it
// is skinned and which maps its texturing property holds (CharShadingHelper). A SkinShaderSet
// puts two named shaders on every geometry of a model (the spectral glow) and takes them off
// again, restoring the normal shading.
//
// Shaders are found in the process-wide shader factory (any implementation); a name it does not
// know is a failure and changes nothing. The toon registry is the world's toon shading
// (ApplyToonShading); before it is made, geometry handed to it stays unshaded. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <string>
#include <vector>

class NiAVObject;
class NiGeometry;
class NiNode;

// The program-wide toon outlining switch (on by default).
extern bool g_bToonOutlining;

class CharShadingHelper
{
public:
    static constexpr const char* kSkinnedOutline = "FxSkinningBaseMapWithOutLine";
    static constexpr const char* kSkinned = "FxSkinningBaseMap";
    static constexpr const char* kDetailOutline = "FxSkinningDMWithOutLine";
    static constexpr const char* kDetail = "FxSkinningHairDetailMap";

    CharShadingHelper();
    // On: the outlined names, unless the factory does not know the skinned outlined shader (then
    // the plain names, the flag unchanged, false). Off: the plain names, true.
    bool SetOutline(bool bOn);
    bool IsOutline() const { return m_bOutline; }
    const std::string& GetSkinnedName() const { return m_kSkinned; }
    const std::string& GetDetailName() const { return m_kDetail; }
    // The outline choice for every geometry below the root; with outlining on, the geometry
    // below nodes tagged "#EF" or named "NOOUTLINE" then takes the skinning choice instead.
    void ApplyToModel(NiAVObject* pkRoot);
    // Applies with the plain names, then sets the outline back as it was.
    void Reapply(NiAVObject* pkRoot);
    // One geometry: the outline choice; false for a failure (nothing changed).
    bool ShadeOutline(NiGeometry* pkGeometry) const;
    // One geometry: the skinning choice (plain skinning shaders, or the shader detached).
    static bool ShadeSkinning(NiGeometry* pkGeometry);

private:
    std::string m_kSkinned;
    std::string m_kDetail;
    bool m_bOutline = false;
};
// The one helper, made on first use with outlining requested.
CharShadingHelper& GetCharShadingHelper();
// A house portal node's model made ready for display as the character outline option says: with
// outlining on the outlined shading (ApplyToModel), else the plain one (Reapply). Null: nothing.
void ShadeHouseNodeModel(NiAVObject* pkModel);

class SkinShaderSet
{
public:
    void SetShaderNames(const char* pcSkinned, const char* pcUnskinned);
    // The model it works on (its geometry is collected afresh on each Apply).
    void SetRoot(NiAVObject* pkRoot);
    NiAVObject* GetRoot() const { return m_spRoot.get(); }
    // On: the skinned name on skinned geometry, the unskinned name on the rest. Off: the shaders
    // detached and the normal shading restored. False when a name is unknown (checked once), or
    // without a root, or at the first geometry that fails.
    bool Apply(bool bOn);
    // The set's shaders on every geometry below the node, then Apply with the current state.
    bool ApplyToSubtree(NiAVObject* pkNode);
    bool IsOn() const { return m_bOn; }
    size_t GetGeometryCount() const { return m_kGeometry.size(); }

private:
    bool Validate();
    bool AttachTo(NiGeometry* pkGeometry) const;

    NiRefPtr<NiAVObject> m_spRoot;
    bool m_bOn = false;
    bool m_bValidated = false;
    std::vector<NiRefPtr<NiGeometry>> m_kGeometry;
    std::string m_kSkinned;
    std::string m_kUnskinned;
};

// The geometry objects below (and including) the object, depth first.
void CollectGeometry(NiAVObject* pkObject, std::vector<NiRefPtr<NiGeometry>>& rkOut);
