-- The player choice: a page of up to ten profiles as radio buttons, the other pages a turn
-- away, and New, Rename, Delete, OK and Back. The window (TChoosePlayer) hands a page of
-- profiles to UpdatePlayerChoices and labels their buttons; the settings' functions create,
-- choose, rename and delete them. DoModal hands back "player_ok" when the player confirmed a
-- profile (OK, Return or a double click on it), "player_back" when they went back (Back or
-- Escape). Going back leaves playing the player last chosen by hand (clicked or made here, or
-- playing when the page opened). Deleting the one playing leaves nobody playing and none chosen
-- on the page, at once, however the page is left. gPlayerConfirmed is true once a player has
-- been chosen here (OK, or a click and Back), until nobody plays: Play then does not ask again.

local pieces = ReadFile("layouts/pieces.lua")
local first = 0  -- the profile of button0
local current = -1  -- the profile chosen now (-1: none)
-- The profile last chosen by hand (nil until the page shows), moved along by deletions, and
-- whether that was on this page.
local byHand, byHandHere = nil, false
local kDoubleClickMs = 500
local lastPress = {profile = -1, at = 0}

function UpdatePlayerChoices(chosen, count, names, shownFrom, room)
    first, current = shownFrom, chosen
    if byHand == nil then
        byHand = chosen
    end
    for i = 0, 9 do
        local button = "button" .. i
        EnableWindow(button, names[i + 1] ~= nil)
        SetButtonToggleState(button, first + i == current)
    end
    -- Renaming and deleting act on the chosen profile, which this page may not show.
    local chosenHere = current >= first and current < first + table.getn(names)
    EnableWindow("player_new", room)
    EnableWindow("player_rename", chosenHere)
    EnableWindow("player_delete", chosenHere)
    -- OK takes the chosen player: there is none to take until one is.
    EnableWindow("player_ok", current >= 0)
    local pages = 0
    while pages * 10 < count do
        pages = pages + 1
    end
    for _, name in ipairs({"player_prev", "player_next", "player_page"}) do
        EnableWindow(name, pages > 1)
    end
    SetLabel("player_page", (first / 10 + 1) .. " / " .. pages)
end

-- The name dialog, until it closes: its buttons follow what is typed.
local function AskName()
    local file = "layouts/entername.lua"
    local id = PushModal(file)
    ReadLayout(file)
    DoFitToChildren()
    local closed = false
    repeat
        local message = WaitForMessage()
        if message and message.type == kTextEditChanged then
            PlaceNameButtons()
        elseif message and message.type == kModalClosed and message.name ~= id then
            gClosedWindows[message.name] = true
        end
        closed = message and message.type == kModalClosed and message.name == id or gClosedWindows[id]
    until closed
    gClosedWindows[id] = nil
    gReturnValue = nil
end

-- Asks for a name until `use` (CreateNewUser or ChangeCurrentUserName) takes one, or the
-- player cancels. `use` hands back nothing when it took the name, else the string key of why
-- not (empty when no name would do). `how` names the dialog's title and words (gNameTitle,
-- gNameRules), whether the words are long enough to scroll (gNameRulesScroll) and the name it
-- starts with (gNameGiven). A refused name is asked for again, saying why, with the name as it
-- was typed.
local function WithNewName(use, done, how)
    local refusal = nil
    local given = how.given
    repeat
        gEnteredName = nil
        gNameRefusal = refusal
        gNameTitle, gNameRules, gNameGiven, gNameRulesScroll = how.title, how.rules, given, how.scrolls
        LOGIT("Asking for a name")
        AskName()
        local name = gEnteredName
        gEnteredName = nil
        gNameRefusal, gNameTitle, gNameRules, gNameGiven, gNameRulesScroll = nil, nil, nil, nil, nil
        refusal = name and use(name)
        if name and not refusal then
            LOGIT(done .. name)
        elseif refusal then
            LOGIT("Name refused: " .. refusal)
            given = name
        end
    until not refusal or refusal == ""
    SetPlayerChoices()
end

-- The player made is the one chosen.
local function NewPlayer()
    local before = GetNumUsers()
    WithNewName(CreateNewUser, "Player created: ", {title = "entername_title", rules = "entername_rules"})
    if GetNumUsers() > before then
        byHand, byHandHere = current, true
    end
end

-- Starts from the name the player has now, which they may keep.
local function RenamePlayer()
    WithNewName(ChangeCurrentUserName, "Player renamed: ",
                {title = "entername_rename_title", rules = "entername_rename_rules",
                 given = GetSelectedPlayerName()})
end

-- Asks first: a deleted player's saved game, awards and remembered log-in are gone.
local function DeletePlayer()
    LOGIT("Asking before deleting a player")
    local row = GetCurrentSelectedUser() - first
    if row >= 5 then
        row = row - 5
    end
    gDeleteName, gDeleteRow = GetSelectedPlayerName(), row
    local answer = DoModal("layouts/deleteplayer.lua")
    gDeleteName, gDeleteRow = nil, nil
    LOGIT("Delete dialog answered: " .. tostring(answer))
    if answer == "delete_yes" then
        local deleted = GetCurrentSelectedUser()
        DeleteUser(deleted)
        -- The store says nobody plays already, whichever way the page is left; the menu's Play
        -- asks again.
        if deleted == byHand then
            byHand, byHandHere = -1, false
            gPlayerConfirmed = nil
        elseif deleted < byHand then
            byHand = byHand - 1
        end
    end
    SetPlayerChoices()
end

-- OK, Return or a double click: the chosen player plays.
local function Confirm()
    gPlayerConfirmed = true
end

-- Back or Escape.
local function GoBack()
    if current ~= byHand then
        SetCurrentUser(byHand)
    end
    if byHand < 0 then
        gPlayerConfirmed = nil
    elseif byHandHere then
        gPlayerConfirmed = true
    end
end

local function TurnPage(step)
    ShowPlayerPage(step)
    LOGIT("Players shown from " .. first)
end

-- Two columns of five. The command runs before the button turns on: it names its own profile,
-- which is now one this page shows. A second press on it soon after the first is a double
-- click, which chooses the player and goes on, as OK does; the player is saved once.
local function ProfileButton(i)
    local column = 0
    if i >= 5 then
        column = 1
    end
    return pieces.PlayerButton("button" .. i, 35 + 300 * column, 80 + 56 * (i - 5 * column), function()
        local profile, now = first + i, GetTimer()
        local twice = lastPress.profile == profile and now - lastPress.at <= kDoubleClickMs
        lastPress.profile, lastPress.at = profile, now
        if profile ~= current then
            LOGIT("Player " .. profile .. " chosen")
            SetCurrentUser(profile)
            current = profile
        end
        byHand, byHandHere = profile, true
        EnableWindow("player_rename", true)
        EnableWindow("player_delete", true)
        EnableWindow("player_ok", true)
        if twice then
            LOGIT("Double click on player " .. profile)
            Confirm()
            CloseWindow("player_ok")
        end
    end)
end

MakeDialog{
    TChoosePlayer{
        name = "chooseplayer", x = kCenter, y = kCenter, w = 640, h = 520,
        pieces.Page("chooseplayer_title"),
        Window{
            name = "profiles", x = 0, y = 0, w = 640, h = 440,
            BeginGroup(), ProfileButton(0), ProfileButton(1), ProfileButton(2), ProfileButton(3), ProfileButton(4),
            ProfileButton(5), ProfileButton(6), ProfileButton(7), ProfileButton(8), ProfileButton(9),
        },
        -- The pages, when there are more than one: from the last, Next goes round to the first.
        pieces.SmallButton("player_prev", "player_prev", 100, 380, function() TurnPage(-1) end),
        Text{name = "player_page", x = 240, y = 380, w = 160, h = 40, font = pieces.labelFont,
             flags = kHAlignCenter + kVAlignCenter},
        pieces.SmallButton("player_next", "player_next", 410, 380, function() TurnPage(1) end),
        pieces.SmallButton("player_new", "player_new", 20, 450, NewPlayer),
        pieces.SmallButton("player_rename", "player_rename", 175, 450, RenamePlayer),
        pieces.SmallButton("player_delete", "player_delete", 335, 450, DeletePlayer),
        pieces.SmallButton("player_ok", "player_ok", 490, 450, Confirm, true, "enter"),
        pieces.SmallButton("player_back", "player_back", 20, 20, GoBack, true, "escape"),
    },
}
