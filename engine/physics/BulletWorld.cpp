#include "engine/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {
namespace {

// What the sequential-impulse solver does to a body that no constraint row touches: its external
// force and torque over the step, and the gyroscopic term its flags ask for, added to its velocity.
void ApplyForcesAlone(btCollisionObject& object, const btContactSolverInfo& info) {
    btRigidBody* body = btRigidBody::upcast(&object);
    if (!body || body->getInvMass() == 0.0f) return;
    const btScalar h = info.m_timeStep;
    body->setLinearVelocity(body->getLinearVelocity() + body->getTotalForce() * body->getInvMass() * h);
    // Every gyroscopic term is a product with the spin: a body that does not turn and has no torque
    // keeps its spin of zero.
    if (body->getAngularVelocity().isZero() && body->getTotalTorque().isZero()) return;
    btVector3 turn = body->getTotalTorque() * body->getInvInertiaTensorWorld() * h;
    const int flags = body->getFlags();
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
        const btVector3 force = body->computeGyroscopicForceExplicit(info.m_maxGyroscopicForce);
        turn -= force * body->getInvInertiaTensorWorld() * h;
    }
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
        turn += body->computeGyroscopicImpulseImplicit_World(h);
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
        turn += body->computeGyroscopicImpulseImplicit_Body(h);
    body->setAngularVelocity(body->getAngularVelocity() + turn);
}

// Sorts the step's islands: the ones with contacts go to the solver together, lone ones are
// integrated at once.
struct IslandSorter final : btSimulationIslandManager::IslandCallback {
    IslandSorter(const btContactSolverInfo& solverInfo, std::vector<btCollisionObject*>& solvedBodies,
                 std::vector<btPersistentManifold*>& solvedManifolds)
        : info(solverInfo), bodies(solvedBodies), manifolds(solvedManifolds) {
        bodies.clear();
        manifolds.clear();
    }

    void processIsland(btCollisionObject** islandBodies, int bodyCount,
                       btPersistentManifold** islandManifolds, int manifoldCount, int islandId) override {
        // A negative id is every body at once (islands not split): the solver takes them all.
        if (manifoldCount == 0 && islandId >= 0) {
            for (int i = 0; i < bodyCount; ++i) ApplyForcesAlone(*islandBodies[i], info);
            return;
        }
        bodies.insert(bodies.end(), islandBodies, islandBodies + bodyCount);
        manifolds.insert(manifolds.end(), islandManifolds, islandManifolds + manifoldCount);
    }

    const btContactSolverInfo& info;
    std::vector<btCollisionObject*>& bodies;
    std::vector<btPersistentManifold*>& manifolds;
};

class BulletWorld final : public btDiscreteDynamicsWorld {
public:
    BulletWorld(btDispatcher& dispatcher, btDbvtBroadphase& broadphase, btConstraintSolver& solver,
                btCollisionConfiguration& configuration)
        : btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &configuration) {
        broadphase.setVelocityPrediction(kBroadphasePrediction);
        setForceUpdateAllAabbs(false);
        // Contacts are found at the poses of the step; nothing here moves fast enough to need bounds
        // swept to where a body is going, or continuous collision.
        getDispatchInfo().m_useContinuous = false;
    }

protected:
    // Only swept bounds and continuous collision read the pose predicted before the step: without
    // them, damping is all that is left to do here.
    void predictUnconstraintMotion(btScalar timeStep) override {
        if (getDispatchInfo().m_useContinuous) {
            btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
            return;
        }
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject()) body->applyDamping(timeStep);
        }
    }

    // Without continuous collision no predictive contact is ever made: skip predicting every
    // body's pose for them.
    void createPredictiveContacts(btScalar timeStep) override {
        if (getDispatchInfo().m_useContinuous) {
            btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
            return;
        }
        releasePredictiveContacts();
    }

    void solveConstraints(btContactSolverInfo& info) override {
        if (getNumConstraints() > 0) {
            btDiscreteDynamicsWorld::solveConstraints(info);
            return;
        }
        m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
        if (AnyPushingPair()) {
            SolveIslandsWithContacts(info);
        } else {
            // Every body is an island of its own: no need to sort them into islands.
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                if (m_nonStaticRigidBodies[i]->isActive()) ApplyForcesAlone(*m_nonStaticRigidBodies[i], info);
            }
        }
        m_constraintSolver->allSolved(info, m_debugDrawer);
    }

private:
    // Whether any pair found this step pushes its bodies apart (the solver's contacts).
    bool AnyPushingPair() {
        btDispatcher& dispatcher = *getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
            if (dispatcher.needsResponse(manifold.getBody0(), manifold.getBody1())) return true;
        }
        return false;
    }

    void SolveIslandsWithContacts(btContactSolverInfo& info) {
        IslandSorter sorter(info, m_solvedBodies, m_solvedManifolds);
        m_islandManager->buildAndProcessIslands(getDispatcher(), this, &sorter);
        if (m_solvedBodies.empty()) return;
        m_constraintSolver->solveGroup(m_solvedBodies.data(), static_cast<int>(m_solvedBodies.size()),
                                       m_solvedManifolds.data(), static_cast<int>(m_solvedManifolds.size()),
                                       nullptr, 0, info, m_debugDrawer, getDispatcher());
    }

    // The islands with contacts of the current step, kept to reuse their storage.
    std::vector<btCollisionObject*> m_solvedBodies;
    std::vector<btPersistentManifold*> m_solvedManifolds;
};

}  // namespace

std::unique_ptr<btDiscreteDynamicsWorld> MakeBulletWorld(btDispatcher& dispatcher,
                                                         btDbvtBroadphase& broadphase,
                                                         btConstraintSolver& solver,
                                                         btCollisionConfiguration& configuration) {
    return std::make_unique<BulletWorld>(dispatcher, broadphase, solver, configuration);
}

}  // namespace engine
