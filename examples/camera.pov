// Three pillars on a plain.  vistrel takes the camera's location, look_at
// and the cam_angle marker below as the start of a camera move; in every
// frame it writes, the marker becomes a rotate statement.
#version 3.7;

global_settings { assumed_gamma 1.0 }

camera {
  location <0, 1.5, -7>
  look_at  <0, 1, 0>
  cam_angle <0, 0, 0>
}

light_source { <5, 10, -8> color rgb <1, 1, 1> }
background { color rgb <0.55, 0.70, 0.90> }

plane {
  y, 0
  pigment { checker color rgb <0.85, 0.85, 0.80> color rgb <0.35, 0.45, 0.30> }
}

#declare Pillar = cylinder { <0, 0, 0>, <0, 2.5, 0>, 0.35 }

object { Pillar translate <-2, 0, 0> pigment { color rgb <0.9, 0.3, 0.2> } }
object { Pillar translate < 0, 0, 1> pigment { color rgb <0.2, 0.7, 0.3> } }
object { Pillar translate < 2, 0, 0> pigment { color rgb <0.2, 0.4, 0.9> } }
