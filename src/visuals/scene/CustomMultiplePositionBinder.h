#pragma once
// Hands an effect graph the local positions of a list of scene objects (see CustomMultipleColorBinder.h).

#include <optional>

#include "platform/core/scene.h"
#include "visuals/scene/CustomMultipleColorBinder.h"

class CustomMultiplePositionBinder : public CustomMultipleMapBinder {
  public:
    CustomMultiplePositionBinder() : CustomMultipleMapBinder("PositionMap", "PositionCount", "_PositionMap") {}
    std::string& PositionMapProperty = MapProperty;
    std::string& PositionCountProperty = CountProperty;
    // None, or the objects; missing ones are skipped.
    std::optional<std::vector<Handle<GameObject>>> Targets;
    const std::shared_ptr<Texture>& positionMapTexture() { return MapTexture(); }
    std::string ToString() const override;

  protected:
    bool HasTargets() const override { return Targets && !Targets->empty(); }
    std::vector<Vector3> Entries() const override;
};
