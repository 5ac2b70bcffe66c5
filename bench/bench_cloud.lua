-- wrk script for bench_cloud.sh: every request is a player replacing their own record
-- (PUT /v1/documents/users/{uid} with that player's token). Accounts come from the file named
-- by PLIMSY_BENCH_ACCOUNTS ("uid token" per line); requests walk through them round-robin,
-- each wrk thread from its own offset, and every record carries a rising Version.

local accounts = {}
local counter = 0
local offset = 0

-- A record of the size the game writes after some play (about 1.5 KB).
local template = '{"Version":%d,"AcceptedTerms":true,"RegisterDate":"2024-03-01T10:00:00Z",' ..
  '"GemWalletAmount":%d,"HintOneLetterWallet":3,"HasPermanentAdsFree":false,' ..
  '"CoreGameState":{"LevelId":1234,"PackId":2,"TotalLevelsPlayed":31,"LevelPackIndex":11,' ..
  '"WordsInWordBag":["OAT","TEA"],"WordsFound":["STONE","NOTES"],"HintedTiles":[],"PlayedPackData":[],' ..
  '"CompletedLevels":{"0":{"levels":[11,12,13,14,15,16,17,18,19,20]},"1":{"levels":[21,22,23,24,25,26,27,28,29,30]},' ..
  '"2":{"levels":[31,32,33,34,35,36,37,38,39,40,41]}},"PayedForLevel":false},' ..
  '"DailyGameStates":{"2024-03-01":{"LevelId":5,"PackId":0,"TotalLevelsPlayed":3,"LevelPackIndex":0,' ..
  '"WordsInWordBag":[],"WordsFound":[],"HintedTiles":[],"PlayedPackData":[],"CompletedLevels":{},"PayedForLevel":false}},' ..
  '"DailyClaimedRewards":{"2024-03-01":1},"ReferredByUser":null,"ReferredFriends":[],"RewardClaimed":0,' ..
  '"TilesPlayed":412,"WordsPlayed":96,"FriendsInvited":0,"LevelsCompleted":34,"DailyChallengesCompleted":3,' ..
  '"LongestWord":"STRANGER","HintsUsed":4,"RateUsDate":"0001-01-01T00:00:00Z","TotalBrilliance":530,' ..
  '"BrillianceEachDate":{"2024-03-01":120,"2024-03-02":80},"WinStreak":2,"WinStreakDate":"2024-03-02T00:00:00Z",' ..
  '"LongestWinStreak":2,"Offers":{"starter":{"endDate":"2024-03-08T00:00:00Z","purchased":0,"badgeShown":true}},' ..
  '"Inventory":["badge_first_pack"],"EventUserStates":[]}'

local threadIndex = 0
function setup(thread)
  thread:set("index", threadIndex)
  threadIndex = threadIndex + 1
end

function init(args)
  for line in io.lines(os.getenv("PLIMSY_BENCH_ACCOUNTS")) do
    local uid, token = line:match("^(%S+) (%S+)$")
    if uid then accounts[#accounts + 1] = { path = "/v1/documents/users/" .. uid, auth = "Bearer " .. token } end
  end
  offset = (index or 0) * 7919
end

function request()
  counter = counter + 1
  local account = accounts[(offset + counter) % #accounts + 1]
  return wrk.format("PUT", account.path,
    { ["Authorization"] = account.auth, ["Content-Type"] = "application/json" },
    string.format(template, counter, counter % 5000))
end
