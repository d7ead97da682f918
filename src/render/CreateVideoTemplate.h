#pragma once
// The object template "UI/CreateVideo Prefab": the Create Video panel's pages, controls and
// labels, wired to its CreateVideo component.

void RegisterCreateVideoTemplate();
