// A window's listeners: a subscription removes its listener when it goes, also while an event is
// delivered.
#include "win/window/window_listeners.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace quivo::win {
namespace {

TEST(WindowListeners, ASubscriptionEndsItsListenerWhenItGoes) {
    WindowListeners listeners;
    std::vector<int> heard;
    // Builds a listener that records its own number, so the list shows who heard each event and in
    // which order.
    const auto hear = [&heard](int who) {
        return [&heard, who](WindowEvent&) { heard.push_back(who); };
    };
    WindowSubscription first = listeners.subscribe(hear(1));
    std::optional<WindowSubscription> second = listeners.subscribe(hear(2));
    WindowEvent event = WindowFocusChanged{true};
    listeners.notify(event);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));

    second.reset();
    listeners.notify(event);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 1}));

    // Moved: one listener still, and it ends once, with its new owner.
    WindowSubscription moved = std::move(first);
    // The moved-from subscription no longer owns a listener, so cancelling it must not end the one
    // now held by `moved`.
    first.cancel();
    listeners.notify(event);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 1}));
    // Assigning an empty subscription ends the listener held until then, just as destruction does.
    moved = WindowSubscription();
    listeners.notify(event);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 1}));
}

TEST(WindowListeners, ACancelDuringAnEventAppliesFromTheNext) {
    auto listeners = std::make_unique<WindowListeners>();
    int first_heard = 0;
    int second_heard = 0;
    // Declared before the first listener, whose lambda cancels it by reference, and filled in
    // afterwards. Since listeners are called in order of subscription, the cancel happens before
    // the second one's turn.
    WindowSubscription second;
    WindowSubscription first = listeners->subscribe([&](WindowEvent&) {
        ++first_heard;
        second.cancel();
    });
    second = listeners->subscribe([&](WindowEvent&) { ++second_heard; });
    WindowEvent event = WindowDestroyed{};
    listeners->notify(event);
    EXPECT_EQ(second_heard, 1) << "the event in delivery still reaches it";
    listeners->notify(event);
    EXPECT_EQ(first_heard, 2);
    // The first event still reached the second listener, the next did not, so its count stays at 1
    // while the first listener's rises to 2.
    EXPECT_EQ(second_heard, 1);
    first.cancel();
    first.cancel();  // once is enough
    listeners->notify(event);
    EXPECT_EQ(first_heard, 2);
}

}  // namespace
}  // namespace quivo::win
