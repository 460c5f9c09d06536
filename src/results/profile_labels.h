#pragma once

#include <cstdint>
#include <string>

namespace tq {

// The Thai texts shown for the player profile, shared by the summary and the board.
inline constexpr const char* kNoNameLabel = "ไม่มีชื่อ";

// "ชาย" for 0, "หญิง" for anything else.
const char* GenderLabel(int32_t gender);
// "ผู้ปกครอง" for 0, "คุณครู" for 1, "อื่นๆ" for anything else.
const char* CompanionKindLabel(int32_t partnerType);
// The name as typed, or kNoNameLabel when nothing was typed.
std::string NameOrNoName(const std::string& name);

} // namespace tq
