/*
 * Reads keyframe clips from JSON and plays them onto an object tree. Parse checks the text and
 * fills the curves and events, both sorted by time, and the sampling code depends on that order.
 * For playback, LocalTime turns elapsed time into clip time, and Apply samples each curve at that
 * clip time and writes it to the object its path leads to. FireEvents works on elapsed time
 * instead, so that it can tell one loop from the next. Parsing reports failure through the
 * returned text, where an empty string means success.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/field_codec.h"
#include "platform/core/scene_object.h"
#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_image.h"

namespace tq {

namespace {

constexpr EnumName kWrapModes[] = {{0, "Once"}, {1, "Loop"}, {2, "PingPong"}, {3, "ClampForever"}};

// One row per property name a curve may use. The number count picks the key format Parse accepts,
// and a count of 0 also forces the curve to step.
struct PropertyName {
    const char* name;
    AnimationClip::Property property;
    size_t numbers; // 0: not numbers
};
constexpr PropertyName kProperties[] = {
    {"position", AnimationClip::Property::Position, 3},
    {"anchoredPosition", AnimationClip::Property::AnchoredPosition, 2},
    {"rotation", AnimationClip::Property::Rotation, 3},
    {"scale", AnimationClip::Property::Scale, 3},
    {"color", AnimationClip::Property::Color, 4},
    {"fillAmount", AnimationClip::Property::FillAmount, 1},
    {"sprite", AnimationClip::Property::Sprite, 0},
    {"active", AnimationClip::Property::Active, 0},
};

// Returns an error text, or an empty string once `out` is filled. A single number lands in x,
// which is where Apply looks for fillAmount.
std::string ReadNumbers(const nlohmann::json& j, size_t count, Vec4& out) {
    if (count == 1) {
        if (!j.is_number()) return "expected a number";
        out = Vec4(j.get<float>(), 0, 0, 0);
        return {};
    }
    // Only colours have four numbers, and they may leave out the alpha.
    bool colour = count == 4;
    if (!j.is_array() || (j.size() != count && !(colour && j.size() == 3)))
        return colour ? "expected [r, g, b] or [r, g, b, a]"
                      : "expected a list of " + std::to_string(count) + " numbers";
    // The last component starts at 1 so that a three-number colour is opaque: [1, 0.5, 0] becomes
    // (1, 0.5, 0, 1).
    out = Vec4(0, 0, 0, 1);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) return "expected numbers";
        out[static_cast<int>(i)] = j[i].get<float>();
    }
    return {};
}

// The type stored here decides which operation overload FireEvents looks for first. Integers are
// tested before general numbers because is_number accepts both: 3 is stored as an int, 3.0 as a
// float.
std::string ReadArgument(const nlohmann::json& j, OperationArg& out) {
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer()) out = static_cast<int>(j.get<int64_t>());
    else if (j.is_number()) out = j.get<float>();
    else if (j.is_string()) out = j.get<std::string>();
    else return "an event argument is a number, text or true/false";
    return {};
}

// Walks down one name at a time; the first child with a matching name wins, and a missing one ends
// the walk with null. For "arm/hand" the first step takes "arm" and moves start to 4, the second
// takes "hand" and moves it to 8, the end. An empty path never enters the loop and gives the root.
SceneObject* FindPath(SceneObject& root, const std::string& path) {
    SceneObject* at = &root;
    size_t start = 0;
    while (at && start < path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        SceneObject* next = nullptr;
        for (Transform* child : at->transform.Children())
            if (child->Object().name == name) {
                next = &child->Object();
                break;
            }
        at = next;
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    return at;
}

// The curve's value at `time`, and the key it steps from.
const AnimationClip::Key& Sample(const AnimationClip::Curve& curve, float time, Vec4& value) {
    // The keys must be sorted and there must be at least one; Parse rejects an empty list and
    // sorts the rest.
    const auto& keys = curve.keys;
    // Finds the first key strictly later than `time`, so a key counts as reached at its exact
    // time. When two keys share a time, the later listed one applies from that moment, which makes
    // a sudden jump possible in a linear curve.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const AnimationClip::Key& k) { return t < k.time; });
    // Before the first key its value is held, just as the last key's value is held after the end.
    if (after == keys.begin()) {
        value = keys.front().value;
        return keys.front();
    }
    const AnimationClip::Key& before = *(after - 1);
    if (after == keys.end() || curve.step) {
        value = before.value;
        return before;
    }
    // With keys 0 at 0 s and 30 at 0.5 s, time 0.25 gives t = 0.5 and the value 15.
    float span = after->time - before.time;
    float t = span > 0 ? (time - before.time) / span : 1.0f;
    value = before.value + (after->value - before.value) * t;
    return before;
}

} // namespace

std::span<const EnumName> EnumNames(WrapMode) { return kWrapModes; }

// The text is read from `clipFile`, while messages name the clip by its `path`.
std::string AnimationClip::Load(const std::filesystem::path& clipFile) {
    std::optional<std::string> text = ReadAssetText(clipFile);
    return text ? Parse(path, *text) : "no such file '" + path + "'";
}

// Settings are stored as they are read and curves and events are appended, so an early return
// leaves what came before it in the clip, and a second call adds to the first.
std::string AnimationClip::Parse(std::string_view label, std::string_view text) {
    const std::string where = "clip '" + std::string(label) + "': ";
    // The last two arguments turn exceptions off and allow comments in the JSON; malformed text
    // then comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) return where + "not a JSON object";
    // Picture problems are gathered rather than returned at once, so one missing picture doesn't
    // stop the rest of the clip from being read.
    std::string pictureProblems;
    float lastKey = 0;
    for (const auto& [key, value] : doc.items()) {
        if (key == "wrapMode") {
            // ReadEnum works on an int, so the mode passes through a copy and the member changes
            // only when the name was valid.
            int mode = static_cast<int>(wrapMode);
            if (std::string error = ReadEnum(value, mode, kWrapModes); !error.empty())
                return where + "'wrapMode': " + error;
            wrapMode = static_cast<WrapMode>(mode);
        } else if (key == "length") {
            if (!value.is_number() || value.get<double>() < 0) return where + "'length' must be a number of seconds";
            length = value.get<float>();
        } else if (key == "curves") {
            if (!value.is_array()) return where + "'curves' must be a list";
            for (size_t ci = 0; ci < value.size(); ++ci) {
                const auto& c = value[ci];
                std::string at = where + "curve " + std::to_string(ci) + ": ";
                // The contains tests must come before the lookups, since indexing a const JSON
                // object needs the key to exist. Empty key lists are refused because Sample reads
                // the first key unconditionally.
                if (!c.is_object() || !c.contains("property") || !c["property"].is_string() || !c.contains("keys") ||
                    !c["keys"].is_array() || c["keys"].empty())
                    return at + "expected {\"property\": name, \"keys\": [[time, value], ...]}";
                Curve curve;
                const PropertyName* kind = nullptr;
                for (const auto& p : kProperties)
                    if (c["property"].get<std::string>() == p.name) kind = &p;
                if (!kind) return at + "unknown property '" + c["property"].get<std::string>() + "'";
                curve.property = kind->property;
                if (c.contains("path")) {
                    if (!c["path"].is_string()) return at + "'path' must be text";
                    curve.path = c["path"].get<std::string>();
                }
                if (c.contains("interpolation")) {
                    // A value that isn't text becomes an empty string, which the next check turns
                    // down with the same message.
                    std::string how = c["interpolation"].is_string() ? c["interpolation"].get<std::string>() : "";
                    if (how != "Linear" && how != "Step") return at + "'interpolation' is Linear or Step";
                    curve.step = how == "Step";
                }
                // Pictures and on/off values can't be blended, so this overrides even an explicit
                // "Linear".
                curve.step = curve.step || kind->numbers == 0;
                for (const auto& k : c["keys"]) {
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || k[0].get<double>() < 0)
                        return at + "a key is [time, value] with a time of at least 0";
                    Key made;
                    made.time = k[0].get<float>();
                    if (kind->property == Property::Sprite && k[1].is_null()) {
                        // No picture.
                    } else if (kind->property == Property::Sprite) {
                        if (!k[1].is_string()) return at + "a sprite key names a picture path or null";
                        std::string problem;
                        std::shared_ptr<Asset> found;
                        // With a store the picture is looked up there, with a factory for making a
                        // new one; without it the clip loads its own copy.
                        if (store) {
                            found = store->Find(
                                k[1].get<std::string>(), [] { return std::make_shared<tq::Sprite>(); }, problem);
                        } else {
                            auto own = std::make_shared<tq::Sprite>();
                            own->path = k[1].get<std::string>();
                            problem = own->Load(own->path);
                            found = own;
                        }
                        // The asset found under that path may be of another kind, in which case
                        // the cast gives null. Without a loading problem to explain the null, that
                        // is an error in the clip itself.
                        made.sprite = std::dynamic_pointer_cast<tq::Sprite>(found);
                        if (!problem.empty()) pictureProblems += (pictureProblems.empty() ? "" : "; ") + problem;
                        if (!made.sprite && problem.empty())
                            return at + "'" + k[1].get<std::string>() + "' is not a picture";
                    } else if (kind->property == Property::Active) {
                        if (!k[1].is_boolean()) return at + "an active key is true or false";
                        // Stored as 1 or 0 in x; Apply compares it with 0.5.
                        made.value.x = k[1].get<bool>() ? 1.0f : 0.0f;
                    } else if (std::string error = ReadNumbers(k[1], kind->numbers, made.value); !error.empty()) {
                        return at + error;
                    }
                    lastKey = std::max(lastKey, made.time);
                    curve.keys.push_back(std::move(made));
                }
                // A stable sort keeps keys with equal times in listed order, which Sample relies
                // on for jumps.
                std::stable_sort(curve.keys.begin(), curve.keys.end(),
                                 [](const Key& a, const Key& b) { return a.time < b.time; });
                curves.push_back(std::move(curve));
            }
        } else if (key == "events") {
            if (!value.is_array()) return where + "'events' must be a list";
            for (const auto& e : value) {
                if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
                    !e["function"].is_string() || e["function"].get<std::string>().empty())
                    return where + "an event is {\"time\": seconds, \"function\": name}";
                Event made;
                // A negative event time is moved to 0, whereas a negative key time is an error.
                made.time = std::max(0.0f, e["time"].get<float>());
                made.function = e["function"].get<std::string>();
                if (e.contains("argument"))
                    if (std::string error = ReadArgument(e["argument"], made.argument); !error.empty())
                        return where + error;
                lastKey = std::max(lastKey, made.time);
                events.push_back(std::move(made));
            }
            std::stable_sort(events.begin(), events.end(),
                             [](const Event& a, const Event& b) { return a.time < b.time; });
        } else {
            return where + "unknown setting '" + key + "'";
        }
    }
    // Done after the loop because it needs both curves and events: keys up to 0.8 s and an event
    // at 1.0 s give a length of 1.0. An explicit length stands, even if keys lie beyond it.
    if (!doc.contains("length")) length = lastKey;
    // Everything but the pictures has been read by now, so the clip is marked usable although a
    // message is returned.
    if (!pictureProblems.empty()) {
        usableDespiteError = true;
        return where + pictureProblems;
    }
    return {};
}

float AnimationClip::LocalTime(double elapsed, WrapMode mode) const {
    // A zero length would make the fmod calls below return NaN.
    if (length <= 0 || elapsed <= 0) return 0;
    double l = length;
    switch (mode) {
    case WrapMode::Loop:
        // With a length of 2, 5 seconds elapsed give 1; exactly 2 gives 0, not the last pose.
        return static_cast<float>(std::fmod(elapsed, l));
    case WrapMode::PingPong: {
        // One period runs forward and back. With a length of 2, 3 seconds elapsed give p = 3 and
        // so 4 - 3 = 1, on the way back.
        double p = std::fmod(elapsed, 2 * l);
        return static_cast<float>(p <= l ? p : 2 * l - p);
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    // Both modes hold the end here; ending a Once clip is up to the caller.
    return static_cast<float>(std::min(elapsed, l));
}

// Paths are looked up again on each call, so children that were renamed or added are picked up. A
// curve whose object or component is missing is skipped, and of two curves for the same property
// the later one wins.
void AnimationClip::Apply(SceneObject& root, float time) const {
    for (const Curve& curve : curves) {
        SceneObject* target = FindPath(root, curve.path);
        if (!target || target->IsDestroyed()) continue;
        Vec4 v;
        const Key& key = Sample(curve, time, v);
        Transform& t = target->transform;
        switch (curve.property) {
        case Property::Position:
            t.localPosition = Vec3(v);
            break;
        case Property::Rotation:
            t.SetLocalEulerAngles(Vec3(v));
            break;
        case Property::Scale:
            t.localScale = Vec3(v);
            break;
        case Property::AnchoredPosition:
            if (auto* rect = target->GetComponent<RectLayout>()) rect->SetAnchoredPosition({v.x, v.y});
            break;
        case Property::Color:
            if (auto* graphic = target->GetComponent<UiGraphic>()) graphic->color = {v.x, v.y, v.z, v.w};
            break;
        case Property::FillAmount:
            if (auto* image = target->GetComponent<UiImage>()) image->SetFillAmount(v.x);
            break;
        case Property::Sprite:
            // Pictures come from the key itself, as Sample's value holds only numbers.
            if (auto* image = target->GetComponent<UiImage>()) image->sprite = key.sprite;
            break;
        case Property::Active:
            if (target->ActiveSelf() != (v.x > 0.5f)) target->SetActive(v.x > 0.5f);
            break;
        }
    }
}

bool AnimationClip::FireEvents(SceneObject& root, double from, double to, WrapMode mode,
                               std::set<std::string>& reported) const {
    // Because the start is excluded and the end included, back-to-back calls fire each moment
    // once. Time that stands still or runs backwards fires nothing.
    if (events.empty() || to <= from) return true;
    // Each event's moments in (from, to]; a looping clip repeats them every period.
    std::vector<std::pair<double, const Event*>> due;
    // PingPong repeats after a full round trip, so its events fire on the forward leg only: with a
    // length of 2, an event at 0.5 is due at 0.5 and 4.5.
    double period = mode == WrapMode::PingPong ? 2.0 * length : length;
    for (const Event& e : events) {
        if (!Loops(mode) || period <= 0) {
            if (e.time > from && e.time <= to) due.emplace_back(e.time, &e);
            continue;
        }
        // These are the first and last repeats inside the stretch. With period 2, an event at 0.5
        // and the stretch (1, 5], first is 1 and last is 2, giving 2.5 and 4.5.
        double first = std::floor((from - e.time) / period) + 1;
        double last = std::floor((to - e.time) / period);
        // Repeats before the start are dropped, and at most eight per event are kept, which bounds
        // the calls after a very long step.
        for (double k = std::max(first, 0.0); k <= last && k < first + 8; ++k)
            due.emplace_back(e.time + k * period, &e);
    }
    // The list was built event by event, so repeats of different events must be merged into time
    // order.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    Link<SceneObject> alive(&root);
    for (const auto& [moment, e] : due) {
        if (!alive) return false;
        // Receivers may add or destroy components: take links first.
        std::vector<Link<Component>> receivers;
        for (const auto& c : root.Components()) receivers.emplace_back(c.get());
        bool received = false;
        // This cast needs ArgKind to list its values in the same order as the alternatives of
        // OperationArg.
        auto kind = static_cast<ArgKind>(e->argument.index());
        for (auto& link : receivers) {
            if (!link) continue;
            const ClassInfo& info = link->Class();
            // Each component gets at most one call: an exact match on the argument kind first,
            // then an int passed as a float, then an operation without an argument, which drops
            // the value.
            if (const OperationInfo* op = info.FindOperation(e->function, kind)) {
                op->invoke(*link, e->argument);
                received = true;
            } else if (const OperationInfo* real =
                           kind == ArgKind::Int ? info.FindOperation(e->function, ArgKind::Float) : nullptr) {
                real->invoke(*link, OperationArg(static_cast<float>(std::get<int>(e->argument))));
                received = true;
            } else if (const OperationInfo* plain = info.FindOperation(e->function, ArgKind::None)) {
                plain->invoke(*link, {});
                received = true;
            }
        }
        // The root must still be alive here, because the message reads its name and its world's
        // log.
        if (!received && alive) {
            std::string line = "Animation event '" + e->function + "' of clip '" + name +
                               "' has no receiver on object '" + root.name + "'";
            if (reported.insert(line).second) root.World().log.Write(line);
        }
    }
    return static_cast<bool>(alive);
}

} // namespace tq
