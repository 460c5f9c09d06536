#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/engine/runtime.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

namespace tq::uitest {

// Records the operations UI bindings and animation events call on it.
class UiProbe final : public Behaviour {
    TQ_CLASS(UiProbe, Behaviour)
public:
    std::vector<std::string> calls;

    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    void Amount(float f) { calls.push_back("Amount " + std::to_string(f)); }
    void Name(const std::string& s) { calls.push_back("Name " + s); }
    void Flag(bool b) { calls.push_back(std::string("Flag ") + (b ? "true" : "false")); }
    void Pick(SceneObject* o) { calls.push_back("Pick " + (o ? o->name : std::string("null"))); }
};

// A content folder of its own for one test, removed afterwards.
class TempContent {
public:
    explicit TempContent(const std::string& tag);
    ~TempContent();
    void Write(const std::string& relative, const std::string& text) const;
    const std::filesystem::path& Root() const { return root; }

private:
    std::filesystem::path root;
};

// The middle of an object's rectangle as shown, in screen pixels (y up); found by name.
Vec2 MiddleOf(TestWorld& world, std::string_view name);
// A tap at a screen point (y up): pointer moves there, goes down for a frame, comes up.
void Tap(TestWorld& world, Vec2 at);
// Press at `from`, move in `steps` frames to `to`, release there.
void Drag(TestWorld& world, Vec2 from, Vec2 to, int steps = 4);

UiDrawList DrawList(TestWorld& world);
// The quads a component made, in draw order.
std::vector<UiQuad> QuadsOf(const UiDrawList& list, const Component* source);

// A canvas at the reference resolution, for fixtures that add objects under "canvas".
inline const char* kCanvas = R"({ "id": "canvas", "components": [ { "class": "Canvas" } ] })";

} // namespace tq::uitest
