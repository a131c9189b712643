/*
 * Lets a full bank accept a positioned sound by giving up its farthest instance. The test itself
 * frees the voice, so a true result should be followed by the play.
 */
#include "client/app/sound/NearestSoundBank.h"

#include "engine/audio/NiAudioSource.h"

bool NearestSoundBank::CanPlayAt(const NiPoint3& kPosition)
{
    if (!IsFull())
        return SoundBank::CanPlayAt(kPosition);
    const float fRange = GetAudibleRange();
    const float fDistance = SqrDistanceToListener(kPosition);
    // Both sides are squared, which avoids a root: range 50 admits squared distances below 2500.
    if (!(fDistance < fRange * fRange))
        return false;

    NiAudioSource* pkFarthest = nullptr;
    float fFarthest = 0.0f;
    for (size_t i = 0; i < GetInstanceCount(); ++i)
    {
        NiAudioSource* pkSource = GetInstanceAt(i);
        const float fSourceDistance = SqrDistanceToListener(pkSource->GetWorldTranslate());
        if (pkFarthest == nullptr || fSourceDistance > fFarthest)
        {
            pkFarthest = pkSource;
            fFarthest = fSourceDistance;
        }
    }
    // An equal distance is refused: with the farthest at 900, a sound at 400 replaces it, one at
    // 900 does not.
    if (pkFarthest == nullptr || !(fFarthest > 0.0f) || !(fFarthest > fDistance))
        return false;

    // Hold the instance while it leaves the lists.
    NiRefPtr<NiAudioSource> spFarthest = pkFarthest;
    spFarthest->Stop();
    if (!IsDataUnique(spFarthest.get()))
    {
        Recycle(spFarthest.get());
        RemoveCached(spFarthest.get());
    }
    RemoveInstance(spFarthest.get());
    return true;
}
