// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TMethod.h"

#include <gtest/gtest.h>

using namespace plat;

namespace
{

struct Handlers {
    std::vector<std::string> calls;
    void Change(TObject*) { calls.push_back("Change"); }
    void Other(TObject*) { calls.push_back("Other"); }
    void Key(TObject*, char& key) { key = 0; }
};

} // namespace

// A handler taken off an event and put back is recognisably the same binding.
TEST(TMethodTest, BindingsCompareByObjectAndMethod)
{
    Handlers a, b;
    const TNotifyEvent change(&a, &Handlers::Change);
    EXPECT_EQ(change, TNotifyEvent(&a, &Handlers::Change));
    EXPECT_NE(change, TNotifyEvent(&a, &Handlers::Other));
    EXPECT_NE(change, TNotifyEvent(&b, &Handlers::Change));
    EXPECT_NE(change, TNotifyEvent());
    EXPECT_EQ(TNotifyEvent(), TNotifyEvent());

    TNotifyEvent slot = change;
    slot = {};
    EXPECT_FALSE(slot);
    slot(nullptr); // an empty event does nothing
    slot = change;
    slot(nullptr);
    EXPECT_EQ(a.calls, std::vector<std::string>{"Change"});

    char key = 'x';
    TKeyPressEvent(&a, &Handlers::Key)(nullptr, key);
    EXPECT_EQ(key, 0) << "the key travels by reference";
}
