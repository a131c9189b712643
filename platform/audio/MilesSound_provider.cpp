// 3-D providers, the listener and the vectors of 3-D objects.
#include "platform/audio/AilState.h"
#include "platform/audio/DigitalDriver.h"
#include "platform/audio/MilesSound.h"
#include "platform/audio/Object3D.h"

#include <cstring>

namespace miles
{
// Forwards the 3-D provider, listener and vector calls to the one Provider3D held in AilState.
// Each call takes the lock and turns its handle into an object by id; an unknown handle gives a
// neutral answer or is ignored. A caller enumerates the provider, opens it once a digital driver
// exists, then opens the listener. Vector setters for listener and samples share Change3DObject,
// which also tells the provider when the listener changed.
int32_t AIL_enumerate_3D_providers(HPROENUM* phNext, HPROVIDER* phDest, const char** ppcName)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    // *phNext is the cursor of the caller's loop. The first call finds HPROENUM_FIRST and moves it
    // on by one, so the second call fails this test and answers 0, which ends the loop.
    if (phNext == nullptr || !s.m_bStarted || *phNext != HPROENUM_FIRST)
        return 0;
    *phNext = HPROENUM_FIRST + 1;
    // The handle carries a fixed id, not an address, so every enumeration yields the same one and
    // a wrong handle is looked up, never dereferenced.
    if (phDest)
        *phDest = IdHandle<HPROVIDER>(AilState::kProviderId);
    if (ppcName)
        *ppcName = Provider3D::kName;
    return 1;
}

M3DRESULT AIL_open_3D_provider(HPROVIDER hProvider)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    // Traced before the lookup, so calls with an unknown handle show up in the trace too.
    s.Trace("AIL_open_3D_provider");
    Provider3D* pkProvider = s.FindProvider(hProvider);
    if (pkProvider == nullptr)
    {
        s.SetError("Unknown 3-D provider.");
        return M3D_INVALID_PROVIDER;
    }
    // Without a driver a null device is passed and Open reports the failure. The device belongs to
    // the driver, so the pointer is good only while the driver stays open.
    const M3DRESULT eResult = pkProvider->Open(s.m_spDriver ? &s.m_spDriver->GetDevice() : nullptr);
    if (eResult != M3D_NOERR)
        s.SetError("The 3-D provider needs an open digital driver.");
    return eResult;
}

void AIL_close_3D_provider(HPROVIDER hProvider)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_close_3D_provider");
    if (Provider3D* pkProvider = s.FindProvider(hProvider))
        pkProvider->Close();
}

int32_t AIL_active_3D_sample_count(HPROVIDER hProvider)
{
    auto kGuard = LockAil();
    Provider3D* pkProvider = AilState::Get().FindProvider(hProvider);
    return pkProvider ? pkProvider->CountPlayingSamples() : 0;
}

void AIL_set_3D_speaker_type(HPROVIDER hProvider, int32_t iSpeakerType)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_set_3D_speaker_type %d", iSpeakerType);
    if (Provider3D* pkProvider = s.FindProvider(hProvider))
        pkProvider->SetSpeakerType(iSpeakerType);
}

int32_t AIL_3D_speaker_type(HPROVIDER hProvider)
{
    auto kGuard = LockAil();
    Provider3D* pkProvider = AilState::Get().FindProvider(hProvider);
    // FindProvider also finds a closed provider (opening depends on that), so the open state needs
    // its own test.
    return (pkProvider && pkProvider->IsOpen()) ? pkProvider->GetSpeakerType() : -1;
}

void AIL_set_3D_distance_factor(HPROVIDER hProvider, float fMetersPerUnit)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_set_3D_distance_factor %g", fMetersPerUnit);
    if (Provider3D* pkProvider = s.FindProvider(hProvider))
        pkProvider->SetDistanceFactor(fMetersPerUnit);
}

float AIL_3D_distance_factor(HPROVIDER hProvider)
{
    auto kGuard = LockAil();
    Provider3D* pkProvider = AilState::Get().FindProvider(hProvider);
    // No open test here: a known but closed provider answers its stored factor. 0 marks an unknown
    // handle and cannot be mistaken for a real factor, which is above 0.
    return pkProvider ? pkProvider->GetDistanceFactor() : 0.0f;
}

void AIL_set_3D_room_type(HPROVIDER hProvider, int32_t iRoomType)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_set_3D_room_type %d", iRoomType);
    if (Provider3D* pkProvider = s.FindProvider(hProvider))
        pkProvider->SetRoomType(iRoomType);
}

int32_t AIL_3D_room_type(HPROVIDER hProvider)
{
    auto kGuard = LockAil();
    Provider3D* pkProvider = AilState::Get().FindProvider(hProvider);
    // HasRooms stands in for the open test of AIL_3D_speaker_type and also covers devices without
    // reverberation effects.
    return (pkProvider && pkProvider->HasRooms()) ? pkProvider->GetRoomType() : -1;
}

int32_t AIL_set_3D_provider_preference(HPROVIDER hProvider, const char* pcName, const void* pvValue)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    // A null name is replaced because passing null for %s is undefined. Neither the handle nor
    // pvValue is looked at, as the answer is 0 in every case.
    s.Trace("AIL_set_3D_provider_preference %s", pcName ? pcName : "");
    s.SetError("No such provider preference.");
    return 0;
}

int32_t AIL_3D_provider_attribute(HPROVIDER hProvider, const char* pcName, void* pvValue)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    Provider3D* pkProvider = s.FindProvider(hProvider);
    // Missing arguments answer 0 without an error text; only an unknown name sets one.
    if (pkProvider == nullptr || pcName == nullptr || pvValue == nullptr)
        return 0;
    if (std::strcmp(pcName, "Maximum supported samples") == 0)
    {
        const int32_t iCount = pkProvider->GetVoiceCount();
        // pvValue is untyped and may be unaligned, so the value is copied bytewise. The caller
        // must provide room for 4 bytes.
        std::memcpy(pvValue, &iCount, sizeof(iCount));
        return 1;
    }
    s.SetError("No such provider attribute.");
    return 0;
}

H3DPOBJECT AIL_open_3D_listener(HPROVIDER hProvider)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_open_3D_listener");
    Provider3D* pkProvider = s.FindProvider(hProvider);
    if (pkProvider == nullptr || !pkProvider->IsOpen())
    {
        s.SetError("The 3-D provider is not open.");
        return nullptr;
    }
    // A new id is drawn on every call, before OpenListener runs. If a listener is already open its
    // own id comes back and the new one goes unused, so ids may have gaps.
    return IdHandle<H3DPOBJECT>(pkProvider->OpenListener(s.NewId()));
}

void AIL_close_3D_listener(H3DPOBJECT hListener)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_close_3D_listener");
    // A listener handle does not name its provider, so the call goes straight to the single one.
    s.m_kProvider.CloseListener(HandleId(hListener));
}

namespace
{
// The vectors of a 3-D object change; a moved listener changes every sample's range.
template <class F>
void Change3DObject(H3DPOBJECT hObject, F kChange)
{
    // Expects the caller to hold the lock. An id that belongs to neither the listener nor a sample
    // is ignored without an error text.
    AilState& s = AilState::Get();
    Object3D* pkObject = s.m_kProvider.FindObject(HandleId(hObject));
    if (pkObject == nullptr)
        return;
    // The change comes first so that OnListenerMoved works with the new vectors.
    kChange(*pkObject);
    // With a maximum distance of 200, a listener going from x = 0 to x = 250 leaves a sample at
    // the origin out of range although nothing was set on that sample. Velocity and orientation
    // changes of the listener take this path as well.
    if (s.m_kProvider.IsListener(HandleId(hObject)))
        s.m_kProvider.OnListenerMoved();
}

// Null targets are skipped, so a caller may ask for a single component.
void StoreVector(const Vector3& kVector, float* pfX, float* pfY, float* pfZ)
{
    if (pfX)
        *pfX = kVector.x;
    if (pfY)
        *pfY = kVector.y;
    if (pfZ)
        *pfZ = kVector.z;
}
}  // namespace

void AIL_set_3D_position(H3DPOBJECT hObject, float fX, float fY, float fZ)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_position %g %g %g", fX, fY, fZ);
    // Components are passed on as given, in the library's left-handed frame; no axis is flipped
    // here. Capturing by reference is fine because the change runs before this call returns.
    Change3DObject(hObject, [&](Object3D& rkObject) { rkObject.SetPosition(Vector3{fX, fY, fZ}); });
}

void AIL_3D_position(H3DPOBJECT hObject, float* pfX, float* pfY, float* pfZ)
{
    auto kGuard = LockAil();
    Object3D* pkObject = AilState::Get().m_kProvider.FindObject(HandleId(hObject));
    // An unknown object still writes a default Vector3, so the caller's variables do not stay
    // unset.
    StoreVector(pkObject ? pkObject->GetPosition() : Vector3{}, pfX, pfY, pfZ);
}

void AIL_set_3D_velocity_vector(H3DPOBJECT hObject, float fDX, float fDY, float fDZ)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_velocity_vector %g %g %g", fDX, fDY, fDZ);
    // No unit conversion happens here: 10 meters per second must arrive as 0.01.
    Change3DObject(hObject, [&](Object3D& rkObject) { rkObject.SetVelocity(Vector3{fDX, fDY, fDZ}); });
}

void AIL_3D_velocity(H3DPOBJECT hObject, float* pfDX, float* pfDY, float* pfDZ)
{
    auto kGuard = LockAil();
    Object3D* pkObject = AilState::Get().m_kProvider.FindObject(HandleId(hObject));
    StoreVector(pkObject ? pkObject->GetVelocity() : Vector3{}, pfDX, pfDY, pfDZ);
}

void AIL_set_3D_orientation(H3DPOBJECT hObject, float fFrontX, float fFrontY, float fFrontZ, float fUpX, float fUpY,
    float fUpZ)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_orientation %g %g %g %g %g %g", fFrontX, fFrontY, fFrontZ, fUpX, fUpY, fUpZ);
    Change3DObject(hObject, [&](Object3D& rkObject) {
        // Front and up are set in one change, so the provider never recomputes with a new front
        // and an old up. They are not normalised here.
        rkObject.SetOrientation(Vector3{fFrontX, fFrontY, fFrontZ}, Vector3{fUpX, fUpY, fUpZ});
    });
}

void AIL_3D_orientation(H3DPOBJECT hObject, float* pfFrontX, float* pfFrontY, float* pfFrontZ, float* pfUpX,
    float* pfUpY, float* pfUpZ)
{
    auto kGuard = LockAil();
    Object3D* pkObject = AilState::Get().m_kProvider.FindObject(HandleId(hObject));
    // Unlike the position and velocity getters, an unknown object leaves the outputs untouched, so
    // callers should preset them.
    if (pkObject == nullptr)
        return;
    StoreVector(pkObject->GetFront(), pfFrontX, pfFrontY, pfFrontZ);
    StoreVector(pkObject->GetUp(), pfUpX, pfUpY, pfUpZ);
}
}  // namespace miles
