// Test seams of the Vector-text routines; not part of the library's
// interface.
#pragma once

#include <string_view>

#include "vistrel/vector_text.h"

namespace vistrel {

// The lenient reading the series wrote from before it took plain numbers
// only (ReadPlainVector); the stop-field check still delimits components as
// it does. Returns the three numbers of a Vector text: after the first '<', x runs to
// the next ',', y to the next ',', z to the next '>'. Each component is read
// as a decimal number after leading white space, up to the first character
// that cannot continue it; a component without a number, or whose delimiter
// is missing (and every one after it), is 0. Never reads past the text.
CameraVector ParseVectorText(std::string_view text);

}  // namespace vistrel
