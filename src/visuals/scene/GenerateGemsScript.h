#pragma once
// Two decorations for scene objects: a grid of spinning gems cloned from one gem, and an object
// that turns about its view axis while it floats up and down.

#include "platform/core/scene.h"

class GenerateGemsScript : public Component {
  public:
    // Set on the one gem that builds the grid; false on its clones.
    bool isRootGem = false;
    // The number of children the gem's parent holds once the grid is complete.
    int numberGems = 70;

    // Builds the grid: ten columns' width and seven rows' height of the scene, from the top left.
    void Start() override;
    // Every gem spins 40 degrees a second about each of its own axes.
    void Update() override;

  private:
    static void RandomRotation(GameObject* gem);
    Handle<GameObject> CloneGem();
};

class Rotation : public Component {
  public:
    // The view-axis angle grows 15 degrees a second of real time; the height rises from 0 to 10 in
    // ten seconds and falls back in the next ten.
    void Update() override;
};
