#pragma once

// Character properties the text code needs, for the scripts this game shows: Thai, Lao,
// Latin (with combining accents) and emoji. A small table, not the whole of Unicode.

namespace tq {

inline constexpr char32_t kZeroWidthJoiner = 0x200D;
inline constexpr char32_t kZeroWidthSpace = 0x200B;
inline constexpr char32_t kEmojiPresentation = 0xFE0F;
inline constexpr char32_t kTextPresentation = 0xFE0E;

// Letters, vowels, tone marks, digits and signs of the Thai block.
inline bool IsThai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

// Marks that join the character before them into one cluster: combining vowels and tone
// marks, accents, variation selectors, emoji skin tones and tags, ZWNJ and ZWJ.
bool IsGraphemeExtend(char32_t c);
// Spacing vowels that still belong to the cluster before them (Thai SARA AM).
bool IsSpacingMark(char32_t c);
// A mark that must never begin a line or a cluster.
inline bool IsCombiningMark(char32_t c) { return IsGraphemeExtend(c) || IsSpacingMark(c); }

// Line and paragraph separators and other control characters; each is its own cluster.
bool IsControl(char32_t c);
inline bool IsNewline(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 || c == 0x85; }
// Spaces a line may break after (not the no-break spaces).
bool IsBreakingSpace(char32_t c);
// Joiners and selectors that shape but take no room and come from no font of their own.
bool IsDefaultIgnorable(char32_t c);

bool IsExtendedPictographic(char32_t c);
inline bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
// Pictographs drawn as colour emoji even without U+FE0F.
bool HasEmojiPresentation(char32_t c);
// Ideographs and kana: a line may break between any two.
bool IsIdeographic(char32_t c);

} // namespace tq
