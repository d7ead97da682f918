#pragma once
// Slides a settings panel off the screen and back: the desktop toggle keeps the panel's right-hand
// strip on screen, the touch toggle leaves only the playback bar.

#include <memory>

#include "platform/core/scene.h"

class Sprite;
class UIImage;

class HideButton : public Component {
  public:
    bool isHidden = false;
    Handle<GameObject> PanelToHide;
    std::shared_ptr<Sprite> ShowPanelIcon, HidePanelIcon;
    Handle<UIImage> ButtonImage;

    void Start() override;
    void HideButtonAction();
    void HideButtonDesktopAction(bool forceHide);
};
