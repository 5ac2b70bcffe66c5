// The two popups of the board: the pointer that lifts an object of the screen above its shade
// and always gives it back, and the bag's list of bonus words.
#include <gtest/gtest.h>

#include "LayoutRects.h"
#include "ShellTestUtil.h"
#include "runtime/RectClip.h"
#include "runtime/Button.h"
#include "runtime/Image.h"
#include "runtime/Scene.h"
#include "runtime/Text.h"
#include "shell/PopupManager.h"
#include "shell/ShadeBlocker.h"
#include "shell/ShellScenes.h"
#include "shell/UiKit.h"
#include "shell/tutorial/TutorialPopup.h"
#include "shell/wordbag/WordBagPopup.h"
#include "state/LanguageMethods.h"

namespace plimsy::testing {
namespace {

class BoardPopups : public ShellTest {
protected:
    void Open() {
        PopupTemplates::Register(std::string(TutorialPopup::kTemplateName), TutorialPopup::MakeTemplate());
        PopupTemplates::Register(std::string(WordBagPopup::kTemplateName), WordBagPopup::MakeTemplate());
        Rt().Scenes().RegisterScene("BoardScene", [this](Scene& scene) {
            SceneScaffold s = ShellScenes::BuildScaffold(scene, context, "BoardScene");
            screen = scene.CreateObject("Screen");
            bag = ui::MakeButton(*screen, "Bag", ui::ButtonStyle::Round, {110, 110}, {-290, -500}, "");
            s.container->InjectScene(scene);
        });
        Rt().Scenes().LoadScene("BoardScene");
        app.Frame();
        manager = Resolve<PopupManager>();
        ASSERT_NE(manager, nullptr);
    }
    TutorialPopup* PointAtBag() {
        auto parameters = std::make_shared<TutorialPopupParameters>();
        parameters->locText = "TUTORIAL_BONUS_WORD_TEXT";
        parameters->objectToHighlight = bag;
        return dynamic_cast<TutorialPopup*>(manager->ShowPopup(TutorialPopup::MakeTrigger(), parameters));
    }

    PopupManager* manager = nullptr;
    GameObject* screen = nullptr;
    GameObject* bag = nullptr;
};

TEST_F(BoardPopups, PointerLiftsTheObjectInPlaceAndGivesItBackWhenTheShadeIsTapped) {
    Open();
    const Vec2 before = bag->WorldPosition();
    TutorialPopup* popup = PointAtBag();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(bag->IsDescendantOf(&popup->Owner()));
    EXPECT_EQ(bag->WorldPosition(), before);
    EXPECT_EQ(popup->Hand(), nullptr);
    app.Advance(0.5);
    ASSERT_NE(popup->Hand(), nullptr);  // after a short pause, just below the object
    EXPECT_FLOAT_EQ(popup->Hand()->LocalPosition().y, bag->LocalPosition().y - 40);

    manager->ShadeBlockerClicked();
    EXPECT_EQ(bag->Parent(), screen);
    EXPECT_EQ(bag->WorldPosition(), before);
    app.Advance(0.5);
    EXPECT_FALSE(manager->IsShowingPopup());
    ASSERT_TRUE(Rt().Find("Bag"));  // it did not go with the popup
}

TEST_F(BoardPopups, PressingTheLiftedButtonUsesItAndClosesThePointer) {
    Open();
    int pressed = 0;
    auto c = bag->GetComponent<Button>()->OnClick.Connect([&] { ++pressed; });
    PointAtBag();
    app.Frame();
    TapObject(bag);
    app.Frame();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(bag->Parent(), screen);
    app.Advance(0.5);
    EXPECT_FALSE(manager->IsShowingPopup());
}

TEST_F(BoardPopups, WordBagListsTheWordsInCapitalsInTheOrderFound) {
    Open();
    auto parameters = std::make_shared<WordBagParameters>();
    parameters->words = {"car", "Dog", "öl"};
    auto* popup = dynamic_cast<WordBagPopup*>(manager->ShowPopup(WordBagPopup::MakeTrigger(), parameters));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Rows(), (std::vector<std::string>{"CAR", "DOG", "ÖL"}));
    app.Advance(0.4);
    EXPECT_TRUE(app.TextOnScreen("DOG"));
    EXPECT_FALSE(popup->emptyNote->ActiveSelf());
}

TEST_F(BoardPopups, GermanWordBagKeepsTheSharpSOneLetter) {
    LanguageMethods::SetSelectedLanguage(LanguageCode::German);
    Open();
    auto parameters = std::make_shared<WordBagParameters>();
    parameters->words = {"ruß", "weiß", "straße"};
    struct Case {
        std::u32string missingGlyphs;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {U"", {"RUẞ", "WEIẞ", "STRAẞE"}},
        // Fonts without the capital: the small letter, never "SS".
        {U"\u1E9E", {"RUß", "WEIß", "STRAßE"}},
    };
    for (const Case& c : cases) {
        app.Backend().Recorder().SetMissingGlyphs(c.missingGlyphs);
        auto* popup = dynamic_cast<WordBagPopup*>(manager->ShowPopup(WordBagPopup::MakeTrigger(), parameters));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Rows(), c.rows);
        app.Advance(0.4);
        EXPECT_TRUE(app.TextOnScreen(c.rows[1])) << c.rows[1];
        manager->ClosePopupInQueue(popup);
        app.Advance(0.6);
    }
}

TEST_F(BoardPopups, EmptyWordBagSaysHowToFillIt) {
    Open();
    auto* popup = dynamic_cast<WordBagPopup*>(
        manager->ShowPopup(WordBagPopup::MakeTrigger(), std::make_shared<WordBagParameters>()));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Rows().empty());
    EXPECT_TRUE(popup->emptyNote->ActiveSelf());
}

TEST_F(BoardPopups, WordBagListEndsAboveItsOkButtonAndBelowItsSubtitle) {
    Open();
    auto parameters = std::make_shared<WordBagParameters>();
    for (int i = 0; i < 40; ++i) parameters->words.push_back("word" + std::to_string(i));
    auto* popup = dynamic_cast<WordBagPopup*>(manager->ShowPopup(WordBagPopup::MakeTrigger(), parameters));
    ASSERT_NE(popup, nullptr);
    app.Advance(1);  // the popup has come in at its full size
    const RectClip* list = popup->Owner().FindChild("Panel/List")->GetComponent<RectClip>();
    ASSERT_NE(list, nullptr);
    const Rect shown = list->WorldRect();
    const Rect ok = WorldRect(*popup->closeButton->Owner().GetComponent<Graphic>());
    const Rect subtitle = WorldRect(*popup->Owner().FindChild("Panel/Subtitle")->GetComponent<Graphic>());
    EXPECT_GT(shown.y, ok.YMax()) << "list " << Describe(shown) << ", OK " << Describe(ok);
    EXPECT_LT(shown.YMax(), subtitle.y) << "list " << Describe(shown) << ", subtitle " << Describe(subtitle);
}

}  // namespace
}  // namespace plimsy::testing
