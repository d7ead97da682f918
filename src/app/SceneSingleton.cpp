/*
 * Watches the drawable size each frame and passes changes to subscribers, and builds the table
 * that gives access to the live scene settings by name. Update hands the window's size to
 * CheckScreenSize, which compares it with lastScreenSize and raises the event only on a
 * difference. Subscriber lists are never edited in place: each change publishes a new copy, so a
 * raise can walk its own snapshot without a lock.
 */
#include "app/SceneSingleton.h"

#include "platform/core/log.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "ui/shell/UIManager.h"

ScreenSizeChangeEvent::ScreenSizeChangeEvent() : list_(std::make_shared<const List>()) {}

int ScreenSizeChangeEvent::Subscribe(ScreenSizeChangeHandler handler) {
    const int id = nextId_.fetch_add(1);
    std::shared_ptr<const List> current = list_.load();
    std::shared_ptr<const List> next;
    do {
        auto grown = std::make_shared<List>(*current);
        // Copied, not moved: when another thread swaps the list first, the exchange reloads
        // current and this body runs again with the same handler.
        grown->push_back({id, handler});
        next = std::move(grown);
    } while (!list_.compare_exchange_weak(current, next));
    return id;
}

void ScreenSizeChangeEvent::Unsubscribe(int id) {
    std::shared_ptr<const List> current = list_.load();
    std::shared_ptr<const List> next;
    do {
        auto shrunk = std::make_shared<List>();
        for (const auto& e : *current) {
            if (e.id != id) shrunk->push_back(e);
        }
        next = std::move(shrunk);
    } while (!list_.compare_exchange_weak(current, next));
}

bool ScreenSizeChangeEvent::HasSubscribers() const {
    return !list_.load()->empty();
}

void ScreenSizeChangeEvent::Invoke(int width, int height) const {
    // The snapshot keeps its entries alive, so a handler may subscribe or unsubscribe here; that
    // takes effect at the next raise, and a handler just removed can still get this one.
    std::shared_ptr<const List> current = list_.load();
    for (const auto& e : *current) e.handler(width, height);
}

const FieldTable<SceneSingleton>& SceneSingleton::Fields() {
    // Built once, on first use. Catalogue entries of the media, piece-only and record kinds expand
    // to nothing, as they have no field in this class.
    static const FieldTable<SceneSingleton> table({
#define TL_LIVE_ENTRY_SCENE(name) MakeField<&SceneSingleton::name>(#name),
#define TL_LIVE_ENTRY_SCENE_P TL_LIVE_ENTRY_SCENE
#define TL_LIVE_ENTRY_SCENE_ENUM TL_LIVE_ENTRY_SCENE
#define TL_LIVE_ENTRY_MEDIA(name)
#define TL_LIVE_ENTRY_MEDIA_P(name)
#define TL_LIVE_ENTRY_PIECE_ONLY(name)
#define TL_LIVE_ENTRY_RECORD(name)
#define X(home, name, ...) TL_LIVE_ENTRY_##home(name)
#include "settings/SettingsCatalogue.inc"
#undef X
    });
    return table;
}

SceneSingleton::SceneSingleton() = default;
SceneSingleton::~SceneSingleton() = default;

void SceneSingleton::Awake() {
    TakeSingleton(Instance, this);
    CreationStep();
}

void SceneSingleton::Update() {
    CheckUndoShortcuts();
    Window* window = Window::Main();
    if (!window) return;
    CheckScreenSize(window->DrawableWidth(), window->DrawableHeight());
}

void SceneSingleton::CheckScreenSize(int width, int height) {
    Vector2 size(static_cast<float>(width), static_cast<float>(height));
    Vector2 delta = size - lastScreenSize;
    // Sizes are whole pixels, so 1920 to 1921 gives 1 and passes, while an unchanged size gives 0.
    // Starting from {0, 0}, the first real size counts as a change.
    if (delta.x * delta.x + delta.y * delta.y < 1e-10f) return;
    lastScreenSize = size;
    RaiseScreenSizeChange(width, height);
}

void SceneSingleton::RaiseScreenSizeChange(int width, int height) {
    if (ScreenSizeChangeEvent.HasSubscribers()) ScreenSizeChangeEvent.Invoke(width, height);
}

void SceneSingleton::OnScreenSizeChanged(int width, int height) {
    Log("Screen Size Width = ", width, "  Height = ", height);
    SetAspect(false, false, false);
    if (MIDIControl) MIDIControl->RedrawVisuals(false, false, false, true);
    // The window size choice follows the size the window now has.
    if (::SettingsAdvanced* advanced = UIManager ? UIManager->SettingsAdvanced.Get() : nullptr) advanced->SetControls();
}
