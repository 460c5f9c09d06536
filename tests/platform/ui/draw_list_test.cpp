/*
 * Builds small scenes, steps the world and inspects the quads that uitest::DrawList returns: their
 * order, stencil state, place, picture and the part of the picture shown. Scenes come from JSON
 * through TestWorld::Load or are put together in code with Create and AddComponent. A quad is
 * traced to its object through `source`, which is null for the quad of a GuiLabel. The tests go
 * from nested masks to the quads of single components, then to the list of canvases as the scene
 * changes, and last to a label that is being typed.
 */
#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "platform/text/grapheme.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui_label.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

// Draws only outside its mask, the way a cut-out overlay changes its material.
class CutOutImage final : public UiImage {
    TQ_CLASS(CutOutImage, UiImage)
public:
    // Works on a copy because the plain material is shared and const; other images may be drawn
    // with the same one.
    std::shared_ptr<const Material>
    GetMaterialForRendering(const std::shared_ptr<const Material>& plain) const override {
        auto copy = std::make_shared<Material>(*plain);
        // The same value that materials/cutout.json sets for "shade", so the class and the
        // material file should lead to the same stencil state.
        copy->stencil.comparison = 6;
        return copy;
    }
};
void CutOutImage::Describe(ClassBuilder<CutOutImage>&) {}

const char* kTinyPng =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08"
    "\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0f\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f"
    "\x08\x19\x00\x0f\xf9\x02\xfe\x2d\x47\x81\xf4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// Sets the four fields that ExpectStencil compares; the others keep their defaults and are not
// checked.
StencilState Stencil(int reference, int comparison, StencilOp pass, bool colorWrite) {
    StencilState s;
    s.reference = reference;
    s.comparison = comparison;
    s.pass = pass;
    s.colorWrite = colorWrite;
    return s;
}

// Compares field by field, so a failure names the field that differs, and `what` names the quad.
void ExpectStencil(const UiQuad& q, const StencilState& want, const char* what) {
    EXPECT_EQ(q.stencil.reference, want.reference) << what;
    EXPECT_EQ(q.stencil.comparison, want.comparison) << what;
    EXPECT_EQ(q.stencil.pass, want.pass) << what;
    EXPECT_EQ(q.stencil.colorWrite, want.colorWrite) << what;
}

TEST(UiDrawList, MasksClipTheirChildrenAndACutOutDrawsOutsideIts) {
    uitest::TempContent content("masks");
    // Written before the scene is loaded, so the path that "shade" names is already there.
    content.Write("materials/cutout.json", R"({ "stencil": { "comparison": 6 } })");
    TestWorld world(content.Root());
    // "hole" is a mask with three children: two cut-outs, one made by a material file and one by a
    // class, and "inner", a mask with no image of its own. "deep" sits inside both masks and
    // "after" outside them.
    world.Load(R"({ "objects": [
      { "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "hole", "parent": "canvas", "components": [ { "class": "RectLayout", "sizeDelta": [200, 200] },
          { "class": "UiImage", "id": "hole.shape" }, { "class": "Mask", "showMaskGraphic": false } ] },
      { "id": "shade", "parent": "hole", "components": [ { "class": "RectLayout", "sizeDelta": [1280, 720] },
          { "class": "UiImage", "id": "shade.image", "color": [0, 0, 0, 0.6], "material": "materials/cutout.json" } ] },
      { "id": "shade2", "parent": "hole", "components": [ { "class": "RectLayout", "sizeDelta": [1280, 720] },
          { "class": "CutOutImage", "id": "shade2.image" } ] },
      { "id": "inner", "parent": "hole", "components": [ { "class": "RectLayout", "sizeDelta": [100, 100] },
          { "class": "Mask" } ] },
      { "id": "deep", "parent": "inner", "components": [ { "class": "RectLayout" }, { "class": "UiImage", "id": "deep.image" } ] },
      { "id": "after", "parent": "canvas", "components": [ { "class": "RectLayout" }, { "class": "UiImage", "id": "after.image" } ] }
    ] })");
    ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
    world.Step();
    UiDrawList list = uitest::DrawList(world);
    std::vector<std::string> order;
    for (const UiQuad& q : list.quads) order.push_back(q.source ? q.source->Object().name.str() : "?");
    // Each mask appears twice, once before its children to mark the stencil and once after them to
    // take the mark back. The pairs nest like brackets: inner opens and closes between hole's two
    // quads.
    EXPECT_EQ(order, (std::vector<std::string>{"hole", "shade", "shade2", "inner", "deep", "inner", "hole", "after"}));
    // The checks below index up to 7, so a wrong count has to stop the test here.
    ASSERT_EQ(list.quads.size(), 8u);
    EXPECT_TRUE(list.quads[0].clearStencil);
    // The reference follows the depth of nesting. hole raises the stencil from 0 to 1, its
    // children test against 1, inner raises 1 to 2 and deep tests against 2. Then inner lowers 2
    // to 1 and hole 1 to 0, so "after" is drawn with no mask in force. The mask quads write no
    // colour.
    ExpectStencil(list.quads[0], Stencil(0, 3, StencilOp::IncrementSaturate, false), "mask writes");
    ExpectStencil(list.quads[1], Stencil(1, 6, StencilOp::Keep, true), "cut-out material");
    ExpectStencil(list.quads[2], Stencil(1, 6, StencilOp::Keep, true), "cut-out class");
    ExpectStencil(list.quads[3], Stencil(1, 3, StencilOp::IncrementSaturate, false), "rectangle mask inside");
    ExpectStencil(list.quads[4], Stencil(2, 3, StencilOp::Keep, true), "inside two masks");
    ExpectStencil(list.quads[5], Stencil(2, 3, StencilOp::DecrementSaturate, false), "inner mask undone");
    ExpectStencil(list.quads[6], Stencil(1, 3, StencilOp::DecrementSaturate, false), "outer mask undone");
    ExpectStencil(list.quads[7], Stencil(0, 0, StencilOp::Keep, true), "after the mask");
    EXPECT_EQ(list.quads[1].color, (Color{0, 0, 0, 0.6f}));
    // Centred in a 1280 by 720 screen: (1280 - 200) / 2 = 540 and (720 - 200) / 2 = 260.
    EXPECT_EQ(list.quads[0].position, Vec2(540, 260));
    EXPECT_EQ(list.quads[0].size, Vec2(200, 200));
}

TEST(UiDrawList, ImagesFillsLabelsPicturesAndGuiLabels) {
    uitest::TempContent content("pictures");
    // The length is given because the picture has zero bytes in it; a string made from the pointer
    // alone would end at the first one.
    content.Write("art/dot.png", std::string(kTinyPng, 72));
    content.Write("art/broken.png", "not a picture");
    TestWorld world(content.Root());
    // "top" comes first in the file but has the higher sortingOrder, so the order of drawing can't
    // simply be the order of loading.
    world.Load(R"({ "objects": [
      { "id": "top", "components": [ { "class": "Canvas", "sortingOrder": 1 } ] },
      { "id": "over", "parent": "top", "components": [ { "class": "RectLayout" }, { "class": "UiImage" } ] },
      { "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "half", "parent": "canvas", "components": [ { "class": "RectLayout", "sizeDelta": [100, 100] },
          { "class": "UiImage", "fillAmount": 0.5, "fillMethod": "Radial360", "fillOrigin": 2, "fillClockwise": false } ] },
      { "id": "dot", "parent": "canvas", "components": [ { "class": "RectLayout", "sizeDelta": [100, 100] },
          { "class": "UiImage", "sprite": "art/dot.png", "preserveAspect": true } ] },
      { "id": "gone", "parent": "canvas", "components": [ { "class": "RectLayout" },
          { "class": "UiImage", "sprite": "art/missing.png" } ] },
      { "id": "bad", "parent": "canvas", "components": [ { "class": "RectLayout" },
          { "class": "UiImage", "sprite": "art/broken.png" } ] },
      { "id": "label", "parent": "canvas", "components": [ { "class": "RectLayout", "sizeDelta": [400, 100] },
          { "class": "TextLabel", "text": "สวัสดีครับ", "alignment": "MiddleCenter" } ] },
      { "id": "hint", "components": [ { "class": "GuiLabel", "text": "[e] Check", "position": [590, 655],
          "size": [100, 50], "style": { "fontSize": 20, "textColor": [1, 1, 0] } } ] }
    ] })");
    // One message for the picture that doesn't exist and one for the file that isn't a picture.
    // Both are logged by Load, before any step.
    EXPECT_EQ(world.runtime.log.Count("(drawn as a placeholder)"), 2) << world.LogText();
    EXPECT_TRUE(
        world.Logged("fixture: object 'gone': component UiImage: field 'sprite': no such picture 'art/missing.png'"));
    world.Step();
    UiDrawList list = uitest::DrawList(world);
    // Returns a copy of the object's first quad. The null check on `source` is needed because the
    // GUI label's quad is in the list too and has no component behind it.
    auto first = [&](const char* object) {
        for (const UiQuad& q : list.quads)
            if (q.source && q.source->Object().name == object) return q;
        ADD_FAILURE() << "no quad from " << object;
        return UiQuad{};
    };

    UiQuad half = first("half");
    EXPECT_TRUE(half.filled);
    EXPECT_FLOAT_EQ(half.fillAmount, 0.5f);
    EXPECT_EQ(half.fillMethod, FillMethod::Radial360);
    EXPECT_EQ(half.fillOrigin, 2);
    EXPECT_FALSE(half.fillClockwise);

    UiQuad dot = first("dot");
    ASSERT_TRUE(dot.image);
    EXPECT_EQ(dot.image->width, 2);
    // Two pixels of four bytes each. The second has alpha 0 but keeps its green, so decoding must
    // neither clear nor premultiply the colour of transparent pixels.
    EXPECT_EQ((std::vector<uint8_t>(dot.image->rgba.begin(), dot.image->rgba.begin() + 8)),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 0}));
    EXPECT_EQ(dot.size, Vec2(100, 50)); // kept at 2:1 inside 100 by 100
    EXPECT_TRUE(first("gone").image->placeholder);
    EXPECT_TRUE(first("bad").image->placeholder);

    UiQuad label = first("label");
    EXPECT_GT(label.size.x, 0);
    EXPECT_NEAR(label.position.y + label.size.y / 2, 360, 1); // centred upright in its rectangle

    // The lower canvas draws first; each canvas starts with a clear stencil; GUI labels last.
    EXPECT_EQ(list.quads.front().source->Object().name, "half");
    EXPECT_TRUE(list.quads.front().clearStencil);
    // Guards the subtraction below: with fewer than two quads, size() - 2 would wrap round to a
    // huge index.
    ASSERT_GE(list.quads.size(), 2u);
    const UiQuad& over = list.quads[list.quads.size() - 2];
    EXPECT_EQ(over.source->Object().name, "over");
    EXPECT_TRUE(over.clearStencil);
    EXPECT_EQ(list.quads.back().source, nullptr);
    EXPECT_EQ(list.quads.back().position, Vec2(590, 655));

    // The GUI label is drawn only while the behaviour draws it.
    world.Find("hint")->SetActive(false);
    world.Step();
    EXPECT_EQ(uitest::DrawList(world).quads.back().source->Object().name, "over");
}

} // namespace
} // namespace tq

namespace tq {
namespace {

TEST(UiDrawList, CanvasesFollowTheSceneAsItChanges) {
    TestWorld world;
    // Asks for the canvases anew on each call. Most checks below run without a Step in between, so
    // a change has to show at once.
    auto names = [&] {
        std::vector<std::string> found;
        for (Canvas* canvas : world.runtime.Ui().CanvasesInOrder()) found.push_back(canvas->Object().name);
        return found;
    };
    SceneObject& a = world.Create("a");
    a.AddComponent<Canvas>();
    world.Step();
    EXPECT_EQ(names(), std::vector<std::string>{"a"});

    // An object without a Canvas component doesn't enter the list.
    SceneObject& b = world.Create("b");
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    // A lower sortingOrder comes first: -1 puts b ahead of a, and the -2 given to a below turns
    // them round again.
    b.AddComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "a"}));
    a.GetComponent<Canvas>()->sortingOrder = -2; // read afresh every time
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
    b.SetActive(false);
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    b.SetActive(true);
    b.transform.SetParent(&a.transform); // no longer a root
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    // b is taken out from under a first, so it is a root again and should be the one canvas left
    // once a is gone. DestroyNow takes effect before it returns, so `a` must not be used after it.
    b.transform.SetParent(nullptr);
    world.runtime.DestroyNow(a);
    EXPECT_EQ(names(), std::vector<std::string>{"b"});
    world.Step();
    EXPECT_EQ(names(), std::vector<std::string>{"b"});
}

} // namespace
} // namespace tq

namespace tq {
namespace {

// Typing shows part of the whole text's layout: the lines typed in full, then the line
// being typed up to its last typed cluster, from one picture that is never remade.
TEST(UiDrawList, ATypedLabelShowsAsMuchOfTheWholeLayoutAsIsTyped) {
    TestWorld world;
    world.Load(R"({ "objects": [
      { "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "label", "parent": "canvas", "components": [ { "class": "RectLayout", "sizeDelta": [300, 200] },
          { "class": "TextLabel", "fontSize": 30 } ] } ] })");
    // Kept as a pointer because the label is both changed on every round and used to pick its own
    // quads out of the list.
    auto* label = world.runtime.Find("label")->GetComponent<TextLabel>();
    const std::string full = "แปรงฟันทุกวัน เช้าและก่อนนอน กินผักผลไม้ ดื่มน้ำเปล่า";
    label->typingText = full;
    // The boundaries include 0 and the end of the text. The loop therefore starts at 1 and stops
    // before the last one, trying every unfinished prefix; the complete text is checked after it.
    const std::vector<size_t> cuts = GraphemeBoundaries(full);
    std::shared_ptr<const ImageData> picture;
    // How far typing has come: the top of the line being typed, then how far along it.
    std::pair<float, float> last{0, 0};
    for (size_t i = 1; i + 1 < cuts.size(); ++i) {
        label->text = full.substr(0, cuts[i]);
        world.Step();
        std::vector<UiQuad> quads = uitest::QuadsOf(uitest::DrawList(world), label);
        ASSERT_FALSE(quads.empty());
        ASSERT_LE(quads.size(), 2u);
        // The picture from the first cluster is the yardstick. Holding it also keeps its address
        // from being reused, so equal pointers really mean the same picture.
        if (!picture) picture = quads.front().image;
        EXPECT_EQ(quads.front().image, picture) << "laid out again at cluster " << i;
        const UiQuad& back = quads.back();
        // A right edge below 1 means that the last quad shows just the beginning of its line.
        bool partLine = back.uvMax.x < 1;
        // Two quads are the finished lines at full width and, directly beneath, the line being
        // typed. The lower edge of the first must meet the upper edge of the second, or a strip
        // would be missing or drawn twice.
        if (quads.size() == 2) {
            EXPECT_TRUE(partLine);
            EXPECT_EQ(quads.front().uvMin, Vec2(0, 0));
            EXPECT_EQ(quads.front().uvMax.x, 1.0f) << "the lines above in full";
            EXPECT_FLOAT_EQ(quads.front().uvMax.y, back.uvMin.y);
        }
        // Pairs compare by first member, then second. Typing 0.6 along a line whose top is at 0.25
        // gives (0.25, 0.6); once that line is complete down to 0.5, the result is (0.5, 0), which
        // is further on although the second number fell.
        std::pair<float, float> now = partLine ? std::pair{back.uvMin.y, back.uvMax.x} : std::pair{back.uvMax.y, 0.0f};
        // Equal is allowed, since a cluster such as a space at the end of a line need not show
        // anything more.
        EXPECT_GE(now, last) << "cluster " << i;
        // Reaching 1 would mean that the whole picture is shown while part of the text is still
        // untyped.
        EXPECT_LT(now.first, 1.0f);
        last = now;
    }
    EXPECT_GT(last.first, 0.0f) << "the text should fill more than one line";
    label->text = full;
    world.Step();
    std::vector<UiQuad> done = uitest::QuadsOf(uitest::DrawList(world), label);
    // Once all is typed, the two parts become one quad over the whole picture, still the one from
    // the first round.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done.front().image, picture);
    EXPECT_EQ(done.front().uvMax, Vec2(1, 1));
    label->text = "อื่น"; // not the start of the typed text: laid out on its own
    world.Step();
    std::vector<UiQuad> other = uitest::QuadsOf(uitest::DrawList(world), label);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(other.front().image, picture);
}

} // namespace
} // namespace tq
