#pragma once
// The helper threads of a large event read (see EventArena): once the read's own blocks are slow
// to fault in, helpers map and fault in the next blocks ahead of it.
namespace EventArenaSupply {

// The time past which a block's faulting-in is slow and starts the helpers (0: every large read
// has them); a negative time restores the default.
void SetSlowBlockSeconds(double seconds);

}  // namespace EventArenaSupply
