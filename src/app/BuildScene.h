#pragma once
// The main scene as the program starts it: one object per manager, with the references between
// managers set before any of them runs its creation step. Tests call it without main().

// Builds the managers into the current scene. Their creation steps (Awake) run when it returns.
void BuildScene();
