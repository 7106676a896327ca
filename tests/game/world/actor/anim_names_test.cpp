/*
 * Tests tAnimNames, which runs an animation script and records the functions it defines under the
 * file that defined them. A later file takes over a name, and unregistering a file drops only the
 * names it still holds. Scripts run in a state without print or the string library, and any
 * failure or interrupt registers nothing and is logged.
 */
#include "game/world/actor/anim_names.h"

#include "common/log_capture.h"
#include "core/script/script_interrupt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Names(const tAnimNames& names)
{
    std::vector<std::string> all;
    for (const auto& n : names.GetNames())
        all.push_back(std::string(n.name.c_str()) + "=" + n.file.c_str() + " ");
    // Sorting makes the result independent of the order in which GetNames returns its entries.
    std::sort(all.begin(), all.end());
    std::string out;
    for (const std::string& s : all)
        out += s;
    return out;
}

TEST(AnimNames, LaterFilesTakeOverNamesAndUnregisteringLeavesThem)
{
    tAnimNames names;
    ASSERT_TRUE(names.Register("anims/a.xml", "speed = 2 function DoWalkSE() end function DoStand() end"));
    EXPECT_EQ(Names(names), "DoStand=anims/a.xml DoWalkSE=anims/a.xml ");
    ASSERT_TRUE(names.Register("anims/b.xml", "function DoStand() end"));
    ASSERT_NE(names.FileOf("DoStand"), nullptr);
    EXPECT_EQ(std::string(names.FileOf("DoStand")->c_str()), "anims/b.xml");
    // DoStand now belongs to b.xml, so removing a.xml takes away only DoWalkSE.
    names.Unregister("anims/a.xml");
    EXPECT_EQ(Names(names), "DoStand=anims/b.xml ");
    EXPECT_EQ(names.FileOf("DoWalkSE"), nullptr);
}

// In a bare state, and like every script stopped when it holds the main thread while the
// program is asked to close.
TEST(AnimNames, ScriptsRunInABareState)
{
    const struct
    {
        const char* script;
        bool runs;
        const char* names;
        bool holding = false;  // the interrupt is armed and the platform says stop
    } cases[] = {
        {"if print == nil and string == nil and scene == nil and vtable == nil then function DoBare() end end", true,
         "DoBare=f "},
        {"function DoA() end print('loud')", false, ""},
        {"function DoA( end", false, ""},
        {"function DoA() end for i = 1, 3000000 do end", false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TLogCapture log;
        tAnimNames names;
        // The check always says stop, yet it halts a script only once armed, so the cases without
        // holding run to their end.
        SetScriptInterruptCheck([] { return true; });
        if (c.holding)
            ArmScriptInterrupt();
        // A failing script registers none of its names, not even DoA, which was defined before the
        // error.
        EXPECT_EQ(names.Register("f", c.script), c.runs);
        // Disarmed and cleared after each case so that no later script inherits the interrupt.
        DisarmScriptInterrupt();
        SetScriptInterruptCheck(nullptr);
        EXPECT_EQ(Names(names), c.names);
        if (!c.runs) {
            EXPECT_NE(log.Text().find("Animation script of f failed"), std::string::npos);
        }
        if (c.holding) {
            EXPECT_NE(log.Text().find("f stopped at line 1"), std::string::npos) << log.Text();
        }
    }
}

}  // namespace
