/*
 * Turns a small subset of Markdown into blocks of styled spans and shows them as wrapped text in a
 * vertically scrolling view. Setting a text parses it once and keeps the blocks; the layout is
 * rebuilt from them whenever the text, the size or the look changes. Painting just draws the
 * finished layout, so a change to the blocks, fonts or colours shows only after a relayout.
 */
#include "editor/components/dialogs/ORVMarkdownView.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"

namespace {

constexpr float BODY_HEIGHT = 14.0f;
// Indexed by heading level minus one, so it needs MAX_HEADING_LEVEL entries.
constexpr float HEADING_HEIGHTS[] = {22.0f, 18.0f, 16.0f};
constexpr float BLOCK_GAP_HEIGHT = 6.0f;
constexpr int PADDING = 4;
constexpr int MAX_HEADING_LEVEL = 3;
// UTF-8 bytes, which is why the uses wrap it in CharPointer_UTF8.
const char* const BULLET = "\xe2\x80\xa2 ";

// Inline emphasis of one block's text.
std::vector<ORVMarkdownSpan> parseInline(const juce::String& text) {
    std::vector<ORVMarkdownSpan> spans;
    ORVMarkdownSpan current;
    auto flush = [&] {
        if (current.text.isNotEmpty()) spans.push_back(current);
        current.text.clear();
    };
    const int n = text.length();
    for (int i = 0; i < n; ++i) {
        const juce::juce_wchar c = text[i];
        // Tested first, so a backslash also escapes inside code; one at the very end of the text
        // is kept as a character.
        if (c == '\\' && i + 1 < n) {
            current.text += text[++i];
        } else if (c == '`') {
            flush();
            current.code = !current.code;
        } else if (current.code) {
            current.text += c;
        } else if (c == '*' && i + 1 < n && text[i + 1] == '*') {
            // The double star is tested before the single one, which would otherwise toggle italic
            // twice.
            flush();
            current.bold = !current.bold;
            ++i;
        } else if (c == '*' || c == '_') {
            flush();
            current.italic = !current.italic;
        } else if (c == '[') {
            // In "[ab](u)" close is 3 and end is 6, so the span is "ab" and the scan resumes after
            // the bracket. The target is dropped, and without a full match the "[" stays as text.
            const int close = text.indexOf(i + 1, "](");
            const int end = close >= 0 ? text.indexOfChar(close + 2, ')') : -1;
            if (end < 0) {
                current.text += c;
                continue;
            }
            flush();
            ORVMarkdownSpan link = current;
            link.text = text.substring(i + 1, close);
            link.link = true;
            if (link.text.isNotEmpty()) spans.push_back(link);
            i = end;
        } else {
            current.text += c;
        }
    }
    flush();
    return spans;
}

} // namespace

std::vector<ORVMarkdownBlock> ORVMarkdownParse(const juce::String& text) {
    std::vector<ORVMarkdownBlock> blocks;
    juce::String pending;
    ORVMarkdownBlock block;
    // Resets the block even when there is no text to emit, so a kind never leaks into the next
    // block.
    auto finish = [&] {
        if (pending.isNotEmpty()) {
            block.spans = parseInline(pending);
            blocks.push_back(block);
        }
        pending.clear();
        block = ORVMarkdownBlock{};
    };
    for (const juce::String& raw : juce::StringArray::fromLines(text)) {
        const juce::String line = raw.trim();
        if (line.isEmpty()) {
            finish();
            continue;
        }
        int hashes = 0;
        while (hashes < line.length() && line[hashes] == '#') ++hashes;
        // "## Ab" is level 2 with the text "Ab"; four hashes, or no space after them, make
        // ordinary text.
        if (hashes >= 1 && hashes <= MAX_HEADING_LEVEL && line[hashes] == ' ') {
            finish();
            block.kind = ORVMarkdownBlock::heading;
            block.level = hashes;
            pending = line.substring(hashes + 1).trim();
            finish();
            continue;
        }
        // The bullet is left open, so plain lines that follow join it until a blank line, a
        // heading or another bullet.
        if (line.startsWith("- ") || line.startsWith("* ")) {
            finish();
            block.kind = ORVMarkdownBlock::bullet;
            pending = line.substring(2).trim();
            continue;
        }
        pending = pending.isEmpty() ? line : pending + " " + line;
    }
    // Emits the last block when no blank line follows it.
    finish();
    return blocks;
}

ORVMarkdownView::ORVMarkdownView() {
    // The content is a member, so the viewport must not delete it.
    setViewedComponent(&content, false);
    setScrollBarsShown(true, false);
    content.setInterceptsMouseClicks(false, false);
}

void ORVMarkdownView::setMarkdown(const juce::String& text) {
    parsed = ORVMarkdownParse(text);
    relayout();
}

juce::String ORVMarkdownView::plainText() const {
    juce::StringArray lines;
    for (const ORVMarkdownBlock& b : parsed) {
        juce::String line = b.kind == ORVMarkdownBlock::bullet ? juce::String(juce::CharPointer_UTF8(BULLET)) : "";
        for (const ORVMarkdownSpan& s : b.spans) line += s.text;
        lines.add(line);
    }
    return lines.joinIntoString("\n");
}

juce::AttributedString ORVMarkdownView::attributed() const {
    const juce::Colour text = findColour(ORVColourIdText), dim = findColour(ORVColourIdTextDim),
                       link = findColour(ORVColourIdHighlight);
    juce::AttributedString s;
    s.setWordWrap(juce::AttributedString::byWord);
    bool first = true;
    for (const ORVMarkdownBlock& b : parsed) {
        // The first newline ends the previous block's line and the second leaves an empty line in
        // the small gap font.
        if (!first) s.append("\n\n", ORVFont(BLOCK_GAP_HEIGHT, juce::Font::plain), text);
        first = false;
        const float height = b.kind == ORVMarkdownBlock::heading
                                 ? HEADING_HEIGHTS[std::clamp(b.level, 1, MAX_HEADING_LEVEL) - 1]
                                 : BODY_HEIGHT;
        if (b.kind == ORVMarkdownBlock::bullet)
            s.append(juce::CharPointer_UTF8(BULLET), ORVFont(height, juce::Font::plain), text);
        for (const ORVMarkdownSpan& span : b.spans) {
            int style = juce::Font::plain;
            if (span.bold || b.kind == ORVMarkdownBlock::heading) style |= juce::Font::bold;
            if (span.italic) style |= juce::Font::italic;
            s.append(span.text, ORVFont(height, style), span.link ? link : span.code ? dim : text);
        }
    }
    return s;
}

// At a visible width of 300 the text wraps at 292 and the content is 300 wide again. The minimum
// of 1 covers a view that has no size yet.
void ORVMarkdownView::relayout() {
    const int width = std::max(1, getMaximumVisibleWidth() - 2 * PADDING);
    content.layout.createLayout(attributed(), static_cast<float>(width));
    content.setSize(width + 2 * PADDING, static_cast<int>(std::ceil(content.layout.getHeight())) + 2 * PADDING);
    // Setting an unchanged size does not repaint, though the text or colours may be new.
    content.repaint();
}

void ORVMarkdownView::resized() {
    // The base class goes first, as it updates the visible width that relayout reads.
    juce::Viewport::resized();
    relayout();
}

// The layout has the colours built in, so a new look needs a new layout.
void ORVMarkdownView::lookAndFeelChanged() { relayout(); }

void ORVMarkdownView::Content::paint(juce::Graphics& g) {
    layout.draw(g, getLocalBounds().reduced(PADDING).toFloat());
}
