/*
 * Turns mouse input on the performance video into changes of its scale and position settings.
 * Update polls the mouse and calls OnPointerPressed, OnPointerDragged and OnPointerReleased in
 * that order. The press saves the settings as they stand and picks the operation from the
 * pointer's distance to the corners. A drag adds the movement since the step before to the
 * settings in SceneSingleton, and the release compares them with the saved ones to decide on an
 * undo state.
 */
#include "ui/shell/VideoObject.h"

#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/devices/input.h"
#include "platform/render/scene.h"
#include "ui/shell/UIManager.h"

namespace {
// Zero counts as positive, so a purely horizontal drag at a corner is taken as one going up.
float Sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}

bool PointerWorld(Vector3& world) {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const Camera* camera = s ? s->mainCamera.Get() : nullptr;
    if (!camera) return false;
    world = camera->ScreenToWorldPoint({Input::MouseX(), Input::MouseY(), 0});
    return true;
}
}  // namespace

void VideoObject::OnPointerPressed(Vector3 world) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !ui || ui->isOverUI() || !s->VideoTransformBoxOn || s->MIDIEditingOn) return;
    lastPointerPosition = world;
    pressScale = s->VideoScale;
    pressPositionTopBottom = s->VideoPositionTopBottom;
    pressPositionLeftRight = s->VideoPositionLeftRight;
    if (ui->performanceVideoUI) ui->performanceVideoUI->SetActive(true);

    const Vector3 at = ui->performanceVideoContainer ? ui->performanceVideoContainer->transform()->localPosition
                                                     : Vector3{};
    const Vector3 scale = transform()->localScale;
    // The half extents are 5 times the scale, with the height taken from scale.z: a centre at x =
    // 1 and a scale.x of 0.4 give edges at -1 and 3.
    const float left = at.x - 5 * scale.x, right = at.x + 5 * scale.x;
    const float bottom = at.y - 5 * scale.z, top = at.y + 5 * scale.z;
    // A finger needs a wider corner than a mouse.
    const float tolerance = AppEnv::IsMobilePlatform() ? 0.48f : 0.36f;
    const auto near = [&](float edge, float v) { return std::fabs(v - edge) < tolerance; };
    const bool nearLeft = near(left, world.x), nearRight = near(right, world.x);
    const bool nearTop = near(top, world.y), nearBottom = near(bottom, world.y);
    topLeftCorner = nearLeft && nearTop;
    topRightCorner = nearRight && nearTop;
    bottomLeftCorner = nearLeft && nearBottom;
    bottomRightCorner = nearRight && nearBottom;
    mouseOperation =
        topLeftCorner || topRightCorner || bottomLeftCorner || bottomRightCorner ? "scale" : "position";
}

void VideoObject::OnPointerDragged(Vector3 world) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    if (!s || !ui) return;
    // Being over the UI stops the drag only while no operation is set, so a gesture begun on the
    // video carries on across a panel.
    if ((ui->isOverUI() && mouseOperation.empty()) || s->isCreatingVideo || ui->CreateVideo ||
        !s->VideoTransformBoxOn || s->MIDIEditingOn)
        return;
    const float dx = world.x - lastPointerPosition.x, dy = world.y - lastPointerPosition.y;
    const float aspect = ui->performanceVideoAspect != 0 ? ui->performanceVideoAspect : 1;
    // With an aspect of 2, tan(theta) is 0.5: a dx of 0.4 gives c a size of 0.2 and a step of
    // about 0.447 along the diagonal. An aspect of 0 is taken as 1, which keeps the division
    // finite.
    const float theta = std::atan(1 / aspect);
    if (mouseOperation == "scale") {
        // The vertical change that keeps the aspect, applied only along the grabbed corner's diagonal.
        const float c = std::fabs(dx * std::tan(theta)) * Sign(dy);
        // The top left and bottom right corners travel along a falling diagonal, so dx and c must
        // differ in sign; the other two need equal signs. Dragging the top left corner right and
        // up therefore leaves scale and position alone.
        const bool falling = topLeftCorner || bottomRightCorner, rising = topRightCorner || bottomLeftCorner;
        const bool applies = dx != 0 && ((falling && Sign(dx) != Sign(c)) || (rising && Sign(dx) == Sign(c)));
        if (applies) {
            const float step = std::fabs(dx / std::cos(theta)) * Sign(dx);
            const float change = step / s->sceneWidth * 100;
            s->VideoScale += topRightCorner || bottomRightCorner ? change : -change;
            const float m = std::fabs(dx) * 0.5f / s->sceneWidth * 100;
            const float rise = std::fabs(c) / s->sceneHeight * 100;
            if (step < 0) {
                s->VideoPositionLeftRight -= m;
                if (topLeftCorner) s->VideoPositionTopBottom += rise;
                else if (topRightCorner) s->VideoPositionTopBottom -= rise;
            } else {
                s->VideoPositionLeftRight += m;
                if (topLeftCorner) s->VideoPositionTopBottom -= rise;
                else if (topRightCorner) s->VideoPositionTopBottom += rise;
            }
        }
    } else if (mouseOperation == "position") {
        s->VideoPositionTopBottom += dy / s->sceneHeight * 100;
        s->VideoPositionLeftRight += dx / s->sceneWidth * 100;
    }
    ui->UpdateVideoFrame();
    // The dynamic settings panel refreshes its controls from the new values once it lands.
    s->SavePiecesXML(true, false);
    // The settings are added to, so the base moves on with the step; measured from the press
    // point, earlier movement would be counted again.
    lastPointerPosition = {world.x, world.y, 0};
}

void VideoObject::OnPointerReleased() {
    mouseOperation.clear();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    if (s->VideoScale != pressScale || s->VideoPositionLeftRight != pressPositionLeftRight ||
        s->VideoPositionTopBottom != pressPositionTopBottom)
        s->AddUndoState();
}

void VideoObject::Update() {
    UIManager* ui = UIManager::Instance.Get();
    Vector3 world;
    if (!ui || !PointerWorld(world)) return;
    // The box is tested at the press alone; pressed_ then keeps the gesture going when the pointer
    // leaves the video.
    if (Input::GetMouseButtonDown(0) && ui->VideoBoxHit()) {
        pressed_ = true;
        lastDragPoint_ = world;
        OnPointerPressed(world);
    } else if (pressed_ && Input::GetMouseButton(0)) {
        if (world.x != lastDragPoint_.x || world.y != lastDragPoint_.y) {
            lastDragPoint_ = world;
            OnPointerDragged(world);
        }
    } else if (pressed_) {
        pressed_ = false;
        OnPointerReleased();
    }
}
