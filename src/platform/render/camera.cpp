/*
 * Turns a camera's pose and lens fields into view and projection matrices, and picks the main
 * camera from the runtime's objects.
 */
#include "platform/render/camera.h"

#include "platform/core/class_builder.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/transform.h"
#include "platform/engine/runtime.h"

namespace tq {

namespace {
constexpr EnumName kClearFlags[] = {{1, "Skybox"}, {2, "SolidColor"}, {3, "Depth"}, {4, "Nothing"}};
}

std::span<const EnumName> EnumNames(CameraClearFlags) { return kClearFlags; }

void Camera::Describe(ClassBuilder<Camera>& c) {
    TQ_FIELD(c, clearFlags);
    TQ_FIELD(c, backgroundColor);
    TQ_FIELD(c, orthographic);
    TQ_FIELD(c, fieldOfView);
    TQ_FIELD(c, orthographicSize);
    TQ_FIELD(c, nearClipPlane);
    TQ_FIELD(c, farClipPlane);
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is left out, so a scaled object does not distort the view. A point 5 ahead has z 5
    // after the inverse and -5 after the mirror.
    Mat4 world = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Content can hold any numbers; keep the matrix finite whatever they are.
    aspect = std::max(aspect, 1e-4f);
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Equal planes would divide by zero, so near 5 with far 2 gives far 5.001.
    float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    if (orthographic) {
        float h = std::max(orthographicSize, 1e-4f);
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    }
    // The half angle's tangent is zero at 0 degrees and unbounded at 180, so both are kept out.
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
}

Camera* FindMainCamera(const Runtime& runtime) {
    Camera* first = nullptr;
    for (const auto& object : runtime.Objects()) {
        if (!object->ActiveInHierarchy()) continue;
        Camera* camera = object->GetComponent<Camera>();
        if (!camera) continue;
        // A tagged camera ends the walk even when `first` is already set.
        if (object->tag == "MainCamera") return camera;
        if (!first) first = camera;
    }
    return first;
}

} // namespace tq
