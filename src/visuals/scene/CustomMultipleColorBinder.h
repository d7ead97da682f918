#pragma once
// Hands an effect graph a list of colours or of object positions as a one-pixel-high float
// texture, with the number of entries.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/effects.h"
#include "platform/render/math.h"

class Texture;

// What the two binders share: the texture of `count` × 1 pixels, pixel i = (entry i, 1).
class CustomMultipleMapBinder : public VFXBinderBase {
  public:
    std::string MapProperty;
    std::string CountProperty;
    bool EveryFrame = false;
    int count = 1;
    bool IsValid(const VisualEffect& effect) const override;
    void OnEnableBinder() override { RebuildTexture(); }
    void UpdateBinding(VisualEffect& effect) override;
    void RebuildTexture();

  protected:
    CustomMultipleMapBinder(std::string map, std::string countName, const char* suffix)
        : MapProperty(std::move(map)), CountProperty(std::move(countName)), suffix_(suffix) {}
    virtual bool HasTargets() const = 0;
    virtual std::vector<Vector3> Entries() const = 0;
    std::shared_ptr<Texture>& MapTexture() { return texture_; }

  private:
    const char* suffix_;
    std::shared_ptr<Texture> texture_;
};

class CustomMultipleColorBinder : public CustomMultipleMapBinder {
  public:
    CustomMultipleColorBinder() : CustomMultipleMapBinder("ColorMap", "ColorCount", "_ColorMap") {}
    std::string& ColorMapProperty = MapProperty;
    std::string& ColorCountProperty = CountProperty;
    // None, or the colours (their alpha is not passed on).
    std::optional<std::vector<Color>> Targets;
    const std::shared_ptr<Texture>& colorMapTexture() { return MapTexture(); }
    std::string ToString() const override;

  protected:
    bool HasTargets() const override { return Targets && !Targets->empty(); }
    std::vector<Vector3> Entries() const override;
};
