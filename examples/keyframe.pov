// A ball rolls across a checkered floor, grows as it goes, and the sky
// turns from day to dusk halfway through.  Every value the animation
// changes is a #declare below; keyvane writes one scene per frame with
// the values of that frame in place of these lines.
#version 3.7;

// Where the ball stands (a Vector), its size (a Float) and the sky, "day"
// or "dusk" (a String).
#declare BallPos = <-2.5, 0.6, 0>;
#declare BallRadius = 0.6;
#declare Sky = "day";

global_settings { assumed_gamma 1.0 }

camera {
  location <0, 2.2, -6>
  look_at  <0, 0.6, 0>
  angle 55
}

light_source { <-4, 8, -6> color rgb <1, 1, 1> }

#if (strcmp(Sky, "dusk") = 0)
  background { color rgb <0.30, 0.12, 0.20> }
#else
  background { color rgb <0.45, 0.65, 0.95> }
#end

plane {
  y, 0
  pigment { checker color rgb <0.9, 0.9, 0.9> color rgb <0.2, 0.3, 0.5> }
}

sphere {
  BallPos, BallRadius
  pigment { color rgb <0.95, 0.35, 0.10> }
  finish { phong 0.6 }
}
