#pragma once

// The preview tests' scene: a box whose lid opens by LidAngle degrees (line
// 2), its colours from an include file beside it, which a frame away from
// the scene reaches by a rewritten name.

namespace keyvane::ui {

inline constexpr const char* kLidScene =
    "#include \"lidcolors.inc\"\n"
    "#declare LidAngle = 0; // degrees\n"
    "camera { location <0, 2.5, -4> look_at <0, 0.3, 0> }\n"
    "light_source { <3, 5, -4> rgb 1 }\n"
    "background { rgb <0.2, 0.3, 0.5> }\n"
    "box { <-1, 0, -1>, <1, 0.3, 1> pigment { BoxColour } }\n"
    "box { <-1, 0, -2>, <1, 0.1, 0> rotate -LidAngle*x translate <0, 0.3, 1> pigment { LidColour } }\n";
inline constexpr const char* kLidColours =
    "#declare BoxColour = rgb <0.8, 0.45, 0.2>;\n#declare LidColour = rgb <1, 0.8, 0.3>;\n";

// The scene's lines after its declaration, as every frame copies them.
inline constexpr const char* kLidSceneRest =
    "camera { location <0, 2.5, -4> look_at <0, 0.3, 0> }\n"
    "light_source { <3, 5, -4> rgb 1 }\n"
    "background { rgb <0.2, 0.3, 0.5> }\n"
    "box { <-1, 0, -1>, <1, 0.3, 1> pigment { BoxColour } }\n"
    "box { <-1, 0, -2>, <1, 0.1, 0> rotate -LidAngle*x translate <0, 0.3, 1> pigment { LidColour } }\n";

}  // namespace keyvane::ui
