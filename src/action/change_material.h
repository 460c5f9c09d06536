#pragma once

#include <memory>

#include "platform/core/behaviour.h"

namespace tq {

class Material;

// Gives its object's renderer another material when scene content asks.
class ChangeMaterial final : public Behaviour {
    TQ_CLASS(ChangeMaterial, Behaviour)
public:
    std::shared_ptr<Material> swapMaterial;

    void SwapMaterial();
};

} // namespace tq
