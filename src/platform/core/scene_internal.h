#pragma once
// The frame passes of the scene, for the frame driver and engine tests only.

#include <cstddef>

namespace scenedetail {
void RunStarts();
void RunFixedUpdate();
void RunUpdate();
void RunLateUpdate();
void FlushDestroy();   // the Destroy requests of this frame
void FreeDestroyed();  // memory of objects destroyed during the frame
void DestroyAll();
std::size_t ObjectCount();
}  // namespace scenedetail
