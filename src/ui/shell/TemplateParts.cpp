#include "ui/shell/TemplateParts.h"

Handle<LayoutElement> Sized(GameObject* go, float preferredHeight, float flexibleHeight, float minHeight) {
    auto e = go->AddComponent<LayoutElement>();
    e->preferredHeightValue = preferredHeight;
    e->flexibleHeightValue = flexibleHeight;
    e->minHeightValue = minHeight;
    return e;
}

Handle<VerticalLayoutGroup> Column(GameObject* go, float spacing, RectOffset padding) {
    auto column = go->AddComponent<VerticalLayoutGroup>();
    column->spacing = spacing;
    column->padding = padding;
    column->childForceExpandHeight = false;
    return column;
}

void RegisterIfMissing(const std::string& path, TemplateBuilder builder) {
    if (!HasTemplate(path)) RegisterTemplate(path, std::move(builder));
}

Handle<GameObject> Container(Transform* parent, const std::string& name, float preferredHeight,
                             float flexibleHeight) {
    auto go = CreateUIObject(name, parent);
    Sized(go.Get(), preferredHeight, flexibleHeight);
    return go;
}
