#pragma once
// Showing and hiding objects that a builder may have left out.

#include "platform/core/scene.h"

// Shows or hides the object when there is one (a missing optional part is left alone).
inline void SetActive(const Handle<GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}
