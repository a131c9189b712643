/*
 * Extends a camera with two reference lists, screen polygons and screen textures, and starts it
 * with an orthographic frustum. Cloning has two steps: NewCopy copies the camera part and clones
 * each list element, and FixupClone then passes the same context through the camera part and both
 * lists.
 */
#include "engine/core/screen/NiScreenSpaceCamera.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/screen/NiScreenPolygon.h"
#include "engine/core/screen/NiScreenTexture.h"

namespace
{
// Fills the copy's list with clones of the source's elements in the same positions.
template <class T>
void CloneScreenList(const NiRefPtrArray<T>& kSource, NiRefPtrArray<T>& kCopy, NiCloningContext& kContext)
{
    kCopy.SetGrowBy(kSource.GetGrowBy());
    kCopy.SetSize(kSource.GetAllocatedSize());
    // The loop stops at the used size while the copy gets the full capacity. With a capacity of 8
    // and elements at 0 and 3, it visits slots 0 to 3 and leaves 1 and 2 empty in the copy.
    for (uint32_t i = 0; i < kSource.GetSize(); ++i)
    {
        if (T* pkElement = kSource.GetAt(i))
            kCopy.SetAt(i, static_cast<T*>(pkElement->NewCopy(kContext)));
    }
}

template <class T>
void FixupScreenList(const NiRefPtrArray<T>& kList, NiCloningContext& kContext)
{
    for (uint32_t i = 0; i < kList.GetSize(); ++i)
    {
        if (T* pkElement = kList.GetAt(i))
            pkElement->FixupClone(kContext);
    }
}
} // namespace

NiScreenSpaceCamera::NiScreenSpaceCamera()
{
    // The frustum is read, changed and set again so that only the projection flag differs from the
    // NiCamera default.
    NiViewFrustum kFrustum = GetViewFrustum();
    kFrustum.m_bOrtho = true;
    SetFrustum(kFrustum);
    UpdateWorldTransform();
    UpdateWorldBound();
}

NiScreenSpaceCamera::~NiScreenSpaceCamera() = default;

NiObject* NiScreenSpaceCamera::CreateObject()
{
    return new NiScreenSpaceCamera;
}

NiObject* NiScreenSpaceCamera::NewCopy(NiCloningContext& kContext)
{
    NiScreenSpaceCamera* pkCopy = new NiScreenSpaceCamera;
    CopyInto(pkCopy, kContext);
    CloneScreenList(m_kScreenPolygons, pkCopy->m_kScreenPolygons, kContext);
    CloneScreenList(m_kScreenTextures, pkCopy->m_kScreenTextures, kContext);
    return pkCopy;
}

void NiScreenSpaceCamera::FixupClone(NiCloningContext& kContext)
{
    NiCamera::FixupClone(kContext);
    FixupScreenList(m_kScreenPolygons, kContext);
    FixupScreenList(m_kScreenTextures, kContext);
}

void NiScreenSpaceCamera::GetDebugLines(DebugLineArray& kLines) const
{
    NiCamera::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiScreenSpaceCamera::ms_kTypeRecord.GetName()));
}
