/*
 * Runs the day's colour animations for fog, light and background on three materials found in a
 * loaded scene. Bind picks the materials out by object name and starts their colour controllers;
 * Update then drives them with game time, at a speed taken from the server's day length. The
 * materials are held by reference, so they outlast the scene they came from.
 */
#include "client/world/light/EnvCycle.h"

#include "client/app/net/LoginServerInfo.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/animation/controllers/NiMaterialColorController.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/geometry/NiGeometry.h"

namespace
{
// Ten time units of the environment animations per game day.
float CycleFrequency()
{
    // For a day length of 7200 this is 1/720, so 7200 units of game time advance the animation by
    // 10.
    return 1.0f / (LoginServerInfo::Instance().GetDayLength() * 0.1f);
}
} // namespace

EnvCycle::EnvCycle() : m_fFrequency(CycleFrequency()) {}

EnvCycle::~EnvCycle() = default;

// Null before a successful lookup in Bind, after Release, or when the geometry has no material;
// the same holds for the other two.
NiMaterialProperty* EnvCycle::GetFogMaterial() const
{
    return m_spFogMaterial.get();
}

NiMaterialProperty* EnvCycle::GetLightMaterial() const
{
    return m_spLightMaterial.get();
}

NiMaterialProperty* EnvCycle::GetBackgroundMaterial() const
{
    return m_spBackgroundMaterial.get();
}

// A null root leaves the earlier binding alone; any other call drops it first. A missing object
// ends the search with false but keeps the slots already filled. A geometry without a material
// still counts as found.
bool EnvCycle::Bind(NiAVObject* pkRoot)
{
    if (!pkRoot)
        return false;
    Release();
    m_fFrequency = CycleFrequency();
    struct Slot
    {
        const char* pcName;
        NiRefPtr<NiMaterialProperty>* pspMaterial;
    };
    const Slot akSlots[] = {{"Fog", &m_spFogMaterial},
                            {"Light", &m_spLightMaterial},
                            {"BackGround", &m_spBackgroundMaterial}};
    for (const Slot& rkSlot : akSlots)
    {
        NiAVObject* pkObject = pkRoot->FindObjectByName(rkSlot.pcName);
        NiGeometry* pkGeometry = nullptr;
        if (!pkObject || !FindFirstGeometry(pkObject, pkGeometry) || !pkGeometry)
            return false;
        *rkSlot.pspMaterial = static_cast<NiMaterialProperty*>(pkGeometry->GetProperty(NiProperty::MATERIAL));
        AddController(rkSlot.pspMaterial->get());
    }
    return true;
}

void EnvCycle::AddController(NiMaterialProperty* pkMaterial)
{
    if (!pkMaterial)
        return;
    NiTimeController* pkController =
        pkMaterial->GetControllerOfType(&NiMaterialColorController::ms_kTypeRecord);
    if (!pkController)
        return;
    // The controller follows the time handed to the material's Update, scaled by the frequency,
    // and wraps round at its end.
    pkController->SetAnimType(NiTimeController::APP_TIME);
    pkController->SetCycleType(NiTimeController::LOOP);
    pkController->SetActive(true);
    pkController->SetFrequency(m_fFrequency);
    pkController->Start(0.0f);
    m_kControllers.emplace_back(pkController);
}

void EnvCycle::Update(float fTime)
{
    // The day length is read afresh each time, so a changed value takes effect before the
    // materials move on.
    m_fFrequency = CycleFrequency();
    for (const NiRefPtr<NiTimeController>& rspController : m_kControllers)
        rspController->SetFrequency(m_fFrequency);
    const float fGameTime = LoginServerInfo::Instance().UpdateGameTime(fTime);
    for (NiMaterialProperty* pkMaterial : {m_spFogMaterial.get(), m_spLightMaterial.get(), m_spBackgroundMaterial.get()})
        if (pkMaterial)
            pkMaterial->Update(fGameTime);
}

// Lets go of the references only; the controllers are not stopped.
void EnvCycle::Release()
{
    m_kControllers.clear();
    m_spFogMaterial = nullptr;
    m_spLightMaterial = nullptr;
    m_spBackgroundMaterial = nullptr;
}
