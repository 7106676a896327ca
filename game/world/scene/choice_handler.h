#pragma once
// The answers a conversation offers the player, shown in the buttons of the game window's
// choice box ("CHOICEBOX", rows in "SCROLLINNER", a slider in "SCROLLOUTER"). A choice string
// is "key|text"; the clicked key goes to the game state's text variable "conv". A list takes
// no click until it has been on the screen long enough to be read, and a click it refuses
// starts that time again: a player clicking through a spoken line would otherwise choose a row
// nobody saw, however long the clicking goes on.

#include "core/math/rect.h"
#include "core/text/str.h"
#include "game/script/reading_time.h"
#include "game/world/text/text_spec.h"

#include <cstdint>
#include <vector>

struct TPoint;

class tChoiceHandler
{
public:
    struct tChoice
    {
        str key;
        str text;
    };

    // How long a list is on the screen, in play (the game's clock: a dialog over play stops
    // it), before it takes a click.
    static constexpr uint32_t kReadingMs = tReadingTime::kReadingMs;

    tChoiceHandler();
    ~tChoiceHandler();

    void SetSaySpec(const tTextSpec& spec) { mSaySpec = spec; }
    void CreateChoiceText(const std::vector<str>& choices);
    void ChoiceClicked(int index);
    void DumpChoiceText();
    bool IsChoiceOpen() const { return !mChoices.empty(); }
    bool IsChoiceDone() const { return mChoices.empty(); }
    void InitializeChoiceText() {}
    // Called as each frame draws the scene: the list's first frame starts its reading time, and
    // the first frame after it says "tChoiceHandler: the choices take clicks".
    void Draw();
    // Drawn, and on the screen for the reading time, with no click refused within it.
    bool TakesClicks() const;
    void SetVisible(bool) {}
    bool OnMouseMove(const TPoint&) { return false; }
    bool OnMouseDown(const TPoint&) { return false; }
    const std::vector<tChoice>& GetChoices() const { return mChoices; }

private:
    std::vector<tChoice> mChoices;
    tTextSpec mSaySpec;
    // On the game's clock, from the first frame that showed the list.
    tReadingTime mReading;
    bool mSaidTakesClicks = false;
};

// Lua "ChoiceClicked"(index): the active scene's handler takes the answer.
void ChoiceClicked(int index);
