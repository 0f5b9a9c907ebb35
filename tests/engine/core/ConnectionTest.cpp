/*
 * Checks how long an event listener lives: a Connection ends its listener when it is destroyed,
 * disconnected or replaced, while a ConnectionId is a plain copy that can only ask whether the
 * connection still stands. Each test connects lambdas that append to a shared list or bump a
 * counter, invokes the event around the point where the connection ends, and compares what was
 * heard. Listeners tied to a component need a Step after Destroy, because destruction is carried
 * out at the end of the frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIEvent.h"
#include "tests/kit/SceneFixture.h"

using engine::Component;
using engine::Connection;
using engine::ConnectionId;
using engine::UIEvent;

namespace {

class Listener : public Component {};

class ConnectionTest : public testkit::SceneFixture {
protected:
    Listener& AddListener() { return Spawn("listener").AddComponent<Listener>(); }

    // A fixture member, so it outlives the Connection locals of the test bodies whose lambdas it
    // calls.
    UIEvent<int> event;
    std::vector<std::string> heard;
};

TEST_F(ConnectionTest, AScopedConnectionEndsWithItsDestruction) {
    {
        Connection held =
            event.Connect([this](int value) { heard.push_back("held " + std::to_string(value)); });
        event.Invoke(1);
        EXPECT_EQ(event.listenerCount(), 1u);
    }
    // No Connection is left after the inner scope, so 2 reaches nobody and the list keeps only
    // "held 1".
    event.Invoke(2);
    EXPECT_EQ(heard, std::vector<std::string>{"held 1"});
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST_F(ConnectionTest, AnIdKeptAfterTheEndStaysDisconnectedWhenTheSlotIsReused) {
    Connection first = Connection::Open();
    const ConnectionId stale = first.id();
    first.Disconnect();
    first.Disconnect();  // a second end does nothing
    // Opened straight after the first one ended, so it can take the freed slot; the old id must
    // not come back to life with it.
    Connection second = Connection::Open();
    EXPECT_TRUE(second.connected());
    EXPECT_FALSE(stale.connected());
    EXPECT_FALSE(ConnectionId().connected());
}

TEST_F(ConnectionTest, MovingKeepsOneConnectionAndAssignmentEndsTheReplacedOne) {
    int endedA = 0;
    int endedB = 0;
    Connection a = Connection::Open([&] { ++endedA; });
    const ConnectionId idA = a.id();
    Connection moved(std::move(a));
    EXPECT_FALSE(a.connected());  // NOLINT(bugprone-use-after-move): a moved-from connection is empty
    EXPECT_TRUE(moved.connected());
    EXPECT_EQ(moved.id(), idA);
    // Ending the emptied source must not run the callback, which now belongs to the moved
    // connection.
    a.Disconnect();
    EXPECT_EQ(endedA, 0) << "the moved-from connection ends nothing";

    Connection b = Connection::Open([&] { ++endedB; });
    // Two things happen here: b's old connection ends, taking endedB to 1, and A's lives on inside
    // b, so idA still reads connected.
    b = std::move(moved);
    EXPECT_EQ(endedB, 1) << "the replaced connection ends";
    EXPECT_EQ(endedA, 0);
    EXPECT_TRUE(idA.connected());
    // Assigning an empty connection is another way to end the held one; A's callback runs now, for
    // the first time.
    b = Connection();
    EXPECT_EQ(endedA, 1);
    EXPECT_FALSE(idA.connected());
}

TEST_F(ConnectionTest, AListenerOwnedByAComponentEndsWhenTheComponentIsDestroyed) {
    Listener& owner = AddListener();
    event.Connect(owner, [this](int value) { heard.push_back("owned " + std::to_string(value)); });
    event.Invoke(1);
    scene().Destroy(owner.gameObject());
    // Destroy has only been requested, so the owner still exists and its listener hears 2; after
    // the Step, 3 goes unheard.
    event.Invoke(2);
    EXPECT_EQ(heard.size(), 2u) << "destruction waits for the end of the frame";
    Step();
    event.Invoke(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"owned 1", "owned 2"}));
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST_F(ConnectionTest, HeldConnectionsEndRightAfterTheOwnersOnDestroy) {
    Listener& owner = AddListener();
    int ended = 0;
    owner.Hold(Connection::Open([&] { ++ended; }));
    scene().Destroy(owner);
    EXPECT_EQ(ended, 0);
    Step();
    EXPECT_EQ(ended, 1);
}

TEST_F(ConnectionTest, WhileAliveCopiesDoNothingOnceTheOwnerIsGone) {
    Listener& owner = AddListener();
    int calls = 0;
    const std::function<void(int)> call = owner.WhileAlive([&calls](int add) { calls += add; });
    // The copy carries the same guard. Only the 2 passed while the owner lives is added; both
    // later calls with 5 are dropped, so the sum stays 2 rather than 12.
    const std::function<void(int)> copy = call;
    copy(2);
    scene().Destroy(owner.gameObject());
    Step();
    call(5);
    copy(5);
    EXPECT_EQ(calls, 2);
}

TEST_F(ConnectionTest, AGuardOfAThisCapturingLambdaIsTriviallyCopyable) {
    Listener& owner = AddListener();
    // The captured pointer takes 8 bytes on a 64-bit target, leaving 8 for whatever the guard
    // adds.
    auto guard = owner.WhileAlive([self = &owner] { (void)self; });
    static_assert(std::is_trivially_copyable_v<decltype(guard)>);
    EXPECT_LE(sizeof(guard), 16u) << "small enough for std::function to hold it without allocating";
}

// Disconnection while the event runs: a listener that ends another one before its turn, and one that
// ends itself, and one added during the call, which waits for the next call.
TEST_F(ConnectionTest, ListenersEndedOrAddedDuringACallFollowTheRules) {
    // Declared ahead of the listeners because the lambdas capture them by reference and assign or
    // end them while the event runs.
    Connection second;
    Connection self;
    Connection added;
    Connection first = event.Connect([&](int value) {
        heard.push_back("first " + std::to_string(value));
        second.Disconnect();
        // Connects only once. Without the check the second call would replace the connection made
        // in the first, and "added 2" would not be heard.
        if (!added.connected()) {
            added = event.Connect([&](int v) { heard.push_back("added " + std::to_string(v)); });
        }
    });
    second = event.Connect([&](int value) { heard.push_back("second " + std::to_string(value)); });
    self = event.Connect([&](int value) {
        heard.push_back("self " + std::to_string(value));
        self.Disconnect();
    });
    event.Invoke(1);
    event.Invoke(2);
    // Call 1 runs first, skips second, runs self and leaves added waiting; call 2 runs first and
    // added, the two listeners that remain.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "self 1", "first 2", "added 2"}));
    EXPECT_EQ(event.listenerCount(), 2u);
}

TEST_F(ConnectionTest, RemovingEveryListenerDuringACallSkipsTheRest) {
    // AddListener is used without holding a connection, so these listeners stay until they are
    // removed.
    event.AddListener([&](int) {
        heard.push_back("a");
        event.RemoveAllListeners();
    });
    event.AddListener([&](int) { heard.push_back("b"); });
    event.Invoke(0);
    event.Invoke(0);
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST_F(ConnectionTest, AConnectionThatOutlivesItsEventEndsSafely) {
    Connection held;
    {
        UIEvent<> shortLived;
        held = shortLived.Connect([] {});
        EXPECT_TRUE(held.connected());
    }
    // The event is already gone, so ending the connection must not reach into it.
    held.Disconnect();
    EXPECT_FALSE(held.connected());
}

}  // namespace
