#pragma once
// The small buttons around the settings panels: minimise the visualisation, undo and redo (which
// register themselves for the undo state display), and the desktop back button.

#include "platform/core/scene.h"

class MinimizeButton : public Component {
  public:
    void MinimizeButtonAction();
};

class UndoButton : public Component {
  public:
    void Awake() override;
    void Start() override;
    void UndoButtonAction();
    void RedoButtonAction();
};

class BackButtonDesktop : public Component {
  public:
    void BackButtonClicked();
};
