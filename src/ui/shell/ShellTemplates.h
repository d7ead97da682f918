#pragma once
// The object templates of the UI shell's windows and list cells, registered by resource path.

// Registers every template that is not registered yet (safe to call again).
void RegisterShellTemplates();
