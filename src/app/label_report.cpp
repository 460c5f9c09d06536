/*
 * Writes the visible text labels of a running scene to a JSON file, with their place, colour and
 * size on screen. The object tree is numbered first in draw order; then each label is filtered by
 * its visibility and by whether a later object covers its middle. An empty string means success.
 */
#include "app/label_report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"

namespace tq {

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        // The cast matters where char is signed: the bytes of UTF-8 text beyond ASCII would be
        // negative and be taken for control characters.
        if (static_cast<unsigned char>(ch) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", ch);
            out += code;
            continue;
        }
        out += ch;
    }
    return out + "\"";
}

} // namespace

namespace {

// Draw order: scene roots in order, each object before its children.
void Number(const Transform& t, std::map<const SceneObject*, int>& order) {
    // The size is read before the new entry is inserted, so numbering starts at 0.
    order[&t.Object()] = static_cast<int>(order.size());
    for (const Transform* child : t.Children())
        if (child) Number(*child, order);
}

} // namespace

std::string WriteLabelReport(Runtime& runtime, const std::filesystem::path& file) {
    std::ofstream out(file);
    if (!out) return "cannot write " + file.string();
    const float height = static_cast<float>(runtime.screen.height);
    std::map<const SceneObject*, int> order;
    for (const auto& object : runtime.Objects())
        if (!object->transform.Parent()) Number(object->transform, order);
    out << "{ \"labels\": [";
    bool first = true;
    for (TextLabel* label : runtime.FindObjectsOfType<TextLabel>()) {
        const auto* rect = label->Object().GetComponent<RectLayout>();
        if (!rect || !label->Object().ActiveInHierarchy() || !label->enabled || label->text.empty() ||
            label->color.a < 0.5f)
            continue;
        const auto corners = rect->ScreenCorners();
        float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
        for (const Vec2& p : corners) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
        // Under a panel or sheet drawn over it, a label is not what the child reads now.
        const SceneObject* over = runtime.Ui().Raycast({(left + right) / 2, (bottom + top) / 2});
        // A hit on the label itself or on one of its ancestors does not cover it, and neither does
        // an object drawn earlier.
        const bool covered = over && !label->Object().transform.IsChildOf(over->transform) &&
                             &label->Object() != over && order[over] > order[&label->Object()];
        if (covered) continue;
        const Vec2 size = rect->Size();
        // Pixels per layout unit: a label 100 wide drawn 200 pixels wide gives 2, so font size 30
        // is reported as 60. A width of 0 falls back to 1.
        const float scale = size.x > 0 ? (right - left) / size.x : 1;
        char numbers[256];
        // The box is turned to count from the top: on a screen 720 high, a top edge at 700 is
        // written as 20.
        std::snprintf(numbers, sizeof numbers,
                      "\"rect\": [%.1f, %.1f, %.1f, %.1f], \"color\": [%.3f, %.3f, %.3f], \"size\": %.1f, "
                      "\"referenceSize\": %d",
                      left, height - top, right - left, top - bottom, label->color.r, label->color.g, label->color.b,
                      static_cast<float>(label->fontSize) * scale, label->fontSize);
        out << (first ? "\n  " : ",\n  ") << "{ \"name\": " << Quoted(label->Object().name)
            << ", \"text\": " << Quoted(label->text) << ", " << numbers << " }";
        first = false;
    }
    out << "\n] }\n";
    // A write that failed above leaves the stream in a failed state, which this one check picks
    // up.
    return out ? "" : "cannot write " + file.string();
}

} // namespace tq
