// The About box's markup view: what the Markdown subset makes of a text, and
// the laid-out text fitting its width and scrolling when it is long.
#include "editor/components/dialogs/ORVMarkdownView.h"
#include "editor_gui_support.h"

namespace {

// A block as "kind:text" with spans marked b(...), i(...), c(...), l(...).
juce::String describe(const ORVMarkdownBlock& b) {
    // A heading carries its level, so "### Small" reads "h3:Small"; a kind that is neither heading
    // nor bullet reads as "p".
    juce::String s = b.kind == ORVMarkdownBlock::heading ? "h" + juce::String(b.level)
                     : b.kind == ORVMarkdownBlock::bullet ? juce::String("li")
                                                          : juce::String("p");
    s << ":";
    for (const ORVMarkdownSpan& span : b.spans) {
        juce::String t = span.text;
        // Wrapped from the inside out in a fixed order, so nested styles have a single spelling: a
        // span both bold and italic always reads b(i(...)).
        if (span.link) t = "l(" + t + ")";
        if (span.code) t = "c(" + t + ")";
        if (span.italic) t = "i(" + t + ")";
        if (span.bold) t = "b(" + t + ")";
        s << t;
    }
    return s;
}

juce::StringArray parse(const char* text) {
    juce::StringArray out;
    for (const ORVMarkdownBlock& b : ORVMarkdownParse(text)) out.add(describe(b));
    return out;
}

TEST(MarkdownView, ParsesTheSubset) {
    struct Case {
        const char* text;
        juce::StringArray blocks;
    };
    // The cases also pin what is not markup: four marks or a missing space make no heading, and an
    // unclosed link stays literal. A single line break becomes a space, while a blank line ends
    // the paragraph even with bold still open.
    const Case cases[] = {
        {"", {}},
        {"\n\n  \n", {}},
        {"# Title", {"h1:Title"}},
        {"### Small\nbody", {"h3:Small", "p:body"}},
        {"#### four", {"p:#### four"}},
        {"#NoSpace", {"p:#NoSpace"}},
        {"one\ntwo\n\nthree", {"p:one two", "p:three"}},
        {"- first\n- second\n* third", {"li:first", "li:second", "li:third"}},
        {"a **bold** and *it* or _it_", {"p:a b(bold) and i(it) or i(it)"}},
        {"***both***", {"p:b(i(both))"}},
        {"`a*b` c", {"p:c(a*b) c"}},
        {"see [the manual](https://x.example/m) now", {"p:see l(the manual) now"}},
        {"[unclosed link", {"p:[unclosed link"}},
        {"\\*not italic\\*", {"p:*not italic*"}},
        {"**open to the end\n\nnext", {"p:b(open to the end)", "p:next"}},
        {"line\r\nwith CRLF", {"p:line with CRLF"}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.blocks) << c.text;
}

TEST(MarkdownView, LaysOutWithinItsWidthAndScrollsWhenLong) {
    ORVMarkdownView view;
    view.setSize(400, 220);
    view.setMarkdown("## Version 1.3.1\n\nshort");
    EXPECT_EQ(view.plainText(), "Version 1.3.1\nshort");
    EXPECT_LT(view.contentHeight(), 220);
    EXPECT_LE(view.getViewedComponent()->getWidth(), 400);
    // Fails only when the bar is shown and there is also something to scroll.
    EXPECT_FALSE(view.isVerticalScrollBarShown() && view.canScrollVertically());

    juce::String longText;
    for (int k = 0; k < 40; ++k) longText << "- item " << k << " with some words to wrap around the line\n";
    view.setMarkdown(longText);
    EXPECT_GT(view.contentHeight(), 220);
    EXPECT_TRUE(view.canScrollVertically());
    EXPECT_LE(view.getViewedComponent()->getWidth(), 400);
    // Narrower: the same text wraps onto more lines.
    const int tall = view.contentHeight();
    // The text is not set again, so the resize alone has to lay it out anew.
    view.setSize(200, 220);
    EXPECT_GT(view.contentHeight(), tall);
    // The snapshot runs the paint code without a window; its width merely confirms that a picture
    // of the view's size came out.
    const juce::Image picture = view.createComponentSnapshot(view.getLocalBounds());
    EXPECT_EQ(picture.getWidth(), 200);
}

} // namespace
