// The fixture every forms test starts from: a fresh window system, the
// test clock held, an application, empty box and dialog logs.
#pragma once

#include "platform/forms/Application.h"
#include "platform/forms/FormsTest.h"

#include <gtest/gtest.h>

#include <memory>

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        clearDialogLog();
        ClearModalScripts();
        setTestClock(1000);
        app = std::make_unique<TApplication>();
    }
    void TearDown() override {
        app.reset();
        ClearModalScripts();
        resetWindowSystem();
        clearMessageBoxLog();
    }
    std::unique_ptr<TApplication> app;
};
