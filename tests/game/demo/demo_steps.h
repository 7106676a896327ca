#pragma once
// What the end-to-end tests do with the running program again and again: places on the demo's
// screens, clicks, typing a name, quitting through the dialog, and reading the saved
// preferences back.

#include "game/demo/demo_run.h"

#include <memory>
#include <string>
#include <vector>

// Places on the 800 x 600 screens (see assets/layouts). The pages are 640 x 520, centred.
constexpr int kPlayX = 220, kPlayY = 194;
constexpr int kOptionsX = 220, kOptionsY = 258;
constexpr int kContinueX = 220, kContinueY = 322;
constexpr int kMoreGamesX = 560, kMoreGamesY = 256;
constexpr int kScoresX = 560, kScoresY = 320;
constexpr int kCreditsX = 560, kCreditsY = 384;
constexpr int kAwardsX = 560, kAwardsY = 448;
constexpr int kQuitX = 560, kQuitY = 512;
// The full-screen pages' Back (high scores, credits) and the awards page's Close.
constexpr int kScoresBackX = 640, kScoresBackY = 553;
constexpr int kCreditsBackX = 440, kCreditsBackY = 573;
constexpr int kAwardsCloseX = 400, kAwardsCloseY = 509;
constexpr int kPageX = 80, kPageY = 40;
constexpr int kNewX = kPageX + 85, kRenameX = kPageX + 240, kPlayerOkX = kPageX + 555, kPageButtonY = kPageY + 470;
constexpr int kDoneX = 400;
constexpr int kXSellBackX = kPageX + 545, kXSellBackY = kPageY + 490;
constexpr int kNameOkX = 480, kNameOkY = 422;
constexpr int kMusicThumbX = kPageX + 300 + 189, kMusicThumbY = kPageY + 159;
constexpr int kDialogYesX = 310, kDialogNoX = 490, kDialogButtonY = 360;
// The pause screen's panel (scripts/pause.lua), its "Main menu" button and its "Quit" under it.
constexpr int kPauseLeft = 220, kPauseTop = 140, kPauseRight = 580, kPauseBottom = 460;
constexpr int kPauseMenuX = 400, kPauseMenuY = 344, kPauseQuitY = 394;

// A scene's popup's OK (scripts/popup.lua).
constexpr int kPopupOkX = 400, kPopupOkY = 413;

// Where the interface moves by itself: the glitter round the diary button and the paw print.
constexpr TBox kLivelyInterface{296, 470, 460, 600};

// The folder the tests leave their pictures in for a reader.
std::string ArtifactDir();
// A screenshot of the next frame, read back; empty when none came.
TPicture Shot(TDemoRun& run, const std::string& path);
// Screenshots until `walk` has changed and then looks the same in three in a row: someone who
// walks in there has arrived.
TPicture ArrivedShot(TDemoRun& run, const std::string& path, const TBox& walk);
// Screenshots until `box` looks the same in two in a row: what slides in there has come to rest.
TPicture SettledShot(TDemoRun& run, const std::string& path, const TBox& box);
// Waits until a frame has been finished after all that the log shows so far: a window opened
// there takes no press or key before a frame has shown it, however long frames take.
void FrameShown(TDemoRun& run);
// Waits until the program has handled all the input sent so far: a frame finished after one
// asked for after it. (A frame may be finished while the records due with its request still
// wait to be handled.)
void InputHandled(TDemoRun& run);
// Expects `shot` to look like the stored picture tests/game/demo/data/<reference> outside
// `ignored` (a few pixels may differ: drawing is not bit-exact across drivers).
void ExpectLikeReference(const TPicture& shot, const std::string& shotPath, const std::string& reference,
                         const std::vector<TBox>& ignored);
// Records of a left click at x, y (the pointer moves there first), calm: its press comes more
// than the stream gap after the press of a Click sent just before.
std::string Click(int x, int y);
// The same after a pause: a notice or question refuses the clicks of its first half second at
// rest (and each refused one starts that time again).
std::string CalmClick(int x, int y);
// Waits for the name dialog, types the name and confirms it.
void EnterName(TDemoRun& run, const std::string& name);
// Clicks a button of a screen just shown, once a frame has shown it, until `expected` is logged
// after `from`; a click that has met nothing for long is made again.
bool ClickUntil(TDemoRun& run, int x, int y, const std::string& expected, size_t from);
// The same until one of `texts` is logged after `from`: the index of the one that came first,
// or -1.
int ClickUntilAny(TDemoRun& run, int x, int y, const std::vector<std::string>& texts, size_t from);
// Waits until the first choice list made after `from` takes clicks: a list takes none until it
// has been on the screen long enough to be read. False on time-out.
bool WaitForChoices(TDemoRun& run, size_t from);
// What a click in the scene met, once it is logged after `from`: the first of `met`, else
// (the ground, the scene's edge, another actor, or no click taken) -1. A failure when the
// click's outcome is never logged.
int ClickMet(TDemoRun& run, const std::vector<std::string>& met, size_t from);
// The name the scene shows with the pointer at x, y (empty: none), once a frame has followed
// the pointer there from the sky, where nothing is named.
std::string NameUnderThePointer(TDemoRun& run, int x, int y);
// Waits until play has come back from every pause entered before `upTo` in the log (all of
// it by default): the pause screen, the diary, a notice over the game have gone, and the scene
// takes clicks again. (A screen leaving still takes the press of a click made meanwhile.) False
// on time-out.
bool PlayResumed(TDemoRun& run, size_t upTo = std::string::npos);
// Takes the item of the bag's icon at x, y into Mira's hand, once play takes clicks: `taken` is
// the log line of the item taken ("tGamestate::UseInventory(1, lantern)"). A click the bag
// takes none of (while Mira speaks, before the scene has faded in) or that meets nothing (a
// screen still leaving) is made again, a few times. False when the item never came.
bool TakeIntoHand(TDemoRun& run, int x, int y, const std::string& taken);
// Play on the main menu: a new player of that name, then OK starts a new game.
void StartANewGameAs(TDemoRun& run, const std::string& name);
// From the game: Escape, then the pause screen's "Main menu"; waits for the menu.
void LeavePlayForTheMenu(TDemoRun& run);
// After `from` in the log: an award's notice pops up (the award's fanfare first); once it
// stands still, a calm click on OK closes it and the game goes on. The picture of it is left at
// `shotPath`.
void CloseAwardNotice(TDemoRun& run, size_t from, const std::string& shotPath);
// Ends the run as the system would (a quit signal), and checks that it ended cleanly.
void EndCleanly(TDemoRun& run);
// Closes the window, answers the dialog with "Quit" and checks a clean end.
void QuitThroughTheDialog(TDemoRun& run);
// The game on the X display `display` instead of off screen, the player's folders in `home`
// (see TDemoRun), with the environment values `set` besides.
std::unique_ptr<TDemoRun> RunOnDisplay(const std::string& resources, const std::string& display,
                                       std::vector<std::string> set = {}, const std::string& home = std::string());
// The saved preferences of a run, as the dump tool shows them.
std::string DumpPrefs(const TDemoRun& run);
// The program run with the test preload logging each rename of a save over its file, counted
// from the first log line holding `armedAt` (from the start when empty).
std::vector<std::string> RenamesLogged(const std::string& armedAt = std::string());
// How often the player's file `name` (prefs.dat, hiscore.dat) was written between `from` and
// `to` in the log of a run with RenamesLogged.
size_t WritesOf(const TDemoRun& run, const std::string& name, size_t from, size_t to = std::string::npos);
