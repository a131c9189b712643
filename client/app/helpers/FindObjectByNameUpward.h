#pragma once
// FindObjectByNameUpward: a name lookup that searches an object's own subtree and then climbs
// through its parents. No side effects.
class NiAVObject;

// Null for a null object or name, and when a stop name is given and equals the object's own
// name. Otherwise the first hit of the object's FindObjectByName (the object itself, then its
// subtree depth-first); failing that, the nearest ancestor whose name equals the name exactly
// (case-sensitive). Unnamed ancestors are passed over; an ancestor named as the stop name ends
// the climb with null, and so does the root.
NiAVObject* FindObjectByNameUpward(NiAVObject* pkObject, const char* pcName, const char* pcStopName = nullptr);
