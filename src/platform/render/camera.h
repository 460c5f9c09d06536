#pragma once

#include <span>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"

namespace tq {

class Runtime;

enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
std::span<const EnumName> EnumNames(CameraClearFlags);

// A view of the 3D scene. It looks along its object's forward (+Z) with +Y up.
class Camera final : public Component {
    TQ_CLASS(Camera, Component)
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    bool orthographic = false;
    float fieldOfView = 60;     // vertical, degrees
    float orthographicSize = 5; // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // World to view space: OpenGL's view space (looking down -Z), so the scene's +Z
    // forward is mirrored once here.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
};

// The first active camera tagged "MainCamera", else the first active camera; null when
// the scene has none.
Camera* FindMainCamera(const Runtime& runtime);

} // namespace tq
