// A small markup view: a subset of Markdown (headings, paragraphs, bullet
// items, bold, italic, code and link text) laid out with the framework's text
// layout inside a scrolling viewport. Links show as text; nothing is opened.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

struct ORVMarkdownSpan {
    juce::String text;
    bool bold = false, italic = false, code = false, link = false;
};

struct ORVMarkdownBlock {
    enum Kind { paragraph, heading, bullet };
    Kind kind = paragraph;
    int level = 0; // heading level 1..3
    std::vector<ORVMarkdownSpan> spans;
};

// Lines of a paragraph join with a space; a blank line, a heading ("# "
// to "### ") or a bullet ("- " or "* ") starts a new block. A backslash takes
// the next character as it stands; an emphasis left open runs to the block's end.
std::vector<ORVMarkdownBlock> ORVMarkdownParse(const juce::String& text);

class ORVMarkdownView : public juce::Viewport {
public:
    ORVMarkdownView();

    void setMarkdown(const juce::String& text);
    const std::vector<ORVMarkdownBlock>& blocks() const { return parsed; }
    // The laid-out text as plain characters, blocks on their own lines.
    juce::String plainText() const;
    int contentHeight() const { return content.getHeight(); }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    struct Content : juce::Component {
        juce::TextLayout layout;
        void paint(juce::Graphics& g) override;
    };
    void relayout();
    juce::AttributedString attributed() const;

    std::vector<ORVMarkdownBlock> parsed;
    Content content;
};
