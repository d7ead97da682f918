/*
 * Builds the bar once layout has given it a width, then moves the highlight and fades the dividers
 * frame by frame. Start sizes the handle lists, and the first Update with a positive width runs
 * initialize, which fills them with segment buttons and dividers. A click goes through
 * SegmentClicked, which stores the choice, recolours the segments and reports it, while Update
 * carries the slide to its end. Positions derive from controlWidth and numberOfSegments, so Update
 * lays the bar out again when its size changes. Redraw tears the parts down and lets Update build
 * them anew.
 */
#include "ui/settings_panels/dynamic/SegmentedControl.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/core/log.h"
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"

namespace {
// A sprite that fails to load becomes null, so the control is still built without that picture.
std::shared_ptr<Sprite> TryLoadSprite(const std::string& name) {
    try {
        return Sprite::Load(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

Handle<Label> FirstLabel(GameObject* go) { return go->GetComponentInChildren<Label>(true); }

void SetAlpha(UIImage* image, float alpha) {
    image->color = Color(1, 1, 1, alpha);
}
}  // namespace

void SegmentedControl::Start() { StartStep(); }

void SegmentedControl::StartStep() {
    // A negative count is treated as zero. Four segments get three dividers, and zero or one
    // segment gets none.
    const int n = std::max(numberOfSegments, 0);
    segments.assign(n, {});
    dividers.assign(n > 0 ? n - 1 : 0, {});
    Segments.clear();
}

void SegmentedControl::Update() {
    RectTransform* rt = GetRect(this);
    // Waits for a real width because each position is a share of it; at width 0 the segments would
    // all land on one spot.
    if (!isInitialized && rt->width() > 0) initialize();
    if (controlWidth != rt->width() || controlHeight != rt->height()) {
        controlWidth = rt->width();
        controlHeight = rt->height();
        UpdateLayout();
    }
    // Each step changes the picture: the frames keep coming until the highlight stands.
    if (highlightMoving) Engine::NoteMotion();
    if (segmentHighlight && highlightMoving) {
        RectTransform* h = GetRect(segmentHighlight.Get());
        float x = h->anchoredPosition().x;
        const float d = x - highlightTargetX;
        // The slide ends one frame after the highlight arrives, when the distance left is zero.
        // The NaN test ends a slide whose distance cannot be computed, which would otherwise keep
        // requesting frames.
        if (d == 0 || std::isnan(d)) {
            highlightMoving = false;
        } else {
            // The last step snaps to the target, so rounding cannot carry the highlight past it.
            x = std::fabs(d) <= std::fabs(highlightStep) ? highlightTargetX : x + highlightStep;
        }
        h->SetAnchoredPosition({x, 0});
    }
    if (highlightMoving) {
        // With the defaults this is 0.7 / 15, about 0.047 a frame, so a full fade takes about as
        // long as the slide.
        const float step = dividerMaxAlpha * animationStepFraction;
        for (size_t i = 0; i < dividers.size(); ++i) {
            UIImage* div = dividers[i].Get();
            if (!div) continue;
            // Divider i stands between segments i and i + 1. With segment 1 chosen, dividers 0 and
            // 1 fade out and the others fade in.
            const bool touches = static_cast<int>(i) == selectedSegment || static_cast<int>(i) + 1 == selectedSegment;
            if (!touches && div->color.a < dividerMaxAlpha) SetAlpha(div, div->color.a + step);
            else if (touches && div->color.a > 0) SetAlpha(div, div->color.a - step);
        }
    }
}

// The centre of the chosen segment, measured from the middle of the bar. At width 300 with three
// segments, segment 0 gives 300 * 0.5 / 3 - 150 = -100 and segment 2 gives 100.
float SegmentedControl::HighlightX() const {
    const float w = controlWidth;
    const int n = numberOfSegments;
    if (n <= 0) return 0;
    return w * (selectedSegment + 0.5f) / n - w / 2;
}

void SegmentedControl::SetDividerAlphas() {
    for (size_t i = 0; i < dividers.size(); ++i) {
        UIImage* div = dividers[i].Get();
        if (!div) continue;
        const bool touches = static_cast<int>(i) == selectedSegment || static_cast<int>(i) + 1 == selectedSegment;
        SetAlpha(div, touches ? 0 : dividerMaxAlpha);
    }
}

void SegmentedControl::SetHighlightPosition(bool animate) {
    if (!segmentHighlight) return;
    RectTransform* h = GetRect(segmentHighlight.Get());
    highlightTargetX = HighlightX();
    // Measured from where the highlight stands now, so a click during a slide starts a new one
    // from there. Going from -100 to 100 gives steps of about 13.3.
    highlightStep = animationStepFraction * (highlightTargetX - h->anchoredPosition().x);
    if (animate) {
        highlightMoving = true;
        return;
    }
    // highlightMoving is not cleared here; the next Update finds no distance left and clears it.
    h->SetAnchoredPosition({highlightTargetX, 0});
    SetDividerAlphas();
}

void SegmentedControl::ShowSegment(int index) {
    selectedSegment = index;
    // Before the bar is built, storing the index is enough, because initialize applies
    // selectedSegment.
    if (!segmentHighlight) return;
    SegmentClicked(index, true, true);
    // SegmentClicked has just started a slide; this puts the highlight on its target at once.
    SetHighlightPosition(false);
}

void SegmentedControl::SegmentClicked(int index, bool silent, bool animate) {
    // Stored before any receiver runs, so a callback without arguments can read the choice from
    // selectedSegment.
    selectedSegment = index;
    SetHighlightPosition(gameObject()->name == "ColorTimeSwitchControl" ? false : animate);
    for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
        Button* b = segments[i].Get();
        if (!b) continue;
        const Color c = i == selectedSegment ? Color(1, 1, 1, 1) : highlightColor;
        if (auto img = b->gameObject()->GetComponent<UIImage>()) img->color = c;
        if (auto label = FirstLabel(b->gameObject())) label->color = c;
    }
    // A silent call still updates the highlight and colours; just the report is left out.
    if (silent) return;
    if (CustomClickAction) {
        CustomClickAction();
    } else if (auto row = GetComponent<DynamicSegmentedControl>()) {
        row->SegmentedControlAction();
    } else if (SegmentedControlHandler) {
        SegmentedControlHandler(gameObject()->name, selectedSegment);
    } else {
        Log("SegmentedControl - no receiver for ", gameObject()->name);
    }
}

void SegmentedControl::initialize() {
    if (isInitialized) return;
    // Set before the parts are created, so a nested call returns at once.
    isInitialized = true;
    RectTransform* rt = GetRect(this);
    controlWidth = rt->width();
    controlHeight = rt->height();

    segmentHighlight = CreateUIObject("segmentHighlight", transform());
    highlightImage = segmentHighlight->AddComponent<UIImage>();
    highlightImage->sprite = TryLoadSprite("SegmentedControl/roundedRect");
    highlightImage->type = UIImage::Type::Sliced;
    highlightImage->pixelsPerUnitMultiplier = 13;
    highlightImage->color = Color(0.255f, 0.557f, 0.914f, 0.698f);
    highlightImage->raycastTarget = false;
    RectTransform* h = GetRect(segmentHighlight.Get());
    h->SetAnchors({0.5f, 0}, {0.5f, 1});
    h->SetPivot({0.5f, 0.5f});
    segmentHighlight->transform()->localScale = {1, 1, 1};

    // A list set by the owner wins over the six single fields. Once filled from those fields, the
    // list stays set, so later changes to them are not picked up by Redraw.
    if (!segmentTitles)
        segmentTitles = std::vector<std::optional<std::string>>{segment1Title, segment2Title, segment3Title,
                                                                segment4Title, segment5Title, segment6Title};
    if (!segmentImages)
        segmentImages = std::vector<std::shared_ptr<Sprite>>{segment1Image, segment2Image, segment3Image,
                                                             segment4Image, segment5Image, segment6Image};
    CreateSegments();
    SetHighlightPosition(false);
    // Silent, so showing the initial choice does not report it as a click.
    SegmentClicked(selectedSegment, true, true);
}

void SegmentedControl::CreateSegments() {
    // The count comes from the list StartStep sized, so StartStep has to run before this.
    const int n = static_cast<int>(segments.size());
    for (int i = 0; i < n; ++i) {
        Handle<GameObject> go = Instantiate(segmentedControlSegment, transform());
        Handle<Button> b = go->GetComponent<Button>();
        segments[i] = b;
        if (auto t = FirstLabel(go.Get())) {
            const auto& titles = *segmentTitles;
            if (i < static_cast<int>(titles.size()) && titles[i]) {
                t->text = *titles[i];
                t->fontSize = static_cast<float>(fontSize);
                t->keepWordsWhole = true;  // "Octaves" on one line in a narrow segment
                t->transform()->localScale = {1, 1, 1};
            } else {
                t->text = "";
            }
        }
        if (auto img = go->GetComponent<UIImage>()) {
            const auto& images = *segmentImages;
            if (i < static_cast<int>(images.size()) && images[i]) {
                img->color = highlightColor;
                img->sprite = images[i];
                img->type = UIImage::Type::Simple;
                img->preserveAspect = true;
            } else {
                img->sprite = nullptr;
                img->SetEnabled(false);
                // A segment with only a title is hit through its title.
                if (auto t = FirstLabel(go.Get())) t->raycastTarget = true;
            }
        }
        // The object's name carries the segment's index, and the click listener parses it back
        // with stoi. Renaming a segment to anything but a number would make that throw.
        go->name = std::to_string(i);
        // The listener holds handles and tests them, since the control or the segment may be
        // destroyed before a click arrives.
        Handle<SegmentedControl> self(this);
        Handle<GameObject> segment = go;
        if (b) {
            b->onClick.AddPersistentListener([self, segment] {
                if (!self || !segment) return;
                self->SegmentClicked(std::stoi(segment->name), false, true);
            });
        }
        Segments.push_back(go);
        if (i < n - 1) {
            Handle<GameObject> d = CreateUIObject("segmentDivider", transform());
            auto img = d->AddComponent<UIImage>();
            img->preserveAspect = false;
            img->sprite = TryLoadSprite("BarLineTexture");
            img->color = Color(1, 1, 1, 0.5f);
            img->raycastTarget = false;
            GetRect(d.Get())->SetAnchors({0.5f, 0}, {0.5f, 1});
            dividers[i] = img;
        }
    }
    UpdateLayout();
}

void SegmentedControl::UpdateLayout() {
    RectTransform* rt = GetRect(this);
    controlWidth = rt->width();
    controlHeight = rt->height();
    const float w = controlWidth, h = controlHeight;
    const int n = numberOfSegments;
    // Guards the divisions by n below.
    if (n > 0) {
        for (size_t i = 0; i < Segments.size(); ++i) {
            GameObject* go = Segments[i].Get();
            if (!go) continue;
            RectTransform* s = GetRect(go);
            // Each segment fills 80% of its slot. At width 300 with three segments the slots are
            // 100 wide, the segments 80 wide and centred at -100, 0 and 100, and the dividers
            // stand at -50 and 50.
            s->SetSizeDelta({0.8f * w / n, h - 6});
            go->transform()->localScale = {1, 1, 1};
            s->SetAnchoredPosition({w * (i + 0.5f) / n - w / 2, 0});
        }
        for (size_t i = 0; i < dividers.size(); ++i) {
            UIImage* div = dividers[i].Get();
            if (!div) continue;
            RectTransform* d = GetRect(div);
            div->transform()->localScale = {1, 1, 1};
            d->SetSizeDelta({2, d->sizeDelta().y});
            // The divider is anchored to the bar's full height, so these offsets inset it by 4 at
            // the bottom and at the top.
            d->SetOffsetMin({d->offsetMin().x, 4});
            d->SetOffsetMax({d->offsetMax().x, -4});
            d->SetAnchoredPosition({(i + 1) * w / n - w / 2, 0});
        }
        if (segmentHighlight) {
            RectTransform* hl = GetRect(segmentHighlight.Get());
            hl->SetSizeDelta({w / n, h});
            hl->SetOffsetMin({hl->offsetMin().x, 0});
            hl->SetOffsetMax({hl->offsetMax().x, 0});
        }
    }
    // The old target belongs to the old width, so the highlight jumps to its new place and a slide
    // in progress is cut short.
    SetHighlightPosition(false);
}

// Rebuilds the bar, for example after numberOfSegments or the titles have changed. isInitialized
// stays true until the end of the frame, which keeps Update from building new parts while the old
// ones are being removed; the next Update with a positive width then runs initialize.
Routine SegmentedControl::Redraw() {
    for (auto it = Segments.rbegin(); it != Segments.rend(); ++it) Destroy(*it);
    for (auto it = dividers.rbegin(); it != dividers.rend(); ++it)
        if (*it) Destroy((*it)->gameObject());
    // Comes after the Destroy calls, because it drops the handles they need.
    StartStep();
    if (segmentHighlight) Destroy(segmentHighlight);
    segmentHighlight.Reset();
    co_await EndOfFrame();
    isInitialized = false;
}
