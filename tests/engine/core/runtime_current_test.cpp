// Which runtime is current when runtimes end in another order than they began: never one that is gone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"

namespace quill {
namespace {

TEST(RuntimeCurrent, TheNewestLiveRuntimeTakesOverWhateverTheOrderOfEnding) {
    auto a = std::make_unique<Runtime>();
    auto b = std::make_unique<Runtime>();  // made while a was current
    EXPECT_EQ(Runtime::Current(), b.get());
    a.reset();  // the one b would have gone back to
    EXPECT_EQ(Runtime::Current(), b.get());
    auto c = std::make_unique<Runtime>();
    c.reset();
    EXPECT_EQ(Runtime::Current(), b.get());
    b.reset();
    EXPECT_EQ(Runtime::Current(), nullptr);
}

}  // namespace
}  // namespace quill
