// Message boxes without a scripted answer: what standard error shows.
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Control characters of a text reach the terminal as \xHH, line ends and
// tabs as they are; the log keeps the text unchanged.
TEST(MessageBoxPrint, ControlCharactersAreShownNotSent) {
    clearMessageBoxLog();
    std::string text = "Can't open \x1b]2;owned\x07plant\r.dxm\x7f\n\tnext line";
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, text.c_str(), "Dravel", MB_OK), IDOK);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Dravel: Can't open \\x1B]2;owned\\x07plant\\x0D.dxm\\x7F\n\tnext line\n");
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, text);
    clearMessageBoxLog();
}

} // namespace
