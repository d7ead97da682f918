/*
 * Builds a small centred panel with a title and a bar, then polls a caller's function every frame
 * to fill the bar. Open() wires everything up, Update() does the polling and Close() destroys the
 * object together with its children.
 */
#include "ui/shell/LoadProgressIndicator.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/theme.h"

Handle<LoadProgressIndicator> LoadProgressIndicator::Open(Transform* canvas, std::function<float()> progress) {
    // Without a canvas the returned handle is empty, so callers must test it before Close().
    if (!canvas) return {};
    Handle<UIImage> panel = BuildPanel(canvas, "LoadProgressIndicator");
    RectTransform* rect = GetRect(panel.Get());
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({260, 62});
    rect->SetAnchoredPosition({0, 0});
    Handle<LoadProgressIndicator> self = panel->gameObject()->AddComponent<LoadProgressIndicator>();
    self->progress_ = std::move(progress);
    self->title = BuildLabel(panel->transform(), "LoadProgressTitle", "Loading MIDI", UITheme::fontSize,
                             TextAnchor::MiddleCenter);
    RectTransform* titleRect = GetRect(self->title.Get());
    titleRect->SetAnchors({0, 1}, {1, 1});
    titleRect->SetPivot({0.5f, 1});
    // The title fills 6 to 32 of the panel's 62 units from the top; the bar starts 8 above the
    // bottom, leaving it 22.
    titleRect->SetSizeDelta({0, 26});
    titleRect->SetAnchoredPosition({0, -6});
    ProgressBarParts bar = BuildProgressBar(panel->transform(), "LoadProgressBar");
    RectTransform* barRect = GetRect(bar.go.Get());
    barRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    barRect->SetPivot({0.5f, 0});
    barRect->SetAnchoredPosition({0, 8});
    self->bar = bar.bar;
    return self;
}

void LoadProgressIndicator::Close() {
    Destroy(gameObject());
}

// Shares are limited to 0..1 and rounded down: 0.378 shows 37, 1.2 shows 100, infinity shows 0.
void LoadProgressIndicator::Update() {
    if (!bar || !progress_) return;
    const float share = progress_();
    // The label shows whole percents; a share that is no number shows 0.
    bar->SetPercent(std::isfinite(share) ? std::floor(std::clamp(share, 0.0f, 1.0f) * 100) : 0);
}
