#pragma once

#include <string>

namespace art {

// Path helpers for drawings computed from angles (SVG space: y down, degrees clockwise from
// three o'clock).

// A point on a circle as "x y".
std::string PolarPoint(float cx, float cy, float r, float degrees);
// A star of `points` tips between the two radii, first tip straight up, as a closed path.
std::string StarPath(float cx, float cy, float outer, float inner, int points);
// A gear of `teeth` teeth with a round hole, as a closed path for fill-rule evenodd.
std::string GearPath(float cx, float cy, float outer, float inner, float hole, int teeth);
// A full circle as a path (for holes in evenodd fills).
std::string CirclePath(float cx, float cy, float r);
// An arrowhead triangle with its tip at (x, y), pointing along `degrees`.
std::string ArrowHead(float x, float y, float degrees, float size);

}  // namespace art
