// UI text: shown exactly as given, wrapped to its rectangle, rendered only when something changed.

#include <gtest/gtest.h>

#include "engine/gfx/text.h"
#include "engine/gfx/texture.h"
#include "engine/ui/ui_text.h"
#include "tests/engine/ui/ui_test_fixture.h"

using namespace engine;

// Checks the texture a UIText produces: its size against MeasureText, its line count and how often
// it is rendered. The tests change the text's fields directly and then read Texture(), LineCount()
// or ShownFontSize(), which pick up the change without a frame. Only a change of screen size needs
// a Frame() first.
class UITextTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // A failure here is fatal, so the test body does not run without fonts.
        ASSERT_TRUE(Fonts::Init());
        Node* canvas = MakeCanvas();
        text = MakeRect(canvas, "txt", {0, 0}, {600, 200})->node->AddComponent<UIText>();
        text->fontSize = 40;
    }
    void TearDown() override {
        UITest::TearDown();
        // The fonts stay up until the base teardown is done.
        Fonts::Shutdown();
    }
    UIText* text = nullptr;
};

TEST_F(UITextTest, MarkupIsShownAsPlainText) {
    text->wrap = false;
    for (bool bold : {false, true}) {
        text->bold = bold;
        text->text = "<b>x</b>";
        ASSERT_TRUE(text->Texture());
        EXPECT_EQ(text->Texture()->width(), MeasureText("<b>x</b>", 40, bold).x);
        // Obeyed tags would leave a single x, so a width over three of them, even bold ones, shows
        // that the tags are drawn.
        EXPECT_GT(text->Texture()->width(), MeasureText("x", 40, true).x * 3);
        // The doubled backslash puts a backslash and an n in the string, not a newline, so it
        // stays one line.
        text->text = "<color=red>hi</color>\\n{0}";
        EXPECT_EQ(text->Texture()->width(), MeasureText(text->text, 40, bold).x);
        EXPECT_EQ(text->LineCount(), 1);
    }
}

TEST_F(UITextTest, WrapsToTheRectangleAndBreaksAtNewlines) {
    text->text = "one two three four five six seven eight nine ten";
    EXPECT_EQ(text->LineCount(), 2);
    EXPECT_LE(text->Texture()->width(), 600);
    text->GetRectTransform()->SetSizeDelta({200, 200});
    EXPECT_GE(text->LineCount(), 4);
    EXPECT_LE(text->Texture()->width(), 200);
    text->text = "a\nb\n\nc";
    // The empty line between the two newlines counts: a, b, nothing, c.
    EXPECT_EQ(text->LineCount(), 4);
    text->text = "Supercalifragilisticexpialidocious";  // one word wider than the line
    EXPECT_GE(text->LineCount(), 2);
    EXPECT_LE(text->Texture()->width(), 200);
    text->wrap = false;
    EXPECT_EQ(text->LineCount(), 1);
    EXPECT_GT(text->Texture()->width(), 200);

    // Best fit shrinks the font until the text fits.
    text->bestFit = true;
    text->minFontSize = 10;
    // Wrapping is still off, so the long word can fit the 200 units only in a smaller font.
    EXPECT_LT(text->ShownFontSize(), 40);
    EXPECT_LE(text->Texture()->width(), 200);
}

TEST_F(UITextTest, RendersOnlyWhenSomethingChanged) {
    text->text = "Start";
    text->Texture();
    // Later counts are compared with this one, so it does not matter how many renders came before.
    const int first = text->RenderCount();
    for (int i = 0; i < 5; ++i) text->Texture();
    Frames(3);
    EXPECT_EQ(text->RenderCount(), first);
    text->color = Color::Red();  // drawn in another colour, not rendered again
    text->Texture();
    EXPECT_EQ(text->RenderCount(), first);
    text->text = "Stop";
    text->Texture();
    EXPECT_EQ(text->RenderCount(), first + 1);
    Screen::SetSizeForTests(540, 1170);  // a new scale renders at the new pixel size
    Frame();
    ASSERT_TRUE(text->Texture());
    EXPECT_EQ(text->RenderCount(), first + 2);
    EXPECT_EQ(text->Texture()->height(), MeasureText("Stop", 19, false).y);  // 40 x 0.464 = 18.6
    text->text.clear();
    EXPECT_FALSE(text->Texture());
}
