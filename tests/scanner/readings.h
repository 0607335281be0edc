// Scene texts that keyvane's declaration finder and vistrel's keyword search
// read differently, or unlike POV-Ray, before they shared one tokenizer
// (suite/scene_tokens.h), and two that both read as POV-Ray does (an escaped
// quote, lone CR line ends), with what POV-Ray 3.7 reads in each: the names
// it declares and where its camera stands. readings_test.cpp holds the finders
// to these readings, povray_readings_test.cpp holds POV-Ray to them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace scanner_readings {

struct Reading {
  std::string what;
  std::string scene;
  std::vector<std::string> declared;  // the names the scene declares, in text order
  std::string location;               // the camera's location, "" without a camera
  std::string lookAt;                 // and its look_at
  std::string before;                 // how the two finders read it before
  std::string povrayError;            // POV-Ray refuses the scene with this message ("" when not)
};

inline void PrintTo(const Reading& reading, std::ostream* out) { *out << reading.what; }

inline const std::vector<Reading>& Readings() {
  static const std::vector<Reading> readings = {
      {"a string over two lines holds a camera's words",
       "#declare Note = \"first line\nlocation <9,9,9> look_at <8,8,8>\";\n"
       "camera { location <0,0,-5> look_at <0,0,0> }\n",
       {"Note"},
       "<0,0,-5>",
       "<0,0,0>",
       "vistrel: the location <9,9,9> in the string",
       ""},
      {"a string over lines holds a declaration",
       "#declare Note = \"begin\n#declare Hidden = 1;\nend\";\n#declare Shown = 2;\n"
       "camera { location <0,1,-5> look_at <0,0,0> }\n",
       {"Note", "Shown"},
       "<0,1,-5>",
       "<0,0,0>",
       "keyvane: Hidden too",
       ""},
      {"a block comment over lines holds a declaration",
       "/* earlier values\n#declare Hidden = 1;\n*/\n#declare Shown = 2;\n",
       {"Shown"},
       "",
       "",
       "keyvane: Hidden too",
       ""},
      {"a comment after a statement runs on over lines",
       "#declare Shown = 1; /* begin\n#declare Hidden = 2;\ncamera { location <9,9,9> look_at <8,8,8> }\n*/\n"
       "camera { location <0,0,-5> look_at <0,0,0> }\n",
       {"Shown"},
       "<0,0,-5>",
       "<0,0,0>",
       "keyvane: Hidden too",
       ""},
      {"block comments nest",
       "/* outer /* inner */\ncamera { location <9,9,9> look_at <8,8,8> }\n#declare Hidden = 1;\n*/\n"
       "camera { location <0,0,-5> look_at <0,0,0> }\n#declare Shown = 2;\n",
       {"Shown"},
       "<0,0,-5>",
       "<0,0,0>",
       "keyvane: Hidden too; vistrel: the location <9,9,9>",
       ""},
      {"a block declared over several lines",
       "#declare Tex = texture {\n  pigment { rgb 1 }\n}\n#declare Shown = 1;\n",
       {"Tex", "Shown"},
       "",
       "",
       "keyvane: Shown alone (the block skipped)",
       ""},
      {"an escaped quote inside a string",
       "#declare Say = \"a \\\"location <9,9,9>\\\" b\";\ncamera { location <0,0,-5> look_at <0,0,0> }\n",
       {"Say"},
       "<0,0,-5>",
       "<0,0,0>",
       "both as POV-Ray",
       ""},
      {"lone CR and CR LF line ends end line comments",
       "// note\r#declare Shown = 1;\r\n// more\r\ncamera { location <0,0,-5> look_at <0,0,0> }\r",
       {"Shown"},
       "<0,0,-5>",
       "<0,0,0>",
       "both as POV-Ray",
       ""},
      {"a backslash before a line end inside a string",
       "#declare Path = \"C:\\\ncamera { location <9,9,9> look_at <8,8,8> }\n",
       {"Path"},
       "<9,9,9>",
       "<8,8,8>",
       "keyvane's values: the string runs on over the line end; vistrel: it ends there",
       "Unterminated string literal"},
  };
  return readings;
}

}  // namespace scanner_readings
