// A text is drawn at the largest size that fits its box, and the layout audit finds what leaves its box, its
// button or runs into a picture beside it, and targets too small for a thumb.
#include "UiFixture.h"

#include "engine/ui/LayoutAudit.h"
#include "engine/ui/PointerEvents.h"

using namespace qs;
using qs::test::UiTest;

namespace {

class TextFit : public UiTest {
protected:
    void SetUp() override {
        if (Font::FindDefaultPath().empty()) GTEST_SKIP() << "no TrueType font installed";
        UiTest::SetUp();
    }
    Text* Label(const std::string& s, Vec2 size, float fontSize, Transform* parent = nullptr, Vec2 pos = {540, 960}) {
        Text* t = Element<Text>("Label", pos, size, parent);
        t->text = s;
        t->fontSize = fontSize;
        t->wrap = false;
        return t;
    }
    std::vector<LayoutProblem> Audit(float minTarget = 0.f) {
        Frame();
        LayoutAuditOptions o;
        o.minTargetSize = minTarget;
        return AuditLayout(o);
    }
    static bool Has(const std::vector<LayoutProblem>& ps, LayoutProblem::Kind kind, const std::string& path) {
        for (const LayoutProblem& p : ps)
            if (p.kind == kind && p.path == path) return true;
        return false;
    }
};

TEST_F(TextFit, ALabelShrinksOnlyAsFarAsItsBoxAsks) {
    struct Case {
        const char* text;
        Vec2 box;
        bool wrap;
    };
    // Roomy, too narrow, too short, wrapped in a narrow box, a box with no size.
    for (const Case& c :
         {Case{"99999", {800, 200}, false}, Case{"DECORATE", {210, 200}, false}, Case{"OK", {400, 30}, false},
          Case{"Trace the Ghost !", {300, 400}, true}, Case{"WEAPONS", {0, 0}, false}}) {
        SCOPED_TRACE(c.text);
        Text* t = Label(c.text, c.box, 76.f);
        t->wrap = c.wrap;
        const Vec2 natural = MeasureText(*Font::Default(), c.text, 76.f, c.wrap ? c.box.x : 0.f);
        const bool fitsAsSet = c.box.x < 1 || (natural.x <= c.box.x && natural.y <= c.box.y);
        if (fitsAsSet) {
            EXPECT_FLOAT_EQ(t->fittedFontSize(), 76.f);
        } else {
            EXPECT_LT(t->fittedFontSize(), 76.f);
            const Vec2 fitted = MeasureText(*Font::Default(), c.text, t->fittedFontSize(), c.wrap ? c.box.x : 0.f);
            EXPECT_LE(fitted.x, c.box.x + 0.5f);
            EXPECT_LE(fitted.y, c.box.y + 0.5f);
            // The largest that fits: a little larger does not.
            const Vec2 larger =
                MeasureText(*Font::Default(), c.text, t->fittedFontSize() + 1.f, c.wrap ? c.box.x : 0.f);
            EXPECT_TRUE(larger.x > c.box.x || larger.y > c.box.y);
        }
        Destroy(&t->gameObject());
        Frame();
    }
}

TEST_F(TextFit, WrappingComesBeforeShrinking) {
    Text* t = Label("Catch All Coins !", {330, 300}, 76.f);
    t->wrap = true;
    // Two lines at the set size fit the box: no shrink.
    EXPECT_FLOAT_EQ(t->fittedFontSize(), 76.f);
    t->wrap = false;
    EXPECT_LT(t->fittedFontSize(), 76.f);
}

TEST_F(TextFit, TheGlyphsStayInsideTheBoxWhateverTheText) {
    Text* t = Label("", {190, 120}, 68.f);
    t->outlineColor = Color(0, 0, 0, 1);
    t->outlineWidth = 5.f;
    for (const char* s : {"0", "420", "9999", "99999", "WWWWWWWW"}) {
        SCOPED_TRACE(s);
        t->text = s;
        const Rect ink = t->inkBounds(), box = t->rectTransform().rect();
        EXPECT_GT(ink.width, 0.f);
        EXPECT_GE(ink.x, box.x - 3.f);
        EXPECT_LE(ink.x + ink.width, box.x + box.width + 3.f);
        EXPECT_GE(ink.y, box.y - 3.f);
        EXPECT_LE(ink.y + ink.height, box.y + box.height + 3.f);
    }
    t->fitToBox = false;
    t->text = "99999";
    EXPECT_GT(t->inkBounds().width, 190.f) << "without the rule the number spills out";
}

TEST_F(TextFit, TheAuditFindsTextsOutOfTheirButtonsAndOverPictures) {
    // A button whose label box is wider than its face, a number beside an icon, and a number in a ring.
    Image* face = Element("Button", {300, 300}, {220, 140});
    face->gameObject().AddComponent<Button>()->targetGraphic = RefOf<Graphic>(face);
    Text* word = Label("DECORATE", {400, 100}, 60.f, &face->transform(), {110, 70});
    word->fitToBox = true;

    RectTransform* counter = Element("Counter", {700, 1600}, {400, 120})->GetComponent<RectTransform>();
    Image* icon = Element("Icon", {60, 60}, {100, 100}, &counter->transform());
    icon->color = Color(1, 0.8f, 0.1f, 1);
    Text* number = Label("99999", {300, 120}, 68.f, &counter->transform(), {110, 60});
    number->alignment = TextAnchor::MiddleLeft;

    Image* ring = Element("Ring", {540, 1000}, {360, 360});
    Text* seconds = Label("5", {200, 200}, 120.f, &ring->transform(), {180, 180});
    (void)seconds;

    std::vector<LayoutProblem> ps = Audit();
    EXPECT_TRUE(Has(ps, LayoutProblem::Kind::TextOutsideButton, "Canvas/Button/Label"));
    EXPECT_TRUE(Has(ps, LayoutProblem::Kind::TextOverPicture, "Canvas/Counter/Label"));
    EXPECT_FALSE(Has(ps, LayoutProblem::Kind::TextOverPicture, "Canvas/Ring/Label"))
        << "a number wholly in its ring is its label";

    // Mended: the word's box within the face, the number's box clear of the icon.
    word->rectTransform().SetSizeDelta({200, 100});
    number->rectTransform().SetSizeDelta({270, 120});
    number->rectTransform().SetAnchoredPosition({255, 60});
    ps = Audit();
    for (const LayoutProblem& p : ps) ADD_FAILURE() << Describe(p);
}

TEST_F(TextFit, TheAuditFindsATextThatSpillsOutWhenTheRuleIsOff) {
    Text* t = Label("WEAPONS", {210, 60}, 40.f);
    t->fitToBox = false;
    t->fontSize = 60.f;
    std::vector<LayoutProblem> ps = Audit();
    EXPECT_TRUE(Has(ps, LayoutProblem::Kind::TextOutsideBox, "Canvas/Label"));
    t->fitToBox = true;
    EXPECT_TRUE(Audit().empty());
}

TEST_F(TextFit, TargetsAreMeasuredByEverythingThatTakesTheirTaps) {
    // A chip 65 x 37 screen pixels at 360 wide is 195 x 111 canvas units: too short for a thumb.
    Image* chip = Element("Chip", {300, 300}, {195, 111});
    PointerEvents::Of(chip->gameObject()).onPointerClick.Add([](const PointerEventData&) {});
    // A button whose invisible root is larger than its face: the root counts.
    Image* root = Element("Arrow", {700, 300}, {150, 144});
    root->color = Color(0, 0, 0, 0);
    PointerEvents::Of(root->gameObject()).onPointerClick.Add([](const PointerEventData&) {});
    Image* face = Element("Face", {75, 78}, {150, 110}, &root->transform());
    (void)face;
    // A panel that only blocks the pointer is no target.
    Element("Blocker", {540, 1500}, {40, 40});

    std::vector<LayoutProblem> ps = Audit(132.f);
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].kind, LayoutProblem::Kind::SmallTarget);
    EXPECT_EQ(ps[0].path, "Canvas/Chip");
    chip->rectTransform().SetSizeDelta({195, 140});
    EXPECT_TRUE(Audit(132.f).empty());
}

TEST_F(TextFit, HiddenAndFadedElementsAreNotAudited) {
    Text* t = Label("WEAPONS", {50, 60}, 40.f);
    t->fitToBox = false;
    GameObject* group = GameObject::Create("Group", &canvas->transform());
    group->AddComponent<RectTransform>();
    auto* fade = group->AddComponent<CanvasGroup>();
    t->transform().SetParent(&group->transform(), false);
    fade->alpha = 0.f;
    EXPECT_TRUE(Audit().empty());
    fade->alpha = 1.f;
    EXPECT_FALSE(Audit().empty());
    group->SetActive(false);
    EXPECT_TRUE(Audit().empty());
}

}  // namespace
