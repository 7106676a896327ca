/*
 * Checks how the settings' stored sound and display choices reach the fixture's sound manager and
 * display. The current profile's levels set the volume of each group, or the shared table's levels
 * when nobody plays. The mute flag drives the master volume, and the scaled music and voice groups
 * remember their factor. The full-screen choice is read at start and written back on a toggle.
 * Each test builds the settings with Make and drives them through direct calls or through the
 * scripts' functions.
 */
#include "settings_fixture.h"

#include "online/scores/zv_hiscores.h"

#include <vector>

namespace {

using SettingsSound = SettingsTest;

// The volumes of the groups 0, 1000, 1001, 1002, 1003 and the master, in thousandths.
std::vector<int> Volumes(TSoundManager& sound)
{
    std::vector<int> out;
    // Groups 0 and 1000 follow soundlevel, 1001 follows musiclevel, and 1002 and 1003 follow
    // voxlevel, as the expected rows below bear out; -1 is the master. Adding 0.5 before the cast
    // rounds to the nearest thousandth, so a volume of 0.8 read back as 0.7999 still gives 800.
    for (int group : {0, 1000, 1001, 1002, 1003, -1})
        out.push_back(int(sound.GetVolume(group) * 1000.0f + 0.5f));
    return out;
}

// Nobody playing (-1) hears the shared table's levels, and the scores carry no name: the
// last player's score and award are not shown as nobody's.
TEST_F(SettingsSound, TheCurrentProfilesLevelsReachTheGroups)
{
    TSettings* s = Make();
    s->CreateNewUser("loud");
    s->CreateNewUser("quiet");
    TPrefs& prefs = *s->GetPrefs();
    const int levels[][4] = {{500, 400, 300, 0}, {1000, 900, 800, 0}, {100, 200, 300, 1}};  // sound, music, vox, off
    // Row user + 1 of levels is written to table user, so row 0 goes to the shared table -1, which
    // is what is heard when nobody plays.
    for (int user = -1; user < 2; ++user) {
        prefs.SetInt("soundlevel", levels[user + 1][0], user, false);
        prefs.SetInt("musiclevel", levels[user + 1][1], user, false);
        prefs.SetInt("voxlevel", levels[user + 1][2], user, false);
        prefs.SetInt("soundoff", levels[user + 1][3], user, false);
    }
    s->SetCurrentUser(0);
    s->GetHiscores()->KeepMedal("gate", TZvHiscores::kMedalGame, "");
    // Only user 0 keeps a score and an award, so the other two cases must read none.
    s->GetHiscores()->KeepScore(50, true, nullptr);
    struct Case
    {
        int user;
        std::vector<int> volumes;
        int awards;
        int score;  // -1: none
    };
    // User 1 is muted: the master silences every group.
    const Case cases[] = {{0, {1000, 1000, 900, 800, 800, 1000}, 1, 50},
                          {-1, {500, 500, 400, 300, 300, 1000}, 0, -1},
                          {1, {0, 0, 0, 0, 0, 0}, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        s->SetCurrentUser(c.user);
        EXPECT_EQ(Volumes(*sound), c.volumes);
        EXPECT_EQ(s->NumEarnedMedals(), c.awards);
        int score = -1;
        s->GetHiscores()->GetUserBestScore(TZvHiscores::kUserScoreLocal, &score, nullptr, nullptr, 0);
        EXPECT_EQ(score, c.score);
    }
    // User 1 is still current and the master is set back to 1.0 directly, so the groups read user
    // 1's own stored levels 100, 200 and 300 again: the mute reached them only through the master.
    sound->SetVolume(1.0f);
    EXPECT_EQ(Volumes(*sound), (std::vector<int>{100, 100, 200, 300, 300, 1000}));
}

TEST_F(SettingsSound, MuteTogglesBackAndSilencesTheMaster)
{
    TSettings* s = Make();
    s->CreateNewUser("ann");
    const int expected[][2] = {{1, 0}, {0, 1000}, {1, 0}};  // "soundoff", master
    for (const auto& e : expected) {
        // Each call flips user 0's stored soundoff and the master with it, and the game state's
        // mute query follows the same flag.
        EXPECT_EQ(Run("ToggleSoundMute()"), "nil");
        EXPECT_EQ(s->GetPrefs()->GetInt("soundoff", -1, 0), e[0]);
        EXPECT_EQ(int(sound->GetVolume(-1) * 1000.0f + 0.5f), e[1]);
        EXPECT_EQ(TGameState::GetInstance()->QueryMuteGame(), e[0] == 1);
    }
}

TEST_F(SettingsSound, ScaledGroupsRememberTheirFactor)
{
    TSettings* s = Make();
    s->CreateNewUser("ann");
    s->GetPrefs()->SetInt("musiclevel", 800, 0, false);
    s->GetPrefs()->SetInt("voxlevel", 400, 0, false);
    auto level = [this](int group) { return int(sound->GetVolume(group) * 1000.0f + 0.5f); };
    struct Step
    {
        void (*adjust)(float);
        float factor;
        int group;
        int expected;
    };
    // A marker volume shows whether a call set the group.
    const Step steps[] = {
        {AdjustMusicVolume, 0.5f, 1001, 400},  {AdjustMusicVolume, 0.5f, 1001, 123},  // same factor: untouched
        {AdjustMusicVolume, 0.25f, 1001, 200}, {AdjustBGVoxVolume, 0.5f, 1003, 200},
        {AdjustBGVoxVolume, 0.5f, 1003, 123},  {AdjustBGVoxVolume, -1.0f, 1003, 200},  // re-applied
        {AdjustBGVoxVolume, 1.0f, 1003, 400},
    };
    // Music 800 at 0.5 gives 400; the same factor again leaves the marker in place, and a new
    // factor of 0.25 gives 200. Voice 400 keeps its own factor: 0.5 gives 200, a negative factor
    // re-applies the remembered 0.5, and 1.0 restores 400.
    for (const Step& step : steps) {
        // The marker 0.123 reads as 123, which tells an untouched group apart from one the call
        // set.
        sound->SetTypeVolume(step.group, 0.123f);
        step.adjust(step.factor);
        EXPECT_EQ(level(step.group), step.expected) << step.group << " " << step.factor;
    }
    TSettings::DeleteSettings();
    sound->SetTypeVolume(1003, 0.123f);
    AdjustBGVoxVolume(0.75f);  // no settings: nothing to read levels from
    EXPECT_EQ(level(1003), 123);
}

TEST_F(SettingsSound, DisplayModeFollowsTheStoredChoice)
{
    struct Case
    {
        int stored;  // -1: none stored
        const char* display;
    };
    const Case cases[] = {{-1, "800x600 full"}, {0, "800x600 window"}, {1, "800x600 full"}};
    for (const Case& c : cases) {
        TSettings* s = Make();
        if (c.stored >= 0)  // the first case runs on a fresh folder
            s->GetPrefs()->SetInt("fullscreen", c.stored, -1, true);
        TSettings::DeleteSettings();
        // A new settings object reads the stored choice at start, and the fixture's display string
        // shows what InitGameToSettings set; with nothing stored it is full screen.
        Make()->InitGameToSettings();
        EXPECT_EQ(display, c.display) << c.stored;
    }

    TSettings* s = TSettings::GetInstance();
    fullscreen = true;
    EXPECT_EQ(Run("return ToggleFullScreen()"), "true");
    EXPECT_EQ(s->GetPrefs()->GetInt("fullscreen", -1, -1), 0);
    // With switchFails set the toggle answers false, fullscreen reads false and the stored choice
    // stays 0.
    switchFails = true;
    EXPECT_EQ(Run("return ToggleFullScreen()"), "false");
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(s->GetPrefs()->GetInt("fullscreen", -1, -1), 0);
    fullscreen = true;  // switched by the player's window manager
    // UpdateFullScreen stores the mode the window is in, so a change made outside the game becomes
    // the stored choice.
    s->UpdateFullScreen();
    EXPECT_EQ(s->GetPrefs()->GetInt("fullscreen", -1, -1), 1);
}

}  // namespace
