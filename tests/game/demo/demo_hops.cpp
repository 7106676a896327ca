/*
 * Sets up and reads back the hop tests. AddHoppers appends an actor to the script of each of the
 * four scenes in kHopScenes. Each actor waits, raises the game variable "hops", calls
 * quest:AddQuest for "hop" with the new count, reports a task and chains to the next scene, so
 * play cycles cottage, garden, forest, clearing, cottage. HopLine gives the start of that task's
 * log line. ReadDumpedSlot flattens one slot of a preferences dump into a name-to-value map, and
 * ReadHopSave looks the saved game's fields up in that map, so the two are used in that order.
 */
#include "game/demo/demo_hops.h"

#include <sstream>

void AddHoppers(const TDataCopy& data, int ticksPerHop, int firstHopTicks)
{
    for (int i = 0; i < 4; ++i) {
        // A negative firstHopTicks, such as the default -1, gives the cottage the same wait as
        // every other scene; only scene 0 can take its own wait.
        const int ticks = i == 0 && firstHopTicks >= 0 ? firstHopTicks : ticksPerHop;
        const std::string scene = kHopScenes[i];
        // Wraps around, so clearing (index 3) chains back to cottage (index 0).
        const std::string next = kHopScenes[(i + 1) % 4];
        data.Append("quest/" + scene + "/" + scene + ".lua",
                    "\ntable.insert(scene_spec.actorlist, {\n"
                    "    name = \"HOPPER\",\n"
                    "    command = function(self)\n"
                    "        coroutine.yield(RESUME.ON_DELAY, " +
                        std::to_string(ticks) +
                        ")\n"
                        "        local n = game:Get(\"hops\") + 1\n"
                        "        game:Set(\"hops\", n)\n"
                        "        quest:AddQuest(\"hop\", \"\", \"\", tostring(n))\n"
                        "        game:TaskComplete(\"hop \" .. n .. \" to " +
                        next +
                        "\")\n"
                        "        scene:ChainTo(\"" +
                        next +
                        "\")\n"
                        "    end,\n"
                        "})\n");
    }
}

std::string HopLine(int n)
{
    // Stops before the scene name, so it matches hop n whichever scene it leads to.
    return "MET_TaskEvent(scripted-task, hop " + std::to_string(n) + " to ";
}

TDumpedSlot ReadDumpedSlot(const std::string& dump, int user)
{
    TDumpedSlot slot;
    // A user index of 0 gives "  slot 1 "; the trailing space keeps slot 1 from also matching "
    // slot 10".
    const std::string header = "  slot " + std::to_string(user + 1) + " ";
    std::istringstream in(dump);
    bool inside = false;
    // A dump counts as whole only if its very first line starts with "file ", and any later line
    // mentioning "damaged" clears the flag again.
    slot.whole = dump.rfind("file ", 0) == 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("damaged") != std::string::npos)
            slot.whole = false;
        // Every slot header switches `inside`, so values are kept only between this slot's header
        // and the next header of any slot.
        if (line.rfind("  slot ", 0) == 0)
            inside = line.rfind(header, 0) == 0;
        else if (inside && line.rfind("    ", 0) == 0) {
            // Value lines are indented four spaces; the name is what lies between the indent and "
            // = ".
            const size_t eq = line.find(" = ");
            // A later line with the same name overwrites the earlier value.
            if (eq != std::string::npos)
                slot.values[line.substr(4, eq - 4)] = line.substr(eq + 3);
            else if (line.back() == '=')
                slot.values[line.substr(4, line.size() - 6)] = "";
        }
    }
    return slot;
}

namespace {

// The value stored with `field` beside the list entry whose "key" is `name`; the list ends at
// its first empty key.
std::string ListValue(const TDumpedSlot& slot, const std::string& prefix, const std::string& separator,
                      const std::string& name, const std::string& field, bool* found)
{
    *found = false;
    // Entries are numbered from 0 with no upper bound, so the loop ends only at a missing or empty
    // key or at a match.
    for (int i = 0;; ++i) {
        // For example, the prefix "V:S0:I" with separator ":" gives "V:S0:I0:key", while the quest
        // list with an empty separator gives "Q:S0:I0key".
        const std::string entry = prefix + std::to_string(i) + separator;
        const auto key = slot.values.find(entry + "key");
        if (key == slot.values.end() || key->second.empty())
            return std::string();
        if (key->second == name) {
            *found = true;
            const auto value = slot.values.find(entry + field);
            return value == slot.values.end() ? std::string() : value->second;
        }
    }
}

}  // namespace

THopSave ReadHopSave(const TDumpedSlot& slot)
{
    THopSave save;
    const auto scene = slot.values.find("S0:SCENE");
    // A missing or empty scene means no save, and every other field keeps its default.
    save.present = scene != slot.values.end() && !scene->second.empty();
    if (!save.present)
        return save;
    save.scene = scene->second;
    const auto last = slot.values.find("S0:LASTSCENE");
    save.lastScene = last == slot.values.end() ? std::string() : last->second;
    bool found = false;
    const std::string hops = ListValue(slot, "V:S0:I", ":", "hops", "value", &found);
    // Without a "hops" entry in the variable list the count is 0; a found value is parsed with
    // std::stoi.
    save.hops = found ? std::stoi(hops) : 0;
    // This is the "anim" field of the "hop" quest entry; it stays empty when that quest is not in
    // the list.
    save.questHops = ListValue(slot, "Q:S0:I", "", "hop", "anim", &found);
    return save;
}
