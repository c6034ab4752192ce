/*
 * Translates single patch bytes to and from the 0..1 values, names and texts a host works with.
 * The kind of the value type decides each conversion: a range runs from its min to its max, an
 * ordinal numbers its listed values, and anything else is a plain 0..127. A parameter stores no
 * value of its own but reads and writes its byte through the port. ORVNewAudioParameter checks
 * coordinates, descriptor and name first, and the constructor relies on those checks.
 */
#include "plugin/params/ORVAudioParameter.h"

#include <algorithm>
#include <cmath>

#include "patch/format/metapatch_format.h"
#include "patch/patch.h"

namespace {

constexpr unsigned char ALTERNATE_MATRIX_SLOT = 7;
constexpr int PLAIN_MAX = 127;
constexpr int TEXT_MAX = 128;
// One more than TEXT_MAX for the terminating zero; getText passes at most 128 + 1 as the size.
constexpr size_t FORMAT_BUFFER = TEXT_MAX + 1;
constexpr int TYPED_LIMIT = 100000;

float unitClamp(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; } // NaN reads as 0

int textLimit(int maximumStringLength) {
    return maximumStringLength <= 0 || maximumStringLength > TEXT_MAX ? TEXT_MAX : maximumStringLength;
}

// Searches by the order field, not by array position, so a type may list its values in any
// sequence. Null when no entry has that order.
const metapatch_type_ordinal_value_t* ordinalValue(const metapatch_type_t& type, int order) {
    for (int k = 0; k < type.value_count; ++k)
        if (type.values[k].order == order) return &type.values[k];
    return nullptr;
}

// Truncates rather than rounds: with 4 values last is 3, so 0.7 becomes 2.1 and then index 2. A
// type without values gives index 0, for which ordinalValue finds nothing.
int ordinalIndexFor(const metapatch_type_t& type, float value) {
    const int last = std::max(int(type.value_count) - 1, 0);
    return std::clamp(static_cast<int>(unitClamp(value) * float(last)), 0, last);
}

// The integer a user typed, saturated rather than wrapped; 0 without digits.
int typedInteger(const juce::String& text) {
    auto p = text.trim().getCharPointer();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int v = 0;
    // Stops at the first character that is not a digit, so "12.7" reads as 12. The limit is
    // applied after each digit, so the next step reaches 1000009 at most and cannot overflow.
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min(v * 10 + int(*p - '0'), TYPED_LIMIT);
    return negative ? -v : v;
}

} // namespace

const metapatch_param_t* ORVAudioParameterDescriptor(metapatch_param_coords_t coords) {
    // Has to come first, because the section indexes metapatch_section directly.
    if (coords.section >= METAPATCH_SECTION_COUNT) return nullptr;
    const metapatch_section_t& section = metapatch_section[coords.section];
    if (section.typed) return nullptr;
    // An untyped slot's module does not depend on its bytes.
    const metapatch_module_t* module = metapatch_slot_module(section, coords.slot, nullptr);
    if (module == nullptr || coords.param >= module->param_count) return nullptr;
    return &module->params[coords.param];
}

juce::String ORVAudioParameterName(metapatch_param_coords_t coords) {
    const metapatch_param_t* descriptor = ORVAudioParameterDescriptor(coords);
    if (descriptor == nullptr || descriptor->name == nullptr) return {};
    juce::String name = juce::String::fromUTF8(descriptor->name);
    if (coords.section == METAPATCH_SECTION_GENERAL && coords.slot == ALTERNATE_MATRIX_SLOT) name += " Alt";
    return name;
}

juce::String ORVAudioParameterID(metapatch_param_coords_t coords) {
    // Built from the coordinates and not from the export index, so reordering the exported table
    // leaves the IDs unchanged. Section 0, slot 6, param 10 gives "Param0_6_10".
    return juce::String::formatted("Param%d_%d_%d", coords.section, coords.slot, coords.param);
}

float ORVParamValueForByte(const metapatch_type_t& type, unsigned char byte) {
    switch (type.kind) {
    case METAPATCH_KIND_RANGE:
        if (type.max <= type.min) return 0.0f;
        // Subtracted as int, so a byte below min turns negative and clamps to 0. With min 10 and
        // max 20, byte 15 gives 0.5, and byte 5 gives -0.5, which becomes 0.
        return unitClamp(float(int(byte) - int(type.min)) / float(int(type.max) - int(type.min)));
    case METAPATCH_KIND_ORDINAL:
        if (type.value_count <= 1) return 0.0f;
        return unitClamp(float(byte) / float(type.value_count - 1));
    default: return unitClamp(float(byte) / float(PLAIN_MAX));
    }
}

unsigned char ORVParamByteForValue(const metapatch_type_t& type, float value) {
    const float v = unitClamp(value);
    switch (type.kind) {
    case METAPATCH_KIND_RANGE: {
        // A reversed range gets span 0, which keeps the upper bound of the clamp from falling
        // below its lower one. With min 10 and max 20, 0.55 gives 15.5 and so byte 15.
        const int span = std::max(int(type.max) - int(type.min), 0);
        return static_cast<unsigned char>(
            std::clamp(static_cast<int>(v * float(span) + float(type.min)), int(type.min), int(type.min) + span));
    }
    case METAPATCH_KIND_ORDINAL: return static_cast<unsigned char>(ordinalIndexFor(type, v));
    default: return static_cast<unsigned char>(static_cast<int>(v * float(PLAIN_MAX)));
    }
}

// Both ends of a range count: 10 to 20 makes 11 steps. The result is at least 1, also for an
// ordinal without values.
int ORVParamSteps(const metapatch_type_t& type) {
    switch (type.kind) {
    case METAPATCH_KIND_RANGE: return std::max(int(type.max) - int(type.min), 0) + 1;
    case METAPATCH_KIND_ORDINAL: return std::max(int(type.value_count), 1);
    default: return PLAIN_MAX + 1;
    }
}

// Keeps references to the descriptor, its type and the port, so all three must outlive the
// parameter. The type pointer is dereferenced here without a check. shortName is the descriptor's
// name without the " Alt" that name may carry.
ORVAudioParameter::ORVAudioParameter(int index_, metapatch_param_coords_t coords_,
                                     const metapatch_param_t& descriptor_, ORVAudioParameterPort& port_)
    : id(ORVAudioParameterID(coords_)),
      name(ORVAudioParameterName(coords_)),
      shortName(juce::String::fromUTF8(descriptor_.name)),
      index(index_),
      coords(coords_),
      descriptor(descriptor_),
      type(*descriptor_.type),
      port(port_),
      steps(ORVParamSteps(*descriptor_.type)),
      discrete(descriptor_.type->kind != METAPATCH_KIND_PLAIN),
      boolean(descriptor_.type->kind == METAPATCH_KIND_ORDINAL && descriptor_.type->sub_kind == 2) {}

float ORVAudioParameter::getValue() const { return ORVParamValueForByte(type, port.exportedByte(index)); }

void ORVAudioParameter::setValue(float newValue) {
    const unsigned char b = ORVParamByteForValue(type, newValue);
    // Compares bytes, not floats, so small host movements cause no write: on a plain type 0.5 and
    // 0.501 both give 63. For the same reason a written 0.5 reads back as 63/127, about 0.496.
    if (b != port.exportedByte(index)) port.exportedByteWritten(index, b);
}

float ORVAudioParameter::getDefaultValue() const { return ORVParamValueForByte(type, type.centre); }

juce::String ORVAudioParameter::getName(int maximumStringLength) const {
    if (maximumStringLength <= 0 || name.length() <= maximumStringLength) return name;
    // A name that does not fit is cut from the short form, so the letters go to the descriptor's
    // name and not to the suffix.
    return shortName.substring(0, maximumStringLength);
}

// Formats the value passed in, which need not be the current one. An ordinal entry without a name
// gives empty text.
juce::String ORVAudioParameter::getText(float value, int maximumStringLength) const {
    const int limit = textLimit(maximumStringLength);
    switch (type.kind) {
    case METAPATCH_KIND_ORDINAL: {
        const metapatch_type_ordinal_value_t* v = ordinalValue(type, ordinalIndexFor(type, value));
        return v != nullptr && v->name != nullptr ? juce::String::fromUTF8(v->name).substring(0, limit) : juce::String();
    }
    case METAPATCH_KIND_RANGE: return juce::String(int(ORVParamByteForValue(type, value))).substring(0, limit);
    default: {
        char buf[FORMAT_BUFFER] = {};
        const metapatch_format_fn format = type.format != nullptr ? type.format : metapatch_type_default_format;
        format(buf, static_cast<size_t>(limit) + 1, ORVParamByteForValue(type, value), coords, nullptr);
        return juce::String::fromUTF8(buf).substring(0, limit);
    }
    }
}

// Numbers are parsed for ranges only: with 10 to 20, "35" lands on 20 and returns 1, while text
// without digits reads as 0 and lands on 10. An ordinal needs the exact name. Where nothing
// matches, and for plain types, the current value is returned, so the parameter stays where it is.
float ORVAudioParameter::getValueForText(const juce::String& text) const {
    switch (type.kind) {
    case METAPATCH_KIND_RANGE: {
        // Clamped, so that text beyond the range lands on its end.
        const auto byte = static_cast<unsigned char>(std::clamp(typedInteger(text), int(type.min), int(type.max)));
        return ORVParamValueForByte(type, byte);
    }
    case METAPATCH_KIND_ORDINAL:
        for (int j = 0; j < type.value_count; ++j) {
            const metapatch_type_ordinal_value_t* v = ordinalValue(type, j);
            if (v != nullptr && v->name != nullptr && text == juce::String::fromUTF8(v->name))
                return type.value_count > 1 ? float(j) / float(type.value_count - 1) : 0.0f;
        }
        return getValue();
    default: return getValue();
    }
}

std::unique_ptr<ORVAudioParameter> ORVNewAudioParameter(int index, metapatch_param_coords_t coords,
                                                        ORVAudioParameterPort& port) noexcept {
    try {
        const metapatch_param_t* descriptor = ORVAudioParameterDescriptor(coords);
        // These tests protect the constructor, which dereferences the type and reads the name.
        if (descriptor == nullptr || descriptor->type == nullptr || ORVAudioParameterName(coords).isEmpty())
            return nullptr;
        return std::make_unique<ORVAudioParameter>(index, coords, *descriptor, port);
    } catch (...) {
        return nullptr;
    }
}
