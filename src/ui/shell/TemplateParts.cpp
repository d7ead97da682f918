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

RectTransform* ScrollColumn(const ScrollViewParts& scroll, float spacing) {
    scroll.scroll->horizontal = false;
    RectTransform* content = scroll.content.Get();
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetOffsetMin({0, content->offsetMin().y});
    content->SetOffsetMax({0, 0});
    auto column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing = spacing;
    column->childControlHeight = false;
    column->childForceExpandHeight = false;
    column->padding = {4, 4, 0, 0};
    content->gameObject()->name = "VerticalLayoutPanel";
    return content;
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
