#pragma once
// The editor toolbar's object templates: "UI/EditorButtonsDesktop" and "UI/EditorButtons".

void RegisterEditorTemplates();
