/*
 * Holds handles to the parts of one tutorial window, so that other code can fill in the texts,
 * image and buttons, and adds a start step and a close action of its own.
 */
#pragma once
// The tutorial window (template "UI/Tutorial Modal Window"): title, scrolling text, an image and
// five buttons, each button with its normal and highlighted label.

#include "platform/core/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll.h"
#include "platform/ui/selectable.h"

class ModalWindowTutorial : public Component {
  public:
    Handle<Label> modalWindowTutorialTitle;
    // The text is held twice: the object can be switched on or off as a whole, while the label
    // component below takes the words.
    Handle<GameObject> modalWindowTutorialText;
    Handle<Label> modalWindowTutorialTextComponent;
    Handle<ScrollRect> modalWindowTutorialScrollView;
    Handle<UIImage> modalWindowTutorialImage;
    Handle<GameObject> modalWindowTutorialImagePanel;
    Handle<GameObject> modalWindowTutorialImageSpacer;
    // Each button comes as a group of three handles. A new caption has to go into both labels, or
    // the wording would change when the button is highlighted.
    Handle<Button> modalWindowTutorialCancelButton;
    Handle<Label> modalWindowTutorialCancelButtonText;
    Handle<Label> modalWindowTutorialCancelButtonHighlightText;
    Handle<Button> modalWindowTutorialButton2;
    Handle<Label> modalWindowTutorialButton2Text;
    Handle<Label> modalWindowTutorialButton2HighlightText;
    Handle<Button> modalWindowTutorialButton3;
    Handle<Label> modalWindowTutorialButton3Text;
    Handle<Label> modalWindowTutorialButton3HighlightText;
    Handle<Button> modalWindowTutorialButton4;
    Handle<Label> modalWindowTutorialButton4Text;
    Handle<Label> modalWindowTutorialButton4HighlightText;
    Handle<Button> modalWindowTutorialOkButton;
    Handle<Label> modalWindowTutorialOkButtonText;
    Handle<Label> modalWindowTutorialOkButtonHighlightText;
    Handle<GameObject> modalWindowTutorialButtons;

    // The text starts scrolled to the top.
    void Start() override;
    void CloseModalTutorialWindow();
};
