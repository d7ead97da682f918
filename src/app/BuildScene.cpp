#include "app/BuildScene.h"

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/render/render.h"
#include "platform/core/scene.h"
#include "platform/render/view_state.h"
#include "platform/devices/window.h"
#include "render/VideoRenderer.h"
#include "playback/LiveCamera.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/BarAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {
template <class T>
Handle<T> Manager(const char* name) {
    return GameObject::Create(name)->AddComponent<T>();
}

// One letterbox bar: a box of the scene's depth once the view set-up scales it; its front face is
// what the camera sees, half the box nearer than the bar's centre.
Handle<GameObject> LetterboxBar(const char* name, Transform* parent, int layer,
                                const std::shared_ptr<Material>& material) {
    Handle<GameObject> bar = GameObject::Create(name, parent);
    bar->layer = layer;
    Handle<GameObject> face = GameObject::Create("Front", bar->transform());
    face->layer = layer;
    face->transform()->localPosition = {0, 0, -0.5f};
    face->AddComponent<MeshFilter>()->SetMesh(Mesh::Quad());
    if (material) face->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return bar;
}

// The view's objects: the main camera with the overlay camera stacked on it (glow splits the
// layers between them), the reflection probe, the bloom volume, the two renderer set-ups and the
// letterbox. The view set-up places and switches them. They live under the scene state's object,
// so they last as long as the state that refers to them, and a second copy takes its own along.
void BuildView(SceneSingleton& scene, UIManager& ui) {
    Transform* root = scene.transform();
    Handle<GameObject> cameraObject = GameObject::Create("Main Camera", root);
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0, 5, -10});
    Handle<Camera> mainCamera = cameraObject->AddComponent<Camera>();
    mainCamera->orthographic = true;
    mainCamera->orthographicSize = 5;
    mainCamera->clearFlags = CameraClearFlags::SolidColor;
    mainCamera->backgroundColor = Color(0, 0, 0, 1);
    cameraObject->AddComponent<AdditionalCameraData>()->rendererIndex = 1;

    // A child of the main camera, so it follows wherever the view set-up moves it.
    Handle<GameObject> overlayObject = GameObject::Create("Overlay Camera", cameraObject->transform());
    Handle<Camera> overlayCamera = overlayObject->AddComponent<Camera>();
    overlayCamera->orthographic = true;
    overlayCamera->orthographicSize = 5;
    overlayCamera->clearFlags = CameraClearFlags::Depth;
    overlayCamera->SetEnabled(false);
    overlayObject->AddComponent<AdditionalCameraData>()->rendererIndex = 1;
    scene.mainCamera = mainCamera;
    scene.overlayCamera = overlayCamera;

    Handle<GameObject> probeObject = GameObject::Create("Reflection Probe", root);
    Handle<ReflectionProbe> probe = probeObject->AddComponent<ReflectionProbe>();
    probe->size = {40, 45, 40};
    scene.ReflectorProbeObject = probeObject;
    scene.ReflectionProbe = probe;

    // One volume: the glow switch enables it and its profile carries the bloom values.
    Handle<PostProcessVolume> volume =
        GameObject::Create("PostProcessingVolume", root)->AddComponent<PostProcessVolume>();
    volume->profile->enabled = true;
    scene.PostProcessingVolume = volume;
    ui.postProcessVolume = volume;

    scene.UniversalRenderDataMain = std::make_shared<RendererData>();
    scene.UniversalRenderDataMain->rendererFeatures = {true};
    scene.UniversalRenderDataBloom = std::make_shared<RendererData>();
    scene.UniversalRenderDataBloom->rendererFeatures = {false};

    const int letterboxLayer = LayerMask::NameToLayer("Letterbox");
    // Materials live in the GL context: without a window the bars have no face to draw.
    std::shared_ptr<Material> black;
    if (Window::Main())
        if (std::shared_ptr<Material> unlit = Material::TryLoad("UnlitMaterial")) {
            black = unlit->Clone();
            black->SetColor("_BaseColor", Color(0, 0, 0, 1));
        }
    Handle<GameObject> letterbox = GameObject::Create("Letterbox", root);
    letterbox->layer = letterboxLayer;
    ui.Letterbox = letterbox;
    ui.LetterboxTop = LetterboxBar("LetterboxTop", letterbox->transform(), letterboxLayer, black);
    ui.LetterboxBottom = LetterboxBar("LetterboxBottom", letterbox->transform(), letterboxLayer, black);
}
}  // namespace

void BuildScene() {
    SceneBuild build;
    auto scene = Manager<SceneSingleton>("SceneSingleton");
    auto prefs = Manager<Preferences>("Preferences");
    auto midi = Manager<MIDIControl>("MIDIControl");
    auto notes = Manager<NoteAnimation>("NoteAnimation");
    auto keyboard = Manager<KeyboardAnimation>("KeyboardAnimation");
    auto particles = Manager<ParticleAnimation>("ParticleAnimation");
    Manager<BarAnimation>("BarAnimation");
    Manager<Background>("Background");
    auto ui = Manager<UIManager>("UIManager");
    auto editor = Manager<NoteOperations>("NoteOperations");
    Manager<LiveCamera>("LiveCamera");

    scene->MIDIControl = midi;
    scene->UIManager = ui;
    scene->NoteAnimation = notes;
    scene->KeyboardAnimation = keyboard;
    scene->ParticleAnimation = particles;
    particles->SceneSingleton = scene;
    particles->MIDIControl = midi;
    particles->UIManager = ui;
    particles->NoteAnimation = notes;
    particles->KeyboardAnimation = keyboard;
    scene->NoteOperations = editor;
    scene->Preferences = prefs;
    prefs->SceneSingleton = scene;
    prefs->UIManager = ui;
    prefs->MIDIControl = midi;
    BuildView(*scene, *ui);
    // Under the scene state's object, like the view: a second copy takes its own along.
    scene->videoCaptureCam = GameObject::Create("VideoRenderer", scene->transform())->AddComponent<VideoRenderer>();
}
