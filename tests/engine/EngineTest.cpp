/*
 * Pins down how waiting for the next frame shares work with the frame itself, on a manual engine
 * clock but with real steady-clock deadlines. Events on the HTTP queue run inside WaitForNextFrame
 * until the deadline passes, and the call returns how many ran. Main-thread posts and leftover
 * HTTP events run in the following Step, main-thread ones first.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Trace = std::vector<std::string>;

TEST(EngineWaitTest, ReturnsAtTheDeadlineAndLeavesTheMainThreadQueueToTheFrame) {
  engine::Engine engine(engine::Clock::Mode::Manual);
  Trace trace;
  engine.mainThread().Post([&] { trace.push_back("main"); });
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(30);
  EXPECT_EQ(engine.WaitForNextFrame(deadline), 0u);
  EXPECT_GE(SteadyClock::now(), deadline);
  EXPECT_TRUE(trace.empty());
  engine.Step();
  EXPECT_EQ(trace, Trace{"main"});
}

TEST(EngineWaitTest, RunsOnTheMainThreadWhatAnotherThreadPostsWhileItWaits) {
  engine::Engine engine(engine::Clock::Mode::Manual);
  std::vector<std::thread::id> ranOn;
  // The wait is far longer than the poster's 10 ms sleep, so the three events should arrive before
  // it ends.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(300);
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 3; ++i)
      engine.httpEvents().Post([&] { ranOn.push_back(std::this_thread::get_id()); });
  });
  const size_t ran = engine.WaitForNextFrame(deadline);
  poster.join();
  EXPECT_EQ(ran, 3u);
  // The vector has no lock because the posting thread never touches it: the lambdas run here,
  // inside the wait.
  EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));
  EXPECT_GE(SteadyClock::now(), deadline);
}

TEST(EngineWaitTest, WhatThePassedDeadlineLeftRunsInTheFrameInOrderAfterTheMainThreadQueue) {
  engine::Engine engine(engine::Clock::Mode::Manual);
  Trace trace;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(20);
  // The first event outlasts the wait's deadline; the others must wait for the frame.
  engine.httpEvents().Post([&] {
    trace.push_back("slow");
    std::this_thread::sleep_until(deadline + std::chrono::milliseconds(1));
  });
  for (const char* name : {"second", "third"})
    engine.httpEvents().Post([&trace, name] { trace.emplace_back(name); });
  engine.mainThread().Post([&] { trace.push_back("main"); });
  EXPECT_EQ(engine.WaitForNextFrame(deadline), 1u);
  EXPECT_EQ(trace, Trace{"slow"});
  // Posted behind the leftovers, so it must also run behind them.
  engine.httpEvents().Post([&] { trace.push_back("later"); });
  engine.Step();
  EXPECT_EQ(trace, (Trace{"slow", "main", "second", "third", "later"}));
}

}  // namespace
