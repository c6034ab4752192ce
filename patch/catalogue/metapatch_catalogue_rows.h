// Parameters that several sections' module types share word for word.
#pragma once

#include "patch/catalogue/metapatch_catalogue_build.h"

namespace metapatch_catalogue {

// The pitch of an oscillator or a tuned effect.
inline constexpr row pitch_source = p("pitch_source", 1, VT(pitch_source), "Pitch source", "PITCH SRC",
                                      "The pitch this module follows");
inline constexpr row semitone = p("semitone", 64, VT(pitch_semitone), "Pitch (semitones)", "SEMI",
                                  "Transposition from the pitch source");
inline constexpr row fine = p("fine", 64, VT(pitch_fine), "Pitch (fine)", "FINE",
                              "Fine tuning, up to a semitone either way");

} // namespace metapatch_catalogue
