// Filling a tuning slot: from a definition, from the reference-tone dialog's
// text, and from tuning files (Scala scale and keyboard mapping, MIDI Tuning
// Standard bulk dump). The imports turn a file's bytes into a name and a
// definition, or into the message the user is shown; nothing is stored until
// a whole table exists. The menus, file chooser and message boxes are the
// editor window's.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/tuning/tuning_definition.h"
#include "plugin/state/orvel_state.h"

inline constexpr char TUNING_IMPORT_FAILED_TITLE[] = "Import failed";
inline constexpr char TUNING_IMPORT_CHOOSER_TITLE[] = "Import tuning (SCL/KBM/both/SYX)";
inline constexpr char TUNING_IMPORT_CHOOSER_FILTER[] = "*.scl;*.kbm;*.syx";

inline constexpr char TUNING_IMPORT_TWO_KBM[] = "Only one KBM file can be imported at a time.";
inline constexpr char TUNING_IMPORT_KBM_WITH_SYX[] = "KBM files cannot be imported with SYX files.";
inline constexpr char TUNING_IMPORT_TWO_SCL[] = "Only one SCL file can be imported at a time.";
inline constexpr char TUNING_IMPORT_SCL_WITH_SYX[] = "SCL files cannot be imported with SYX files.";
inline constexpr char TUNING_IMPORT_TWO_SYX[] = "Only one SYX file can be imported at a time.";
inline constexpr char TUNING_IMPORT_SYX_WITH_OTHERS[] = "SYX files cannot be imported with other files.";
inline constexpr char TUNING_IMPORT_NO_FILES[] = "No valid tuning data found in the given files.";
inline constexpr char TUNING_IMPORT_UNREADABLE[] = "Unable to read the file.";
inline constexpr char TUNING_IMPORT_NOT_A_DUMP[] = "The file is not a valid tuning file.";
inline constexpr char TUNING_IMPORT_BAD_SCL[] = "Unable to parse the SCL file.";
inline constexpr char TUNING_IMPORT_BAD_KBM[] = "Unable to parse the KBM file.";
inline constexpr char TUNING_IMPORT_NO_SCALA[] = "No valid Scala tuning data found in the given files.";

inline constexpr char TUNING_REFERENCE_TONE_TITLE[] = "12edo with reference tone";
inline constexpr char TUNING_REFERENCE_TONE_LABEL[] = "Frequency for A4 (Hz)";
inline constexpr char TUNING_REFERENCE_TONE_INITIAL[] = "440";
inline constexpr char TUNING_REFERENCE_TONE_CHARACTERS[] = "0123456789";
inline constexpr int TUNING_REFERENCE_TONE_LENGTH = 5;
inline constexpr unsigned TUNING_REFERENCE_TONE_MIN_HZ = 1;
inline constexpr unsigned TUNING_REFERENCE_TONE_MAX_HZ = 15999;
inline constexpr char TUNING_INVALID_FREQUENCY_TITLE[] = "Invalid Frequency";
inline constexpr char TUNING_INVALID_FREQUENCY_MESSAGE[] =
    "The frequency for A4 must be a whole number of hertz from 1 to 15999.";

// What a slot receives: a name (filtered when stored) and a definition.
struct tuning_import_t {
    const char* error = nullptr; // the message under TUNING_IMPORT_FAILED_TITLE; null on success
    std::string name;
    tuning_definition_t definition;

    explicit operator bool() const { return error == nullptr; }
};

// Stores a tuning into a slot: the name keeps only the name characters, is
// trimmed and fits the slot's 15 characters; the table is the definition's.
void tuning_slot_store(OrvelTuning_t& slot, std::string_view name, const tuning_definition_t& definition);

// The reference-tone dialog's text, read as a whole number of hertz: a kind-1
// definition at note 69 named "A4=<value>Hz", or nothing when the value lies
// outside 1..15999 (TUNING_INVALID_FREQUENCY_TITLE is shown then).
std::optional<tuning_import_t> tuning_reference_tone(std::string_view text);

// Which of the chosen files an import reads: at most one of each kind, a
// dump never with Scala files; other extensions are ignored. `error` is set
// (and no index) when the choice cannot be imported.
struct tuning_import_choice_t {
    const char* error = nullptr;
    std::optional<size_t> syx, scl, kbm; // indices into the chosen names
};
tuning_import_choice_t tuning_import_choose(std::span<const std::string_view> file_names);

// A MIDI Tuning Standard bulk dump found in a file's bytes: the first one
// in the stream is read, as a raw-table definition.
tuning_import_t tuning_import_sysex(std::span<const unsigned char> bytes);

// A Scala file as the import sees it: its name (with extension; the slot name
// is made from it) and its whole text.
struct tuning_import_file_t {
    std::string_view name;
    std::string_view text;
};
// A scale, a mapping or both (null for the one not chosen); an empty file
// counts as not chosen. The table is a raw-table definition.
tuning_import_t tuning_import_scala(const tuning_import_file_t* scl, const tuning_import_file_t* kbm);

// The file name without folders and without its extension.
std::string_view tuning_import_stem(std::string_view file_name);
