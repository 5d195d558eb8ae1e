// Window geometry in physical pixels: centring, scaling, size limits, monitors, the menu bar,
// and dragging across monitors.
#include "core/window/window_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace quivo {
namespace {

// The frame a decorated window gets at 100 %: 8 pixels left and right, 31 above the client
// area (caption plus border), 8 below.
constexpr PixelRect kFrameAt100{-8, -31, 8, 8};

TEST(WindowGeometry, CentresTheMainWindowOnAFullHdWorkArea) {
    const PixelRect work{0, 0, 1920, 1040};
    const PhysicalSize client = to_physical_size({1280, 820}, 1.0);
    EXPECT_EQ(client, (PhysicalSize{1280, 820}));
    const PhysicalSize window = centring_window_size(client, kFrameAt100);
    EXPECT_EQ(window, (PhysicalSize{1296, 851}));  // the bottom edge is not counted
    EXPECT_EQ(centred_position(work, window), (PhysicalPoint{312, 94}));
}

TEST(WindowGeometry, ScalesClientAndMinimumAt150Percent) {
    const double scale = scale_factor_of_dpi(144);
    EXPECT_DOUBLE_EQ(scale, 1.5);
    EXPECT_EQ(to_physical_size({1280, 820}, scale), (PhysicalSize{1920, 1230}));
    EXPECT_EQ(tracking_client_size(960, 640, scale, {136, 39}), (PhysicalSize{1440, 960}));
}

TEST(WindowGeometry, CentringHonoursWorkAreaOffsetAndTruncatesTowardZero) {
    // A work area that does not start at 0 (a taskbar on the left) and a window larger than the
    // work area: the halving of a negative difference truncates toward zero.
    EXPECT_EQ(centred_position({100, 0, 1380, 1040}, {1296, 851}), (PhysicalPoint{92, 94}));
    EXPECT_EQ(centred_position({0, 0, 1024, 768}, {1297, 852}), (PhysicalPoint{-136, -42}));
    EXPECT_EQ(centred_position({-1920, 0, 0, 1080}, {1297, 851}), (PhysicalPoint{-1609, 114}));
}

TEST(WindowGeometry, RoundsHalvesAwayFromZeroAndLimitsTheRange) {
    struct Case {
        double logical;
        double scale;
        std::uint32_t length;
    };
    const std::vector<Case> cases = {
        {100.5, 1.0, 101}, {100.49, 1.0, 100},       {1.0, 1.25, 1}, {3.0, 1.25, 4},  // 3.75
        {2.0, 1.25, 3},                                                               // 2.5 up
        {-5.0, 1.0, 0},    {1e12, 1.0, 4294967295u}, {0.0, 2.0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_physical_length(c.logical, c.scale), c.length)
            << c.logical << " x " << c.scale;
    }
    EXPECT_EQ(to_physical_coordinate(-2.5, 1.0), -3);
    EXPECT_EQ(to_physical_coordinate(2.5, 1.0), 3);
    EXPECT_EQ(to_physical_coordinate(-1e12, 1.0), INT32_MIN);
}

TEST(WindowGeometry, ClampsToSizeConstraintsBeforeScaling) {
    const SizeConstraints main{960, 640, std::nullopt, std::nullopt};
    EXPECT_EQ(clamp_to_constraints({1280, 820}, main), (LogicalSize{1280, 820}));
    EXPECT_EQ(clamp_to_constraints({800, 600}, main), (LogicalSize{960, 640}));
    const SizeConstraints bounded{100, 100, 500, 400};
    EXPECT_EQ(clamp_to_constraints({900, 50}, bounded), (LogicalSize{500, 100}));
}

TEST(WindowGeometry, PlacesAPositionOnTheFirstMonitorThatContainsIt) {
    // A 100 % monitor and a 150 % monitor to its right.
    const std::vector<MonitorArea> monitors = {{{0, 0, 1920, 1080}, 1.0},
                                               {{1920, 0, 4800, 1620}, 1.5}};
    auto on_first = place_on_monitor({312, 94}, monitors);
    ASSERT_TRUE(on_first);
    EXPECT_EQ(on_first->monitor_index, 0u);
    EXPECT_EQ(on_first->position, (PhysicalPoint{312, 94}));

    // 1400 logical is 1400 physical on the first monitor (inside) ...
    EXPECT_EQ(place_on_monitor({1400, 10}, monitors)->monitor_index, 0u);
    // ... 2000 logical is outside the first (2000) but inside the second (3000) by its scale.
    auto on_second = place_on_monitor({2000, 10}, monitors);
    ASSERT_TRUE(on_second);
    EXPECT_EQ(on_second->monitor_index, 1u);
    EXPECT_EQ(on_second->position, (PhysicalPoint{3000, 15}));
    EXPECT_DOUBLE_EQ(on_second->scale, 1.5);

    // Right and bottom edges are exclusive; nothing contains a point left of all monitors.
    EXPECT_FALSE(place_on_monitor({-1, 0}, monitors));
    EXPECT_FALSE(place_on_monitor({4800 / 1.5, 0}, monitors));
}

TEST(WindowGeometry, TrackingSizeTakesTheSystemValueForAnUnsetAxis) {
    EXPECT_EQ(tracking_client_size(960, std::nullopt, 1.0, {136, 39}), (PhysicalSize{960, 39}));
    EXPECT_EQ(tracking_client_size(std::nullopt, std::nullopt, 2.0, {136, 39}),
              (PhysicalSize{136, 39}));
}

TEST(WindowGeometry, RescalesTheClientSizeThroughLogicalPixels) {
    EXPECT_EQ(rescale_client_size({1280, 820}, 1.0, 1.5), (PhysicalSize{1920, 1230}));
    EXPECT_EQ(rescale_client_size({1920, 1230}, 1.5, 1.0), (PhysicalSize{1280, 820}));
    EXPECT_EQ(rescale_client_size({1001, 333}, 1.25, 1.75), (PhysicalSize{1401, 466}));  // 466.2
}

TEST(WindowGeometry, TheMenuBarIsPartOfTheFrame) {
    // At 150 %: 11 pixels at the sides, 45 above, 11 below; a bar of one row is 29 pixels.
    const PixelRect frame_at_150{-11, -45, 11, 11};
    struct Case {
        FrameAllowance frame;
        PixelRect client;
        PixelRect outer;
    };
    const std::vector<Case> cases = {
        {{kFrameAt100, 0}, {100, 200, 1380, 1020}, {92, 169, 1388, 1028}},
        {{kFrameAt100, 20}, {100, 200, 1380, 1020}, {92, 149, 1388, 1028}},
        {{frame_at_150, 29}, {0, 0, 1920, 1230}, {-11, -74, 1931, 1241}},
    };
    for (const Case& tried : cases) {
        EXPECT_EQ(tried.frame.outer_for_client(tried.client), tried.outer);
        EXPECT_EQ(tried.frame.client_origin(tried.outer),
                  (PhysicalPoint{tried.client.left, tried.client.top}));
        EXPECT_EQ(tried.frame.outer_size({static_cast<std::uint32_t>(tried.client.width()),
                                          static_cast<std::uint32_t>(tried.client.height())}),
                  (PhysicalSize{static_cast<std::uint32_t>(tried.outer.width()),
                                static_cast<std::uint32_t>(tried.outer.height())}));
    }
    // The minimum tracking size of a window with a bar at 150 % keeps 960 x 640 logical pixels
    // for the client area: 1440 x 960 inside a frame of 22 x 56 and a bar of 29.
    const FrameAllowance with_bar{frame_at_150, 29};
    EXPECT_EQ(with_bar.outer_size(tracking_client_size(960, 640, 1.5, {136, 39})),
              (PhysicalSize{1462, 1045}));
}

TEST(WindowGeometry, ScaleFactorChangesBelowEpsilonAreIgnored) {
    EXPECT_FALSE(scale_factor_differs(1.5, 1.5));
    EXPECT_FALSE(scale_factor_differs(1.0, 1.0 + 1e-17));
    EXPECT_TRUE(scale_factor_differs(1.0, 1.25));
    EXPECT_DOUBLE_EQ(scale_factor_of_dpi(0), 1.0);
    EXPECT_DOUBLE_EQ(scale_factor_of_dpi(120), 1.25);
}

TEST(WindowGeometry, KeepsTheCursorAtTheSameRelativePointOfTheCaption) {
    // The cursor a quarter along a 1296-wide suggestion starting at 1800; the new window is
    // 1936 wide: the cursor stays a quarter along it.
    const PixelRect suggested{1800, 100, 3096, 951};
    EXPECT_EQ(drag_adjusted_left(2124, suggested, 1936), 2124 - 484);
    EXPECT_EQ(drag_adjusted_left(1800, suggested, 1936), 1800);
    EXPECT_EQ(drag_adjusted_left(500, {500, 0, 500, 10}, 800), 500);  // empty suggestion
}

TEST(WindowGeometry, WalksTowardANeighbouringMonitor) {
    const PixelRect left{0, 0, 1920, 1080};
    const PixelRect right{1920, 0, 3840, 1080};
    const PixelRect below{0, 1080, 1920, 2160};
    EXPECT_EQ(monitor_walk_step(left, right), (PixelStep{1, 0}));
    EXPECT_EQ(monitor_walk_step(right, left), (PixelStep{-1, 0}));
    EXPECT_EQ(monitor_walk_step(left, below), (PixelStep{0, 1}));
    EXPECT_EQ(monitor_walk_step(below, left), (PixelStep{0, -1}));
    EXPECT_EQ(monitor_walk_step(left, {5000, 5000, 6000, 6000}), PixelStep{});

    // "Lies on the target" here: the larger part of the rectangle is on the right monitor.
    const auto on_right = [&](const PixelRect& r) { return r.left + r.width() / 2 >= 1920; };
    const PixelRect walked = walk_toward_monitor({1000, 10, 2000, 510}, {1, 0}, right, on_right);
    EXPECT_EQ(walked, (PixelRect{1420, 10, 2420, 510}));

    // Never more than the target's width plus height steps.
    const auto never = [](const PixelRect&) { return false; };
    const PixelRect capped = walk_toward_monitor({0, 0, 10, 10}, {1, 0}, {0, 0, 30, 20}, never);
    EXPECT_EQ(capped.left, 50);
    // Without a shared edge the rectangle stays where it is.
    EXPECT_EQ(walk_toward_monitor({0, 0, 10, 10}, {}, right, never), (PixelRect{0, 0, 10, 10}));
}

}  // namespace
}  // namespace quivo
