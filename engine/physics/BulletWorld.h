#pragma once

// Bullet's dynamics world set up for many bodies that rarely touch: triggers driven by velocity,
// kinematic followers, a few solid bodies. The physics layer's world, and the one any code that
// runs Bullet beside it (the benchmarks' bare reference) makes to run it alike.
//   - The broadphase widens each moving object's bounds ahead of it, so a body moving steadily is
//     re-inserted into the tree every few steps rather than every step.
//   - Only islands with contacts that push go through the constraint solver; a body alone gets its
//     forces, torques and gyroscopic term exactly as the solver would give them, without the
//     solver's per-body set-up and write-back. A world with joints is solved by Bullet's own path.
//   - Only moving objects refresh their bounds each step; static ones do when code moves them.
//   - Contacts are found at the poses of each step, without continuous collision.
#include <memory>

class btCollisionConfiguration;
class btConstraintSolver;
class btDbvtBroadphase;
class btDiscreteDynamicsWorld;
class btDispatcher;

namespace engine {

// How far ahead of a moving object the broadphase widens its bounds, in half-sizes of the object
// (Bullet's velocity prediction).
inline constexpr float kBroadphasePrediction = 1.0f;

// The world over the given parts, which must outlive it.
std::unique_ptr<btDiscreteDynamicsWorld> MakeBulletWorld(btDispatcher& dispatcher,
                                                         btDbvtBroadphase& broadphase,
                                                         btConstraintSolver& solver,
                                                         btCollisionConfiguration& configuration);

}  // namespace engine
