#pragma once

// A keyframe clip from content (JSON):
//
//   { "wrapMode": "Loop",                       // Once (default), Loop, PingPong, ClampForever
//     "length": 1.2,                            // default: the last key's time
//     "curves": [
//       { "path": "", "property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 30, 0]]] },
//       { "path": "arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 0, 90]]] },
//       { "property": "scale", "interpolation": "Step", "keys": [[0, [1, 1, 1]], [0.3, [1.2, 1.2, 1]]] },
//       { "property": "color", "keys": [[0, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]] },
//       { "property": "fillAmount", "keys": [[0, 0], [1, 1]] },
//       { "property": "sprite", "keys": [[0, "art/eye_open.png"], [0.1, "art/eye_shut.png"], [0.2, null]] },
//       { "property": "active", "keys": [[0, true], [0.8, false]] } ],
//     "events": [ { "time": 0.5, "function": "EyeRandomTrigger" },
//                 { "time": 1.0, "function": "SetCount", "argument": 3 } ] }
//
// `path` names a child below the animated object by object names ("arm/hand"); empty
// is the object itself. position, rotation (Euler degrees) and scale are local values;
// anchoredPosition moves a RectLayout; color tints the first UI graphic; fillAmount and
// sprite change a UiImage; active shows or hides the object. Numbers blend linearly
// between keys unless the curve says "Step"; sprites and active always step. Events call
// the operation of that name on the components of the animated object.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/class_info.h"
#include "platform/core/vector_math.h"

namespace tq {

class Log;
class SceneObject;
class Sprite;

enum class WrapMode : int32_t { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };
std::span<const EnumName> EnumNames(WrapMode);

class AnimationClip : public Asset {
public:
    std::string Load(const std::filesystem::path& file) override;
    // Reads the clip from JSON text; `label` names it in error messages.
    std::string Parse(std::string_view label, std::string_view text);

    enum class Property { Position, AnchoredPosition, Rotation, Scale, Color, FillAmount, Sprite, Active };
    struct Key {
        float time = 0;
        Vec4 value{0};
        std::shared_ptr<tq::Sprite> sprite;
    };
    struct Curve {
        std::string path;
        Property property = Property::Position;
        bool step = false;
        std::vector<Key> keys;
    };
    struct Event {
        float time = 0;
        std::string function;
        OperationArg argument;
    };

    WrapMode wrapMode = WrapMode::Once;
    float length = 0;
    std::vector<Curve> curves;
    std::vector<Event> events;

    // The clip's own time for a time since it started, by its wrap mode.
    float LocalTime(double elapsed, WrapMode mode) const;
    bool Loops(WrapMode mode) const { return mode == WrapMode::Loop || mode == WrapMode::PingPong; }
    // Writes every curve's value at clip time `time` onto `root` and the objects below it.
    void Apply(SceneObject& root, float time) const;
    // Calls the events whose time lies in (from, to], in elapsed time since the clip
    // started (loops repeat them). An event nobody takes is logged once per `reported`.
    // Returns false if `root` died on the way.
    bool FireEvents(SceneObject& root, double from, double to, WrapMode mode, std::set<std::string>& reported) const;
};

} // namespace tq
