#pragma once
// The scene nodes of a character that positioned action sounds are played at: the root node of
// its model and the nodes it keeps for attaching effects. Characters implement it.
class NiAVObject;

class SoundActor
{
public:
    virtual ~SoundActor() = default;

    // The root node of the character's model; may be null.
    virtual NiAVObject* GetSoundRootNode() const = 0;
    // Effect attachment node iIndex (1 to 5); null when the model offers none there.
    virtual NiAVObject* GetEffectAttachNode(int iIndex) const = 0;
};
