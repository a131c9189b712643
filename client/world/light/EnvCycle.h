#pragma once
// The day cycle of a map's environment scene: the material colours of its "Fog", "Light" and
// "BackGround" objects, animated by their material colour controllers over the game day (one
// game day is ten time units of those animations). Only the three materials and their
// controllers are kept; the scene itself is released after binding. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <vector>

class NiAVObject;
class NiMaterialProperty;
class NiTimeController;

class EnvCycle
{
public:
    EnvCycle();
    ~EnvCycle();
    EnvCycle(const EnvCycle&) = delete;
    EnvCycle& operator=(const EnvCycle&) = delete;

    // Binds the materials of "Fog", "Light" and "BackGround" (in this order: the first
    // geometry at or below each named object). A null root is refused; a missing object or
    // one without geometry stops binding there (false; the materials bound before it stay).
    bool Bind(NiAVObject* pkRoot);
    // Makes the property's material colour controller (if any) loop on application time at the
    // cycle's frequency from time 0 and keeps it.
    void AddController(NiMaterialProperty* pkMaterial);
    // Runs the materials at the game time of frame time fTime, the frequency first following
    // the current day length.
    void Update(float fTime);
    void Release();

    NiMaterialProperty* GetFogMaterial() const;
    NiMaterialProperty* GetLightMaterial() const;
    NiMaterialProperty* GetBackgroundMaterial() const;
    float GetFrequency() const { return m_fFrequency; }
    size_t GetControllerCount() const { return m_kControllers.size(); }

private:
    NiRefPtr<NiMaterialProperty> m_spFogMaterial;
    NiRefPtr<NiMaterialProperty> m_spLightMaterial;
    NiRefPtr<NiMaterialProperty> m_spBackgroundMaterial;
    std::vector<NiRefPtr<NiTimeController>> m_kControllers;
    float m_fFrequency;
};
