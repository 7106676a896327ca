/*
 * Fills the choice box's buttons from "key|text" strings, keeps the parsed choices, and turns a
 * click into the game state's "conv" value. CreateChoiceText drops the old list, enables one
 * button per choice, disables the rest, then sizes and centres the scroll area. Draw starts the
 * reading time, and ChoiceClicked refuses clicks that come before it ends; otherwise it records
 * the key, clears the list and tells the active scene. The free ChoiceClicked routes the script's
 * call to the active scene's handler.
 */
#include "game/world/scene/choice_handler.h"

#include "game/script/df_log.h"
#include "game/script/metrics.h"
#include "game/script/window_state.h"
#include "game/world/common/game_clock.h"
#include "game/world/scene/scene.h"
#include "game/world/scene/scene_hooks.h"
#include "game/world/state/gamestate.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text.h"
#include "ui/window/window_spider.h"

namespace {

constexpr char kChoiceBox[] = "CHOICEBOX";
constexpr int kVisibleRows = 4;

// Window visitor that gives every text widget under a button the same text; it holds a reference,
// so the string must outlive the walk, as the loop's local does.
class SetTextOfTextChildren : public TWindowSpider
{
public:
    explicit SetTextOfTextChildren(const str& text) : mText(text) {}
    bool Process(TWindow* window) override
    {
        if (TText* text = GetCast<TText>(window))
            text->SetText(mText);
        return true;
    }

private:
    const str& mText;
};

TWindow* FindIn(TWindow* parent, const str& name)
{
    // A null parent gives null, so a lookup under a missing window yields null instead of
    // dereferencing it.
    return parent ? parent->GetChildWindow(name, unsigned(-1)) : nullptr;
}

TWindow* Button(TWindow* box, int number)
{
    // Buttons are numbered from 0: "button0", "button1", and so on.
    return box->GetChildWindow(str::getFormatted("button%d", number), unsigned(-1));
}

}  // namespace

tChoiceHandler::tChoiceHandler() : mSaySpec(DefaultSaySpec()) {}

tChoiceHandler::~tChoiceHandler()
{
    // Destruction also clears the list and disables the choice box.
    DumpChoiceText();
}

void tChoiceHandler::DumpChoiceText()
{
    LOGIT("tChoiceHandler::DumpChoiceText()\n");
    mChoices.clear();
    mReading.Reset();
    mSaidTakesClicks = false;
    DisableWindow(FindIn(GetGameWindow(), kChoiceBox));
}

void tChoiceHandler::Draw()
{
    if (mChoices.empty())
        return;
    // Drawing is what starts the reading time, so a list that is never drawn never takes a click.
    mReading.Shown(GameClockTime());
    if (!mSaidTakesClicks && TakesClicks()) {
        mSaidTakesClicks = true;
        LOGIT("tChoiceHandler: the choices take clicks\n");
    }
}

bool tChoiceHandler::TakesClicks() const
{
    return mReading.TakesClicks(GameClockTime());
}

void tChoiceHandler::CreateChoiceText(const std::vector<str>& choices)
{
    LOGIT("tChoiceHandler::CreateChoiceText()\n");
    // Starting from an empty list also resets the reading time, so a new question never inherits
    // rows or readiness from the last.
    DumpChoiceText();
    TWindow* game = GetGameWindow();
    TWindow* box = FindIn(game, kChoiceBox);
    if (!box)
        return;
    EnableWindow(box);
    // Moved to the top of the window, keeping its left edge.
    box->SetWindowPos(box->GetRect().left, 0);

    // A malformed entry ends the filling, not the set-up: the buttons after the shown choices
    // must still be switched off, or answers of an earlier question stay clickable.
    int button = 0;
    for (const str& choice : choices) {
        TWindow* window = Button(box, button);
        if (!window) {
            LOGIT("Couldn't find button %d\n", button);
            break;
        }
        // Split at the first bar only: "a|b|c" gives key "a" and text "b|c".
        const unsigned bar = choice.find('|');
        if (bar == str::npos) {
            LOGIT("bad choice %s\n", choice.c_str());
            break;
        }
        EnableWindow(window);
        const str key = choice.substr(0, int(bar));
        str text = choice.substr(bar + 1);
        // The stored text includes the outline prefix, as does the text shown.
        if (mSaySpec.outlineSize > 0)
            text = mSaySpec.OutlineDesc() + text;
        SetTextOfTextChildren setText(text);
        window->ForEachChild(setText);
        mChoices.push_back(tChoice{key, text});
        ++button;
    }
    // Disables consecutive buttons from the first unused one until a name is missing; with 2
    // choices and buttons 0 to 5, buttons 2 to 5 are disabled.
    for (TWindow* rest = Button(box, button); rest; rest = Button(box, ++button))
        DisableWindow(rest);

    TWindow* outer = FindIn(game, "SCROLLOUTER");
    TWindow* inner = FindIn(game, "SCROLLINNER");
    const int shown = int(mChoices.size());
    // A quarter of the outer height, divided as integers: an outer height of 300 gives 75. A
    // missing outer gives 0 and a zero-height inner area.
    const float rowHeight = outer ? float(outer->GetWindowHeight() / kVisibleRows) : 0.0f;
    if (inner) {
        inner->SetWindowSize(inner->GetWindowWidth(), int(float(shown) * rowHeight));
        // Fewer rows than the area holds sit in its middle.
        const int top = shown < kVisibleRows ? int((kVisibleRows * rowHeight - float(shown) * rowHeight) * 0.5f) : 0;
        inner->SetWindowPos(0, top);
    }
    if (TSlider* slider = GetCast<TSlider>(FindIn(outer, "slider"))) {
        slider->SetValue(0, false);
        SetWindowEnable(slider, shown > kVisibleRows);
    }
}

void tChoiceHandler::ChoiceClicked(int index)
{
    // Refusal applies only while a list is open; with no list, the click falls through to the
    // bad-index log and still clears the list and notifies the scene.
    if (IsChoiceOpen() && !mReading.Click(GameClockTime())) {
        LOGIT("tChoiceHandler: row %d was clicked before the choices could be read: nothing chosen\n", index);
        MET_Count("inactiveclick");
        return;
    }
    LOGIT("tChoiceHandler::ChoiceClicked(%d)\n", index);
    if (index >= 0 && size_t(index) < mChoices.size()) {
        const str& key = mChoices[size_t(index)].key;
        MET_Count("ChoicesMade");
        MET_Event("ClickedChoice", key.c_str(), "");
        gGamestate.SetString("conv", key.c_str());
    } else {
        LOGIT("Got bad choice # %d when we had only %d choices\n", index, int(mChoices.size()));
    }
    // Cleared whether or not the index was valid, and only then does the scene hear of the click.
    DumpChoiceText();
    if (tScene* scene = ActiveScene())
        scene->ChoiceClicked();
}

void ChoiceClicked(int index)
{
    if (tScene* scene = ActiveScene())
        scene->GetChoiceHandler().ChoiceClicked(index);
}
