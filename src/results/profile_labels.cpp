/*
 * Turns profile codes into fixed Thai texts; an unknown code falls to the last choice instead of
 * failing.
 */
#include "results/profile_labels.h"

namespace tq {

const char* GenderLabel(int32_t gender) { return gender == 0 ? "ชาย" : "หญิง"; }

const char* CompanionKindLabel(int32_t partnerType) {
    switch (partnerType) {
    case 0:
        return "ผู้ปกครอง";
    case 1:
        return "คุณครู";
    default:
        return "อื่นๆ";
    }
}

// Only an empty string is replaced; a name of spaces stays as typed.
std::string NameOrNoName(const std::string& name) { return name.empty() ? kNoNameLabel : name; }

} // namespace tq
