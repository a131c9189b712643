#pragma once
// NsFadeNode: a scene node whose subtree fades in and out over two seconds. For the length of a
// fade the material, alpha and vertex-colour properties of every geometry below are taken off
// and three shared fade properties put in their place, animated by three controllers (material
// alpha, alpha-test reference, the node's visibility); at the end the geometry gets its own
// properties back. A fade starts on request (BeginFade) or, with distance fading on, when the
// camera of the last culling pass crosses the node's fade distance. Set-up runs at the first
// update: geometry attached later is not faded. Never read from scene files. Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <deque>
#include <vector>

class NiAlphaController;
class NiAlphaProperty;
class NiAlphaRefController;
class NiCamera;
class NiGeometry;
class NiMaterialProperty;
class NiProperty;
class NiVertexColorProperty;
class NiVisController;

class NsFadeNode final : public NiNode
{
    NI_DECLARE_TYPE_RECORD(NsFadeNode, NiNode)

public:
    enum FadeState : int32_t { NO_FADE = 0, FADING_IN = 1, FADING_OUT = 2 };
    static constexpr float kFadeSeconds = 2.0f;

    // Distance fading on.
    NsFadeNode();
    explicit NsFadeNode(bool bDistanceFade);
    // In place of a loaded node: its local translation and rotation, |scale|, name and
    // selective-update flags (bits 1 to 4); its children move over in index order.
    NsFadeNode(NiNode* pkSource, bool bDistanceFade);
    ~NsFadeNode() override;

    // Starts a fade in (false) or out (true) at the time; restarts the controllers.
    void BeginFade(float fTime, bool bFadeOut);
    // The alpha at fade time 0 (where a fade in starts and a fade out ends); after set-up only.
    void SetFadeStartAlpha(float fAlpha);
    // The fade material's current alpha (1 before set-up).
    float GetFadeAlpha() const;
    // The set-up runs again at the next update (geometry attached since is then faded too).
    void ClearSetUp() { m_bInitialized = false; }
    bool IsSetUp() const { return m_bInitialized; }

    void UpdateSubtree(float fTime, bool bUpdateControllers) override;
    void UpdateSelected(float fTime) override;
    void UpdateSelectedSecondary(float fTime) override;
    // Culls the children, then remembers the culler's camera.
    void OnVisible(NiSceneCuller* pkCuller) override;
    // A default fade node with the node members copied; fade members at their defaults.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The node's lines, then this class's header line.
    void GetDebugLines(DebugLineArray& kLines) const override;

    // Fades also drive the node's visibility and its hidden flag at the end. Written by callers.
    bool driveVisibility = true;

    int32_t GetFadeState() const { return m_iFadeState; }
    bool ArePropertiesApplied() const { return m_bPropertiesApplied; }
    float GetFadeDistance() const { return m_fFadeDistance; }
    float GetMaxAlphaRef() const { return m_fMaxAlphaRef; }
    bool GetDistanceFade() const { return m_bDistanceFade; }
    uint32_t GetGeometryCount() const { return static_cast<uint32_t>(m_kGeometries.size()); }
    NiMaterialProperty* GetFadeMaterial() const;
    NiAlphaProperty* GetFadeAlphaProperty() const;
    NiVertexColorProperty* GetFadeVertexColor() const;

private:
    void PreUpdate(float fTime, bool bForcePropertyUpdates);
    void SetUpFade();
    void ResetFadeState();
    void ClearGeometryLists();
    void CollectGeometry(NiAVObject* pkObject);
    void UpdateFadeDistance();
    void UpdateDistanceFade();
    void ApplyFadeProperties();
    void RestoreProperties();
    void EndFade();
    void CheckFadeFinished();

    bool m_bInitialized = false;
    float m_fFadeDistance = 3200.0f;
    std::vector<NiRefPtr<NiGeometry>> m_kGeometries;
    std::vector<std::deque<NiRefPtr<NiProperty>>> m_kSavedProperties;
    bool m_bPropertiesApplied = false;
    NiRefPtr<NiMaterialProperty> m_spFadeMaterial;
    NiRefPtr<NiAlphaProperty> m_spFadeAlpha;
    NiRefPtr<NiVertexColorProperty> m_spFadeVertexColor;
    NiRefPtr<NiAlphaController> m_spAlphaController;
    NiRefPtr<NiVisController> m_spVisibilityController;
    NiRefPtr<NiAlphaRefController> m_spAlphaRefController;
    float m_fMaxAlphaRef = 10.0f;
    float m_fPreviousDistanceSq = 0.0f;
    NiRefPtr<NiCamera> m_spCamera; // held, so a camera released early cannot dangle here
    bool m_bDistanceFade = true;
    float m_fLastUpdateTime = 0.0f;
    int32_t m_iFadeState = NO_FADE;
    // The current fade started the visibility controller (driveVisibility was on): only then does
    // the end of that controller's run end the fade. A held fade (driveVisibility off) started
    // while an earlier fade's visibility run goes on would otherwise end with that run.
    bool m_bVisibilityStartedByFade = false;
};
