#include "ui/settings_panels/FixedPanelTemplates.h"

#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/GlowSettings.h"
#include "ui/settings_panels/KeyboardSettings.h"
#include "ui/settings_panels/LightSettings.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/NoteTextureSettings.h"
#include "ui/settings_panels/ParticleSettings.h"
#include "ui/settings_panels/SaberSettings.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/TemplateParts.h"

namespace FixedPanelParts {

Handle<Label> Title(Transform* root, const std::string& text) {
    auto title = BuildLabel(root, "Title", text, UITheme::titleSize, TextAnchor::MiddleCenter);
    title->bold = true;
    Place(GetRect(title.Get()), {0, 1}, {1, 1}, {20, -44}, {-20, -6});
    return title;
}

Handle<SegmentedControl> Tabs(Transform* root, const std::string& name,
                              const std::vector<std::optional<std::string>>& titles,
                              std::function<void(int)> clicked) {
    auto bar = CreateUIObject(name, root);
    Place(GetRect(bar.Get()), {0, 1}, {1, 1}, {24, -84}, {-24, -50});
    bar->AddComponent<UIImage>()->color = UITheme::control;
    auto control = bar->AddComponent<SegmentedControl>();
    control->segmentedControlSegment = DynamicPanelTemplates::Segment;
    control->numberOfSegments = static_cast<int>(titles.size());
    control->segmentTitles = titles;
    control->fontSize = 13;
    Handle<SegmentedControl> c = control;
    control->CustomClickAction = [c, clicked] {
        if (c && clicked) clicked(c->selectedSegment);
    };
    return control;
}

Handle<GameObject> Page(Transform* root, const std::string& name, bool belowTabs) {
    auto page = CreateUIObject(name, root);
    Place(GetRect(page.Get()), {0, 0}, {1, 1}, {12, 62}, {-12, belowTabs ? -90.0f : -50.0f});
    return page;
}

void Buttons(Transform* root, std::function<void()> reset, std::function<void()> close) {
    auto row = CreateUIObject("Buttons", root);
    Place(GetRect(row.Get()), {0, 0}, {1, 0}, {24, 10}, {-24, 54});
    auto h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 12;
    h->childAlignment = TextAnchor::MiddleCenter;
    auto add = [&](const std::string& name, const std::string& text, std::function<void()> action) {
        ButtonParts b = BuildButton(row->transform(), name, text);
        b.button->onClick.AddPersistentListener([action] {
            if (action) action();
        });
    };
    if (reset) add("ResetButton", "Reset", reset);
    add("CloseButton", "Close", close);
}

}  // namespace FixedPanelParts

void RegisterFixedPanelTemplates() {
    using D = SettingsPanelDefinitions;
    RegisterIfMissing("UI/Note Settings Prefab", [] {
        return BuildFixedPanel<NoteSettings>("Note Settings Prefab", D::NoteSettings2DTable(),
                                             "NoteSettingsControl", {},
                                             &NoteSettings::ResetNoteSettingsAction);
    });
    RegisterIfMissing("UI/Note Texture Settings Prefab", [] {
        return BuildFixedPanel<NoteTextureSettings>("Note Texture Settings Prefab", D::TextureImageTable(),
                                                    "NoteTextureSettingsControl", {},
                                                    &NoteTextureSettings::ResetNoteTextureSettingsAction);
    });
    RegisterIfMissing("UI/KeyboardSettingsPrefab", [] {
        return BuildFixedPanel<KeyboardSettings>("KeyboardSettingsPrefab", D::KeyboardTable(),
                                                 "KeyboardSettingsControl", {},
                                                 &KeyboardSettings::ResetKeyboardSettings);
    });
    RegisterIfMissing("UI/Light Settings Prefab", [] {
        return BuildFixedPanel<LightSettings>("Light Settings Prefab", D::LightTable(),
                                              "LightSettingsControl", {},
                                              &LightSettings::ResetLightSettingsAction);
    });
    RegisterIfMissing("UI/Glow Settings Prefab", [] {
        return BuildFixedPanel<GlowSettings>("Glow Settings Prefab", D::GlowTable(), "GlowSettingsControl",
                                             {}, &GlowSettings::ResetGlowSettingsButtonAction);
    });
    RegisterIfMissing("UI/Video Settings Prefab", [] {
        return BuildFixedPanel<VideoSettings>("Video Settings Prefab", D::VideoTable(),
                                              "VideoSettingsControl", {},
                                              &VideoSettings::ResetVideoSettingsAction);
    });
    RegisterIfMissing("UI/Camera Settings Prefab", [] {
        return BuildFixedPanel<CameraSettings>("Camera Settings Prefab", D::CameraTable(),
                                               "CameraSettingsControl", {},
                                               &CameraSettings::ResetCameraSettingsAction);
    });
    RegisterIfMissing("UI/Saber Settings Prefab", [] {
        return BuildFixedPanel<SaberSettings>("Saber Settings Prefab", D::SaberTable(),
                                              "SaberSettingsControl", {},
                                              &SaberSettings::ResetSaberSettingsAction);
    });
    RegisterIfMissing("UI/Background Settings Prefab", [] {
        return BuildFixedPanel<BackgroundSettings>("Background Settings Prefab", D::BackgroundTable(),
                                                   "BackgroundSettingsControl", {}, nullptr);
    });
    RegisterIfMissing("UI/Particle Settings Prefab", [] {
        return BuildFixedPanel<ParticleSettings>("Particle Settings Prefab", D::ParticleTable(),
                                                 "ParticleSettingsControl", {},
                                                 &ParticleSettings::ResetParticleSettingsAction);
    });
    RegisterIfMissing("UI/MIDI Settings Prefab", [] {
        return BuildFixedPanel<MIDISettingsClass>("MIDI Settings Prefab", D::MIDITable(),
                                                  "MIDISettingsControl", {},
                                                  &MIDISettingsClass::ResetMIDISettingsButtonAction);
    });
}
