/*
 * Helpers that add and configure layout components on UI objects, and a guard for template
 * registration. Container builds on Sized, and ScrollColumn on TopContent, so a change to either
 * base helper also reaches its caller. The components are returned so that builders can adjust
 * them further.
 */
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

Handle<HorizontalLayoutGroup> Across(GameObject* go, float spacing, RectOffset padding) {
    auto row = go->AddComponent<HorizontalLayoutGroup>();
    row->spacing = spacing;
    row->padding = padding;
    row->childForceExpandWidth = false;
    row->childAlignment = TextAnchor::MiddleLeft;
    return row;
}

// Needs a live content handle, which is used unchecked.
RectTransform* TopContent(const ScrollViewParts& scroll) {
    RectTransform* content = scroll.content.Get();
    content->SetAnchors({0, 1}, {1, 1});
    // With the pivot on the top edge, a change of height moves only the bottom edge.
    content->SetPivot({0.5f, 1});
    // Both anchors lie on the parent's top edge, so the height is minus offsetMin.y: -300 gives
    // 300. Keeping y here keeps that extent, while the zero x offsets match the parent's width.
    content->SetOffsetMin({0, content->offsetMin().y});
    content->SetOffsetMax({0, 0});
    return content;
}

RectTransform* ScrollColumn(const ScrollViewParts& scroll, float spacing) {
    scroll.scroll->horizontal = false;
    RectTransform* content = TopContent(scroll);
    auto column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing = spacing;
    column->childControlHeight = false;
    column->childForceExpandHeight = false;
    column->padding = {4, 4, 0, 0};
    content->gameObject()->name = "VerticalLayoutPanel";
    return content;
}

void RegisterIfMissing(const std::string& path, TemplateBuilder builder) {
    // The first builder for a path wins; a later one is dropped without replacing it.
    if (!HasTemplate(path)) RegisterTemplate(path, std::move(builder));
}

Handle<GameObject> Container(Transform* parent, const std::string& name, float preferredHeight,
                             float flexibleHeight) {
    auto go = CreateUIObject(name, parent);
    Sized(go.Get(), preferredHeight, flexibleHeight);
    return go;
}
