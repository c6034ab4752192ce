#include "editor/OrvelLogos.h"

namespace {

// A row of rounded bars rising like a level meter, then a ring: the maker.
constexpr const char* makerSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="192" height="10" viewBox="0 0 192 10">
<g fill="#000000">
<rect x="0" y="6" width="6" height="4" rx="1"/><rect x="8" y="4" width="6" height="6" rx="1"/>
<rect x="16" y="2" width="6" height="8" rx="1"/><rect x="24" y="0" width="6" height="10" rx="1"/>
<path d="M40 5 a5 5 0 1 0 10 0 a5 5 0 1 0 -10 0 z M43 5 a2 2 0 1 1 4 0 a2 2 0 1 1 -4 0 z" fill-rule="evenodd"/>
<rect x="54" y="4" width="138" height="2" rx="1"/>
</g></svg>)";

// A "V" drawn as two strokes over a wave: the product.
constexpr const char* productSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="86" height="24" viewBox="0 0 86 24">
<g fill="#000000">
<path d="M2 2 h6 l7 15 l7 -15 h6 l-10 20 h-6 z"/>
<path d="M34 14 q6 -12 12 0 t12 0 t12 0 t12 0 v3 q-6 -12 -12 0 t-12 0 t-12 0 t-12 0 z"/>
</g></svg>)";

std::unique_ptr<juce::Drawable> fromSvg(const char* text) {
    if (std::unique_ptr<juce::XmlElement> xml = juce::parseXML(juce::String::fromUTF8(text)))
        return juce::Drawable::createFromSVG(*xml);
    return nullptr;
}

} // namespace

std::unique_ptr<juce::Drawable> OrvelMakerLogo() { return fromSvg(makerSvg); }
std::unique_ptr<juce::Drawable> OrvelProductLogo() { return fromSvg(productSvg); }
