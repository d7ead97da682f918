#pragma once
// The window flow of the user interface and the shared modal windows.

#include "platform/scene.h"

class UIManager : public Component {
  public:
    static inline Handle<UIManager> Instance;

    void Awake() override;
};
