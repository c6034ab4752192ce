/*
 * Turns one of four built-in SVG drawings into a juce::Drawable. The enum value is the index into
 * a table of the texts, so the enum's order, the table's order and ORV_MATRIX_ARTWORKS have to
 * agree. Nothing is cached: each call parses the text again and hands the caller a drawable of its
 * own.
 */
#include "editor/components/views/ORVMatrixArtwork.h"

namespace {

// A mallet coming down on a plate, with the rays of the strike.
constexpr const char* svg_matrix_excite = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<g fill="none" stroke="#000000" stroke-width="3" stroke-linecap="round" stroke-linejoin="round">
<path d="M12 14 L30 32"/>
<path d="M8 54 H56"/>
<path d="M32 44 V36 M22 46 L17 40 M42 46 L47 40 M14 50 L7 47 M50 50 L57 47"/>
</g>
<g fill="#000000">
<rect x="25" y="25" width="16" height="11" rx="3" transform="rotate(45 33 30.5)"/>
<rect x="20" y="52" width="24" height="5" rx="2"/>
</g></svg>)svg";

// A string held at both ends, drawn at three moments of its swing.
constexpr const char* svg_matrix_vibrate = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<g fill="none" stroke="#000000" stroke-linecap="round">
<path d="M6 32 Q19 8 32 32 T58 32" stroke-width="3"/>
<path d="M6 32 Q19 56 32 32 T58 32" stroke-width="3"/>
<path d="M6 32 Q19 20 32 32 T58 32" stroke-width="2" stroke-dasharray="3 4"/>
<path d="M6 32 Q19 44 32 32 T58 32" stroke-width="2" stroke-dasharray="3 4"/>
</g>
<g fill="#000000"><circle cx="6" cy="32" r="4"/><circle cx="58" cy="32" r="4"/></g></svg>)svg";

// A source whose echoes spread out and thin away.
constexpr const char* svg_matrix_diffuse = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<g fill="#000000">
<circle cx="12" cy="32" r="6"/>
<circle cx="26" cy="24" r="4"/><circle cx="26" cy="40" r="4"/>
<circle cx="38" cy="16" r="3"/><circle cx="38" cy="32" r="3"/><circle cx="38" cy="48" r="3"/>
<circle cx="49" cy="10" r="2"/><circle cx="49" cy="24" r="2"/><circle cx="49" cy="40" r="2"/><circle cx="49" cy="54" r="2"/>
<circle cx="58" cy="17" r="1.5"/><circle cx="58" cy="32" r="1.5"/><circle cx="58" cy="47" r="1.5"/>
</g></svg>)svg";

// A globe: the controls that act on the whole sound.
constexpr const char* svg_matrix_global = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<g fill="none" stroke="#000000" stroke-width="3">
<circle cx="32" cy="32" r="24"/>
<ellipse cx="32" cy="32" rx="10" ry="24"/>
<path d="M32 8 V56 M8 32 H56 M12 20 H52 M12 44 H52"/>
</g></svg>)svg";

} // namespace

// The result is null for a value outside the table or a text that does not parse, so the caller
// has to test it before drawing.
std::unique_ptr<juce::Drawable> ORVMakeMatrixArtwork(ORVMatrixArtwork which) {
    // The place in this table is the enum value: excite = 0 picks the first text, global = 3 the
    // last. With fewer texts than ORV_MATRIX_ARTWORKS this would still compile and leave null
    // pointers at the end.
    const char* const documents[ORV_MATRIX_ARTWORKS] = {svg_matrix_excite, svg_matrix_vibrate, svg_matrix_diffuse,
                                                        svg_matrix_global};
    const int k = static_cast<int>(which);
    // An enum class can carry any int after a cast; -1 or 4 stops here instead of reading past the
    // table.
    if (k < 0 || k >= ORV_MATRIX_ARTWORKS) return nullptr;
    // The parsed element only has to live until the drawable has been built from it.
    if (std::unique_ptr<juce::XmlElement> xml = juce::parseXML(juce::String::fromUTF8(documents[k])))
        return juce::Drawable::createFromSVG(*xml);
    return nullptr;
}
