#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/batch_plan.h"
#include "frontend/draw_list.h"

namespace frontend {

// On a GPU renderer SDL draws consecutive calls of one texture, blend mode and clip as one
// batch; each change of them costs a draw call (about 50 µs a change with Mesa's llvmpipe,
// far more than the pixels of a small shape). Calls whose pixels do not meet can be made in
// either order with the same picture, so a call is moved back to the last call of its state
// when nothing between them touches its pixels.
//
// Plans the first `count` commands: which to make in what order, leaving out a large call that
// the opaque calls after it hide together, and the part of a large opaque one-to-one call
// (the held layer under a panel) that a later opaque one (the panel's box) paints over, to be
// made in pieces around it. The plan's buffers are kept, so a steady frame allocates nothing.
void PlanBatches(const std::vector<DrawList::Command>& commands, std::size_t count,
                 BatchPlan& plan);

// `r` without `hole` (inside it), as up to four rectangles; returns how many.
int PiecesAround(const SDL_Rect& r, const SDL_Rect& hole, std::array<SDL_Rect, 4>& pieces);

// Whether `c` can join a batch made under `e`'s texture, blend mode and clip.
bool SameBatch(const DrawList::Command& e, const DrawList::Command& c);

}  // namespace frontend
