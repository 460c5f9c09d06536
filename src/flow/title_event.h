#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"

namespace tq {

// The title screen. Holds the player profile and the stage counter, which must outlive
// every scene of the run.
class TitleEvent final : public Behaviour {
    TQ_CLASS(TitleEvent, Behaviour)
public:

    bool mobile = false;

    static inline bool isMobile = false;
    static inline int32_t stage = 0;
    static inline std::string age = "5";
    static inline int32_t gender = 0;  // 0 boy, 1 girl
    static inline std::string playername;
    static inline std::string partnername;
    static inline int32_t PartnerType = 0;  // 0 guardian or parent, 1 teacher, else other

    void Start() override;

    // Starts a new run: scores, stage and figure; the typed profile is kept.
    void ResetScore();
};

} // namespace tq
